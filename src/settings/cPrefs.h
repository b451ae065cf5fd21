#pragma once
#include "common/UserMessage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The one settings object of the program. Every property keeps the name the program has
// always used: read it with Name(), write it with setName(v) (which applies the validation).
// "Index" properties are 0-based positions in an option group or list; colour properties are
// decimal texts of a colour value with red in the low byte.
//
// A plain value: copy it to take a snapshot, compare two with ==.
class cPrefs {
public:
    cPrefs() { init(); }

    // Every property back to its built-in default.
    void init();

    // Editor
    int ActiveChannel() const { return ActiveChannel_; } // 0 all, 1 blue, 2 green, 3 red
    void setActiveChannel(int v) { ActiveChannel_ = (v < 0 || v > 3) ? 0 : v; }
    int FilterPreset() const { return FilterPreset_; }
    void setFilterPreset(int v) { FilterPreset_ = v; }
    int HistogramClipAmount() const { return HistogramClipAmount_; }
    void setHistogramClipAmount(int v) { HistogramClipAmount_ = (v < 0 || v > 255) ? 0 : v; }
    int JPEGQuality() const { return JPEGQuality_; }
    void setJPEGQuality(int v) { JPEGQuality_ = v; }
    int KeepAspectRatio() const { return KeepAspectRatio_; } // check value 0/1
    void setKeepAspectRatio(int v) { KeepAspectRatio_ = v; }
    int ResampleHeight() const { return ResampleHeight_; }
    void setResampleHeight(int v) { ResampleHeight_ = v; }
    int ResampleWidth() const { return ResampleWidth_; }
    void setResampleWidth(int v) { ResampleWidth_ = v; }
    int ResampleMethod() const { return ResampleMethod_; } // 0 simple, 1 box, 2 triangle
    void setResampleMethod(int v) { ResampleMethod_ = v; }
    const std::string& PixelMappingFile() const { return PixelMappingFile_; }
    void setPixelMappingFile(const std::string& v) { PixelMappingFile_ = v; }
    int32_t hotPixelCount() const { return hotPixelCount_; }
    void sethotPixelCount(int32_t v) { hotPixelCount_ = v; }
    int32_t hotPixelThreshold() const { return hotPixelThreshold_; }
    void sethotPixelThreshold(int32_t v) { hotPixelThreshold_ = v; }

    // Metadata and display
    bool APEXSmartDecode() const { return APEXSmartDecode_; }
    void setAPEXSmartDecode(bool v) { APEXSmartDecode_ = v; }
    bool ConvertFocalLengths() const { return ConvertFocalLengths_; }
    void setConvertFocalLengths(bool v) { ConvertFocalLengths_ = v; }
    bool KeepImageData() const { return KeepImageData_; }
    void setKeepImageData(bool v) { KeepImageData_ = v; }
    // Pictures turned upright by their EXIF orientation wherever they are shown or copied.
    bool AutoOrientation() const { return AutoOrientation_; }
    void setAutoOrientation(bool v) { AutoOrientation_ = v; }
    int LoadMethod() const { return LoadMethod_; } // 0 thumbnail, 1 fast, 2 regular
    void setLoadMethod(int v) { LoadMethod_ = v; }
    bool Time24Hour() const { return Time24Hour_; }
    void setTime24Hour(bool v) { Time24Hour_ = v; }
    int TimeZoneCorrection() const { return TimeZoneCorrection_; } // hours = index - 11
    void setTimeZoneCorrection(int v) { TimeZoneCorrection_ = v; }
    bool TimeZoneDST() const { return TimeZoneDST_; }
    void setTimeZoneDST(bool v) { TimeZoneDST_ = v; }
    int EXIFFontSize() const { return EXIFFontSize_; }
    void setEXIFFontSize(int v) { EXIFFontSize_ = v; }
    int PropertiesWindowHeight() const { return PropertiesWindowHeight_; } // twips
    void setPropertiesWindowHeight(int v) { PropertiesWindowHeight_ = v; }
    int PropertiesWindowWidth() const { return PropertiesWindowWidth_; } // twips
    void setPropertiesWindowWidth(int v) { PropertiesWindowWidth_ = v; }
    // Pictures with an embedded colour profile are converted to the display's profile.
    bool ColourManagement() const { return ColourManagement_; }
    void setColourManagement(bool v) { ColourManagement_ = v; }

