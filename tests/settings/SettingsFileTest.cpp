/*
 * Tests writing and reading the settings file. The cases cover the exact default text, each key
 * round-tripped alone and all at once, the FTP password kept in a keyring and out of the file, and
 * version checks that reset to defaults. They also cover tolerant reading of hand-edited and
 * random files, keeping unknown lines on save, decimal parsing, and the trace log of a restore.
 * The fixture moves the process into a temporary folder, installs an in-memory password store and
 * starts from defaults with no file. Its save and restore helpers carry the browsed folder the way
 * the window does.
 */
#include "common/ProfileFile.h"
#include "common/ProgramDir.h"
#include "common/cTraceLog.h"
#include "settings/ControlState.h"
#include "settings/PasswordStore.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

std::string cwdText() { return std::filesystem::current_path().string(); }

// Every test starts from the defaults with no settings file, an in-memory keyring and the
// process's folder as it was, and leaves things that way.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved first so TearDown can return the process to its own folder.
        savedCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(cwd_.path());
        // Read again after the move, so the browsed folder names the temporary folder and not the
        // one at construction.
        browsed_ = cwdText();
        auto store = std::make_unique<cMemoryPasswordStore>();
        // The raw pointer is taken before ownership moves into the setting; it stays valid only
        // while this store is installed.
        store_ = store.get();
        setPasswordStore(std::move(store));
        // Removed so every test begins with no settings file.
        std::remove(settingsFilePath().c_str());
        setDefaults();
    }
    void TearDown() override
    {
        std::filesystem::current_path(savedCwd_);
        std::remove(settingsFilePath().c_str());
        setPrefsWarningHandler(nullptr);
        Prefs().setKeepLogFile(false);
        setDefaults();
        // Uninstalled last; store_ must not be used after this.
        setPasswordStore(nullptr);
    }

    // The window's browsed folder: saved with the settings, taken back from a restore.
    std::string browsed_ = cwdText();
    // Saves with the fixture's browsed folder as the current directory, the way the window passes
    // its own.
    int save() const { return saveSettings(browsed_); }
    RestoreResult restore()
    {
        RestoreResult r = restoreSettings();
        // An empty folder in the result, as when the file names a folder that does not exist,
        // leaves the browsed folder as it was.
        if (!r.currentDirectory.empty()) browsed_ = r.currentDirectory;
        return r;
    }
    std::string saved() const
    {
        // A failed save is reported, but the file is still read and returned.
        EXPECT_EQ(save(), 0);
        return readFile(settingsFilePath());
    }
    static void writeIni(const std::string& text) { writeFile(settingsFilePath(), text); }

    // path() ends in "/", as the last check of the save, change and restore test shows.
    testsupport::TempDir cwd_;
    std::filesystem::path savedCwd_;
    cMemoryPasswordStore* store_ = nullptr;
};

// Another valid value of the same kind as `value`, so that a key that is not read back, or
// is read into the wrong place, shows.
std::string otherValue(const SettingsKeyName& k, const std::string& value, const std::string& otherDir)
{
    // The current directory needs another real folder, so it takes the given one.
    if (k.key == "CurrentDirectory") return otherDir;
    if (k.key == "Left Frame Mode") return " 0";
    if (value == "True") return "False";
    if (value == "False") return "True";
    // Leading blanks are skipped, and the rest must be all digits to count as a number; text with
    // a sign or a separator falls through as not a number.
    std::string digits = value.substr(value.find_first_not_of(' ') == std::string::npos ? 0 : value.find_first_not_of(' '));
    bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    // The trailing "/" matches the form folder values take after their setters.
    if (!number) return "alt " + k.key + "/";
    long n = std::stol(digits);
    // 0 becomes 1, 1 becomes 2, and any other n becomes n - 1; the leading blanks are kept, so "
    // 170" becomes " 169".
    long other = n == 0 ? 1 : n == 1 ? 2 : n - 1;
    std::string prefix = value.substr(0, value.size() - digits.size());
    return prefix + std::to_string(other);
}

} // namespace

