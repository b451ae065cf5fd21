/*
 * Saves and restores the program's settings as a profile file in ProgramDir(). buildKeys describes
 * each key once: its section, a restore phase, and a pair of closures. The save closure formats
 * the live value from cPrefs or ControlState. The restore closure parses the stored text through
 * toWhole, toInt or toBool and throws SettingError to refuse it. Saving writes a Version key, then
 * the table in listed order, then moves the FTP password to the password store. Restoring checks
 * the version, then reads keys sorted by phase, counting and logging each refused key without
 * stopping.
 */
#include "settings/SettingsFile.h"

#include "common/FileFunctions.h"
#include "common/ProfileFile.h"
#include "common/ProgramDir.h"
#include "common/TextFunctions.h"
#include "common/VBError.h"
#include "common/cTraceLog.h"
#include "settings/ControlState.h"
#include "settings/PasswordStore.h"
#include "settings/SettingRanges.h"
#include "settings/cPrefs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Trace level of the settings messages; log() prints only when Trace_Debug(kLogSettings) is true.
constexpr int kLogSettings = 4;
// Used as the settings file's base name, as the section holding Version, and as the title of the
// reset notice.
constexpr const char* kAppTitle = "Glimmet";

// A value that cannot be used; numbered as the program has always numbered these errors.
struct SettingError {
    int number;
    std::string description;
};
// Text that is not a number at all, such as "abc", "" or "3abc"; toWhole throws this when it reads
// no digits or when characters trail.
const SettingError kTypeMismatch{13, "Type mismatch"};
// A number beyond the property type's range, or beyond ±1e18 before rounding.
const SettingError kOverflow{6, "Overflow"};
// A number that fits the type but lies outside what the setting allows, the lo..hi of toInt.
const SettingError kInvalidValue{380, "Invalid property value"};
// An option group position outside 1..count.
const SettingError kNoSuchOption{340, "Control array element doesn't exist"};

std::string trimBlanks(const std::string& s) {
    return trimChars(s, " \t");
}

// A whole number from a text as the settings hold it (" 3", "-1", "12.5" rounds half to
// even), within the range of the property's type.
long long toWhole(const std::string& text, long long typeMin, long long typeMax) {
    std::string s = trimBlanks(text);
    size_t i = 0;
    bool negative = false;
    // Only one sign is accepted: in "--3" the second '-' is not a digit, so the trailing-character
    // check below rejects it.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Built in long double and checked against ±1e18 below, so a long run of digits never reaches
    // the long long conversion.
    long double value = 0;
    // Counts integer and fraction digits together, so "5." and ".5" both count as numbers while
    // "." or "-" alone do not.
    size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
        value = value * 10 + (s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        long double scale = 0.1L;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits, scale /= 10)
            value += (s[i] - '0') * scale;
    }
    // Rejects an empty or sign-only text and any trailing character, e.g. "1e5" or "12 px".
    if (digits == 0 || i != s.size()) throw kTypeMismatch;
    if (negative) value = -value;
    if (value > 1e18L || value < -1e18L) throw kOverflow;
    // Example: "2.7" becomes 3 and "-2.7" becomes -3.
    long double rounded = std::nearbyint(value); // default rounding mode: half to even
    // The type check comes after rounding, so "32767.4" passes as an Integer but "32767.6" rounds
    // to 32768 and overflows.
    if (rounded < typeMin || rounded > typeMax) throw kOverflow;
    return static_cast<long long>(rounded);
}

constexpr long long kIntMin = -32768, kIntMax = 32767; // the controls' and most properties' range
// The 32-bit range, used for Long-typed values, for booleans and for the whole part of the
// version.
constexpr long long kLongMin = std::numeric_limits<int32_t>::min();
constexpr long long kLongMax = std::numeric_limits<int32_t>::max();

// Two checks with different errors: toWhole throws Overflow outside the storage type, then this
// throws Invalid property value outside lo..hi. Example: "300" for JPEGQuality fits the Integer
// type but fails 1..99.
int toInt(const std::string& text, long long lo, long long hi, long long typeMin = kIntMin,
          long long typeMax = kIntMax) {
    long long v = toWhole(text, typeMin, typeMax);
    if (v < lo || v > hi) throw kInvalidValue;
    return static_cast<int>(v);
}

// Overload that takes the bounds from the SettingRanges table.
int toInt(const std::string& text, SettingRange r, long long typeMin = kIntMin,
          long long typeMax = kIntMax) {
    return toInt(text, r.low, r.high, typeMin, typeMax);
}

// Accepts True or False in any case, otherwise any whole number with nonzero meaning true. So "1",
// "-1" and "0.6" are true, "0.4" rounds to 0 and is false, and "yes" throws Type mismatch.
bool toBool(const std::string& text) {
    std::string s = trimBlanks(text);
    if (equalsIgnoreCase(s, "True")) return true;
    if (equalsIgnoreCase(s, "False")) return false;
    return toWhole(s, kLongMin, kLongMax) != 0;
}

// Numbers go into the file with a blank in front of non-negative values, as the program
// has always written check box states, option positions and most numbers.
std::string withSign(long long n) {
    return n >= 0 ? " " + std::to_string(n) : std::to_string(n);
}
std::string plain(long long n) {
    return std::to_string(n);
}
std::string boolText(bool b) {
    return b ? "True" : "False";
}

// Up to 7 significant digits with trailing zeros dropped, so 3.1f prints as "3.1"; used only for
// the log and the reset notice.
std::string singleText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

// ---- the keys -------------------------------------------------------------------------------

