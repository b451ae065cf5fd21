/*
 * Maps setting names to setters so that a text value can be written into cPrefs or ControlState by
 * name. buildTable lists cPrefs setters through PREF, ControlState fields through CTRL, and one
 * entry per element of the array fields; the table is built once, on first use. setSettingByName
 * canonicalises the requested name, finds the matching entry and runs its setter. The setter
 * parses the text with number or flag, which throw Refused on bad input, and that refusal becomes
 * the returned message. An empty result means success, and settingNames lists the table's names in
 * order.
 */
#include "settings/SettingNames.h"

#include "settings/SettingRanges.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Thrown by the parsers and caught only in setSettingByName, which appends why after the quoted
// value.
struct Refused {
    std::string why;
};

// The whole text must be one decimal integer, with an optional leading '+'. For a check box
// (0..2), "3" is refused with "is outside 0..2".
long long number(const std::string& v, long long low, long long high)
{
    long long n = 0;
    const char* first = v.data();
    const char* last = first + v.size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, n);
    // Empty text or a lone "+" fails too, so a blank value never becomes 0.
    if (ec != std::errc() || end != last || first == last) throw Refused{"is not a whole number"};
    if (n < low || n > high)
        throw Refused{"is outside " + std::to_string(low) + ".." + std::to_string(high)};
    return n;
}

bool flag(const std::string& v)
{
    std::string lower;
    // ASCII-only lowercasing, so "TRUE" and "True" are accepted, while "yes" is refused.
    for (char c : v) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "true" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    throw Refused{"is neither True nor False"};
}

template <class T>
T whole(const std::string& v, std::string_view name)
{
    // The settings file's range where it keeps the setting, else the type's.
    const std::optional<SettingRange> r = settingRange(name);
    // Without a range, the type's own limits apply, so the cast keeps the value: an int16_t setter
    // refuses "40000".
    return static_cast<T>(number(v, r ? r->low : std::numeric_limits<T>::min(),
                                 r ? r->high : std::numeric_limits<T>::max()));
}

// The overload is chosen by the setter's parameter type, taken from &cPrefs::set##Name in PREF.
void applyPref(cPrefs& p, void (cPrefs::*set)(int), std::string_view name, const std::string& v)
{
    (p.*set)(whole<int>(v, name));
}
void applyPref(cPrefs& p, void (cPrefs::*set)(int16_t), std::string_view name, const std::string& v)
{
    (p.*set)(whole<int16_t>(v, name));
}
void applyPref(cPrefs& p, void (cPrefs::*set)(bool), std::string_view, const std::string& v) { (p.*set)(flag(v)); }
// Text settings that have a range hold numbers, so "0255" is stored as "255". Other text is stored
// unchanged.
void applyPref(cPrefs& p, void (cPrefs::*set)(const std::string&), std::string_view name, const std::string& v)
{
    // A colour is a text holding a number.
    if (settingRange(name)) (p.*set)(std::to_string(whole<int>(v, name)));
    else (p.*set)(v);
}

// Control values keep the ranges their controls allow: a check box 0..2, a position >= 0.
void applyField(int& field, std::string_view name, const std::string& v)
{
    // The prefix test comes first, so a chk field is limited to 0..2 even when settingRange knows
    // its name.
    if (name.starts_with("chk")) field = static_cast<int>(number(v, 0, 2));
    else if (settingRange(name)) field = whole<int>(v, name);
    else if (name.starts_with("opt") || name.starts_with("cmb") || name.starts_with("hsb"))
        field = static_cast<int>(number(v, 0, std::numeric_limits<int>::max()));
    else field = whole<int>(v, name);
}
// Bool fields such as the mnu marks and txtCounterStartNumberEnabled take True, False, 1 or 0 in
// any case.
void applyField(bool& field, std::string_view, const std::string& v) { field = flag(v); }
void applyField(std::string& field, std::string_view, const std::string& v) { field = v; }

using Setter = std::function<void(cPrefs&, ControlState&, const std::string&)>;
// A setter receives both objects, but each entry writes to only one of them.
struct Entry {
    std::string name;
    Setter set;
};