    // The last folders browsed, newest first, at most kRecentFolderCount, no repeats.
    static constexpr size_t kRecentFolderCount = 10;
    const std::vector<std::string>& RecentFolders() const { return RecentFolders_; }
    void setRecentFolders(const std::vector<std::string>& v);
    void addRecentFolder(const std::string& folder);
    void removeRecentFolder(const std::string& folder);

    // The main window's place and size in pixels as it was when the settings were saved
    // (its normal size while maximised); a width or height of 0: never saved.
    int MainWindowLeft() const { return MainWindowLeft_; }
    void setMainWindowLeft(int v) { MainWindowLeft_ = v; }
    int MainWindowTop() const { return MainWindowTop_; }
    void setMainWindowTop(int v) { MainWindowTop_ = v; }
    int MainWindowWidth() const { return MainWindowWidth_; }
    void setMainWindowWidth(int v) { MainWindowWidth_ = v; }
    int MainWindowHeight() const { return MainWindowHeight_; }
    void setMainWindowHeight(int v) { MainWindowHeight_ = v; }
    bool MainWindowMaximized() const { return MainWindowMaximized_; }
    void setMainWindowMaximized(bool v) { MainWindowMaximized_ = v; }

    // Batch processing
    const std::string& BatchOutputDirectory() const { return BatchOutputDirectory_; }
    void setBatchOutputDirectory(const std::string& v) { BatchOutputDirectory_ = v; }
    const std::string& BatchOutputFilemask() const { return BatchOutputFilemask_; }
    void setBatchOutputFilemask(const std::string& v) { BatchOutputFilemask_ = v; }
    const std::string& BatchScriptFile() const { return BatchScriptFile_; }
    void setBatchScriptFile(const std::string& v) { BatchScriptFile_ = v; }

    // Generated web pages
    const std::string& BGColorLabel() const { return BGColorLabel_; }
    void setBGColorLabel(const std::string& v) { BGColorLabel_ = v; }
    const std::string& CommentColorLabel() const { return CommentColorLabel_; }
    void setCommentColorLabel(const std::string& v) { CommentColorLabel_ = v; }
    const std::string& FontColorLabel() const { return FontColorLabel_; }
    void setFontColorLabel(const std::string& v) { FontColorLabel_ = v; }
    const std::string& LinkColorLabel() const { return LinkColorLabel_; }
    void setLinkColorLabel(const std::string& v) { LinkColorLabel_ = v; }
    const std::string& VLinkColorLabel() const { return VLinkColorLabel_; }
    void setVLinkColorLabel(const std::string& v) { VLinkColorLabel_ = v; }
    int Border() const { return Border_; }
    void setBorder(int v) { Border_ = v; }
    int CellPadding() const { return CellPadding_; }
    void setCellPadding(int v) { CellPadding_ = v; }
    int CellSpacing() const { return CellSpacing_; }
    void setCellSpacing(int v) { CellSpacing_ = v; }
    int FontFace() const { return FontFace_; } // position in the font face list
    void setFontFace(int v) { FontFace_ = v; }
    int FontSize() const { return FontSize_; } // position in "1".."7"
    void setFontSize(int v) { FontSize_ = v; }
    int LaunchInBrowser() const { return LaunchInBrowser_; } // check value 0/1
    void setLaunchInBrowser(int v) { LaunchInBrowser_ = v; }
    int LaunchInNewWindow() const { return LaunchInNewWindow_; } // check value 0/1
    void setLaunchInNewWindow(int v) { LaunchInNewWindow_ = v; }
    int LeftFrameMode() const { return LeftFrameMode_; } // 0 fixed width, 1 automatic
    void setLeftFrameMode(int v) { LeftFrameMode_ = v; }
    int LeftFrameWidth() const { return LeftFrameWidth_; }
    void setLeftFrameWidth(int v) { LeftFrameWidth_ = v; }
    int PageType() const { return PageType_; } // 0 single, 1 vertical frames, 2 horizontal
    void setPageType(int v) { PageType_ = v; }
    bool useJavascript() const { return useJavascript_; }
    void setuseJavascript(bool v) { useJavascript_ = v; }
    bool useImageDirectory() const { return useImageDirectory_; }
    void setuseImageDirectory(bool v) { useImageDirectory_ = v; }
    bool DoubleClickOpensInViewer() const { return DoubleClickOpensInViewer_; }
    void setDoubleClickOpensInViewer(bool v) { DoubleClickOpensInViewer_ = v; }
    int ImageMethod() const { return ImageMethod_; }
    void setImageMethod(int v) { ImageMethod_ = v; }
    int ThumbMethod() const { return ThumbMethod_; }
    void setThumbMethod(int v) { ThumbMethod_ = v; }