// The order restoreSettings reads in; saveSettings writes the table as listed.
enum Phase {
    // restoreSettingsFrom stable-sorts the keys by these values. Phases therefore run in this
    // order, and the Options keys, split over OptionsFirst, OptionsFiles and OptionsLast,
    // interleave with the other sections.
    WebPage,
    Data,
    Rename,
    OptionsFirst,
    Transfer,
    Report,
    Thumbnails,
    Images,
    Misc,
    OptionsFiles,
    Directories,
    OptionsLast,
    Ftp
};

// One setting: where it lives in the file, when it is restored, and how to format and parse it.
// Only the browsed folder key leaves save and restore empty.
struct Key {
    const char* section;
    std::string key;
    Phase phase;
    // Reads the live value through P() or C() at call time and returns the text for the file.
    std::function<std::string()> save;
    // Parses the file text and stores it, throwing SettingError to refuse it.
    std::function<void(const std::string&)> restore;
    bool storeEmpty = false; // an empty value is a value, not "keep what is there"
};

// The key without closures: writeSettingsTo writes the caller's folder under it, and restore puts
// its value in RestoreResult.currentDirectory.
const char* const kBrowsedFolderKey = "CurrentDirectory";

// The closures reach the shared settings objects through these at call time rather than capturing
// them.
cPrefs& P() {
    return Prefs();
}
ControlState& C() {
    return Controls();
}

// Check box state, accepted on restore only within 0..2 and saved with the leading blank, e.g. "
// 1".
Key checkBox(const char* section, std::string key, Phase phase, int ControlState::*box) {
    return {section, std::move(key), phase, [box] { return withSign(C().*box); },
            [box](const std::string& v) { C().*box = toInt(v, 0, 2); }};
}

// Like checkBox but saved without the blank; both forms read back alike because toWhole trims
// blanks.
Key checkBoxPlain(const char* section, std::string key, Phase phase, int ControlState::*box) {
    return {section, std::move(key), phase, [box] { return plain(C().*box); },
            [box](const std::string& v) { C().*box = toInt(v, 0, 2); }};
}

// Number of options in a group: the table's high bound is the last 0-based position, so
// optMonthFormat's 0..2 gives 3.
int positions(std::string_view group) {
    return static_cast<int>(rangeOf(group).high) + 1;
}

// Written as the 1-based position of the selected option.
Key optionGroup(const char* section, std::string key, Phase phase, int ControlState::*group,
                int count, bool zeroKeeps = false) {
    // Saved 1-based, so position 0 is written " 1". On restore, a value outside 1..count throws No
    // such option. With zeroKeeps, a stored 0 leaves the current choice as it is.
    return {section, std::move(key), phase, [group] { return withSign(C().*group + 1); },
            [group, count, zeroKeeps](const std::string& v) {
                int n = toInt(v, kIntMin, kIntMax);
                if (n == 0 && zeroKeeps) return;
                if (n < 1 || n > count) throw kNoSuchOption;
                C().*group = n - 1;
            }};
}

// Text kept verbatim both ways; unless storeEmpty is set, an empty stored text leaves the box
// unchanged.
Key textBox(const char* section, std::string key, Phase phase, std::string ControlState::*box,
            bool storeEmpty = false) {
    return {section,
            std::move(key),
            phase,
            [box] { return C().*box; },
            [box](const std::string& v) { C().*box = v; },
            storeEmpty};
}

// An index or scroll position; the range bounds are copied into the restore lambda.
Key listOrScroll(const char* section, std::string key, Phase phase, int ControlState::*control,
                 SettingRange r) {
    const long long lo = r.low, hi = r.high;
    return {section, std::move(key), phase, [control] { return withSign(C().*control); },
            [control, lo, hi](const std::string& v) { C().*control = toInt(v, lo, hi); }};
}

// A menu check mark as True/False, restored in the OptionsFirst phase; a caller can change the
// phase afterwards, as ResetOrientation does.
Key menuCheck(const char* section, std::string key, bool ControlState::*mark) {
    return {section, std::move(key), OptionsFirst, [mark] { return boolText(C().*mark); },
            [mark](const std::string& v) { C().*mark = toBool(v); }};
}

Key prefBool(const char* section, std::string key, Phase phase, bool (cPrefs::*get)() const,
             void (cPrefs::*set)(bool)) {
    // Restores through the cPrefs setter, so whatever the setter does with a new value happens on
    // load as well.
    return {section, std::move(key), phase, [get] { return boolText((P().*get)()); },
            [set](const std::string& v) { (P().*set)(toBool(v)); }};
}

Key prefText(const char* section, std::string key, Phase phase,
             const std::string& (cPrefs::*get)() const, void (cPrefs::*set)(const std::string&)) {
    // Text passed unchanged in both directions; as with other keys without storeEmpty, an empty
    // stored value is skipped.
    return {section, std::move(key), phase, [get] { return (P().*get)(); },
            [set](const std::string& v) { (P().*set)(v); }};
}

// A colour: the decimal digits of a 24-bit value.
Key prefColour(std::string key, const std::string& (cPrefs::*get)() const,
               void (cPrefs::*set)(const std::string&)) {
    // Every colour is bounded by BGColorLabel's 0..0xFFFFFF and parsed against the Long type, so
    // values above 32767 do not overflow. The number is rendered again on restore, so "254.6" is
    // stored as "255".
    return {"Web Page", std::move(key), WebPage, [get] { return (P().*get)(); },
            [set](const std::string& v) {
                (P().*set)(std::to_string(toInt(v, rangeOf("BGColorLabel"), 0, kLongMax)));
            }};
}