TEST_F(SettingsFileTest, DefaultsAreWrittenInTheFileFormat)
{
    const std::string home = ProgramDir(), cwd = cwdText();
    const std::string expected =
        "[Glimmet]\r\nVersion=3.35\r\n"
        "[Web Page]\r\nFilename=thumbs.htm\r\n"
        "Custom Tag=<Center>Table created by <A TARGET=\"TOP\" HREF=\"" + std::string(kHomePageAddress) +
        "\">Glimmet</A></Center>\r\n"
        "Page Title=ThumbNails by Glimmet!\r\nPictures Per Row= 3\r\nFont Size= 0\r\nBorder=0\r\n"
        "Cell Padding=10\r\nCell Spacing=0\r\nFontColorLabel=14540253\r\nBGColorLabel=0\r\n"
        "LinkColorLabel=16777215\r\nVLinkColorLabel=10066329\r\nCommentColorLabel=65535\r\n"
        "LaunchInNewBrowser= 0\r\nUseDirectoryName= 0\r\nLaunchInNewWindow= 0\r\nFontFace= 0\r\n"
        "NoBorder= 0\r\nPage Type= 0\r\nLeft Frame Mode= 1\r\nLeft Frame Width= 170\r\nuseJavascript= 1\r\n"
        "[Data]\r\nExposureEV= 0\r\nExposureProgram= 0\r\nBrightnessEV= 0\r\nMetering= 0\r\nLightSource= 0\r\n"
        "ISOSpeed= 0\r\nMakeModel= 0\r\nSoftware= 0\r\nTime Zone Correction=11\r\nDST Correction=False\r\n"
        "Include Info= 1\r\nImage Name= 1\r\nDate= 1\r\nTime= 1\r\nMacro= 0\r\nFlash= 0\r\nResolution= 0\r\n"
        "Shutter= 0\r\nEV Bias= 0\r\nPicture Number= 0\r\nFile Size= 0\r\nQuality Factor= 0\r\nZoom= 0\r\n"
        "Image Size= 0\r\nFNumber= 0\r\nComments= 0\r\nFocalLength=0\r\nFieldOfView=0\r\n"
        "CustomName1=\r\nCustomName1Active= 0\r\nCustomName2=\r\nCustomName2Active= 0\r\n"
        "CustomName3=\r\nCustomName3Active= 0\r\nCustomName4=\r\nCustomName4Active= 0\r\n"
        "[Rename]\r\nRenameCounter= 1\r\nStartNumber=001\r\nStartNumberActive=True\r\nRenameDay= 0\r\n"
        "RenameMonth= 0\r\nRenameDate= 0\r\nRenameYear= 0\r\nRenameHour= 0\r\nRenameMinute= 0\r\n"
        "RenameSecond= 0\r\nRenameAMPM= 0\r\nRenameShutter= 0\r\nRenameZoom= 0\r\nRenameAperture= 0\r\n"
        "RenameOriginal= 0\r\nRenameFlash= 0\r\nRenameQuality= 0\r\nRenameMask=Image%C.jpg\r\n"
        "RenameDayFormat= 2\r\nRenameTimeFormat= 2\r\nRenameYearFormat= 2\r\nRenameMonthFormat= 1\r\n"
        "[Options]\r\nShowConfirm=True\r\nConfirmHTMLRebuild=True\r\nCurrentDirectory=" + cwd + "\r\n"
        "KeepFileDate=True\r\nLoad method= 2\r\nResample method= 2\r\n24 Hour Time=False\r\n"
        "APEX Smart decode=False\r\nKeep Image Data=True\r\nDouble Click opens in viewer=True\r\n"
        "Keep Log File=False\r\nBatchOutputDirectory=" + cwd + "/\r\n"
        "BatchOutputFileMask=%O_Processed.jpg\r\nBatchScriptFile=" + home + "BatchScript.txt\r\n"
        "PixelMappingFile=" + home + "PixelMap.txt\r\nJPEGQuality=80\r\nhotPixelCount=20\r\n"
        "hotPixelThreshold=10\r\nalwaysOnTop=False\r\nConvertFocalLengths=True\r\nBeginnerWarnings=False\r\n"
        "ResetOrientation=True\r\n"
        "AutoOrientation=True\r\n"
        "[Transfer]\r\nTransferSource=Source Undefined\r\nTransferDestination=Destination Undefined\r\n"
        "TransferDateAsSubDir= 1\r\nTransferMode= 1\r\nOverwrite= 0\r\nAutoTransfer= 0\r\n"
        "Types To Transfer= 0\r\nSkipTransferred= 0\r\nMergeTextFiles=False\r\nDateFormat=mmm dd, yyyy\r\n"
        "[Report]\r\nReportStyle= 1\r\n"
        "[Thumbnails]\r\nThumbMethod= 2\r\nThumbResizeMethod= 1\r\nThumbWidth=160\r\nThumbHeight=120\r\n"
        "ThumbResizePercent=15\r\nThumbQuality= 50\r\n"
        "[Images]\r\nImageResizeMethod= 1\r\nResizeOriginal= 0\r\nLinkToOriginal= 0\r\nImageWidth=800\r\n"
        "ImageHeight=600\r\nImageResizePercent=50\r\nImageQuality= 75\r\n"
        "[Misc]\r\nEXIFFontSize=8\r\nPropertiesWindowWidth=5235\r\nPropertiesWindowHeight=6480\r\n"
        "MainWindowLeft=0\r\nMainWindowTop=0\r\nMainWindowWidth=0\r\nMainWindowHeight=0\r\n"
        "MainWindowMaximized=False\r\n"
        "ColourManagement=True\r\n"
        "[Recent Folders]\r\nFolder1=\r\nFolder2=\r\nFolder3=\r\nFolder4=\r\nFolder5=\r\n"
        "Folder6=\r\nFolder7=\r\nFolder8=\r\nFolder9=\r\nFolder10=\r\n"
        "[Directories]\r\nWebPageOutputDir=\r\nResizedOutputDir=resized\r\nThumbnailOutputDir=thumbdir\r\n"
        "UseImageDirectory=True\r\n"
        "[FTP]\r\nServer=ftp.example.com\r\nPort=21\r\nUser=myName\r\nDirectory=/\r\nLogFTP=True\r\n"
        "LogFTPFileName=" + home + "ftplog.txt\r\n";
    // The batch folder default is the folder at start-up; here that is the test's folder.
    Prefs().setBatchOutputDirectory(cwd + "/");
    // Compares the whole file text, section order, blanks and CRLF endings included.
    EXPECT_EQ(saved(), expected);
}

