/*
 * Checks the preference store cPrefs and the program-wide Prefs() and Controls() objects against
 * their built-in start values, and checks how the setters validate and normalise what they are
 * given. The PREF and CTL macros build two tables that pair each getter or control field with the
 * string its value should print as, so one loop compares every row and names any row that fails.
 * The PrefsTest fixture calls setDefaults() before and after every test, so tests that write to
 * the shared objects can run in any order. The last test reads a sample image through GGInfo,
 * using options built from a fresh cPrefs.
 */
#include "common/ProgramDir.h"
#include "support/TestSupport.h"
#include "metadata/GGInfo.h"
#include "settings/ControlState.h"
#include "settings/OptionsFromSettings.h"
#include "settings/cPrefs.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Booleans print as "True"/"False", so expected values in the tables are written in those words
// rather than "1"/"0".
std::string str(bool b) { return b ? "True" : "False"; }
std::string str(int v) { return std::to_string(v); }
std::string str(const std::string& s) { return s; }

// One row of the property table: the name printed on failure, a getter that renders the value as
// text, and the text a fresh start must give.
struct Default {
    const char* name;
    std::function<std::string(const cPrefs&)> get;
    std::string expected;
};

// #Name turns the property name into the row's label, and the same token is pasted into the call
// p.Name(). The str overload chosen by the getter's return type does the conversion to text.
#define PREF(Name, expected) Default{#Name, [](const cPrefs& p) { return str(p.Name()); }, expected}

// Every property with the value a fresh start gives it.
std::vector<Default> prefsDefaults()
{
    // The default batch output folder is the working directory at the time the table is built,
    // with a trailing "/" added to match the stored form.
    std::string cwd = std::filesystem::current_path().string() + "/";
    // The expected file paths are ProgramDir() with the file name appended directly, so this
    // depends on how ProgramDir() ends.
    std::string home = ProgramDir();
    return {
        PREF(ActiveChannel, "0"), PREF(APEXSmartDecode, "False"),
        PREF(BatchOutputDirectory, cwd), PREF(BatchOutputFilemask, "%O_Processed.jpg"),
        PREF(BatchScriptFile, home + "BatchScript.txt"), PREF(BGColorLabel, "0"),
        PREF(Border, "0"), PREF(CellPadding, "10"), PREF(CellSpacing, "0"),
        PREF(checkForArgs, "False"), PREF(CommentColorLabel, "65535"),
        PREF(ConvertFocalLengths, "True"), PREF(dateFormat, "mmm dd, yyyy"),
        PREF(DoubleClickOpensInViewer, "True"), PREF(EXIFFontSize, "8"),
        PREF(FilterPreset, "0"), PREF(FontColorLabel, "14540253"), PREF(FontFace, "0"),
        PREF(FontSize, "0"), PREF(ftpDir, "/"), PREF(HistogramClipAmount, "0"),
        PREF(hotPixelCount, "20"), PREF(hotPixelThreshold, "10"), PREF(ImageMethod, "0"),
        PREF(JPEGQuality, "80"), PREF(KeepAspectRatio, "1"), PREF(KeepImageData, "True"),
        PREF(KeepLogFile, "False"), PREF(LaunchInBrowser, "0"), PREF(LaunchInNewWindow, "0"),
        PREF(LeftFrameMode, "1"), PREF(LeftFrameWidth, "170"), PREF(LinkColorLabel, "16777215"),
        PREF(LoadMethod, "2"), PREF(LogCode, "0"), PREF(logftp, "True"),
        PREF(logftpFilename, home + "ftplog.txt"), PREF(mergeTextFiles, "False"),
        PREF(PageType, "0"), PREF(password, ""), PREF(PixelMappingFile, home + "PixelMap.txt"),
        PREF(PropertiesWindowHeight, "6480"), PREF(PropertiesWindowWidth, "5235"),
        PREF(MainWindowLeft, "0"), PREF(MainWindowTop, "0"), PREF(MainWindowWidth, "0"),
        PREF(MainWindowHeight, "0"), PREF(MainWindowMaximized, "False"),
        PREF(ResampleHeight, "0"), PREF(ResampleMethod, "2"), PREF(ResampleWidth, "0"),
        PREF(resizedOutputDir, "resized"), PREF(serverName, "ftp.example.com"), PREF(ftpPort, "21"),
        PREF(ThumbMethod, "0"), PREF(ThumbnailOutputDir, "thumbdir"), PREF(Time24Hour, "False"),
        PREF(TimeZoneCorrection, "11"), PREF(TimeZoneDST, "False"),
        PREF(useImageDirectory, "True"), PREF(useJavascript, "True"), PREF(username, "myName"),
        PREF(VLinkColorLabel, "10066329"), PREF(WebPageOutputDir, ""),
        PREF(alwaysOnTop, "False"), PREF(beginnerWarnings, "False"),
        PREF(ThumbnailOutputDirAbsolute, "."), PREF(ResizedOutputDirAbsolute, "."),
        Default{"tools", [](const cPrefs& p) {
                    // The four tool lists are checked together: their sizes are summed, so the
                    // expected "0" holds only when every list is empty.
                    return str(int(p.tools().size() + p.toolsArgs().size() +
                                   p.toolsCommands().size() + p.toolsInitialDirs().size()));
                }, "0"},
    };
}
#undef PREF