// An integer property, with or without the blank in front; lo..hi is what a reader of the
// property can take (indexes into lists and groups).
template <typename T>
Key prefInt(const char* section, std::string key, Phase phase, T (cPrefs::*get)() const,
            void (cPrefs::*set)(T), bool withBlank, long long lo = kIntMin, long long hi = kIntMax,
            long long typeMin = kIntMin, long long typeMax = kIntMax) {
    // withBlank changes only the saved form; restore rounds and bounds the text, then casts it to
    // the property's type T.
    return {section, std::move(key), phase,
            [get, withBlank] { return withBlank ? withSign((P().*get)()) : plain((P().*get)()); },
            [set, lo, hi, typeMin, typeMax](const std::string& v) {
                (P().*set)(static_cast<T>(toInt(v, lo, hi, typeMin, typeMax)));
            }};
}

// Overload that bounds by a table range while keeping the Integer type limits.
template <typename T>
Key prefInt(const char* section, std::string key, Phase phase, T (cPrefs::*get)() const,
            void (cPrefs::*set)(T), bool withBlank, SettingRange r) {
    return prefInt(section, std::move(key), phase, get, set, withBlank, r.low, r.high);
}

// The listing order is the order keys are written, and within one phase also the order they are
// restored.
std::vector<Key> buildKeys() {
    using CS = ControlState;
    std::vector<Key> k;

    // "Web Page". Some values come from the options dialog, which is loaded to read them.
    k.push_back(textBox("Web Page", "Filename", WebPage, &CS::txtFileName));
    k.push_back(textBox("Web Page", "Custom Tag", WebPage, &CS::txtCustomTag));
    k.push_back(textBox("Web Page", "Page Title", WebPage, &CS::txtPageTitle));
    k.push_back(listOrScroll("Web Page", "Pictures Per Row", WebPage, &CS::cmbPicsPerRow, rangeOf("cmbPicsPerRow")));
    // Saved from the options dialog's combo but restored into the cPrefs property; writeSettingsTo
    // unloads the dialog again if saving loaded it.
    k.push_back({"Web Page", "Font Size", WebPage,
                 [] { return withSign(C().options().cmbFontSize); },
                 [](const std::string& v) { P().setFontSize(toInt(v, rangeOf("FontSize"))); }});
    // Saved as the dialog's text as typed, without reformatting, and restored through toInt. An
    // empty text is skipped on restore, and a non-numeric one is refused.
    k.push_back({"Web Page", "Border", WebPage, [] { return C().options().txtBorder; },
                 [](const std::string& v) { P().setBorder(toInt(v, kIntMin, kIntMax)); }});
    k.push_back({"Web Page", "Cell Padding", WebPage, [] { return C().options().txtCellPadding; },
                 [](const std::string& v) { P().setCellPadding(toInt(v, kIntMin, kIntMax)); }});
    k.push_back({"Web Page", "Cell Spacing", WebPage, [] { return C().options().txtCellSpacing; },
                 [](const std::string& v) { P().setCellSpacing(toInt(v, kIntMin, kIntMax)); }});
    k.push_back(prefColour("FontColorLabel", &cPrefs::FontColorLabel, &cPrefs::setFontColorLabel));
    k.push_back(prefColour("BGColorLabel", &cPrefs::BGColorLabel, &cPrefs::setBGColorLabel));
    k.push_back(prefColour("LinkColorLabel", &cPrefs::LinkColorLabel, &cPrefs::setLinkColorLabel));
    k.push_back(
        prefColour("VLinkColorLabel", &cPrefs::VLinkColorLabel, &cPrefs::setVLinkColorLabel));
    k.push_back(
        prefColour("CommentColorLabel", &cPrefs::CommentColorLabel, &cPrefs::setCommentColorLabel));
    k.push_back({"Web Page", "LaunchInNewBrowser", WebPage,
                 [] { return withSign(C().options().chkLaunchInBrowser); },
                 [](const std::string& v) { P().setLaunchInBrowser(toInt(v, rangeOf("LaunchInBrowser"))); }});
    k.push_back(checkBox("Web Page", "UseDirectoryName", WebPage, &CS::chkUseDirName));
    k.push_back({"Web Page", "LaunchInNewWindow", WebPage,
                 [] { return withSign(C().options().chkLaunchInNewWindow); },
                 [](const std::string& v) { P().setLaunchInNewWindow(toInt(v, rangeOf("LaunchInNewWindow"))); }});
    k.push_back({"Web Page", "FontFace", WebPage,
                 [] { return withSign(C().options().cmbFontFace); },
                 [](const std::string& v) { P().setFontFace(toInt(v, rangeOf("FontFace"))); }});
    k.push_back(checkBox("Web Page", "NoBorder", WebPage, &CS::chkNoBorder));
    // Restore sets both the property and the option group so the two agree; saving reads only the
    // property.
    k.push_back({"Web Page", "Page Type", WebPage, [] { return withSign(P().PageType()); },
                 [](const std::string& v) {
                     int type = toInt(v, rangeOf("PageType"));
                     P().setPageType(type);
                     C().optPageType = type;
                 }});
    k.push_back(prefInt("Web Page", "Left Frame Mode", WebPage, &cPrefs::LeftFrameMode,
                        &cPrefs::setLeftFrameMode, true, rangeOf("LeftFrameMode")));
    k.push_back(prefInt("Web Page", "Left Frame Width", WebPage, &cPrefs::LeftFrameWidth,
                        &cPrefs::setLeftFrameWidth, true));
    // The box and the property are one setting: clicking the box sets the property.
    k.push_back({"Web Page", "useJavascript", WebPage,
                 [] { return withSign(C().chkUseJavascript); },
                 [](const std::string& v) {
                     // Accepts states 0..2, but only state 1 turns the property on; state 2 leaves
                     // it off.
                     C().chkUseJavascript = toInt(v, 0, 2);
                     P().setuseJavascript(C().chkUseJavascript == 1);
                 }});

    // "Data"
    k.push_back(checkBox("Data", "ExposureEV", Data, &CS::chkExposureEV));
    k.push_back(checkBox("Data", "ExposureProgram", Data, &CS::chkExposureProgram));
    k.push_back(checkBox("Data", "BrightnessEV", Data, &CS::chkBrightnessEV));
    k.push_back(checkBox("Data", "Metering", Data, &CS::chkMetering));
    k.push_back(checkBox("Data", "LightSource", Data, &CS::chkLightSource));
    k.push_back(checkBox("Data", "ISOSpeed", Data, &CS::chkISOSpeed));
    k.push_back(checkBox("Data", "MakeModel", Data, &CS::chkMakeModel));
    k.push_back(checkBox("Data", "Software", Data, &CS::chkSoftware));
    // Saved without the blank; the table bounds the value to 0..23.
    k.push_back(prefInt("Data", "Time Zone Correction", Data, &cPrefs::TimeZoneCorrection,
                        &cPrefs::setTimeZoneCorrection, false, rangeOf("TimeZoneCorrection")));
    k.push_back(
        prefBool("Data", "DST Correction", Data, &cPrefs::TimeZoneDST, &cPrefs::setTimeZoneDST));
    k.push_back(checkBox("Data", "Include Info", Data, &CS::chkIncludeInfo));
    k.push_back(checkBox("Data", "Image Name", Data, &CS::chkImageName));
    k.push_back(checkBox("Data", "Date", Data, &CS::chkDate));
    k.push_back(checkBox("Data", "Time", Data, &CS::chkTime));
    k.push_back(checkBox("Data", "Macro", Data, &CS::chkMacro));
    k.push_back(checkBox("Data", "Flash", Data, &CS::chkFlash));
    k.push_back(checkBox("Data", "Resolution", Data, &CS::chkResolution));
    k.push_back(checkBox("Data", "Shutter", Data, &CS::chkShutter));
    k.push_back(checkBox("Data", "EV Bias", Data, &CS::chkEVBias));
    k.push_back(checkBox("Data", "Picture Number", Data, &CS::chkPicNo));
    k.push_back(checkBox("Data", "File Size", Data, &CS::chkFileSize));
    k.push_back(checkBox("Data", "Quality Factor", Data, &CS::chkQF));
    k.push_back(checkBox("Data", "Zoom", Data, &CS::chkZoom));
    k.push_back(checkBox("Data", "Image Size", Data, &CS::chkImageSize));
    k.push_back(checkBox("Data", "FNumber", Data, &CS::chkFNumber));
    k.push_back(checkBox("Data", "Comments", Data, &CS::chkComments));
    k.push_back(checkBoxPlain("Data", "FocalLength", Data, &CS::chkFocalLength));
    k.push_back(checkBoxPlain("Data", "FieldOfView", Data, &CS::chkFieldOfView));
    // Four name/active pairs with keys CustomName1..CustomName4 and
    // CustomName1Active..CustomName4Active, at indexes 0..3.
    for (int n = 0; n < 4; ++n) {
        std::string name = "CustomName" + std::to_string(n + 1);
        k.push_back({"Data", name, Data, [n] { return C().txtCustName[n]; },
                     [n](const std::string& v) { C().txtCustName[n] = v; }});
        k.push_back({"Data", name + "Active", Data, [n] { return withSign(C().chkCustom[n]); },
                     [n](const std::string& v) { C().chkCustom[n] = toInt(v, 0, 2); }});
    }

    // "Rename"
    k.push_back(checkBox("Rename", "RenameCounter", Rename, &CS::chkRenameCounter));
    k.push_back(textBox("Rename", "StartNumber", Rename, &CS::txtCounterStartNumber));
    // The enabled state of the start-number box, stored as True/False.
    k.push_back({"Rename", "StartNumberActive", Rename,
                 [] { return boolText(C().txtCounterStartNumberEnabled); },
                 [](const std::string& v) { C().txtCounterStartNumberEnabled = toBool(v); }});
    // Each word becomes the key "Rename" plus the word, e.g. "RenameDay" for chkRenameDay.
    const std::pair<const char*, int CS::*> renameBoxes[] = {
        {"Day", &CS::chkRenameDay},           {"Month", &CS::chkRenameMonth},
        {"Date", &CS::chkRenameDate},         {"Year", &CS::chkRenameYear},
        {"Hour", &CS::chkRenameHour},         {"Minute", &CS::chkRenameMinute},
        {"Second", &CS::chkRenameSecond},     {"AMPM", &CS::chkRenameAMPM},
        {"Shutter", &CS::chkRenameShutter},   {"Zoom", &CS::chkRenameZoom},
        {"Aperture", &CS::chkRenameAperture}, {"Original", &CS::chkRenameOriginal},
        {"Flash", &CS::chkRenameFlash},       {"Quality", &CS::chkRenameQuality},
    };
    for (const auto& [word, box] : renameBoxes)
        k.push_back(checkBox("Rename", std::string("Rename") + word, Rename, box));
    k.push_back(textBox("Rename", "RenameMask", Rename, &CS::txtFileMask));
    // Counts come from the range table, e.g. 2 for the day format, and a stored 0 keeps the
    // current format.
    k.push_back(optionGroup("Rename", "RenameDayFormat", Rename, &CS::optDayFormat, positions("optDayFormat"), true));
    k.push_back(optionGroup("Rename", "RenameTimeFormat", Rename, &CS::optTimeFormat, positions("optTimeFormat"), true));
    k.push_back(optionGroup("Rename", "RenameYearFormat", Rename, &CS::optYearFormat, positions("optYearFormat"), true));
    k.push_back(optionGroup("Rename", "RenameMonthFormat", Rename, &CS::optMonthFormat, positions("optMonthFormat"), true));

    // "Options"
    k.push_back(menuCheck("Options", "ShowConfirm", &CS::mnuShowConfirmDialog));
    k.push_back(menuCheck("Options", "ConfirmHTMLRebuild", &CS::mnuShowConfirmHTMLRebuild));
    // The browsed folder is the caller's state, not the process's: saveSettings and
    // restoreSettings handle this key themselves (see kBrowsedFolderKey).
    k.push_back({"Options", kBrowsedFolderKey, OptionsFirst, nullptr, nullptr});
    k.push_back({"Options", "KeepFileDate", OptionsFirst,
                 [] { return boolText(C().mnuKeepFileDate); },
                 [](const std::string& v) { C().mnuKeepFileDate = toBool(v); }});
    // The loader index is bounded by the table's 0..2 before it reaches the setter.
    k.push_back(prefInt("Options", "Load method", OptionsFirst, &cPrefs::LoadMethod,
                        &cPrefs::setLoadMethod, true, rangeOf("LoadMethod")));
    k.push_back(prefInt("Options", "Resample method", OptionsFirst, &cPrefs::ResampleMethod,
                        &cPrefs::setResampleMethod, true, rangeOf("ResampleMethod")));
    k.push_back(prefBool("Options", "24 Hour Time", OptionsFirst, &cPrefs::Time24Hour,
                         &cPrefs::setTime24Hour));
    k.push_back(prefBool("Options", "APEX Smart decode", OptionsFirst, &cPrefs::APEXSmartDecode,
                         &cPrefs::setAPEXSmartDecode));
    k.push_back(prefBool("Options", "Keep Image Data", OptionsFirst, &cPrefs::KeepImageData,
                         &cPrefs::setKeepImageData));
    k.push_back(prefBool("Options", "Double Click opens in viewer", OptionsFirst,
                         &cPrefs::DoubleClickOpensInViewer, &cPrefs::setDoubleClickOpensInViewer));
    k.push_back(prefBool("Options", "Keep Log File", OptionsFirst, &cPrefs::KeepLogFile,
                         &cPrefs::setKeepLogFile));
    k.push_back(prefText("Options", "BatchOutputDirectory", OptionsFiles,
                         &cPrefs::BatchOutputDirectory, &cPrefs::setBatchOutputDirectory));
    k.push_back(prefText("Options", "BatchOutputFileMask", OptionsFiles,
                         &cPrefs::BatchOutputFilemask, &cPrefs::setBatchOutputFilemask));
    k.push_back(prefText("Options", "BatchScriptFile", OptionsFiles, &cPrefs::BatchScriptFile,
                         &cPrefs::setBatchScriptFile));
    k.push_back(prefText("Options", "PixelMappingFile", OptionsFiles, &cPrefs::PixelMappingFile,
                         &cPrefs::setPixelMappingFile));
    k.push_back(prefInt("Options", "JPEGQuality", OptionsFiles, &cPrefs::JPEGQuality,
                        &cPrefs::setJPEGQuality, false, rangeOf("JPEGQuality")));
    // Long-typed: both the bounds and the type limits are the 32-bit range, so "40000" is accepted
    // here while an Integer key would overflow.
    k.push_back(prefInt("Options", "hotPixelCount", OptionsFiles, &cPrefs::hotPixelCount,
                        &cPrefs::sethotPixelCount, false, kLongMin, kLongMax, kLongMin, kLongMax));
    k.push_back(prefInt("Options", "hotPixelThreshold", OptionsFiles, &cPrefs::hotPixelThreshold,
                        &cPrefs::sethotPixelThreshold, false, kLongMin, kLongMax, kLongMin,
                        kLongMax));
    k.push_back(prefBool("Options", "alwaysOnTop", OptionsFiles, &cPrefs::alwaysOnTop,
                         &cPrefs::setalwaysOnTop));
    k.push_back(prefBool("Options", "ConvertFocalLengths", OptionsLast,
                         &cPrefs::ConvertFocalLengths, &cPrefs::setConvertFocalLengths));
    k.push_back(prefBool("Options", "BeginnerWarnings", OptionsLast, &cPrefs::beginnerWarnings,
                         &cPrefs::setbeginnerWarnings));
    // Newer than the file's classic keys, so it comes after all of them.
    {
        // Built as a menu check, then moved to OptionsLast before it goes into the table.
        Key reset = menuCheck("Options", "ResetOrientation", &CS::mnuResetOrientation);
        reset.phase = OptionsLast;
        k.push_back(std::move(reset));
    }
    k.push_back(prefBool("Options", "AutoOrientation", OptionsLast, &cPrefs::AutoOrientation,
                         &cPrefs::setAutoOrientation));

    // "Transfer"
    k.push_back(textBox("Transfer", "TransferSource", Transfer, &CS::txtSource));
    k.push_back(textBox("Transfer", "TransferDestination", Transfer, &CS::txtDestination));
    k.push_back(checkBox("Transfer", "TransferDateAsSubDir", Transfer, &CS::chkDateAsSubDir));
    k.push_back(optionGroup("Transfer", "TransferMode", Transfer, &CS::optTransferMode, positions("optTransferMode")));
    // Overwrite and AutoTransfer fill the first two chkTransferOption slots; slot 2 is set from
    // MergeTextFiles below.
    for (auto [name, i] : {std::pair{"Overwrite", 0}, std::pair{"AutoTransfer", 1}}) {
        int index = i;  // a structured binding can't be captured by every compiler we build with
        k.push_back(
            {"Transfer", name, Transfer, [index] { return withSign(C().chkTransferOption[index]); },
             [index](const std::string& v) { C().chkTransferOption[index] = toInt(v, 0, 2); }});
    }
    k.push_back(
        listOrScroll("Transfer", "Types To Transfer", Transfer, &CS::cmbTypesToTransfer, rangeOf("cmbTypesToTransfer")));
    k.push_back(checkBox("Transfer", "SkipTransferred", Transfer, &CS::chkSkipTransferred));
    // The property holds the saved value; restore sets it, then mirrors it into transfer option
    // slot 2 as 1 or 0.
    k.push_back({"Transfer", "MergeTextFiles", Transfer,
                 [] { return boolText(P().mergeTextFiles()); },
                 [](const std::string& v) {
                     P().setmergeTextFiles(toBool(v));
                     C().chkTransferOption[2] = P().mergeTextFiles() ? 1 : 0;
                 }});
    k.push_back(
        prefText("Transfer", "DateFormat", Transfer, &cPrefs::dateFormat, &cPrefs::setdateFormat));

    // "Report"
    k.push_back(optionGroup("Report", "ReportStyle", Report, &CS::optReportStyle, positions("optReportStyle")));

    // "Thumbnails"
    k.push_back(optionGroup("Thumbnails", "ThumbMethod", Thumbnails, &CS::optThumbMethod, positions("optThumbMethod")));
    k.push_back(
        optionGroup("Thumbnails", "ThumbResizeMethod", Thumbnails, &CS::optThumbResizeMethod, positions("optThumbResizeMethod")));
    // storeEmpty: an empty ThumbWidth in the file clears the box, so one constraint can be left
    // blank.
    k.push_back(
        textBox("Thumbnails", "ThumbWidth", Thumbnails, &CS::txtThumbWidthConstraint, true));
    k.push_back(
        textBox("Thumbnails", "ThumbHeight", Thumbnails, &CS::txtThumbHeightConstraint, true));
    k.push_back(
        textBox("Thumbnails", "ThumbResizePercent", Thumbnails, &CS::txtThumbResizePercent));
    k.push_back(
        listOrScroll("Thumbnails", "ThumbQuality", Thumbnails, &CS::hsbThumbQuality, rangeOf("hsbThumbQuality")));

    // "Images"
    k.push_back({"Images", "ImageResizeMethod", Images,
                 [] { return withSign(C().optImageResizeMethod + 1); },
                 [](const std::string& v) {
                     // Parsed as a plain Integer, then checked against the group's count from the
                     // table before it reaches both the option group and the property.
                     int n = toInt(v, kIntMin, kIntMax);
                     if (n < 1 || n > positions("optImageResizeMethod")) throw kNoSuchOption;
                     C().optImageResizeMethod = n - 1;
                     P().setImageMethod(n - 1); // the group's click keeps the two together
                 }});
    k.push_back({"Images", "ResizeOriginal", Images, [] { return withSign(C().chkResizeOriginal); },
                 [](const std::string& v) {
                     // The link box is enabled only while the resize box is in state 1, never in
                     // state 2.
                     C().chkResizeOriginal = toInt(v, 0, 2);
                     C().chkLinkToOriginalEnabled = C().chkResizeOriginal == 1;
                 }});
    k.push_back(checkBox("Images", "LinkToOriginal", Images, &CS::chkLinkToOriginal));
    k.push_back(textBox("Images", "ImageWidth", Images, &CS::txtResizeWidth, true));
    k.push_back(textBox("Images", "ImageHeight", Images, &CS::txtResizeHeight, true));
    k.push_back(textBox("Images", "ImageResizePercent", Images, &CS::txtResizePercent));
    k.push_back(listOrScroll("Images", "ImageQuality", Images, &CS::hsbResizeQuality, rangeOf("hsbResizeQuality")));

    // "Misc"
    k.push_back(prefInt("Misc", "EXIFFontSize", Misc, &cPrefs::EXIFFontSize,
                        &cPrefs::setEXIFFontSize, false, rangeOf("EXIFFontSize")));
    k.push_back(prefInt("Misc", "PropertiesWindowWidth", Misc, &cPrefs::PropertiesWindowWidth,
                        &cPrefs::setPropertiesWindowWidth, false));
    k.push_back(prefInt("Misc", "PropertiesWindowHeight", Misc, &cPrefs::PropertiesWindowHeight,
                        &cPrefs::setPropertiesWindowHeight, false));
    // Window left and top may be negative; width and height below are bounded to 0..32767.
    k.push_back(prefInt("Misc", "MainWindowLeft", Misc, &cPrefs::MainWindowLeft, &cPrefs::setMainWindowLeft, false));
    k.push_back(prefInt("Misc", "MainWindowTop", Misc, &cPrefs::MainWindowTop, &cPrefs::setMainWindowTop, false));
    k.push_back(prefInt("Misc", "MainWindowWidth", Misc, &cPrefs::MainWindowWidth, &cPrefs::setMainWindowWidth,
                        false, 0, kIntMax));
    k.push_back(prefInt("Misc", "MainWindowHeight", Misc, &cPrefs::MainWindowHeight, &cPrefs::setMainWindowHeight,
                        false, 0, kIntMax));
    k.push_back(prefBool("Misc", "MainWindowMaximized", Misc, &cPrefs::MainWindowMaximized,
                         &cPrefs::setMainWindowMaximized));
    k.push_back(prefBool("Misc", "ColourManagement", Misc, &cPrefs::ColourManagement,
                         &cPrefs::setColourManagement));
    // One key per folder; an empty key is an empty place, so a shorter list stays short.
    for (size_t i = 0; i < cPrefs::kRecentFolderCount; ++i)
        k.push_back({"Recent Folders", "Folder" + std::to_string(i + 1), Misc,
                     [i] {
                         // Writes "" past the list's end, so a shorter list clears FolderN keys
                         // left from a longer one.
                         const auto& v = P().RecentFolders();
                         return i < v.size() ? v[i] : std::string();
                     },
                     [i](const std::string& value) {
                         // Each key i resizes the list to i+1 entries and sets entry i. Restoring
                         // Folder1, Folder2 and so on in order therefore rebuilds the list and
                         // keeps empty places.
                         std::vector<std::string> v = P().RecentFolders();
                         if (i == 0) v.clear();   // the list is read from its first key on
                         v.resize(i + 1);
                         v[i] = value;
                         P().setRecentFolders(v);
                     },
                     true});

    // "Directories": through the setters, so an absolute folder earns its warning here too.
    k.push_back(prefText("Directories", "WebPageOutputDir", Directories, &cPrefs::WebPageOutputDir,
                         &cPrefs::setWebPageOutputDir));
    k.push_back(prefText("Directories", "ResizedOutputDir", Directories, &cPrefs::resizedOutputDir,
                         &cPrefs::setresizedOutputDir));
    k.push_back(prefText("Directories", "ThumbnailOutputDir", Directories,
                         &cPrefs::ThumbnailOutputDir, &cPrefs::setThumbnailOutputDir));
    k.push_back(prefBool("Directories", "UseImageDirectory", Directories,
                         &cPrefs::useImageDirectory, &cPrefs::setuseImageDirectory));

    // "FTP". The password is not among them: it goes to the keyring.
    k.push_back(prefText("FTP", "Server", Ftp, &cPrefs::serverName, &cPrefs::setserverName));
    k.push_back(prefInt("FTP", "Port", Ftp, &cPrefs::ftpPort, &cPrefs::setftpPort, false, rangeOf("ftpPort")));
    k.push_back(prefText("FTP", "User", Ftp, &cPrefs::username, &cPrefs::setusername));
    k.push_back(prefText("FTP", "Directory", Ftp, &cPrefs::ftpDir, &cPrefs::setftpDir));
    // Written as True/False like the other cPrefs booleans.
    k.push_back(prefBool("FTP", "LogFTP", Ftp, &cPrefs::logftp, &cPrefs::setlogftp));
    k.push_back(prefText("FTP", "LogFTPFileName", Ftp, &cPrefs::logftpFilename,
                         &cPrefs::setlogftpFilename));
    return k;
}

