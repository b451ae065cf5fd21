// The Options window: every control through cPrefs and Glimmet.ini, the checks of "OK",
// the three places that open it.
#include "app/MainWebPage.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"
#include "settings/ui/frmOptions.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <fstream>

namespace {

// Records the message boxes and answers every question with OK/Yes.
class RecordingHost : public JobHost {
public:
    // Each message box is recorded as one string, "title|text", so tests can compare whole
    // messages or count them.
    QStringList boxes;   // "title|text"
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return false; }
    void setStopRequested(bool) override {}
    // Every message box is answered OK and every confirm is answered Yes, so no test waits for
    // input.
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons,
                         MsgIcon) override
    {
        boxes << QString::fromStdString(title + "|" + text);
        return MsgAnswer::OK;
    }
    MsgAnswer confirm(const std::string&) override { return MsgAnswer::Yes; }
};

// These helpers look up controls by object name through findChild, which gives a null pointer when
// no child of that type and name exists.
QLineEdit* edit(frmOptions* w, const char* name) { return w->findChild<QLineEdit*>(name); }
QCheckBox* box(frmOptions* w, const char* name) { return w->findChild<QCheckBox*>(name); }
QRadioButton* opt(frmOptions* w, const char* name) { return w->findChild<QRadioButton*>(name); }
QComboBox* list(frmOptions* w, const char* name) { return w->findChild<QComboBox*>(name); }

} // namespace

// Qt test class for the Options window. Its stub host and choosers are installed once, and
// setDefaults() plus two existing files are restored before each test.
class tst_frmOptions : public QObject {
    Q_OBJECT

    RecordingHost host_;
    // Holds the files that stand in for the pixel map and the batch script, so the checks that
    // those files exist can pass.
    QTemporaryDir files_;
    // The colour the stub colour chooser returns; a test sets it before clicking a colour button.
    QColor nextColor_;
    // The value the stub quality chooser writes straight into Prefs().
    int nextQuality_ = 50;

    // Writes a one-byte file under the temporary folder and returns its full path, so the path
    // names a file that exists.
    QString existing(const char* name)
    {
        const QString path = files_.filePath(name);
        std::ofstream(path.toStdString()) << "x";
        return path;
    }

    // Opens the Options window on the given tab and returns the window.
    frmOptions* open(int tab = 0)
    {
        return frmOptions::showOptions(nullptr, tab);
    }

    void closeAll()
    {
        // Cancels any window still open and then delivers deferred deletions, so the window is
        // gone before the next test calls open(). The recorded boxes are cleared afterwards, so
        // any message raised while closing is discarded.
        if (frmOptions* w = frmOptions::current()) w->cmdCancel_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host_.boxes.clear();
    }

private slots:
    // Installs the recording host and four chooser stubs once for the whole run. The colour
    // chooser returns nextColor_, the quality chooser stores nextQuality_, and the two remaining
    // choosers always return an empty string.
    void initTestCase()
    {
        frmOptions::setJobHost(&host_);
        frmOptions::setChoosers({[this](const QColor&) -> std::optional<QColor> { return nextColor_; },
                                 [this](QWidget*) { Prefs().setJPEGQuality(nextQuality_); },
                                 [](const QString&, const QString&) { return QString(); },
                                 [](const QString&, const QString&) { return QString(); }});
    }

    void init()
    {
        // setDefaults() resets the file paths, so each test points them again at newly written
        // files. Without this, OK would warn that the files are missing.
        setDefaults();
        Prefs().setPixelMappingFile(existing("PixelMap.txt").toStdString());
        Prefs().setBatchScriptFile(existing("BatchScript.txt").toStdString());
    }

    void cleanup() { closeAll(); }