// The same layout as Default, but the getter reads a public field of ControlState rather than
// calling a cPrefs method.
struct ControlDefault {
    const char* name;
    std::function<std::string(const ControlState&)> get;
    std::string expected;
};

// Name is pasted as text after "c.", so array elements such as chkTransferOption[0] and nested
// fields such as optionsDialog.loaded work too, and #Name keeps the brackets and dots in the
// label.
#define CTL(Name, expected) ControlDefault{#Name, [](const ControlState& c) { return str(c.Name); }, expected}

std::vector<ControlDefault> controlDefaults()
{
    // Controls with distinct defaults are listed one by one; the many boxes whose default is 0 are
    // added by the loops below.
    std::vector<ControlDefault> rows = {
        CTL(txtPageTitle, "ThumbNails by Glimmet!"), CTL(txtFileName, "thumbs.htm"),
        CTL(txtCustomTag, std::string("<Center>Table created by <A TARGET=\"TOP\" HREF=\"") +
                              kHomePageAddress + "\">Glimmet</A></Center>"),
        CTL(cmbPicsPerRow, "3"), CTL(cmbTypesToTransfer, "0"), CTL(chkNoBorder, "0"),
        CTL(chkUseDirName, "0"), CTL(chkIncludeInfo, "1"), CTL(chkImageName, "1"),
        CTL(chkDate, "1"), CTL(chkTime, "1"), CTL(chkRenameCounter, "1"),
        CTL(txtCounterStartNumberEnabled, "True"), CTL(txtCounterStartNumber, "001"),
        CTL(txtFileMask, "Image%C.jpg"), CTL(optDayFormat, "1"), CTL(optTimeFormat, "1"),
        CTL(optYearFormat, "1"), CTL(optMonthFormat, "0"), CTL(mnuShowConfirmDialog, "True"),
        CTL(mnuShowConfirmHTMLRebuild, "True"), CTL(mnuKeepFileDate, "True"),
        CTL(txtSource, "Source Undefined"), CTL(txtDestination, "Destination Undefined"),
        CTL(chkDateAsSubDir, "1"), CTL(optTransferMode, "0"), CTL(chkTransferOption[0], "0"),
        CTL(chkTransferOption[1], "0"), CTL(chkTransferOption[2], "0"),
        CTL(optReportStyle, "0"), CTL(optThumbMethod, "1"), CTL(chkResizeOriginal, "0"),
        CTL(chkLinkToOriginal, "0"), CTL(chkLinkToOriginalEnabled, "False"),
        CTL(optThumbResizeMethod, "0"), CTL(txtThumbWidthConstraint, "160"),
        CTL(txtThumbHeightConstraint, "120"), CTL(txtThumbResizePercent, "15"),
        CTL(hsbThumbQuality, "50"), CTL(optImageResizeMethod, "0"), CTL(txtResizeWidth, "800"),
        CTL(txtResizeHeight, "600"), CTL(txtResizePercent, "50"), CTL(hsbResizeQuality, "75"),
        CTL(chkUseJavascript, "1"), CTL(optPageType, "0"),
        CTL(optionsDialog.loaded, "False"),
    };
    // The unchecked information and rename boxes, and the four custom fields.
    for (auto member : {&ControlState::chkMacro, &ControlState::chkFlash, &ControlState::chkResolution,
                        &ControlState::chkShutter, &ControlState::chkEVBias, &ControlState::chkPicNo,
                        &ControlState::chkFileSize, &ControlState::chkQF, &ControlState::chkZoom,
                        &ControlState::chkImageSize, &ControlState::chkFNumber,
                        &ControlState::chkLightSource, &ControlState::chkFocalLength,
                        &ControlState::chkFieldOfView, &ControlState::chkExposureProgram,
                        &ControlState::chkComments, &ControlState::chkExposureEV,
                        &ControlState::chkBrightnessEV, &ControlState::chkMetering,
                        &ControlState::chkISOSpeed, &ControlState::chkMakeModel,
                        &ControlState::chkSoftware, &ControlState::chkRenameDay,
                        &ControlState::chkRenameMonth, &ControlState::chkRenameDate,
                        &ControlState::chkRenameYear, &ControlState::chkRenameHour,
                        &ControlState::chkRenameMinute, &ControlState::chkRenameSecond,
                        &ControlState::chkRenameAMPM, &ControlState::chkRenameShutter,
                        &ControlState::chkRenameZoom, &ControlState::chkRenameAperture,
                        &ControlState::chkRenameOriginal, &ControlState::chkRenameFlash,
                        &ControlState::chkRenameQuality})
        rows.push_back({"unchecked box", [member](const ControlState& c) { return str(c.*member); }, "0"});
    // The four custom slots are added by index. Each lambda captures n by value, so every row
    // reads its own slot.
    for (int n = 0; n < 4; ++n) {
        rows.push_back({"chkCustom", [n](const ControlState& c) { return str(c.chkCustom[n]); }, "0"});
        // txtCustName is already a string, so it is returned as is, and every name must start
        // empty.
        rows.push_back({"txtCustName", [n](const ControlState& c) { return c.txtCustName[n]; }, ""});
    }
    return rows;
}
#undef CTL

