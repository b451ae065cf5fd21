/*
 * Tests setting a preference or a window control from a name and a text value. An empty result
 * means accepted; any other text is the refusal. Names match regardless of case, some controls
 * take an index suffix, and the values are checked as the window would check them.
 */
#include "settings/SettingNames.h"

#include <gtest/gtest.h>

TEST(SettingNames, SetsPropertiesAndFieldsByNameAndRefusesWhatAWindowWouldNot)
{
    const struct {
        const char* name;
        const char* value;
        bool ok;
    } cases[] = {
        {"LoadMethod", "1", true},         {"loadmethod", "+0", true},
        {"LoadMethod", "1x", false},       {"LoadMethod", "", false},
        {"Time24Hour", "True", true},      {"Time24Hour", "yes", false},
        {"LogCode", "70000", false},       {"LogCode", "-1", true},
        {"chkDate", "2", true},            {"chkDate", "3", false},
        {"optMonthFormat", "-1", false},   {"chkCustom_3", "1", true},
        {"chkCustom(4)", "1", false},      {"txtCustName[1]", "Lens", true},
        {"password", "secret", false},     {"NoSuchThing", "1", false},
    };
    for (const auto& c : cases) {
        // Fresh objects for each case, so an accepted case cannot affect the next one.
        cPrefs prefs;
        ControlState controls;
        EXPECT_EQ(setSettingByName(prefs, controls, c.name, c.value).empty(), c.ok)
            << c.name << "=" << c.value;
    }

    cPrefs prefs;
    ControlState controls;
    ASSERT_EQ(setSettingByName(prefs, controls, "optMonthFormat", "2"), "");
    ASSERT_EQ(setSettingByName(prefs, controls, "chkCustom_3", "1"), "");
    ASSERT_EQ(setSettingByName(prefs, controls, "txtCustName(1)", "Lens = x"), "");
    ASSERT_EQ(setSettingByName(prefs, controls, "ThumbnailOutputDir", "small"), "");
    ASSERT_EQ(setSettingByName(prefs, controls, "LogCode", "-1"), "");
    EXPECT_EQ(controls.optMonthFormat, 2);
    EXPECT_EQ(controls.chkCustom[3], 1);
    EXPECT_EQ(controls.txtCustName[1], "Lens = x");
    // ThumbnailOutputDir goes through the cPrefs setter, which appends the "/".
    EXPECT_EQ(prefs.ThumbnailOutputDir(), "small/") << "through the setter";
    EXPECT_EQ(prefs.LogCode(), -1);
    // The refusal names the control, quotes the value and gives the allowed range.
    EXPECT_EQ(setSettingByName(prefs, controls, "chkDate", "9"), "chkDate: \"9\" is outside 0..2");
}
