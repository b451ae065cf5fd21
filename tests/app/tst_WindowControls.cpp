// Controls of the main window that act at once: what "OK" in Options changes on the window,
// and what the window takes from saved settings.
#include "app/MainControls.h"
#include "app/MainOptions.h"
#include "app/WindowPlacement.h"
#include "app/frmMain.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"
#include "settings/ui/frmOptions.h"
#include "support/QtTestHome.h"
#include "tools/DemoFolder.h"
#include "web/MarkedImages.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

bool onTop(const QWidget& w) { return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

QString dateCaption(const frmMain& w) { return w.findChild<QCheckBox*>("chkDateAsSubDir")->text(); }

// A small JPEG taken at `dateTime` ("YYYY:MM:DD HH:MM:SS"); none: no EXIF block at all.
void writePhoto(const QString& path, const std::string& dateTime)
{
    DemoPicture pic = demoPictures()[0];
    pic.make = dateTime.empty() ? "" : "Maker";
    pic.dateTime = dateTime;
    const std::string bytes = buildDemoJpeg(pic, 64, 48);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A click where the user clicks a check box or option: on its indicator. A disabled control
// takes no click, as on the screen.
void click(QWidget* w, const char* name)
{
    auto* b = w->findChild<QAbstractButton*>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

bool enabled(QWidget* w, const char* name)
{
    auto* c = w->findChild<QWidget*>(name);
    return c && c->isEnabled();
}

// Answers every message box as it opens: Yes to a question, OK otherwise.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        });
        timer_.start(10);
    }

private:
    QTimer timer_;
};

const QRegularExpression kIsoCaption(R"(^Use "/\d{4}-\d\d-\d\d/" as sub-directory\?$)");

} // namespace

class tst_WindowControls : public QObject {
    Q_OBJECT

    // "More Options..." on the window, then the given changes and "OK".
    void optionsOk(frmMain& w, bool keepOnTop, const QString& dateFormat)
    {
        w.actions().action("mnuMoreOptions")->trigger();
        w.actions().action("mnuMoreOptions")->trigger();   // a second opening only raises it
        frmOptions* o = frmOptions::current();
        QVERIFY(o);
        o->findChild<QCheckBox*>("chkAlwaysOnTop")->setChecked(keepOnTop);
        o->findChild<QLineEdit*>("txtDateFormat")->setText(dateFormat);
        BoxAnswerer answers;   // the missing pixel map and script are only warned about
        o->findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(!frmOptions::current());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init() { setDefaults(); }

    void optionsOkAppliesKeepOnTopAndTheDateCaptionAtOnce()
    {
        frmMain w;
        w.setStartupLabels();
        w.show();
        QVERIFY(!onTop(w));
        optionsOk(w, true, "yyyy-mm-dd");
        QVERIFY(onTop(w));
        QVERIFY(w.isVisible());   // changing the flag must not leave the window hidden
        QVERIFY2(kIsoCaption.match(dateCaption(w)).hasMatch(), qPrintable(dateCaption(w)));
        // Once a run, the status bar says how to keep them.
        QCOMPARE(w.statusBar()->currentMessage(), QString(kOptionsForThisRun));
        w.statusBar()->clearMessage();

        optionsOk(w, false, "mmm dd, yyyy");
        QVERIFY(!onTop(w));
        QVERIFY(w.isVisible());
        QCOMPARE(w.statusBar()->currentMessage(), QString());
        QVERIFY2(!kIsoCaption.match(dateCaption(w)).hasMatch(), qPrintable(dateCaption(w)));
    }

    // Start-up and "Restore Last Saved Settings" put the saved values on the window.
    void savedSettingsApplyAtStartAndOnRestore()
    {
        Prefs().setalwaysOnTop(true);
        Prefs().setdateFormat("yyyy-mm-dd");
        QCOMPARE(saveSettings("/"), 0);

        setDefaults();
        {
            // As start-up does it: defaults, the file, then the window from both.
            frmMain w;
            w.setStartupLabels();
            restoreSettings();
            refreshControlsFromState(&w);
            w.show();
            QVERIFY(onTop(w));
            QVERIFY2(kIsoCaption.match(dateCaption(w)).hasMatch(), qPrintable(dateCaption(w)));
            w.actions().action("mnuRestoreDefaults")->trigger();
            QVERIFY(!onTop(w));
            QVERIFY(w.isVisible());
            w.actions().action("mnuRestoreOptions")->trigger();
            QVERIFY(onTop(w));
            QVERIFY(w.isVisible());
        }
        QFile::remove(QString::fromStdString(settingsFilePath()));
    }

    void windowPlaceAndMaximisedStateAreSavedWithTheSettings()
    {
        QRect normal;
        {
            frmMain w;
            w.setGeometry(40, 30, 520, 410);   // held to the window's least size
            w.show();
            normal = w.geometry();
            QCOMPARE(normal.topLeft(), QPoint(40, 30));
            w.actions().action("mnuSaveOptions")->trigger();
        }
        // Never larger than the screen it comes back on (the test's screen is small).
        normal.setSize(normal.size().boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));
        setDefaults();
        restoreSettings();
        {
            frmMain w;
            QVERIFY(!restoreMainWindowPlacement(&w, Prefs()));
            QCOMPARE(w.geometry(), normal);
            w.show();
            w.showMaximized();
            w.actions().action("mnuSaveOptions")->trigger();
        }
        setDefaults();
        restoreSettings();
        {
            frmMain w;
            QVERIFY(restoreMainWindowPlacement(&w, Prefs()));
            QCOMPARE(w.geometry(), normal);   // the size to go back to from maximised
        }
        // A place on a screen that is not there any more comes back on this one.
        Prefs().setMainWindowLeft(-30000);
        frmMain w;
        restoreMainWindowPlacement(&w, Prefs());
        QVERIFY(w.screen()->availableGeometry().contains(w.geometry()));
        QFile::remove(QString::fromStdString(settingsFilePath()));
    }

