/*
 * Tests two checks. The date-format check gives an empty string for an accepted format and
 * otherwise one message per fault, each led by CRLF. The whole-number check over the numeric
 * option boxes gives a message naming the box and quoting its text.
 */
#include "settings/OptionsDialog.h"

#include <gtest/gtest.h>

TEST(OptionsDialog, DateFormatCheck)
{
    const struct {
        const char* format;
        const char* message;
    } cases[] = {
        {"mmm dd, yyyy", ""},
        {"yyyy-mm-dd", ""},
        {"yyy-mm-dd", "\r\nIllegal year format in date format."},
        {"", "\r\nIllgal date format -- try: \"mmm, dd yyyy\""},
        {"mmmmm ddddd yyyyy", "\r\nIllegal month format in date format.\r\nIllegal day format in "
                              "date format.\r\nIllegal year format in date format."},
        {"MMMMM DDDDD", ""},   // only lower-case letters are counted
        {"mm<dd", "\r\nIllegal characters in date format."},
    };
    for (const auto& c : cases) EXPECT_EQ(checkDateFormat(c.format), c.message) << c.format;
}

TEST(OptionsDialog, NumericBoxesNeedWholeNumbers)
{
    OptionsDialogState d;
    d.txtLogCode = "";   // blank is allowed here: "Leave blank unless instructed"
    // Surrounding blanks and a leading plus sign are accepted as whole numbers.
    d.txtHotPixelThreshold = " 10 ";
    d.txtHotPixelToFindCount = "+20";
    d.txtBorder = d.txtCellPadding = d.txtCellSpacing = d.txtLeftFrameWidth = "0";
    EXPECT_EQ(checkOptionNumbers(d), "");
    // Empty text, a fraction, a unit suffix, a letter and a value past the int range each give the
    // same message.
    for (const char* bad : {"", "1.5", "12px", "x", "99999999999"}) {
        OptionsDialogState e = d;
        e.txtCellSpacing = bad;
        EXPECT_EQ(checkOptionNumbers(e),
                  std::string("\"Cell Spacing\" must be a whole number, not \"") + bad + "\".");
    }
    d.txtLogCode = "40000";   // beyond the 16 bits of the log code
    // Only the box name is looked for in the message, not the rest of its wording.
    EXPECT_NE(checkOptionNumbers(d).find("\"Log code\""), std::string::npos);
}