TEST_F(SettingsFileTest, EveryKeyRoundTripsAloneAndTouchesNothingElse)
{
    // Pinned to the test folder, as in the defaults test, so the baseline does not depend on the
    // start-up folder.
    Prefs().setBatchOutputDirectory(cwdText() + "/");
    // Saving, restoring and saving again puts the folder values into the form a restore gives, so
    // a one-key change is the only difference later.
    saved();
    restore();   // the relative folders come back through their setters, ending in "/"
    saved();
    const ProfileFile baseline(settingsFilePath());
    testsupport::TempDir otherDir;
    // The temporary path without its trailing "/", the form the current directory is saved in.
    const std::string other = otherDir.path().substr(0, otherDir.path().size() - 1);

    for (const auto& k : settingsKeys()) {
        if (k.key == "Version") continue;
        SCOPED_TRACE(k.section + " | " + k.key);
        ProfileFile changed = baseline;
        // Dereferencing assumes every listed key is present in the baseline file.
        const std::string written = otherValue(k, *baseline.get(k.section, k.key), other);
        changed.set(k.section, k.key, written);
        ASSERT_EQ(changed.save(), 0);

        // Each key starts from defaults, so only the file decides what comes back.
        setDefaults();
        Prefs().setBatchOutputDirectory(cwdText() + "/");
        EXPECT_EQ(restore().failedKeys, 0);
        ASSERT_EQ(save(), 0);
        const ProfileFile after(settingsFilePath());
        for (const auto& each : settingsKeys()) {
            const bool isThis = each.section == k.section && each.key == k.key;
            // The changed key must read back as written, and every other key must keep its
            // baseline value.
            EXPECT_EQ(after.get(each.section, each.key), isThis ? changed.get(k.section, k.key)
                                                                : baseline.get(each.section, each.key))
                << "after changing only " << k.key << ", " << each.section << " | " << each.key;
        }
        // Reset so a changed current directory does not carry into the next key's save.
        browsed_ = cwdText();
    }
}