    // Output folders. An empty WebPageOutputDir, or one of a single character, is kept as
    // it is; a longer one gets a trailing "/". The two relative folders warn when given an
    // absolute path (a page that links to one breaks once uploaded) and always end in "/".
    const std::string& WebPageOutputDir() const { return WebPageOutputDir_; }
    void setWebPageOutputDir(const std::string& v);
    const std::string& ThumbnailOutputDir() const { return ThumbnailOutputDir_; }
    void setThumbnailOutputDir(const std::string& v);
    const std::string& resizedOutputDir() const { return resizedOutputDir_; }
    void setresizedOutputDir(const std::string& v);
    std::string ThumbnailOutputDirAbsolute() const {
        return absoluteOutputDir(ThumbnailOutputDir_);
    }
    std::string ResizedOutputDirAbsolute() const { return absoluteOutputDir(resizedOutputDir_); }

    // Image transfer
    const std::string& dateFormat() const { return dateFormat_; }
    void setdateFormat(const std::string& v) { dateFormat_ = v; }
    bool mergeTextFiles() const { return mergeTextFiles_; }
    void setmergeTextFiles(bool v) { mergeTextFiles_ = v; }

    // FTP upload. The password lives in memory only; the settings file never holds it.
    const std::string& ftpDir() const { return ftpDir_; }
    void setftpDir(const std::string& v) { ftpDir_ = v; }
    bool logftp() const { return logftp_; }
    void setlogftp(bool v) { logftp_ = v; }
    const std::string& logftpFilename() const { return logftpFilename_; }
    void setlogftpFilename(const std::string& v) { logftpFilename_ = v; }
    const std::string& password() const { return password_; }
    void setpassword(const std::string& v) { password_ = v; }
    int ftpPort() const { return ftpPort_; }
    // 1..65535; anything else gives the FTP port, 21.
    void setftpPort(int v) { ftpPort_ = v >= 1 && v <= 65535 ? v : 21; }
    const std::string& serverName() const { return serverName_; }
    void setserverName(const std::string& v) { serverName_ = v; }
    const std::string& username() const { return username_; }
    void setusername(const std::string& v) { username_ = v; }

    // User tools
    bool checkForArgs() const { return checkForArgs_; }
    void setcheckForArgs(bool v) { checkForArgs_ = v; }
    const std::vector<std::string>& tools() const { return tools_; }
    void settools(const std::vector<std::string>& v) { tools_ = v; }
    const std::vector<std::string>& toolsArgs() const { return toolsArgs_; }
    void settoolsArgs(const std::vector<std::string>& v) { toolsArgs_ = v; }
    const std::vector<std::string>& toolsCommands() const { return toolsCommands_; }
    void settoolsCommands(const std::vector<std::string>& v) { toolsCommands_ = v; }
    const std::vector<std::string>& toolsInitialDirs() const { return toolsInitialDirs_; }
    void settoolsInitialDirs(const std::vector<std::string>& v) { toolsInitialDirs_ = v; }

