/*
 * Gives every setting its built-in default, checks the three output folders as they are set, and
 * keeps the recent-folder list newest first without repeats. Prefs() builds the program-wide
 * instance on its first call and records its address, so that only that instance passes
 * KeepLogFile and LogCode to TraceLog; copies never touch the log. Setter warnings go to a handler
 * kept in a function-local static, so setPrefsWarningHandler works whether or not Prefs() has been
 * used yet.
 */
#include "settings/cPrefs.h"

#include <algorithm>

#include "common/FileFunctions.h"
#include "common/ProgramDir.h"
#include "common/cTraceLog.h"

namespace {

// The program-wide instance, once it exists (set during its construction in Prefs()).
const cPrefs* programWide = nullptr;

PrefsWarningHandler& warningHandler() {
    static PrefsWarningHandler handler;
    return handler;
}

// Empty stays empty, so an unset folder never turns into "/"; "a" becomes "a/" and "a/" is
// unchanged.
std::string withTrailingSlash(const std::string& s) {
    return (s.empty() || s.back() == '/') ? s : s + "/";
}

} // namespace

void setPrefsWarningHandler(PrefsWarningHandler handler) {
    warningHandler() = std::move(handler);
}

void cPrefs::init() {
    const std::string programDir = ProgramDir();
    ActiveChannel_ = 0;
    APEXSmartDecode_ = false;
    // Read from the working directory each time init() runs, so a later init() can give a
    // different default.
    BatchOutputDirectory_ = withTrailingSlash(currentDirectory());
    BatchOutputFilemask_ = "%O_Processed.jpg";
    BatchScriptFile_ = programDir + "BatchScript.txt";
    BGColorLabel_ = "0";
    Border_ = 0;
    CellPadding_ = 10;
    CellSpacing_ = 0;
    checkForArgs_ = false;
    CommentColorLabel_ = "65535";
    ConvertFocalLengths_ = true;
    AutoOrientation_ = true;
    dateFormat_ = "mmm dd, yyyy";
    DoubleClickOpensInViewer_ = true;
    EXIFFontSize_ = 8;
    FilterPreset_ = 0;
    FontColorLabel_ = "14540253";
    FontFace_ = 0;
    FontSize_ = 0;
    ftpDir_ = "/";
    HistogramClipAmount_ = 0;
    hotPixelCount_ = 20;
    hotPixelThreshold_ = 10;
    ImageMethod_ = 0;
    JPEGQuality_ = 80;
    KeepAspectRatio_ = 1;
    KeepImageData_ = true;
    KeepLogFile_ = false;
    LaunchInBrowser_ = 0;
    LaunchInNewWindow_ = 0;
    LeftFrameMode_ = 1;
    LeftFrameWidth_ = 170;
    LinkColorLabel_ = "16777215";
    LoadMethod_ = 2;
    LogCode_ = 0;
    logftp_ = true;
    logftpFilename_ = programDir + "ftplog.txt";
    mergeTextFiles_ = false;
    PageType_ = 0;
    // No built-in password: until the user types one (or the keyring has one), it is empty
    // and the upload dialog asks for it.
    password_.clear();
    PixelMappingFile_ = programDir + "PixelMap.txt";
    ColourManagement_ = true;
    RecentFolders_.clear();
    PropertiesWindowHeight_ = 6480;
    PropertiesWindowWidth_ = 5235;
    MainWindowLeft_ = 0;
    MainWindowTop_ = 0;
    MainWindowWidth_ = 0;
    MainWindowHeight_ = 0;
    MainWindowMaximized_ = false;
    ResampleHeight_ = 0;
    ResampleMethod_ = 2;
    ResampleWidth_ = 0;
    resizedOutputDir_ = "resized";
    serverName_ = "ftp.example.com";
    ftpPort_ = 21;
    ThumbMethod_ = 0;
    ThumbnailOutputDir_ = "thumbdir";
    Time24Hour_ = false;
    TimeZoneCorrection_ = 11; // "0": a fresh start corrects nothing
    TimeZoneDST_ = false;
    tools_.clear();
    toolsArgs_.clear();
    toolsCommands_.clear();
    toolsInitialDirs_.clear();
    useImageDirectory_ = true;
    useJavascript_ = true;
    username_ = "myName";
    VLinkColorLabel_ = "10066329";
    WebPageOutputDir_ = "";
    alwaysOnTop_ = false;
    beginnerWarnings_ = false;
    // During the program-wide instance's own construction programWide is still null and this does
    // nothing, which is why Prefs() publishes again once the address is recorded.
    publishLogSwitches();
}

