#pragma once
#include <array>
#include <string>

class cPrefs;

// The settings held by controls of the main window's tabs, its menu check marks, the custom
// search options window and the options dialog. Jobs and the settings file read these
// fields, never widgets; the windows bind their widgets to them (same names as the
// controls' objectName, indexed controls as arrays).
//
// Value kinds, as the controls hold them:
//   chk...  check value: 0 unchecked, 1 checked, 2 grayed
//   opt...  0-based index of the selected option in the group
//   cmb...  0-based list position
//   hsb...  scroll value
//   txt...  text
//   mnu...  check mark of a menu item
//
// The defaults below are the ones setDefaults gives, which every start-up applies.

// The address named in the default end-of-page text.
inline constexpr const char* kHomePageAddress = "https://glimmet.example.org/";

// The options dialog. It is filled from Prefs() whenever it is loaded and writes back only
// on "OK", so while it is not loaded its controls simply mirror Prefs().
struct OptionsDialogState {
    bool loaded = false;

    // "General"
    int chkKeepLogFile = 0;
    std::string txtLogCode;
    int chkDblClickAction = 0;
    int chkDisplay24HourTime = 0;
    int chkAlwaysOnTop = 0;
    int chkBeginnerWarnings = 0;
    std::string txtDateFormat;
    std::string txtBadPixelMappingFile;
    std::string txtHotPixelThreshold;
    std::string txtHotPixelToFindCount;
    // "Image"
    int optLoadStyle = 0;
    int chkColourManagement = 0;
    int optResampleMethod = 0;
    int chkAutoOrientation = 0;
    // "Web Page"
    int cmbFontSize = 0;
    int cmbFontFace = 0;
    std::string lblFontColor, lblBGColor, lblLinkColor, lblVlinkColor, lblCommentColor;
    std::string txtBorder;
    std::string txtCellPadding;
    std::string txtCellSpacing;
    int chkLaunchInBrowser = 0;
    int optLeftFrame = 0;
    std::string txtLeftFrameWidth;
    int chkLaunchInNewWindow = 0;
    // "Batch"
    std::string txtOutputDirectory;
    std::string txtOutputFilenameMask;
    std::string txtBatchScriptFile;
    // "Directories": 0 web page, 1 thumbnails, 2 resized images
    int chkWebPageOutputSameAsImages = 0;
    std::array<std::string, 3> txtWebOutputDirectory;
    // "Image Data"
    int chkKeepImageData = 0;
    int chkConvertFocalLengthValues = 0;
    int chkSmartAPEX = 0;
    int cmbTimeZonecorr = 11;
    int chkDSTcorr = 0;

    bool operator==(const OptionsDialogState&) const = default;
};

struct ControlState {
    // "Web Page" tab
    std::string txtFileName = "thumbs.htm";
    std::string txtPageTitle = "ThumbNails by Glimmet!";
    std::string txtCustomTag = std::string("<Center>Table created by <A TARGET=\"TOP\" HREF=\"") +
                               kHomePageAddress + "\">Glimmet</A></Center>";
    int chkUseDirName = 0;
    int cmbPicsPerRow = 3; // "1".."20", "ALL": position 3 is "4"
    int chkNoBorder = 0;
    int optPageType = 0; // follows Prefs().PageType()
    int chkUseJavascript = 1;

    // "Data" tab: what goes into pages and reports
    int chkIncludeInfo = 1;
    int chkImageName = 1;
    int chkDate = 1;
    int chkTime = 1;
    int chkMacro = 0;
    int chkFlash = 0;
    int chkResolution = 0;
    int chkShutter = 0;
    int chkEVBias = 0;
    int chkPicNo = 0;
    int chkFileSize = 0;
    int chkQF = 0;
    int chkZoom = 0;
    int chkImageSize = 0;
    int chkFNumber = 0;
    int chkLightSource = 0;
    int chkFocalLength = 0;
    int chkFieldOfView = 0;
    int chkExposureProgram = 0;
    int chkComments = 0;
    int chkExposureEV = 0;
    int chkBrightnessEV = 0;
    int chkMetering = 0;
    int chkISOSpeed = 0;
    int chkMakeModel = 0;
    int chkSoftware = 0;
    std::array<int, 4> chkCustom{};
    std::array<std::string, 4> txtCustName; // the custom search options window
    int optReportStyle = 0;                 // 0 tab delimited, 1 text