    void renameSampleFollowsTheMaskAndThePictureShown()
    {
        QTemporaryDir dir;
        writePhoto(dir.filePath("a.jpg"), "2001:03:05 15:07:09");
        writePhoto(dir.filePath("b.jpg"), "2002:11:30 08:00:00");
        writePhoto(dir.filePath("c.jpg"), "");
        frmMain w;
        w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
        w.browser().setFolder(dir.path().toStdString());
        auto* sample = w.findChild<QLabel*>("lblRenameSample");
        auto* mask = w.findChild<QLineEdit*>("txtFileMask");
        QCOMPARE(sample->text(), QString("New Name: "));

        w.ShowFirst();
        QCOMPARE(sample->text(), QString("New Name: Image001.jpg"));
        click(&w, "optYearFormat_0");
        click(&w, "optMonthFormat_2");
        mask->selectAll();
        QTest::keyClicks(mask, "%Y-%M-%D");
        QCOMPARE(sample->text(), QString("New Name: 2001-03-05.jpg"));
        w.ShowNext(1);
        QCOMPARE(sample->text(), QString("New Name: 2002-11-30.jpg"));
        click(&w, "optYearFormat_1");
        QCOMPARE(sample->text(), QString("New Name: 02-11-30.jpg"));
        w.ShowNext(1);
        QCOMPARE(sample->text(), QString("New Name: (no capture date)"));
        QTest::keyClick(mask, Qt::Key_Home);
        QTest::keyClicks(mask, "%O ");   // still needs the date
        QCOMPARE(sample->text(), QString("New Name: (no capture date)"));
        mask->setText("%O_web");
        QCOMPARE(sample->text(), QString("New Name: c_web.jpg"));
        w.clearEverything();
        QCOMPARE(sample->text(), QString("New Name: "));
    }

    void includeInfoSwitchesTheDataBoxes()
    {
        frmMain w;
        w.show();
        w.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
        const char* boxes[] = {"chkImageName", "chkDate", "chkFlash", "chkComments", "chkCustom_3"};
        QVERIFY(w.findChild<QCheckBox*>("chkIncludeInfo")->isChecked());
        for (const char* b : boxes) QVERIFY2(enabled(&w, b), b);
        click(&w, "chkIncludeInfo");
        QCOMPARE(Controls().chkIncludeInfo, 0);
        for (const char* b : boxes) QVERIFY2(!enabled(&w, b), b);
        QVERIFY(enabled(&w, "optReportStyle_0"));   // the report style is not one of them
        click(&w, "chkIncludeInfo");
        for (const char* b : boxes) QVERIFY2(enabled(&w, b), b);
    }