void cPrefs::setWebPageOutputDir(const std::string& v) {
    // A one-character value such as "." is kept as it is; "out" becomes "out/".
    WebPageOutputDir_ = v.size() > 1 ? withTrailingSlash(v) : v;
}

void cPrefs::setThumbnailOutputDir(const std::string& v) {
    ThumbnailOutputDir_ = relativeOutputDir(v, "thumbdir");
}

void cPrefs::setresizedOutputDir(const std::string& v) {
    resizedOutputDir_ = relativeOutputDir(v, "resized");
}

// An absolute folder is allowed (it works for pages viewed on this machine) but earns a
// warning. A relative one never starts with a separator: a leading "\" typed out of habit
// would otherwise become part of the folder's name.
std::string cPrefs::relativeOutputDir(const std::string& value, const char* example) {
    if (value.empty()) return value; // "/" would point the pages at the root folder
    if (isAbsolutePath(value)) {
        if (const auto& handler = warningHandler()) {
            const std::string ex = example;
            handler({"Warning",
                     "You have specified a filename (" + value +
                         ") that is an absolute path.  While this may work fine "
                         "when viewing web pages on your hard-drive, it is unlikely to work if "
                         "you upload your page to an internet site for display.  A better "
                         "solution is to use relative path names, like \"./" +
                         ex + "\" or simply \"" + ex + "\"."});
        }
        // The warning never rejects the value: whatever the handler does, the absolute path is
        // stored.
        return withTrailingSlash(value);
    }
    // Only one leading backslash is dropped: "\thumbs" is stored as "thumbs/".
    std::string stored = value.front() == '\\' ? value.substr(1) : value;
    return withTrailingSlash(stored);
}

std::string cPrefs::absoluteOutputDir(const std::string& dir) const {
    // With useImageDirectory set, every relative folder resolves to "."; otherwise it is appended
    // to WebPageOutputDir, so "out/" and "thumbdir/" give "out/thumbdir/".
    if (isAbsolutePath(dir)) return dir;
    if (useImageDirectory_) return ".";
    return WebPageOutputDir_ + dir;
}

void cPrefs::publishLogSwitches() const {
    // Copies (snapshots, scratch settings of a command line) leave the log alone.
    if (this == programWide) TraceLog().setSwitches(KeepLogFile_, LogCode_);
}

void cPrefs::setKeepLogFile(bool v) {
    KeepLogFile_ = v;
    publishLogSwitches();
}

void cPrefs::setLogCode(int16_t v) {
    LogCode_ = v;
    publishLogSwitches();
}

cPrefs& Prefs() {
    // The lambda runs once, on the first call, so programWide is set before the reference is
    // handed out; publishing here turns on the log switches the default settings carry.
    static cPrefs& prefs = []() -> cPrefs& {
        static cPrefs instance;
        programWide = &instance;
        instance.publishLogSwitches();
        return instance;
    }();
    return prefs;
}

void cPrefs::setRecentFolders(const std::vector<std::string>& v)
{
    // Keeps the first kRecentFolderCount entries and drops the rest; an empty list clears it.
    RecentFolders_.assign(v.begin(), v.begin() + std::ptrdiff_t(std::min(v.size(), kRecentFolderCount)));
}

void cPrefs::addRecentFolder(const std::string& folder)
{
    // The new folder goes first, then the old entries in order, skipping empty ones and any repeat
    // of the new folder; adding "b" to {"a","b",""} gives {"b","a"}, then the list is cut to
    // kRecentFolderCount.
    std::vector<std::string> v{folder};
    for (const std::string& f : RecentFolders_)
        if (!f.empty() && std::find(v.begin(), v.end(), f) == v.end()) v.push_back(f);
    setRecentFolders(v);
}

void cPrefs::removeRecentFolder(const std::string& folder)
{
    // Removes every copy of the folder; a folder not in the list changes nothing.
    std::erase(RecentFolders_, folder);
}