    // Program
    // The program-wide instance hands these two to the log (TraceLog().setSwitches) on
    // every change, so the log never reads the settings.
    bool KeepLogFile() const { return KeepLogFile_; }
    void setKeepLogFile(bool v);
    int16_t LogCode() const { return LogCode_; }
    void setLogCode(int16_t v);
    bool alwaysOnTop() const { return alwaysOnTop_; }
    void setalwaysOnTop(bool v) { alwaysOnTop_ = v; }
    bool beginnerWarnings() const { return beginnerWarnings_; }
    void setbeginnerWarnings(bool v) { beginnerWarnings_ = v; }

    bool operator==(const cPrefs&) const = default;

private:
    friend cPrefs& Prefs();
    void publishLogSwitches() const;
    std::string absoluteOutputDir(const std::string& dir) const;
    static std::string relativeOutputDir(const std::string& value, const char* example);

    int ActiveChannel_;
    bool APEXSmartDecode_;
    std::string BatchOutputDirectory_;
    std::string BatchOutputFilemask_;
    std::string BatchScriptFile_;
    std::string BGColorLabel_;
    int Border_;
    int CellPadding_;
    int CellSpacing_;
    bool checkForArgs_;
    std::string CommentColorLabel_;
    bool ColourManagement_;
    bool ConvertFocalLengths_;
    bool AutoOrientation_;
    std::vector<std::string> RecentFolders_;
    std::string dateFormat_;
    bool DoubleClickOpensInViewer_;
    int EXIFFontSize_;
    int FilterPreset_;
    std::string FontColorLabel_;
    int FontFace_;
    int FontSize_;
    std::string ftpDir_;
    int HistogramClipAmount_;
    int32_t hotPixelCount_;
    int32_t hotPixelThreshold_;
    int ImageMethod_;
    int JPEGQuality_;
    int KeepAspectRatio_;
    bool KeepImageData_;
    bool KeepLogFile_;
    int LaunchInBrowser_;
    int LaunchInNewWindow_;
    int LeftFrameMode_;
    int LeftFrameWidth_;
    std::string LinkColorLabel_;
    int LoadMethod_;
    int16_t LogCode_;
    bool logftp_;
    std::string logftpFilename_;
    bool mergeTextFiles_;
    int PageType_;
    std::string password_;
    std::string PixelMappingFile_;
    int PropertiesWindowHeight_;
    int PropertiesWindowWidth_;
    int MainWindowLeft_;
    int MainWindowTop_;
    int MainWindowWidth_;
    int MainWindowHeight_;
    bool MainWindowMaximized_;
    int ResampleHeight_;
    int ResampleMethod_;
    int ResampleWidth_;
    std::string resizedOutputDir_;
    std::string serverName_;
    int ftpPort_;
    int ThumbMethod_;
    std::string ThumbnailOutputDir_;
    bool Time24Hour_;
    int TimeZoneCorrection_;
    bool TimeZoneDST_;
    std::vector<std::string> tools_;
    std::vector<std::string> toolsArgs_;
    std::vector<std::string> toolsCommands_;
    std::vector<std::string> toolsInitialDirs_;
    bool useImageDirectory_;
    bool useJavascript_;
    std::string username_;
    std::string VLinkColorLabel_;
    std::string WebPageOutputDir_;
    bool alwaysOnTop_;
    bool beginnerWarnings_;
};

// The program-wide instance.
cPrefs& Prefs();

// Where the setters' warnings go (the absolute-path warning of the two relative output
// folders). The window installs one that shows an OK/Cancel box titled "Warning"; the
// answer changes nothing. Without a handler the warning is dropped.
using PrefsWarningHandler = std::function<void(const UserMessage&)>;
void setPrefsWarningHandler(PrefsWarningHandler handler);