// Function-local static, built on first use and shared by saving, restoring and settingsKeys.
const std::vector<Key>& keys() {
    static const std::vector<Key> table = buildKeys();
    return table;
}

// The saved browsed folder, if it is still a folder; an empty value counts as missing.
std::string restoredFolder(const std::string& value) {
    std::error_code ec;
    // An empty value counts as missing here even though empty values of other keys are skipped.
    if (!value.empty() && std::filesystem::is_directory(value, ec)) return value;
    // A missing path, or one that is not a folder, without an error code reports ENOENT. The
    // resulting SettingError makes restore count a failed key and leave currentDirectory as it
    // was.
    VBError e = vbErrorFromErrno(ec ? ec.value() : ENOENT, value);
    throw SettingError{e.number, e.description};
}

bool logging() {
    return TraceLog().Trace_Debug(kLogSettings);
}
void log(const std::string& text) {
    if (logging()) TraceLog().LogPrint(text);
}

// The ordinary leading-number reading ("3.35abc" is 3.35, "abc" is 0), for the log.
double leadingNumber(const std::string& text) {
    std::string s = trimBlanks(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'))
        ++i;
    try {
        return std::stod(s.substr(0, i));
    } catch (...) {
        return 0;
    }
}

// An FTP password found in a settings file (written by hand, or by an older program) is
// taken for this run and moves to the keyring at the next save; after that no file holds it.
void restorePassword(const ProfileFile& profile) {
    // A non-empty Password key in the file wins over the keyring for this run.
    if (auto legacy = profile.get("FTP", "Password"); legacy && !legacy->empty()) {
        P().setpassword(*legacy);
        return;
    }
    cPasswordStore& store = PasswordStore();
    // With no keyring and no password in the file, the current password is left as it is.
    if (!store.available()) return;
    // Looked up by server and user name, which is why this runs right after the FTP User key.
    if (auto saved = store.lookup(P().serverName(), P().username())) P().setpassword(*saved);
}

void savePassword(ProfileFile& profile) {
    // Removed before the keyring check, so a save never leaves a password in the file, whether or
    // not a keyring exists.
    profile.remove("FTP", "Password");
    cPasswordStore& store = PasswordStore();
    if (!store.available()) return;
    // An empty password deletes the keyring entry for this server and user.
    if (P().password().empty())
        store.clear(P().serverName(), P().username());
    else
        store.store(P().serverName(), P().username(), P().password());
}

} // namespace