    // "Comments" tab
    std::string txtComments;

    // "Rename" tab
    int chkRenameCounter = 1;
    std::string txtCounterStartNumber = "001";
    bool txtCounterStartNumberEnabled = true;
    int chkRenameDay = 0;
    int chkRenameMonth = 0;
    int chkRenameDate = 0;
    int chkRenameYear = 0;
    int chkRenameHour = 0;
    int chkRenameMinute = 0;
    int chkRenameSecond = 0;
    int chkRenameAMPM = 0;
    int chkRenameShutter = 0;
    int chkRenameZoom = 0;
    int chkRenameAperture = 0;
    int chkRenameOriginal = 0;
    int chkRenameFlash = 0;
    int chkRenameQuality = 0;
    std::string txtFileMask = "Image%C.jpg";
    int optDayFormat = 1;   // 0 full, 1 short
    int optTimeFormat = 1;  // 0 24 hour, 1 12 hour
    int optYearFormat = 1;  // 0 4 digit, 1 2 digit
    int optMonthFormat = 0; // 0 full, 1 short, 2 numeric

    // Menu check marks
    bool mnuShowConfirmDialog = true;
    // After a lossless rotation or flip: EXIF orientation 1, the embedded thumbnail turned too.
    bool mnuResetOrientation = true;
    bool mnuShowConfirmHTMLRebuild = true;
    bool mnuKeepFileDate = true;   // rewritten files keep their times (FileTimes::Keep)

    // "Transfer" tab
    std::string txtSource = "Source Undefined";
    std::string txtDestination = "Destination Undefined";
    int chkDateAsSubDir = 1;
    int optTransferMode = 0; // 0 copy, 1 move
    // 0 overwrite without prompting, 1 auto-transfer on start-up, 2 merge text files
    // (the last follows Prefs().mergeTextFiles())
    std::array<int, 3> chkTransferOption{};
    int cmbTypesToTransfer = 0; // position 0 is "JPG"
    int chkSkipTransferred = 0; // "Skip pictures already transferred"

    // "Images" tab: thumbnails
    int optThumbMethod = 1;       // 0 extract or skip, 1 extract or create, 2 always create
    int optThumbResizeMethod = 0; // 0 width x height, 1 percent
    std::string txtThumbWidthConstraint = "160";
    std::string txtThumbHeightConstraint = "120";
    std::string txtThumbResizePercent = "15";
    int hsbThumbQuality = 50;
    // "Images" tab: resized originals
    int chkResizeOriginal = 0;
    int chkLinkToOriginal = 0;
    bool chkLinkToOriginalEnabled = false; // only while chkResizeOriginal is checked
    int optImageResizeMethod = 0;          // 0 width x height, 1 percent
    std::string txtResizeWidth = "800";
    std::string txtResizeHeight = "600";
    std::string txtResizePercent = "50";
    int hsbResizeQuality = 75;

    // The options dialog; read it through options(), which loads it first as the window
    // itself would.
    OptionsDialogState optionsDialog;
    OptionsDialogState& options();
    void unloadOptions() { optionsDialog = OptionsDialogState{}; }

    bool operator==(const ControlState&) const = default;
};

// The program-wide instance.
ControlState& Controls();

// Fills the options dialog's controls from Prefs(), as loading the window does.
void loadOptionsDialog(OptionsDialogState& dialog);
// The same from a given settings object.
void loadOptionsDialog(OptionsDialogState& dialog, const cPrefs& prefs);

// Puts Prefs() and Controls() back to their defaults ("Restore &Default Settings", and every
// start-up before the settings file is read). The windows refresh their widgets afterwards.
void setDefaults();