// #Name becomes both the entry's name and the settingRange key; set##Name requires a cPrefs setter
// spelled exactly that way.
#define PREF(Name) \
    Entry{#Name, [](cPrefs& p, ControlState&, const std::string& v) { applyPref(p, &cPrefs::set##Name, #Name, v); }}
#define CTRL(field) \
    Entry{#field, [](cPrefs&, ControlState& c, const std::string& v) { applyField(c.field, #field, v); }}

template <class Array>
void addArray(std::vector<Entry>& out, const char* name, Array ControlState::*field)
{
    // Adds one entry per element, named like "chkCustom(0)"; the count comes from the std::array
    // size.
    for (size_t i = 0; i < std::tuple_size_v<Array>; ++i)
        out.push_back({std::string(name) + "(" + std::to_string(i) + ")",
                       [field, i, name](cPrefs&, ControlState& c, const std::string& v) {
                           // name is the bare array name, for example "chkCustom", so the prefix
                           // and range rules apply to every element alike.
                           applyField((c.*field)[i], name, v);
                       }});
}

std::vector<Entry> buildTable()
{
    // The FTP password is left out: a command line is readable by every user of the machine.
    std::vector<Entry> t{
        PREF(ActiveChannel), PREF(FilterPreset), PREF(HistogramClipAmount), PREF(JPEGQuality),
        PREF(KeepAspectRatio), PREF(ResampleHeight), PREF(ResampleWidth), PREF(ResampleMethod),
        PREF(PixelMappingFile), PREF(hotPixelCount), PREF(hotPixelThreshold),
        PREF(APEXSmartDecode), PREF(ConvertFocalLengths), PREF(AutoOrientation), PREF(KeepImageData), PREF(LoadMethod),
        PREF(Time24Hour), PREF(TimeZoneCorrection), PREF(TimeZoneDST), PREF(EXIFFontSize), PREF(ColourManagement),
        PREF(PropertiesWindowHeight), PREF(PropertiesWindowWidth), PREF(MainWindowLeft),
        PREF(MainWindowTop), PREF(MainWindowWidth), PREF(MainWindowHeight), PREF(MainWindowMaximized),
        PREF(BatchOutputDirectory),
        PREF(BatchOutputFilemask), PREF(BatchScriptFile), PREF(BGColorLabel),
        PREF(CommentColorLabel), PREF(FontColorLabel), PREF(LinkColorLabel),
        PREF(VLinkColorLabel), PREF(Border), PREF(CellPadding), PREF(CellSpacing), PREF(FontFace),
        PREF(FontSize), PREF(LaunchInBrowser), PREF(LaunchInNewWindow), PREF(LeftFrameMode),
        PREF(LeftFrameWidth), PREF(PageType), PREF(useJavascript), PREF(useImageDirectory),
        PREF(DoubleClickOpensInViewer), PREF(ImageMethod), PREF(ThumbMethod),
        PREF(WebPageOutputDir), PREF(ThumbnailOutputDir), PREF(resizedOutputDir), PREF(dateFormat),
        PREF(mergeTextFiles), PREF(ftpDir), PREF(logftp), PREF(logftpFilename), PREF(serverName), PREF(ftpPort),
        PREF(username), PREF(checkForArgs), PREF(KeepLogFile), PREF(LogCode), PREF(alwaysOnTop),
        PREF(beginnerWarnings),

        CTRL(txtFileName), CTRL(txtPageTitle), CTRL(txtCustomTag), CTRL(chkUseDirName),
        CTRL(cmbPicsPerRow), CTRL(chkNoBorder), CTRL(optPageType), CTRL(chkUseJavascript),
        CTRL(chkIncludeInfo), CTRL(chkImageName), CTRL(chkDate), CTRL(chkTime), CTRL(chkMacro),
        CTRL(chkFlash), CTRL(chkResolution), CTRL(chkShutter), CTRL(chkEVBias), CTRL(chkPicNo),
        CTRL(chkFileSize), CTRL(chkQF), CTRL(chkZoom), CTRL(chkImageSize), CTRL(chkFNumber),
        CTRL(chkLightSource), CTRL(chkFocalLength), CTRL(chkFieldOfView),
        CTRL(chkExposureProgram), CTRL(chkComments), CTRL(chkExposureEV), CTRL(chkBrightnessEV),
        CTRL(chkMetering), CTRL(chkISOSpeed), CTRL(chkMakeModel), CTRL(chkSoftware),
        CTRL(optReportStyle), CTRL(txtComments), CTRL(chkRenameCounter),
        CTRL(txtCounterStartNumber), CTRL(txtCounterStartNumberEnabled), CTRL(chkRenameDay),
        CTRL(chkRenameMonth), CTRL(chkRenameDate), CTRL(chkRenameYear), CTRL(chkRenameHour),
        CTRL(chkRenameMinute), CTRL(chkRenameSecond), CTRL(chkRenameAMPM),
        CTRL(chkRenameShutter), CTRL(chkRenameZoom), CTRL(chkRenameAperture),
        CTRL(chkRenameOriginal), CTRL(chkRenameFlash), CTRL(chkRenameQuality), CTRL(txtFileMask),
        CTRL(optDayFormat), CTRL(optTimeFormat), CTRL(optYearFormat), CTRL(optMonthFormat),
        CTRL(mnuShowConfirmDialog), CTRL(mnuResetOrientation), CTRL(mnuShowConfirmHTMLRebuild),
        CTRL(mnuKeepFileDate), CTRL(txtSource),
        CTRL(txtDestination), CTRL(chkDateAsSubDir), CTRL(optTransferMode),
        CTRL(cmbTypesToTransfer), CTRL(chkSkipTransferred), CTRL(optThumbMethod), CTRL(optThumbResizeMethod),
        CTRL(txtThumbWidthConstraint), CTRL(txtThumbHeightConstraint),
        CTRL(txtThumbResizePercent), CTRL(hsbThumbQuality), CTRL(chkResizeOriginal),
        CTRL(chkLinkToOriginal), CTRL(chkLinkToOriginalEnabled), CTRL(optImageResizeMethod),
        CTRL(txtResizeWidth), CTRL(txtResizeHeight), CTRL(txtResizePercent),
        CTRL(hsbResizeQuality),
    };
    // The array entries follow all the single entries, and settingNames reports them in that
    // order.
    addArray(t, "chkCustom", &ControlState::chkCustom);
    addArray(t, "txtCustName", &ControlState::txtCustName);
    addArray(t, "chkTransferOption", &ControlState::chkTransferOption);
    return t;
}

#undef PREF
#undef CTRL

const std::vector<Entry>& table()
{
    // Built once, on first use; C++ makes this static initialisation thread-safe.
    static const std::vector<Entry> t = buildTable();
    return t;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// "chkCustom_1" and "chkCustom[1]" are the same control as "chkCustom(1)".
std::string canonical(std::string_view name)
{
    // Comparison ignores case: "ChkCustom_1" becomes "chkcustom(1)", and so does "chkCustom[1]".
    std::string s;
    for (char c : name) s += lower(c);
    if (!s.empty() && s.back() == ']') {
        s.back() = ')';
        if (auto open = s.rfind('['); open != std::string::npos) s[open] = '(';
    } else if (auto u = s.rfind('_'); u != std::string::npos && u + 1 < s.size() &&
                                      s.find_first_not_of("0123456789", u + 1) == std::string::npos) {
        s = s.substr(0, u) + "(" + s.substr(u + 1) + ")";
    }
    return s;
}

} // namespace

std::string setSettingByName(cPrefs& prefs, ControlState& controls, std::string_view name,
                             const std::string& value)
{
    // Linear scan that canonicalises each table name on every call; the first match wins.
    const std::string key = canonical(name);
    for (const Entry& e : table()) {
        if (canonical(e.name) != key) continue;
        try {
            e.set(prefs, controls, value);
            return {};
        } catch (const Refused& r) {
            // The message uses the table's spelling of the name, for example chkDate: "5" is
            // outside 0..2.
            return e.name + ": \"" + value + "\" " + r.why;
        }
    }
    // An unknown name is echoed back as the caller wrote it.
    return "no setting is called \"" + std::string(name) + "\"";
}

std::vector<std::string> settingNames()
{
    std::vector<std::string> names;
    for (const Entry& e : table()) names.push_back(e.name);
    return names;
}