    // Sets every control to a value different from its default, presses OK, checks each
    // preference, then saves, resets, restores and reopens the window to check that it shows the
    // same values.
    void everyControlRoundTripsThroughPrefsAndTheSettingsFile()
    {
        Prefs().setPageType(1);   // the frame options are enabled
        frmOptions* w = open();
        const QString map = existing("other map.txt"), script = existing("other script.txt");
        box(w, "chkKeepLogFile")->setChecked(true);
        edit(w, "txtLogCode")->setText("12");
        box(w, "chkDblClickAction")->setChecked(false);
        box(w, "chkDisplay24HourTime")->setChecked(true);
        box(w, "chkBeginnerWarnings")->setChecked(true);
        edit(w, "txtDateFormat")->setText("yyyy-mm-dd");
        edit(w, "txtBadPixelMappingFile")->setText(map);
        edit(w, "txtHotPixelThreshold")->setText("254");
        edit(w, "txtHotPixelToFindCount")->setText("0");
        opt(w, "optLoadStyle_0")->setChecked(true);
        opt(w, "optResampleMethod_1")->setChecked(true);
        list(w, "cmbFontSize")->setCurrentIndex(4);
        const int faces = list(w, "cmbFontFace")->count();
        list(w, "cmbFontFace")->setCurrentIndex(faces - 1);
        // Each button is clicked right after nextColor_ is set, so the five colour labels get five
        // distinct colours.
        const char* colorButtons[] = {"cmdWebItemColor_0", "cmdWebItemColor_1", "cmdWebItemColor_2",
                                      "cmdWebItemColor_3", "cmdWebItemColor_4"};
        const QColor colors[] = {QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9),
                                 QColor(10, 11, 12), QColor(13, 14, 15)};
        for (int i = 0; i < 5; ++i) {
            nextColor_ = colors[i];
            w->findChild<QPushButton*>(colorButtons[i])->click();
        }
        edit(w, "txtBorder")->setText("2");
        edit(w, "txtCellPadding")->setText("7");
        edit(w, "txtCellSpacing")->setText("3");
        box(w, "chkLaunchInBrowser")->setChecked(true);
        opt(w, "optLeftFrame_0")->setChecked(true);
        edit(w, "txtLeftFrameWidth")->setText("210");
        box(w, "chkLaunchInNewWindow")->setChecked(true);
        edit(w, "txtOutputDirectory")->setText("/tmp/out/");
        edit(w, "txtOutputFilenameMask")->setText("%O_done.jpg");
        edit(w, "txtBatchScriptFile")->setText(script);
        box(w, "chkWebPageOutputSameAsImages")->setChecked(false);
        edit(w, "txtWebOutputDirectory_0")->setText("/tmp/web/");
        edit(w, "txtWebOutputDirectory_1")->setText("small/");
        edit(w, "txtWebOutputDirectory_2")->setText("large/");
        box(w, "chkKeepImageData")->setChecked(false);
        box(w, "chkConvertFocalLengthValues")->setChecked(false);
        box(w, "chkSmartAPEX")->setChecked(true);
        list(w, "cmbTimeZonecorr")->setCurrentIndex(14);
        box(w, "chkDSTcorr")->setChecked(true);
        // gather() reads the current state of the dialog's controls. The mirror in Controls() must
        // already equal it before OK is pressed.
        const OptionsDialogState typed = w->gather();
        QCOMPARE(Controls().optionsDialog, typed);   // the mirror other parts read

        w->cmdOK_Click();
        // Any recorded message is printed as the failure text, so an unexpected warning shows
        // exactly what OK complained about.
        QVERIFY2(host_.boxes.isEmpty(), qPrintable(host_.boxes.join("\n")));
        QVERIFY(!frmOptions::current());
        const cPrefs& p = Prefs();
        QCOMPARE(p.KeepLogFile(), true);
        QCOMPARE(p.LogCode(), 12);
        QCOMPARE(p.DoubleClickOpensInViewer(), false);
        QCOMPARE(p.Time24Hour(), true);
        QCOMPARE(p.beginnerWarnings(), true);
        QCOMPARE(p.dateFormat(), "yyyy-mm-dd");
        QCOMPARE(QString::fromStdString(p.PixelMappingFile()), map);
        QCOMPARE(p.hotPixelThreshold(), 254);
        QCOMPARE(p.hotPixelCount(), 0);
        QCOMPARE(p.LoadMethod(), 0);
        QCOMPARE(p.ResampleMethod(), 1);
        QCOMPARE(p.FontSize(), 4);
        QCOMPARE(p.FontFace(), faces - 1);
        // A colour is stored as the decimal string of red + green*256 + blue*65536; QColor(1, 2,
        // 3) gives 1 + 512 + 196608 = "197121".
        QCOMPARE(p.BGColorLabel(), std::to_string(1 + 2 * 256 + 3 * 65536));
        QCOMPARE(p.LinkColorLabel(), std::to_string(4 + 5 * 256 + 6 * 65536));
        QCOMPARE(p.VLinkColorLabel(), std::to_string(7 + 8 * 256 + 9 * 65536));
        QCOMPARE(p.FontColorLabel(), std::to_string(10 + 11 * 256 + 12 * 65536));
        QCOMPARE(p.CommentColorLabel(), std::to_string(13 + 14 * 256 + 15 * 65536));
        QCOMPARE(p.Border(), 2);
        QCOMPARE(p.CellPadding(), 7);
        QCOMPARE(p.CellSpacing(), 3);
        QCOMPARE(p.LaunchInBrowser(), 1);
        QCOMPARE(p.LeftFrameMode(), 0);
        QCOMPARE(p.LeftFrameWidth(), 210);
        QCOMPARE(p.LaunchInNewWindow(), 1);
        QCOMPARE(p.BatchOutputDirectory(), "/tmp/out/");
        QCOMPARE(p.BatchOutputFilemask(), "%O_done.jpg");
        QCOMPARE(QString::fromStdString(p.BatchScriptFile()), script);
        QCOMPARE(p.useImageDirectory(), false);
        QCOMPARE(p.WebPageOutputDir(), "/tmp/web/");
        QCOMPARE(p.ThumbnailOutputDir(), "small/");
        QCOMPARE(p.resizedOutputDir(), "large/");
        QCOMPARE(p.KeepImageData(), false);
        QCOMPARE(p.ConvertFocalLengths(), false);
        QCOMPARE(p.APEXSmartDecode(), true);
        QCOMPARE(p.TimeZoneCorrection(), 14);
        QCOMPARE(p.TimeZoneDST(), true);