// Leaves the program-wide objects as a fresh start would, whatever a test changed.
class PrefsTest : public ::testing::Test {
protected:
    // Resetting before each test means no test depends on what an earlier test left in Prefs() or
    // Controls().
    void SetUp() override { setDefaults(); }
    void TearDown() override
    {
        // The handler is removed before the reset because a test may install a lambda that
        // captures one of its locals by reference. Left installed, that lambda would outlive the
        // local it captured.
        setPrefsWarningHandler(nullptr);
        setDefaults();
    }
};

} // namespace

// The same table is checked against a newly built cPrefs and against the global Prefs() that SetUp
// just reset. Both must agree, so setDefaults() and the constructor produce the same values.
TEST_F(PrefsTest, DefaultsAreTheBuiltInTable)
{
    // Built after SetUp, so any working-directory-based default matches the value computed in
    // prefsDefaults().
    cPrefs fresh;
    for (const auto& row : prefsDefaults()) {
        EXPECT_EQ(row.get(fresh), row.expected) << row.name;
        EXPECT_EQ(row.get(Prefs()), row.expected) << row.name << " after setDefaults";
    }
}

// Changes properties, a tool list, plain controls, a custom slot, the loaded options-dialog mirror
// and the comment box, then expects one setDefaults() to undo all of these except the comment box.
TEST_F(PrefsTest, SetDefaultsResetsEveryControlAndProperty)
{
    Prefs().setPageType(2);
    Prefs().setmergeTextFiles(true);
    Prefs().settools({"a", "b"});
    Controls().txtPageTitle = "changed";
    Controls().chkMetering = 1;
    Controls().txtCustName[2] = "Lens";
    Controls().options().txtBorder = "7";
    Controls().txtComments = "typed, not saved";
    // mnuKeepFileDate defaults to true, so clearing it tests that setDefaults() restores a true
    // value and does not merely zero fields.
    Controls().mnuKeepFileDate = false;
    setDefaults();
    EXPECT_TRUE(Controls().mnuKeepFileDate);
    for (const auto& row : controlDefaults())
        EXPECT_EQ(row.get(Controls()), row.expected) << row.name;
    // Relies on cPrefs equality covering every property, including the tool list set above.
    EXPECT_EQ(Prefs(), cPrefs());
    EXPECT_EQ(Controls().txtComments, "typed, not saved") << "the comment box is no setting";
}