TEST_F(SettingsFileTest, SaveChangeRestoreGivesBackTheSameSettings)
{
    // Every key at once with a value other than its default.
    saved();
    ProfileFile file(settingsFilePath());
    testsupport::TempDir otherDir;
    for (const auto& k : settingsKeys())
        if (k.key != "Version") file.set(k.section, k.key, otherValue(k, *file.get(k.section, k.key), otherDir.path()));
    ASSERT_EQ(file.save(), 0);
    ASSERT_EQ(restore().failedKeys, 0);
    // Set after the restore, so the compared snapshot also covers a password, which the next save
    // sends to the keyring.
    Prefs().setpassword("s3cret word");
    const cPrefs prefs = Prefs();
    const ControlState controls = Controls();
    const std::string folder = browsed_;
    EXPECT_EQ(folder, otherDir.path());
    EXPECT_NE(prefs, cPrefs());
    EXPECT_NE(controls, ControlState());

    ASSERT_EQ(save(), 0);
    // Cleared so the restore itself must bring the folder back.
    browsed_.clear();
    setDefaults();
    RestoreResult r = restore();
    EXPECT_TRUE(r.fileFound);
    EXPECT_FALSE(r.resetNotice);
    EXPECT_EQ(r.failedKeys, 0);
    EXPECT_EQ(Prefs(), prefs);
    EXPECT_EQ(Controls(), controls);
    EXPECT_EQ(r.currentDirectory, folder);
    // Restoring sets the browsed folder only; the process stays in the fixture's temporary folder.
    EXPECT_EQ(cwdText() + "/", cwd_.path()) << "the process's folder is no setting";
}

TEST_F(SettingsFileTest, PasswordGoesToTheKeyringNeverIntoTheFile)
{
    Prefs().setserverName("ftp.site.test");
    Prefs().setusername("ann");
    Prefs().setpassword("pa ss=word");
    const std::string text = saved();
    EXPECT_EQ(text.find("pa ss=word"), std::string::npos);
    EXPECT_EQ(text.find("Password"), std::string::npos);
    // The keyring entry is looked up by server name and user name.
    EXPECT_EQ(store_->lookup("ftp.site.test", "ann"), "pa ss=word");

    setDefaults();
    restore();
    EXPECT_EQ(Prefs().password(), "pa ss=word");

    // A password written into the file by hand is used, then moved out at the next save.
    ProfileFile file(settingsFilePath());
    // A hand-written Password key in the FTP section.
    file.set("FTP", "Password", "from the file");
    ASSERT_EQ(file.save(), 0);
    setDefaults();
    restore();
    EXPECT_EQ(Prefs().password(), "from the file");
    // After the next save the password is no longer in the file but is in the keyring.
    EXPECT_EQ(saved().find("from the file"), std::string::npos);
    EXPECT_EQ(store_->lookup("ftp.site.test", "ann"), "from the file");

    // Without a keyring nothing is kept anywhere, and nothing fails.
    setPasswordStore(makeKeyringPasswordStore());   // tests run without a session bus
    // These checks run only when the keyring store reports itself unavailable.
    if (!PasswordStore().available()) {
        setDefaults();
        restore();
        EXPECT_EQ(Prefs().password(), "");
        Prefs().setpassword("typed this run");
        EXPECT_EQ(saved().find("typed this run"), std::string::npos);
    }
}