        // Through the file and back: the reopened window shows what was typed.
        QCOMPARE(saveSettings("/tmp"), 0);
        setDefaults();
        restoreSettings();
        frmOptions* again = open();
        OptionsDialogState expected = typed;
        // The log code typed above was 12, but after the reload the box shows 0, so only that
        // field of the expected state is adjusted.
        expected.txtLogCode = std::to_string(0);   // the log code is never saved (it comes from GLIMMET_LOG)
        QCOMPARE(again->gather(), expected);
    }

    void alwaysOnTopIsStored()
    {
        frmOptions* w = open();
        box(w, "chkAlwaysOnTop")->setChecked(true);
        w->cmdOK_Click();
        QCOMPARE(Prefs().alwaysOnTop(), true);
    }

    // Each row is a numeric box and the label the refusal message quotes for it.
    void nonNumberIsRefusedNamingTheBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("log code") << "txtLogCode" << "Log code";
        QTest::newRow("threshold") << "txtHotPixelThreshold" << "Hot Pixel Threshold (1-254)";
        QTest::newRow("count") << "txtHotPixelToFindCount" << "Number to Find";
        QTest::newRow("border") << "txtBorder" << "Cell Border";
        QTest::newRow("padding") << "txtCellPadding" << "Cell Padding";
        QTest::newRow("spacing") << "txtCellSpacing" << "Cell Spacing";
        QTest::newRow("frame") << "txtLeftFrameWidth" << "Frame size (pixels)";
    }

    void nonNumberIsRefusedNamingTheBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        const cPrefs before = Prefs();
        frmOptions* w = open();
        // A non-default resample method gives the later comparison with before something to catch:
        // if OK stored any step before refusing the number, Prefs() would differ.
        opt(w, "optResampleMethod_0")->setChecked(true);
        QLineEdit* e = w->findChild<QLineEdit*>(box);
        QTest::keyClicks(e, "x");   // the validator keeps letters out while typing ...
        QVERIFY(!e->text().contains('x'));
        // setText bypasses the validator, so "12x" reaches the check that runs when OK is pressed.
        e->setText("12x");           // ... but a pasted text can still get there
        w->cmdOK_Click();
        // Exactly one message is expected, and it starts with the "Options" title and the quoted
        // label. The window stays open and nothing is stored.
        QCOMPARE(host_.boxes.size(), 1);
        QVERIFY2(host_.boxes[0].startsWith("Options|\"" + name + "\" must be a whole number"),
                 qPrintable(host_.boxes[0]));
        QVERIFY(Prefs() == before);
        QCOMPARE(frmOptions::current(), w);
    }

    // The threshold is kept only from 1 to 254 and the count only from 0 to 999. A value outside
    // its range is dropped silently and the default set by init() stays, for example 255 leaves
    // the threshold at 10.
    void hotPixelValuesOutsideTheirRangeAreIgnored_data()
    {
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("storedThreshold");
        QTest::addColumn<int>("storedCount");
        QTest::newRow("both too large") << "255" << "1000" << 10 << 20;
        QTest::newRow("lower ends") << "0" << "0" << 10 << 0;
        QTest::newRow("negative") << "-3" << "-1" << 10 << 20;
        QTest::newRow("upper ends") << "254" << "999" << 254 << 999;
        QTest::newRow("one") << "1" << "5" << 1 << 5;
    }

    void hotPixelValuesOutsideTheirRangeAreIgnored()
    {
        QFETCH(QString, threshold);
        QFETCH(QString, count);
        frmOptions* w = open();
        edit(w, "txtHotPixelThreshold")->setText(threshold);
        edit(w, "txtHotPixelToFindCount")->setText(count);
        w->cmdOK_Click();
        // A value out of range is not an error: OK shows no message and simply does not store it.
        QVERIFY2(host_.boxes.isEmpty(), qPrintable(host_.boxes.join("\n")));
        QTEST(Prefs().hotPixelThreshold(), "storedThreshold");
        QTEST(Prefs().hotPixelCount(), "storedCount");
    }

    // Shows the order in which OK stores values: the date format, resample method and colour are
    // already stored when the web-folder check refuses, while the batch mask and the folder
    // settings are not.
    void failedBatchCheckKeepsTheEarlierSteps()
    {
        frmOptions* w = open();
        edit(w, "txtDateFormat")->setText("dd.mm.yy");
        opt(w, "optResampleMethod_0")->setChecked(true);
        nextColor_ = QColor(255, 0, 0);
        w->findChild<QPushButton*>("cmdWebItemColor_0")->click();
        edit(w, "txtOutputFilenameMask")->setText("%O_new.jpg");
        edit(w, "txtWebOutputDirectory_1")->setText("small/");
        box(w, "chkWebPageOutputSameAsImages")->setChecked(false);
        // The web pages are stored apart from the images, but the folder given is relative, which
        // makes OK refuse with the error below.
        edit(w, "txtWebOutputDirectory_0")->setText("relative/web");
        w->cmdOK_Click();
        QCOMPARE(host_.boxes.size(), 1);
        QCOMPARE(host_.boxes[0],
                 "Error|Because you have not chosen to store web pages in the same directory as "
                 "your images, you must specify an absolute pathname for the web page output "
                 "directory.");
        QCOMPARE(frmOptions::current(), w);   // stays open to be corrected
        QCOMPARE(Prefs().dateFormat(), "dd.mm.yy");
        QCOMPARE(Prefs().ResampleMethod(), 0);
        QCOMPARE(Prefs().BGColorLabel(), "255");
        // The new mask "%O_new.jpg" was legal, yet it is not stored, because the refusal came
        // before the batch values were written.
        QCOMPARE(Prefs().BatchOutputFilemask(), "%O_Processed.jpg");
        QCOMPARE(Prefs().ThumbnailOutputDir(), "thumbdir");
        QCOMPARE(Prefs().useImageDirectory(), true);

        host_.boxes.clear();
        // With an illegal mask, the only message is the filename one and not the web-folder error
        // again, so the mask is checked before the web folder.
        edit(w, "txtOutputFilenameMask")->setText("bad|mask.jpg");
        w->cmdOK_Click();
        QCOMPARE(host_.boxes, QStringList{"Glimmet|bad|mask.jpg is not a legal filename"});
    }

    void dateFormatIsCheckedFirst()
    {
        const cPrefs before = Prefs();
        frmOptions* w = open();
        // The resample change lets the comparison below show that nothing after the date check was
        // stored.
        opt(w, "optResampleMethod_0")->setChecked(true);
        edit(w, "txtDateFormat")->setText("yyy-mm-dd");
        w->cmdOK_Click();
        // A three-letter year is refused with a message that begins with a line break, and no
        // preference changes.
        QCOMPARE(host_.boxes, QStringList{"Glimmet|\r\nIllegal year format in date format."});
        QVERIFY(Prefs() == before);
    }

    // A missing pixel map and a missing batch script each raise their own message, the pixel map
    // first. Both paths are still stored and the window closes.
    void missingFilesWarnButAreStored()
    {
        frmOptions* w = open();
        edit(w, "txtBadPixelMappingFile")->setText("/nowhere/PixelMap.txt");
        edit(w, "txtBatchScriptFile")->setText("/nowhere/BatchScript.txt");
        w->cmdOK_Click();
        QCOMPARE(host_.boxes.size(), 2);
        QCOMPARE(host_.boxes[0], "Warning|/nowhere/PixelMap.txt does not exist!  This file is "
                                 "needed if you wan't to remove bad pixels from your image.");
        QCOMPARE(host_.boxes[1], "Glimmet|/nowhere/BatchScript.txt does not exist.  \r\nThis file is "
                                 "needed if you want to do any batch image processing.");
        QCOMPARE(Prefs().PixelMappingFile(), "/nowhere/PixelMap.txt");
        QCOMPARE(Prefs().BatchScriptFile(), "/nowhere/BatchScript.txt");
        QVERIFY(!frmOptions::current());
    }

    void cancelUndoesTheQualityChangeAndEscStoresNothing()
    {
        // The quality chooser writes to Prefs() as soon as it is used, changing 80 to 50 and
        // updating the label. Cancel must put the value from before the window opened back.
        Prefs().setJPEGQuality(80);
        frmOptions* w = open(frmOptions::Batch);
        nextQuality_ = 50;
        w->findChild<QPushButton*>("cmdChangeJPGQuality")->click();
        QCOMPARE(w->findChild<QLabel*>("lblJPGQuality")->text(), "JPEG Quality: 50");
        w->cmdCancel_Click();
        QCOMPARE(Prefs().JPEGQuality(), 80);

        w = open();
        opt(w, "optResampleMethod_0")->setChecked(true);
        // Escape closes the window like Cancel, so the selected resample method 0 is not stored
        // and the default 2 remains.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!frmOptions::current());
        QCOMPARE(Prefs().ResampleMethod(), 2);
    }

    void enabledStateFollowsPageTypeAndChecks()
    {
        // Page type 0 disables the frame options and enables the single-page options.
        Prefs().setPageType(0);
        frmOptions* w = open();
        QVERIFY(!w->findChild<QGroupBox*>("fraFrameOptions")->isEnabled());
        QVERIFY(w->findChild<QGroupBox*>("fraSinglePageOptions")->isEnabled());
        // The web output folder box is disabled while "same as images" is checked, and unchecking
        // the box enables it.
        QVERIFY(!edit(w, "txtWebOutputDirectory_0")->isEnabled());   // same folder as images
        box(w, "chkWebPageOutputSameAsImages")->setChecked(false);
        QVERIFY(edit(w, "txtWebOutputDirectory_0")->isEnabled());
        QLineEdit* width = edit(w, "txtLeftFrameWidth");
        // The whole frame group is disabled at page type 0, so isEnabled() would be false
        // regardless. isEnabledTo(parent) tests only the box's own state, which follows the
        // auto-width choice.
        QVERIFY(!width->isEnabledTo(width->parentWidget()));   // "Auto Width"
        opt(w, "optLeftFrame_0")->setChecked(true);
        QVERIFY(width->isEnabledTo(width->parentWidget()));
        // The log code box is hidden until keeping a log file is checked.
        QVERIFY(edit(w, "txtLogCode")->isHidden());
        box(w, "chkKeepLogFile")->setChecked(true);
        QVERIFY(!edit(w, "txtLogCode")->isHidden());
        // Closing first makes the next open() start from a new window instead of the one still
        // showing, so it reads page type 2.
        closeAll();
        Prefs().setPageType(2);
        w = open();
        QVERIFY(w->findChild<QGroupBox*>("fraFrameOptions")->isEnabled());
        QVERIFY(!w->findChild<QGroupBox*>("fraSinglePageOptions")->isEnabled());
    }

    // Opens the window from a menu item, from a button and from a second menu item in turn,
    // without closing it in between. Each must show the same non-modal window on its own tab.
    void opensModelessOnTheTabOfEachPlace()
    {
        frmMain main;
        main.show();
        struct Place {
            const char* name;
            bool isAction;
            int tab;
        } places[] = {{"mnuMoreOptions", true, 0},
                      {"cmdMoreWebOptions", false, 2},
                      {"mnuBatchProcessingSettings", true, 3}};
        for (const Place& p : places) {
            if (p.isAction) main.actions().action(p.name)->trigger();
            else main.findChild<QPushButton*>(p.name)->click();
            frmOptions* w = frmOptions::current();
            QVERIFY2(w, p.name);
            QVERIFY(w->isVisible());
            QVERIFY(!w->isModal());
            QCOMPARE(w->windowTitle(), "Options");
            QCOMPARE(w->findChild<QTabWidget*>("SSTabOptions")->currentIndex(), p.tab);
        }
        // Still the one window.
        QCOMPARE(main.findChildren<frmOptions*>().size(), 1);
        closeAll();
    }

    void launchInBrowserOpensTheWrittenPage()
    {
        // Records each location it is asked to open instead of opening it, and reports success.
        struct Recorder : LocationOpener {
            QStringList opened;
            bool openLocation(const std::string& item, std::string&) override
            {
                opened << QString::fromStdString(item);
                return true;
            }
        } recorder;
        setLocationOpener(&recorder);
        frmMain main;
        launchWebPageIfWanted(&main, "/tmp/album/thumbs.htm");
        // LaunchInBrowser defaults to 0, so nothing is opened until the box is checked and OK is
        // pressed.
        QVERIFY(recorder.opened.isEmpty());   // unchecked by default
        frmOptions* w = open(frmOptions::WebPage);
        box(w, "chkLaunchInBrowser")->setChecked(true);
        w->cmdOK_Click();
        launchWebPageIfWanted(&main, "/tmp/album/thumbs.htm");
        QCOMPARE(recorder.opened, QStringList{"/tmp/album/thumbs.htm"});
        // The recorder is a local, so it is unregistered before the test ends.
        setLocationOpener(nullptr);
    }

    // Page style drives the pictures-per-row list and the JavaScript box on the main window. Style
    // 2 selects row 20 and disables the list, style 1 selects row 0, and style 0 selects row 3 and
    // disables the JavaScript box. Each choice is written to Prefs() and Controls().
    void webPageTabKeepsStyleAndNameSensible()
    {
        frmMain main;
        QStringList messages;
        // Messages are routed to a list, so the filename refusal can be checked without a dialog
        // appearing.
        main.setMessageSink([&](const QString& title, const QString& text, QMessageBox::Icon) {
            messages << title + "|" + text;
        });
        auto* perRow = main.findChild<QComboBox*>("cmbPicsPerRow");
        auto* script = main.findChild<QCheckBox*>("chkUseJavascript");
        const struct {
            int style, row;
            bool rowEnabled, scriptEnabled;
        } styles[] = {{2, 20, false, true}, {1, 0, true, true}, {0, 3, true, false}};
        for (const auto& st : styles) {
            main.findChild<QRadioButton*>(QString("optPageType_%1").arg(st.style))->click();
            QCOMPARE(Prefs().PageType(), st.style);
            QCOMPARE(perRow->currentIndex(), st.row);
            QCOMPARE(Controls().cmbPicsPerRow, st.row);
            QCOMPARE(perRow->isEnabled(), st.rowEnabled);
            QCOMPARE(script->isEnabled(), st.scriptEnabled);
        }
        main.findChild<QCheckBox*>("chkUseDirName")->click();
        // Checking "use the directory name" replaces the page title with a fixed notice.
        QCOMPARE(Controls().txtPageTitle, "Current directory name will be used");
        auto* name = main.findChild<QLineEdit*>("txtFileName");
        name->clear();
        QTest::keyClicks(name, "my:");
        // Pending events are processed before the checks, so any handling of the typed ":" has
        // finished. The name then goes back to "thumbs.htm" and one error lists the forbidden
        // characters after 32 blanks.
        QCoreApplication::processEvents();
        QCOMPARE(name->text(), "thumbs.htm");
        QCOMPARE(Controls().txtFileName, "thumbs.htm");
        QCOMPARE(messages, QStringList{"File Name Error|Filename cannot contain any of the "
                                       "following characters:\r\n" + QString(32, ' ') +
                                       "\\/:*?\"<>|"});
    }

    // With GLIMMET_SCREENSHOT_DIR set, every tab is saved there as a picture.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("GLIMMET_SCREENSHOT_DIR");
        // The test is skipped unless a folder is named, so normal runs write no files.
        if (dir.isEmpty()) QSKIP("GLIMMET_SCREENSHOT_DIR is not set");
        // Page type 1 enables the frame options, so they are shown enabled in the pictures.
        Prefs().setPageType(1);
        frmOptions* w = open();
        // The window must be on screen before grab() can draw it.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* tabs = w->findChild<QTabWidget*>("SSTabOptions");
        const char* names[] = {"general", "image", "webpage", "batch", "directories", "imagedata"};
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QVERIFY(w->grab().save(dir + "/options-" + names[i] + ".png"));
        }
    }
};

GLIMMET_QTEST_MAIN(tst_frmOptions)
#include "tst_frmOptions.moc"