std::string settingsFilePath() {
    // kAppTitle plus ".ini", joined to ProgramDir() by plain concatenation.
    return ProgramDir() + kAppTitle + ".ini";
}

std::vector<SettingsKeyName> settingsKeys() {
    // The Version key first, then each table key in save order, the browsed folder key included.
    std::vector<SettingsKeyName> names{{kAppTitle, "Version"}};
    for (const Key& key : keys())
        names.push_back({key.section, key.key});
    return names;
}

// Splits at the first '.', or at ',' if there is none. The whole part goes through toWhole, and
// the fraction must be at most 9 plain digits. Example: "3.15" gives 3 + 15/100. A refusal is
// logged and returns 0, which restoreSettingsFrom treats as too old.
float parseDecimal(const std::string& text) {
    try {
        size_t sep = text.find('.');
        if (sep == std::string::npos) sep = text.find(',');
        std::string whole = sep == std::string::npos ? text : text.substr(0, sep);
        std::string fraction =
            sep == std::string::npos ? std::string() : trimBlanks(text.substr(sep + 1));
        float value = static_cast<float>(toWhole(whole, kLongMin, kLongMax));
        if (!fraction.empty()) {
            if (fraction.size() > 9 ||
                fraction.find_first_not_of("0123456789") != std::string::npos)
                throw kTypeMismatch;
            value += static_cast<float>(std::stol(fraction) / std::pow(10.0, fraction.size()));
        }
        return value;
    } catch (const SettingError& e) {
        if (logging()) TraceLog().logError(e.number, e.description, "parseDecimal(" + text + ")");
        return 0;
    }
}