TEST_F(SettingsFileTest, OldOrMissingVersionResetsAndReadsNothingElse)
{
    struct Case {
        const char* versionLine;
        const char* shown;
        bool reset;
    } cases[] = {
        {"Version=3.0", "(3)", true},  {"", "(0)", true},         {"Version=2,9", "(2.9)", true},
        {"Version=3", "(3)", true},    {"Version=abc", "(0)", true}, {"Version=3.35", "", false},
        {"Version=3,35", "", false},   {"Version=4", "", false},  {"Version=3.1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versionLine);
        setDefaults();
        writeIni(std::string("[Glimmet]\r\n") + c.versionLine + "\r\n[Web Page]\r\nPage Title=Restored\r\n");
        RestoreResult r = restore();
        EXPECT_TRUE(r.fileFound);
        EXPECT_EQ(r.resetNotice.has_value(), c.reset);
        // On a reset the page title keeps its default, so the rest of the file is not read.
        EXPECT_EQ(Controls().txtPageTitle, c.reset ? "ThumbNails by Glimmet!" : "Restored");
        if (c.reset) {
            EXPECT_EQ(r.resetNotice->title, "Glimmet");
            EXPECT_EQ(r.resetNotice->text,
                      "Glimmet 3.1 and above use a different format for storing user settings than earlier "
                      "versions.  Your preferences have been reset and you should choose to \"Save Current "
                      "Settings\" from the Settings menu item.  Once you do this, you should not see this "
                      "warning again.\r\n" + std::string(c.shown));
        }
    }
}

TEST_F(SettingsFileTest, MissingFileChangesNothing)
{
    // Set in memory before a restore with no file present.
    Controls().txtPageTitle = "mine";
    RestoreResult r = restore();
    EXPECT_FALSE(r.fileFound);
    EXPECT_FALSE(r.resetNotice);
    EXPECT_EQ(Controls().txtPageTitle, "mine");
}

TEST_F(SettingsFileTest, HandEditedFileLoadsWhatIsValid)
{
    std::vector<UserMessage> warnings;
    // Collects the warnings raised during the restore.
    setPrefsWarningHandler([&](const UserMessage& m) { warnings.push_back(m); });
    // LF line endings, a comment line, section and key names in other cases, blanks around "=",
    // and a last line with no line ending.
    writeIni("; edited by hand\n"
             "[glimmet]\nversion = 3.35\n"
             "[WEB PAGE]\n"
             "Pictures Per Row= 7\n"          // with the blank the program writes
             "Page Title=\n"                   // empty: keeps the title
             "Border=wide\n"                   // not a number
             "Cell Padding=4.5\n"              // rounds to the even neighbour
             "Page Type= 9\n"                  // no such page style
             "Font Size=-1\n"
             "FontColorLabel=red\n"
             "Unknown Key=whatever\n"
             "[Data]\n"
             "Date=maybe\n"
             "Metering= 1\n"
             "Time Zone Correction=99\n"
             "[Rename]\n"
             "RenameMonthFormat= 3\n"
             "RenameDayFormat= 0\n"            // 0 leaves the group as it is
             "RenameYearFormat= 5\n"
             "[Thumbnails]\n"
             "ThumbWidth=\n"                   // empty is a value here
             "ThumbQuality= 500\n"
             "[Images]\n"
             "ImageResizeMethod= 0\n"
             "[Misc]\n"
             "EXIFFontSize=99999999999\n"
             "[Directories]\n"
             "ThumbnailOutputDir=/var/www/thumbs\n"
             "[Options]\n"
             "JPEGQuality=0\n"
             "Keep Image Data=0\n"
             "Load method= 1\n"
             "CurrentDirectory=/no/such/folder\n"
             "[Transfer]\n"
             "Types To Transfer= 14\n"
             "TransferMode= 2\n"
             "MergeTextFiles=True\n"
             "[FTP]\n"
             "Server=ftp.half");                   // the last line cut short
    RestoreResult r = restore();
    EXPECT_TRUE(r.fileFound);
    EXPECT_FALSE(r.resetNotice);

    const ControlState defaults;
    const cPrefs prefDefaults;
    EXPECT_EQ(Controls().cmbPicsPerRow, 7);
    EXPECT_EQ(Controls().txtPageTitle, defaults.txtPageTitle);
    EXPECT_EQ(Prefs().Border(), prefDefaults.Border());
    // 4.5 rounds to the even neighbour, 4.
    EXPECT_EQ(Prefs().CellPadding(), 4);
    // Page type 9 is not kept; both the preference and the control read 0.
    EXPECT_EQ(Prefs().PageType(), 0);
    EXPECT_EQ(Controls().optPageType, 0);
    EXPECT_EQ(Prefs().FontSize(), 0);
    EXPECT_EQ(Prefs().FontColorLabel(), prefDefaults.FontColorLabel());
    EXPECT_EQ(Controls().chkDate, 1);
    EXPECT_EQ(Controls().chkMetering, 1);
    EXPECT_EQ(Prefs().TimeZoneCorrection(), prefDefaults.TimeZoneCorrection());
    EXPECT_EQ(Controls().optMonthFormat, 2) << "the third month option, Numeric";
    EXPECT_EQ(Controls().optDayFormat, defaults.optDayFormat);
    EXPECT_EQ(Controls().optYearFormat, defaults.optYearFormat);
    // An empty ThumbWidth is taken as an empty value, unlike the empty Page Title, which keeps its
    // default.
    EXPECT_EQ(Controls().txtThumbWidthConstraint, "");
    EXPECT_EQ(Controls().hsbThumbQuality, defaults.hsbThumbQuality);
    EXPECT_EQ(Controls().optImageResizeMethod, 0);
    EXPECT_EQ(Prefs().EXIFFontSize(), 8);
    EXPECT_EQ(Prefs().ThumbnailOutputDir(), "/var/www/thumbs/");
    ASSERT_EQ(warnings.size(), 1u) << "the absolute-folder warning also shows during a restore";
    EXPECT_EQ(Prefs().JPEGQuality(), 80);
    EXPECT_FALSE(Prefs().KeepImageData());
    EXPECT_EQ(Prefs().LoadMethod(), 1);
    // A folder that does not exist gives an empty current directory, so the browsed folder stays
    // as it was.
    EXPECT_EQ(r.currentDirectory, "");
    EXPECT_EQ(Controls().cmbTypesToTransfer, 0);
    EXPECT_EQ(Controls().optTransferMode, 1);
    EXPECT_TRUE(Prefs().mergeTextFiles());
    EXPECT_EQ(Controls().chkTransferOption[2], 1);
    // The last line, which has no line ending, is still read in full.
    EXPECT_EQ(Prefs().serverName(), "ftp.half");
    EXPECT_EQ(r.failedKeys, 13);
}

TEST_F(SettingsFileTest, SurvivesAnyBytes)
{
    // Bytes that are no settings file add nothing to what a file with just the version
    // gives (or, without a version, to the defaults), and a save over them writes a file
    // whose every value reads back.
    const std::string defaults = saved();
    writeIni("[Glimmet]\r\nVersion=3.35\r\n");
    restore();
    std::remove(settingsFilePath().c_str());
    // What a file holding only the version gives, saved with no file present, for cases that carry
    // a version.
    const std::string versionOnly = saved();

    std::string junk;
    // 4096 bytes from a fixed formula, so every run writes the same junk.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
    const struct {
        std::string text;
        bool versioned;
    } cases[] = {{junk, false},
                 {std::string("[Glimmet]\nVersion=3.35\n") + junk, true},
                 {std::string("[Glimmet]\r\nVersion=3.35\r\n[Web Page]\r\n["), true},
                 {std::string("\0\0\0", 3), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        setDefaults();
        writeIni(c.text);
        RestoreResult r = restore();
        EXPECT_TRUE(r.fileFound);
        // A reset notice is expected exactly when the text lacks the version line.
        EXPECT_EQ(r.resetNotice.has_value(), !c.versioned);
        std::remove(settingsFilePath().c_str());
        // The file is removed before this save, so the text shows only what the restore put into
        // memory.
        EXPECT_EQ(saved(), c.versioned ? versionOnly : defaults);

        writeIni(c.text);
        // Saving over the junk must write a file that restores with no reset and no failed key.
        const std::string over = saved();
        EXPECT_NE(over.find("Version=3.35"), std::string::npos);
        r = restore();
        EXPECT_FALSE(r.resetNotice);
        EXPECT_EQ(r.failedKeys, 0);
    }
}

TEST_F(SettingsFileTest, SaveKeepsWhatItDoesNotWrite)
{
    writeIni("; my notes\r\n[Web Page]\r\nRetired Key=1\r\n[Other Program]\r\nx=y\r\n");
    const std::string text = saved();
    // rfind with position 0 tests the start: the comment and the unknown key stay first, and this
    // section's own keys follow them.
    EXPECT_EQ(text.rfind("; my notes\r\n[Web Page]\r\nRetired Key=1\r\nFilename=thumbs.htm\r\n", 0), 0u);
    // A section the program does not write is kept as well.
    EXPECT_NE(text.find("[Other Program]\r\nx=y\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, ParseDecimalReadsEitherSeparator)
{
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"3.35", 3.35f}, {"3,35", 3.35f}, {"3", 3.0f},    {"4.", 4.0f},  {" 3.1", 3.1f},
                 {"", 0.0f},      {"abc", 0.0f},   {"3.x", 0.0f},  {"3.3.5", 0.0f}, {"10,05", 10.05f}};
    // Accepts either separator, a trailing separator and a leading blank; empty text, letters, a
    // bad fraction or two separators read as 0.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(parseDecimal(c.text), c.value) << c.text;
}

TEST_F(SettingsFileTest, RestoreIsLoggedUnderCodeFour)
{
    Prefs().setKeepLogFile(true);
    // Logging is on, and log code 4 is set before either restore.
    Prefs().setLogCode(4);
    // The old log is removed so only this test's lines are searched.
    std::remove(TraceLog().FileName().c_str());
    // The first restore runs with no file, to log the not-found line.
    restore();
    const std::string ini = "[Glimmet]\r\nVersion=3.35\r\n[Web Page]\r\nBorder=x\r\n";
    writeIni(ini);
    restore();
    // Logging is turned off before the log is read.
    Prefs().setKeepLogFile(false);
    const std::string log = readFile(TraceLog().FileName());
    for (const std::string& line :
         {"Could not find ini file: " + settingsFilePath(), "About to restore options, reading from " + settingsFilePath(),
          "iniFile: " + settingsFilePath() + ",  Length=" + std::to_string(ini.size()) + " bytes", std::string("String returned from VBGetString: 3.35"),
          std::string("About to compute ans = cSng(string)..."), std::string("ans = 3.35"),
          std::string("val(aString) = 3.35"), std::string("Error Number: 13  Type mismatch"),
          "Source: " + settingsFilePath() + "  Reading: Web Page | Border  Found: 1 characters --> x",
          "Source: " + settingsFilePath() + "  Reading: Web Page | Filename  Nothing found  Error: 2"})
        EXPECT_NE(log.find(" -- " + line + "\r\n"), std::string::npos) << line;
}
