/*
 * Tests pattern-driven formatting of numbers, text and dates, and the serial-date arithmetic
 * behind dates. The fixture pins the decimal and thousands separators before each test and drops
 * the override afterwards, so the tables' expected strings hold on any machine. The separator test
 * switches them itself to show that ',' and '.' in a pattern stand for whatever separators are
 * current.
 */
#include "common/Formats.h"

#include <gtest/gtest.h>

namespace {

// Fixed separators, so the tables do not depend on the machine's locale.
class FormatsTest : public ::testing::Test {
protected:
    // The first field is the decimal mark, the second the thousands separator.
    void SetUp() override { overrideNumberSeparators(NumberSeparators{".", ","}); }
    // nullopt goes back to the locale's separators, so no override leaks into other tests.
    void TearDown() override { overrideNumberSeparators(std::nullopt); }
};

struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST_F(FormatsTest, NumberPatterns)
{
    // Worked rows: '#' prints a digit only where the value has one, while '0' always prints one,
    // so 0 gives "0.0" with "##0.0" but ".0" with "###,###.0". 1.005 is stored as a double just
    // below 1.005, so it reaches 1.01 only because the 15-digit value is rounded. A pattern with
    // ';' has a section for negatives and a third for zero.
    const NumberCase cases[] = {
        {1234567, "#,###,###", "1,234,567"},
        {1234567890, "#,###,###", "1,234,567,890"},   // more digits than placeholders
        {999.4, "#,###,###", "999"},
        {0.4, "#,###,###", ""},       // under 0.5: no digit at all
        {0.5, "#,###,###", "1"},      // halves go away from zero ...
        {2.5, "#,###,###", "3"},
        {-2.5, "#,###,###", "-3"},
        {12345, "##,###", "12,345"},
        {0, "##0.0", "0.0"},
        {12.25, "##0.0", "12.3"},
        {1234.56, "###0.0", "1234.6"},
        {1.005, "0.00", "1.01"},      // ... on the value's 15 significant digits
        {0.125, "0.00", "0.13"},
        {-0.004, "0.00", "0.00"},     // no "-" in front of a zero
        {-1.25, "0.0", "-1.3"},
        {120.5, "###,###.0", "120.5"},
        {1953.1, "###,###.0", "1,953.1"},
        {0, "###,###.0", ".0"},       // no digit before the point under 1
        {1234.5, "###,##0.0", "1,234.5"},
        {1.5, "#0.##", "1.5"},
        {2, "#0.##", "2."},           // the point stays when the pattern has one
        {0.25, "#.##", ".25"},
        {3.5, "##.00", "3.50"},
        {1.3333, "##.0", "1.3"},
        {99.96, "0.0", "100.0"},      // carry into the whole part
        {0.256, "0.0%", "25.6%"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);\"none\"", "none"},
        {7, "\"# \"0", "# 7"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.expected)
            << c.value << " with " << c.pattern;
}

TEST_F(FormatsTest, SeparatorsFollowTheUsersSettings)
{
    overrideNumberSeparators(NumberSeparators{",", "."});
    // Rounded to two places, grouped with '.' and pointed with ','.
    EXPECT_EQ(formatNumber(1234567.891, "#,###,##0.00"), "1.234.567,89");
    EXPECT_EQ(formatNumber(0.5, "##0.0"), "0,5");
    overrideNumberSeparators(std::nullopt);
    NumberSeparators fromLocale = numberSeparators();   // the C locale gives "." and no grouping
    // Both separators must come back non-empty whichever locale the test runs under.
    EXPECT_FALSE(fromLocale.decimal.empty());
    EXPECT_FALSE(fromLocale.thousands.empty());
}

TEST_F(FormatsTest, TextPattern)
{
    // '@' places right-align the text with leading spaces. Longer text is kept whole, and a
    // leading '!' aligns left instead.
    EXPECT_EQ(formatText("12", "@@@@"), "  12");
    EXPECT_EQ(formatText("255", "@@@@"), " 255");
    EXPECT_EQ(formatText("12345", "@@@@"), "12345");
    EXPECT_EQ(formatText("12", "!@@@@"), "12  ");
}

struct DateCase {
    VBDateTime when;
    const char* pattern;
    const char* expected;
};

TEST_F(FormatsTest, DatePatterns)
{
    // Worked rows: 'h' gives an unpadded 12-hour hour when an AM/PM marker follows, and 'Hh' a
    // two-digit 24-hour one. The marker keeps the pattern's case, so noon reads 12 pm and the hour
    // after midnight 12 AM. In a leap year, day 1 of the third month is 31 + 29 + 1 = 61. 'w'
    // counts Sunday as 1. Quoted and backslashed text is copied literally.
    const VBDateTime logMoment{2026, 12, 11, 22, 5, 9};
    const DateCase cases[] = {
        {logMoment, "mm/dd/yy Hh:mm:ss", "12/11/26 22:05:09"},   // "mm" after an hour = minutes
        {{2026, 12, 11, 22, 27, 57}, "h:nn:ss AMPM", "10:27:57 PM"},
        {{2026, 12, 11, 9, 5, 3}, "h:nn:ss am/pm", "9:05:03 am"},
        {{2026, 12, 11, 12, 0, 0}, "h:nn:ss am/pm", "12:00:00 pm"},
        {{2026, 12, 11, 0, 30, 0}, "h:nn:ss AM/PM", "12:30:00 AM"},
        {{2026, 12, 11, 9, 5, 3}, "Hh:nn:ss", "09:05:03"},
        {{2026, 12, 11, 21, 5, 3}, "Hh:nn:ss", "21:05:03"},
        {{1999, 3, 7}, "mmm d yyyy", "Mar 7 1999"},
        {logMoment, "mmm dd, yyyy", "Dec 11, 2026"},
        {logMoment, "dddd, mmmm d, yyyy", "Friday, December 11, 2026"},
        {logMoment, "ddd, mmm d, yyyy", "Fri, Dec 11, 2026"},
        {logMoment, "dddd, mmmm d, yyyy hh:nn:ss am/pm", "Friday, December 11, 2026 10:05:09 pm"},
        {{1999, 3, 7}, "mmmm", "March"},
        {{1999, 3, 7}, "mm", "03"},
        {{1999, 3, 7}, "ddd", "Sun"},
        {{2024, 3, 1}, "y", "61"},   // day of the year in a leap year
        {{2024, 8, 1}, "q w", "3 5"},
        {{2024, 8, 1}, "\"Day\" d\\!", "Day 1!"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(formatDateTime(c.when, c.pattern), c.expected) << c.pattern;
}

TEST_F(FormatsTest, SerialDatesCountFromDecember1899)
{
    // The fraction is the time of day, so .5 gives noon. A fraction short of 1 by under a second
    // rounds up to the next midnight.
    EXPECT_EQ(dateFromSerial(0), (VBDateTime{1899, 12, 30, 0, 0, 0}));
    EXPECT_EQ(dateFromSerial(25569.5), (VBDateTime{1970, 1, 1, 12, 0, 0}));
    EXPECT_EQ(dateFromSerial(36526 + 0.99999999), (VBDateTime{2000, 1, 2, 0, 0, 0}));
    VBDateTime d{2026, 12, 11, 22, 5, 9};
    // Converting to a serial and back returns the same fields.
    EXPECT_EQ(dateFromSerial(serialFromDate(d)), d);
    // Sunday counts as 1, so a Friday gives 6.
    EXPECT_EQ(weekday(d), 6);
    // The leap-year and month-range checks.
    EXPECT_TRUE(isValidDate(2024, 2, 29));
    EXPECT_FALSE(isValidDate(2023, 2, 29));
    EXPECT_FALSE(isValidDate(2023, 13, 1));
}

} // namespace