void writeSettingsTo(ProfileFile& profile, const std::string& browsedFolder) {
    // Noted first because keys such as Font Size and Border load the options dialog; it is
    // unloaded afterwards only if this call loaded it.
    const bool dialogWasLoaded = Controls().optionsDialog.loaded;
    profile.set(kAppTitle, "Version", kSettingsVersion);
    for (const Key& key : keys())
        profile.set(key.section, key.key, key.save ? key.save() : browsedFolder);
    // Runs after the table keys: it removes the file's Password key and updates the keyring.
    savePassword(profile);
    if (!dialogWasLoaded) Controls().unloadOptions();
}

int saveSettings(const std::string& browsedFolder) {
    ProfileFile profile(settingsFilePath());
    writeSettingsTo(profile, browsedFolder);
    // Returns whatever ProfileFile::save returns.
    return profile.save();
}

RestoreResult restoreSettings() {
    RestoreResult result;
    const std::string path = settingsFilePath();
    std::error_code ec;
    // With no file, fileFound stays false and each setting keeps its current value.
    if (!std::filesystem::is_regular_file(path, ec)) {
        log("Could not find ini file: " + path);
        return result;
    }
    ProfileFile profile(path);
    log("About to restore options, reading from " + path);
    log("iniFile: " + path + ",  Length=" + std::to_string(profile.loadedBytes()) + " bytes");
    return restoreSettingsFrom(profile);
}