    void resizedOriginalsEnableWhatTheyUse()
    {
        frmMain w;
        w.show();
        w.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(5);
        const char* frame[] = {"optImageResizeMethod_0", "optImageResizeMethod_1", "txtResizeWidth",
                               "txtResizeHeight", "txtResizePercent", "hsbResizeQuality",
                               "lblResizeQuality", "chkLinkToOriginal", "lblResizeX"};
        for (const char* c : frame) QVERIFY2(!enabled(&w, c), c);

        click(&w, "chkResizeOriginal");
        for (const char* c : {"optImageResizeMethod_1", "txtResizeWidth", "txtResizeHeight", "lblResizeX",
                              "hsbResizeQuality", "chkLinkToOriginal"})
            QVERIFY2(enabled(&w, c), c);
        QVERIFY(!enabled(&w, "txtResizePercent"));
        click(&w, "optImageResizeMethod_1");
        QCOMPARE(Prefs().ImageMethod(), 1);
        QVERIFY(enabled(&w, "txtResizePercent"));
        QVERIFY(!enabled(&w, "txtResizeWidth") && !enabled(&w, "txtResizeHeight"));
        click(&w, "optImageResizeMethod_0");
        QCOMPARE(Prefs().ImageMethod(), 0);
        QVERIFY(!enabled(&w, "txtResizePercent") && enabled(&w, "txtResizeWidth"));
        click(&w, "chkResizeOriginal");
        for (const char* c : frame) QVERIFY2(!enabled(&w, c), c);
    }

    void resizePercentOutsideTwoToTwoHundredBecomesFifty()
    {
        frmMain w;
        auto* percent = w.findChild<QLineEdit*>("txtResizePercent");
        percent->setEnabled(true);
        const QList<QPair<QString, QString>> cases = {
            {"700", "50"}, {"201", "50"}, {"1", "50"}, {"abc", "50"}, {"", "50"},
            {"2", "2"},    {"200", "200"}, {"75", "75"}};
        for (const auto& [typed, kept] : cases) {
            percent->selectAll();
            QTest::keyClick(percent, Qt::Key_Delete);
            QTest::keyClicks(percent, typed);
            QTest::keyClick(percent, Qt::Key_Return);   // leaving the box ends the edit the same way
            QCOMPARE(percent->text(), kept);
            QCOMPARE(Controls().txtResizePercent, kept.toStdString());
        }
    }

    // Ticking the boxes in a session is enough for the page to link each copy's original.
    void pageLinksTheFullSizeImageAfterTickingTheBoxes()
    {
        QTemporaryDir dir;
        writePhoto(dir.filePath("a.jpg"), "2001:03:05 15:07:09");
        writePhoto(dir.filePath("b.jpg"), "2001:03:05 15:08:00");
        Controls().options().chkLaunchInBrowser = 0;
        ProgramMarkedImages().clear();
        frmMain w;
        w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
        w.show();
        w.browser().setFolder(dir.path().toStdString());
        w.ShowFirst();
        w.actions().action("mnuMarkAll")->trigger();
        w.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(5);
        click(&w, "chkResizeOriginal");
        click(&w, "chkLinkToOriginal");
        click(&w, "optImageResizeMethod_1");
        QCOMPARE(Controls().chkLinkToOriginal, 1);
        {
            BoxAnswerer answers;
            w.findChild<QPushButton*>("cmdProcessMarkedImages")->click();
        }
        QCOMPARE(QDir(dir.filePath("resized")).entryList(QDir::Files),
                 (QStringList{"aResized.jpg", "bResized.jpg"}));
        QFile page(dir.filePath("marked.htm"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QCOMPARE(html.count("Full Size Image</A>"), 2);
        QVERIFY2(html.contains(QRegularExpression(R"(HREF="a\.jpg"[^>]*>Full Size Image</A>)")), qPrintable(html));
        ProgramMarkedImages().clear();
    }
};

GLIMMET_QTEST_MAIN(tst_WindowControls)
#include "tst_WindowControls.moc"
