/*
 * Keeps the allowed low and high bound of each setting in one fixed table, keyed by the setting's
 * name in code. Lookup is a linear scan with exact, case-sensitive matching. settingRange returns
 * nothing for an unlisted name, while rangeOf is for names the caller knows are listed.
 */
#include "settings/SettingRanges.h"

#include <cstdlib>

namespace {

// One table entry: a setting's code name paired with its inclusive bounds.
struct Row {
    std::string_view name;
    SettingRange range;
};

// Option groups hold 0-based positions; list boxes and scroll bars their own bounds.
constexpr Row kRows[] = {
    {"TimeZoneCorrection", {0, 23}}, // "-11" .. "+12"
    {"LoadMethod", {0, 2}},
    {"ResampleMethod", {0, 2}},
    {"JPEGQuality", {1, 99}},
    {"EXIFFontSize", {1, 72}},
    {"FontSize", {0, 6}},
    {"FontFace", {0, 32767}},
    {"PageType", {0, 2}},
    {"LeftFrameMode", {0, 1}},
    {"LaunchInBrowser", {0, 2}},
    {"LaunchInNewWindow", {0, 2}},
    {"ImageMethod", {0, 1}},
    {"Border", kIntegerRange},
    {"CellPadding", kIntegerRange},
    {"CellSpacing", kIntegerRange},
    {"LeftFrameWidth", kIntegerRange},
    {"PropertiesWindowWidth", kIntegerRange},
    {"PropertiesWindowHeight", kIntegerRange},
    {"hotPixelCount", kLongRange},
    {"hotPixelThreshold", kLongRange},
    {"BGColorLabel", {0, 0xFFFFFF}},
    {"CommentColorLabel", {0, 0xFFFFFF}},
    {"FontColorLabel", {0, 0xFFFFFF}},
    {"LinkColorLabel", {0, 0xFFFFFF}},
    {"VLinkColorLabel", {0, 0xFFFFFF}},
    {"cmbPicsPerRow", {0, 20}},
    {"cmbTypesToTransfer", {0, 13}},
    {"ftpPort", {1, 65535}},
    {"hsbThumbQuality", {1, 99}},
    {"hsbResizeQuality", {1, 99}},
    {"optPageType", {0, 2}},
    {"optReportStyle", {0, 1}},
    {"optDayFormat", {0, 1}},
    {"optTimeFormat", {0, 1}},
    {"optYearFormat", {0, 1}},
    {"optMonthFormat", {0, 2}},
    {"optTransferMode", {0, 1}},
    {"optThumbMethod", {0, 2}},
    {"optThumbResizeMethod", {0, 1}},
    {"optImageResizeMethod", {0, 1}},
};

} // namespace

// Scans the rows in order and returns the first exact match, so an earlier row would shadow a
// later one with the same name.
std::optional<SettingRange> settingRange(std::string_view name) {
    for (const Row& r : kRows)
        if (r.name == name) return r.range;
    return std::nullopt;
}

// SettingsFile calls this while building its key table, so a misspelt name there stops the program
// the first time the table is built.
SettingRange rangeOf(std::string_view name) {
    if (auto r = settingRange(name)) return *r;
    std::abort(); // a name missing from the table is a programming error, found by any test
}