RestoreResult restoreSettingsFrom(const ProfileFile& profile) {
    RestoreResult result;
    // Set here because a caller that passes a profile has already found the file.
    result.fileFound = true;
    const std::string versionText = VBGetString(profile, kAppTitle, "Version");
    log("String returned from VBGetString: " + versionText);
    log("About to compute ans = cSng(string)...");
    // A version text that cannot be parsed becomes 0 and so counts as older than 3.1.
    result.version = parseDecimal(versionText);
    log("ans = " + singleText(result.version));
    log("val(aString) = " + singleText(static_cast<float>(leadingNumber(versionText))));
    // A version below 3.1, or a missing one, restores nothing; the caller gets resetNotice to show
    // instead.
    if (result.version < 3.1f) {
        result.resetNotice =
            UserMessage{kAppTitle, std::string(kAppTitle) +
                                       " 3.1 and above use a different format for storing user "
                                       "settings than earlier versions.  "
                                       "Your preferences have been reset and you should choose to "
                                       "\"Save Current Settings\" "
                                       "from the Settings menu item.  Once you do this, you should "
                                       "not see this warning again.\r\n(" +
                                       singleText(result.version) + ")"};
        return result;
    }

    std::vector<const Key*> order;
    for (const Key& key : keys())
        order.push_back(&key);
    // stable_sort keeps table order within a phase, e.g. FTP Server before User, which
    // restorePassword relies on.
    std::stable_sort(order.begin(), order.end(),
                     [](const Key* a, const Key* b) { return a->phase < b->phase; });
    for (const Key* key : order) {
        try {
            std::string value = VBGetString(profile, key->section, key->key);
            // Only the browsed folder key has no restore closure; its value is checked as a folder
            // instead of stored.
            if (!key->restore) {
                result.currentDirectory = restoredFolder(value);
                continue;
            }
            // An empty value keeps the current setting unless the key stores empties, as the
            // recent folders and size boxes do.
            if (value.empty() && !key->storeEmpty) continue;
            key->restore(value);
        } catch (const SettingError& e) {
            ++result.failedKeys;
            log("Error Number: " + std::to_string(e.number) + "  " + e.description);
        }
        // Outside the try, so the password is looked up even when the User value was refused or
        // empty.
        if (key->phase == Ftp && key->key == "User") restorePassword(profile);
    }
    // The dialog shows the restored values the next time it is read.
    Controls().unloadOptions();
    return result;
}