// Shows that the loaded options dialog keeps its own copy of the values: writing a preference
// while it is loaded leaves the dialog's edit alone.
TEST_F(PrefsTest, ControlsThatFollowPreferencesTakeTheirValueFromThem)
{
    Controls().options().txtCellPadding = "99";   // an unsaved edit in the open dialog
    Prefs().setCellPadding(4);
    EXPECT_EQ(Controls().options().txtCellPadding, "99") << "a loaded dialog keeps its edits";
    // After unloading, the next options() call reloads the values from the preferences, which is
    // why the padding now reads 4.
    Controls().unloadOptions();
    EXPECT_EQ(Controls().options().txtCellPadding, "4") << "loading re-reads the preferences";
    // Slot 1 of the web output folders shows ThumbnailOutputDir, whose default is "thumbdir"; a
    // KeepImageData of true appears as the check value 1.
    EXPECT_EQ(Controls().options().txtWebOutputDirectory[1], "thumbdir");
    EXPECT_EQ(Controls().options().chkKeepImageData, 1);
}

TEST_F(PrefsTest, ValidationOnWrite)
{
    // For each written value, the value each getter must read back. HistogramClipAmount keeps
    // values from 0 to 255 and ActiveChannel keeps values from 0 to 3.
    struct Case {
        int written;
        int clipReads;
        int channelReads;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {3, 3, 3}, {4, 4, 0}, {255, 255, 0}, {256, 0, 0}, {300, 0, 0}};
    // One object is reused across the rows, so each row also shows what an out-of-range write does
    // to the previous value. After 3 is stored, writing 4 reads back 0 on the channel, so a
    // rejected value becomes 0 rather than leaving 3 in place.
    cPrefs p;
    for (const auto& c : cases) {
        p.setHistogramClipAmount(c.written);
        p.setActiveChannel(c.written);
        EXPECT_EQ(p.HistogramClipAmount(), c.clipReads) << c.written;
        EXPECT_EQ(p.ActiveChannel(), c.channelReads) << c.written;
    }

    // A single-character folder is stored unchanged. A longer one gets a trailing "/", unless it
    // already ends in one.
    p.setWebPageOutputDir("x");
    EXPECT_EQ(p.WebPageOutputDir(), "x") << "one character stays as typed";
    p.setWebPageOutputDir("/srv/www");
    EXPECT_EQ(p.WebPageOutputDir(), "/srv/www/");
    p.setWebPageOutputDir("/srv/www/");
    EXPECT_EQ(p.WebPageOutputDir(), "/srv/www/");

    // The caller's vector is changed after it is handed over, so reading "one" proves the setter
    // stored its own copy.
    std::vector<std::string> tools{"one", "two"};
    p.settools(tools);
    tools[0] = "changed";
    EXPECT_EQ(p.tools()[0], "one") << "the tool lists are copies";
}

TEST_F(PrefsTest, RelativeOutputFoldersWarnOnAbsolutePaths)
{
    std::vector<UserMessage> warnings;
    // The lambda captures the local vector by reference; TearDown removes it before the vector
    // goes out of scope.
    setPrefsWarningHandler([&](const UserMessage& m) { warnings.push_back(m); });
    struct Case {
        std::string written, stored;
        bool warns;
    } cases[] = {
        {"thumbs", "thumbs/", false},     {"thumbs/", "thumbs/", false},
        {"\\thumbs", "thumbs/", false},   {"a/b", "a/b/", false},
        {"/var/www/t", "/var/www/t/", true}, {"", "", false},
        {"\\", "", false},
    };
    // Each row is written to both relative folders. A leading backslash is dropped, a trailing "/"
    // is added, and an input made of only "\\" becomes empty.
    cPrefs p;
    for (const auto& c : cases) {
        // The count is cleared before each row, so only the thumbnail write is measured. The
        // resized write for the absolute row also warns, but that warning is cleared at the start
        // of the next row.
        warnings.clear();
        p.setThumbnailOutputDir(c.written);
        EXPECT_EQ(p.ThumbnailOutputDir(), c.stored) << c.written;
        EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.written;
        p.setresizedOutputDir(c.written);
        EXPECT_EQ(p.resizedOutputDir(), c.stored) << c.written;
    }
    // The last row "\\" produces no warning, so the list is empty before the single resized-folder
    // write below is counted on its own.
    ASSERT_EQ(warnings.size(), 0u);
    p.setresizedOutputDir("/abs");
    ASSERT_EQ(warnings.size(), 1u);
    // The warning text quotes the path exactly as it was written.
    EXPECT_EQ(warnings[0].title, "Warning");
    EXPECT_EQ(warnings[0].text,
              "You have specified a filename (/abs) that is an absolute path.  While this may "
              "work fine when viewing web pages on your hard-drive, it is unlikely to work if you "
              "upload your page to an internet site for display.  A better solution is to use "
              "relative path names, like \"./resized\" or simply \"resized\".");
}

// With useImageDirectory left at its default of true, the absolute thumbnail folder is "."
// whatever relative folder is set.
TEST_F(PrefsTest, DerivedAbsoluteFolders)
{
    cPrefs p;
    p.setThumbnailOutputDir("thumbs");
    EXPECT_EQ(p.ThumbnailOutputDirAbsolute(), ".");
    // Once images and pages are stored apart, a relative folder is joined onto the web page
    // folder, for example "/srv/www/" + "thumbs/".
    p.setuseImageDirectory(false);
    p.setWebPageOutputDir("/srv/www");
    EXPECT_EQ(p.ThumbnailOutputDirAbsolute(), "/srv/www/thumbs/");
    // resizedOutputDir still holds its default "resized", which was never passed through the
    // setter, so no trailing "/" is added here.
    EXPECT_EQ(p.ResizedOutputDirAbsolute(), "/srv/www/resized");
    // An absolute resized folder is used as given, with the setter's trailing "/", instead of
    // being joined onto the web folder.
    p.setresizedOutputDir("/data/big");
    EXPECT_EQ(p.ResizedOutputDirAbsolute(), "/data/big/");
}

// Old cameras store local time in their APP12 text; with the settings of a fresh start the
// shown capture time is that time, as exiftool reads it from the same file
// ("exiftool -DateTimeOriginal olympus-d320l.jpg": 1998:10:29 22:06:59). The other sample
// with APP12 data, ExifTool.jpg, has EXIF too, which the record takes first.
TEST_F(PrefsTest, DefaultTimeZoneShowsAnAPP12CaptureTimeAsStored)
{
    cPrefs prefs;
    // A 24-hour clock makes the shown time comparable with exiftool's %H format below.
    prefs.setTime24Hour(true);
    const ImageInfo info = GGInfo(testsupport::samplesDir() + "olympus-d320l.jpg",
                                  InfoOptionsFromPrefs(prefs, ControlState()));
    // The sample has no EXIF block, so the capture date and time must come from its APP12 text.
    EXPECT_FALSE(info.hasEXIF);
    EXPECT_EQ(info.captureDate, "Oct 29 1998");
    EXPECT_EQ(info.captureTime, "22:06:59");

    // And against exiftool itself where it is installed.
    const std::string cmd = "exiftool -s3 -d '%b %e %Y|%H:%M:%S' -DateTimeOriginal '" +
                            testsupport::samplesDir() + "olympus-d320l.jpg' 2>/dev/null";
    std::string out;
    // The exiftool output is read through a pipe. If the command cannot be started or prints
    // nothing, out stays empty and the test is skipped.
    if (FILE* f = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (size_t got = std::fread(buf, 1, sizeof buf, f)) out.append(buf, got);
        ::pclose(f);
    }
    if (out.empty()) GTEST_SKIP() << "exiftool is not installed";
    // The output has the form "date|time\n". The date part is taken up to the separator.
    std::string date = out.substr(0, out.find('|'));
    // %e pads a day below 10 with a blank, which leaves two blanks after the month; one is erased
    // to match the single blank in captureDate.
    if (const size_t twoBlanks = date.find("  "); twoBlanks != std::string::npos) date.erase(twoBlanks, 1);
    // The time part, including the "|" and exiftool's trailing newline, is reattached so that both
    // sides are compared in one string.
    EXPECT_EQ(info.captureDate + "|" + info.captureTime + "\n", date + out.substr(out.find('|')));
}
