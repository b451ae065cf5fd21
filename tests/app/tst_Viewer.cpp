// The viewer as a photographer uses it: browsing past damaged files, a layout that stays put
// whatever a file holds, a picture area that grows with the window, the keyboard and the
// full-screen picture.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/ElidedLabel.h"
#include "app/WindowPlacement.h"
#include "app/frmMain.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"
#include "tools/DemoFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A valid demo JPEG of the given size, 64x48 unless told otherwise.
std::string goodJpeg(int w = 64, int h = 48) { return buildDemoJpeg(demoPictures()[0], w, h); }

// The kinds of file a folder of camera pictures may hold besides good ones.
std::string fileBytes(const QString& kind)
{
    // Every damaged kind is cut from a 160x120 good picture; "unreadable" keeps the good bytes and
    // loses its permissions later.
    const std::string good = goodJpeg(160, 120);
    if (kind == "good" || kind == "unreadable") return good;
    if (kind == "empty") return {};
    // Keeps the bytes up to 40 past the first "Exif", so the file ends inside its EXIF block.
    if (kind == "cut-exif") return good.substr(0, good.find("Exif") + 40);
    if (kind == "cut-data") {
        // rfind finds the last start-of-scan marker; keeping half the bytes from there cuts the
        // picture data midway with all headers whole: a 1000-byte file with the marker at 600
        // keeps 600 + 200 = 800 bytes.
        const size_t sos = good.rfind("\xFF\xDA");
        return good.substr(0, sos + (good.size() - sos) / 2);
    }
    if (kind == "not-jpeg") return "These are the notes of the day, not a picture.\n";
    // qFatal aborts the test program, so no return is needed after it.
    qFatal("unknown kind");
}

bool writeFile(const QString& path, const std::string& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Success only if every byte was written.
    return f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// A main window for one test, with the current image name cleared and every message gathered as
// "title: text" instead of shown in a box.
struct Window {
    Window()
    {
        App().CurrentImageName.clear();
        w.setMessageSink([this](const QString& t, const QString& x, QMessageBox::Icon) {
            messages << t + ": " + x;
        });
    }
    QString shown() const { return w.findChild<QLabel*>("lblCurrentName")->text(); }
    void click(const char* button) { w.findChild<QPushButton*>(button)->click(); }
    QWidget* picture() const { return w.findChild<QWidget*>("picDisplay"); }
    QWidget* tabs() const { return w.findChild<QWidget*>("SSTab1"); }
    // Lets layout and the delayed repaint of a resized picture happen.
    static void settle()
    {
        // Several rounds run because handling one posted event may post another, such as a delayed
        // repaint after a resize.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    frmMain w;
    QStringList messages;
};

} // namespace

class tst_Viewer : public QObject {
    Q_OBJECT
private slots:
    void browsingPassesDamagedFiles_data()
    {
        QTest::addColumn<QStringList>("kinds");   // the folder's files in name order
        QTest::newRow("empty file second") << QStringList{"good", "empty", "good", "good"};
        QTest::newRow("cut in EXIF first") << QStringList{"cut-exif", "good", "good"};
        QTest::newRow("cut in the picture data last") << QStringList{"good", "good", "cut-data"};
        QTest::newRow("not a JPEG in the middle")
            << QStringList{"good", "good", "not-jpeg", "good", "good"};
        QTest::newRow("unreadable second") << QStringList{"good", "unreadable", "good"};
        QTest::newRow("two damaged side by side")
            << QStringList{"good", "empty", "not-jpeg", "good"};
        QTest::newRow("every kind")
            << QStringList{"empty", "good", "cut-exif", "cut-data", "not-jpeg", "good"};
    }
    void browsingPassesDamagedFiles()
    {
        QFETCH(QStringList, kinds);
        // Root ignores missing permissions, so the "unreadable" row would be read as good and
        // fail.
        if (kinds.contains("unreadable") && ::geteuid() == 0)
            QSKIP("root reads every file whatever its permissions");
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < kinds.size(); ++i) {
            paths << dir.filePath(QStringLiteral("f%1.jpg").arg(i + 1, 2, 10, QChar('0')));
            QVERIFY(writeFile(paths.last(), fileBytes(kinds[i])));
            // An empty permission set removes read access for everyone.
            if (kinds[i] == "unreadable") QVERIFY(QFile::setPermissions(paths.last(), {}));
        }
        Window win;
        win.w.browser().setFolder(dir.path().toStdString());

        // Every step lands on the next file, whatever the one before was; a file that cannot
        // be shown says so once and is stepped over by the next press.
        const auto step = [&](const char* button, int expected) {
            const qsizetype before = win.messages.size();
            win.click(button);
            // Setting SHOW_MESSAGES prints the messages each step produced, for looking into a
            // failure.
            if (qEnvironmentVariableIsSet("SHOW_MESSAGES"))
                qDebug() << button << expected << win.messages.mid(before);
            const QString kind = kinds[expected];
            const QString where = QStringLiteral("%1 to %2 (%3)").arg(button).arg(expected + 1).arg(kind);
            // A file cut in its picture data still shows a picture yet gives one message; the
            // other damaged kinds show nothing, leave the caption empty and give one message.
            const bool shows = kind == "good" || kind == "cut-data";
            if (shows) QCOMPARE(App().CurrentImageName, paths[expected]);
            QVERIFY2(win.messages.size() - before == (kind == "good" ? 0 : 1),
                     qPrintable(where + "\n" + win.messages.mid(before).join("\n---\n")));
            if (!shows) QCOMPARE(win.shown(), QString());
        };
        const int n = int(kinds.size());
        // n + 1 steps forward from nothing displayed: with 3 files the expected indexes are 0, 1,
        // 2 and then 0 again as the last step wraps.
        for (int i = 0; i <= n; ++i) step("cmdNext", i % n);
        // Then n + 1 steps back from the first: (i + n) % n turns −1 into n − 1, so with 3 files
        // the indexes are 2, 1, 0, 2.
        for (int i = n - 1; i >= -1; --i) step("cmdPrev", (i + n) % n);
    }

    void oneBoxListsAllMessagesOfAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cut.jpg");
        QVERIFY(writeFile(path, fileBytes("cut-exif")));
        Window win;
        win.w.browser().setFolder(dir.path().toStdString());
        win.w.subDisplayImage(path);
        // All problems found in the one file arrive in a single message box.
        QCOMPARE(win.messages.size(), 1);
        QVERIFY2(!win.messages[0].contains("Reboot"), qPrintable(win.messages[0]));
    }

    void layoutStaysPutAcrossFiles()
    {
        QTemporaryDir dir;
        // A 196-character name and a 300-character EXIF text are built to be longer than the
        // labels can show.
        const QString longName = dir.filePath(QString(196, QChar('n')) + ".jpg");
        ExifBuilder exif;
        exif.ascii(ExifDir::IFD0, 0x010F, "Maker")
            .ascii(ExifDir::IFD0, 0x0110, "Model 1")
            .ascii(ExifDir::IFD0, 0x0131, std::string(300, 's'))
            .ascii(ExifDir::IFD0, 0x0132, "2024:05:06 07:08:09");
        // The check expects save to return 0 when the file was written.
        QVERIFY(JpegBuilder().soi().exif(exif).image(64, 48).save(longName.toStdString()) == 0);
        QStringList files{longName};
        const QDir samples(GLIMMET_SAMPLES_DIR);
        for (const QString& f : samples.entryList({"*.jpg", "*.JPG"}, QDir::Files))
            files << samples.filePath(f);
        // More than five files, so the loop covers a range of sample pictures besides the long
        // one.
        QVERIFY(files.size() > 5);

        Window win;
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        Window::settle();
        // Geometries are taken once the shown window has settled and must be identical after every
        // file, so no name or EXIF text may move or resize anything.
        const QRect window = win.w.geometry();
        const QRect picture = win.picture()->geometry();
        const QRect next = win.w.findChild<QWidget*>("cmdNext")->geometry();
        const QRect tabs = win.tabs()->geometry();
        for (const QString& f : files) {
            win.w.subDisplayImage(f);
            Window::settle();
            QCOMPARE(win.w.geometry(), window);
            QCOMPARE(win.picture()->geometry(), picture);
            QCOMPARE(win.w.findChild<QWidget*>("cmdNext")->geometry(), next);
            QCOMPARE(win.tabs()->geometry(), tabs);
        }
        // The long texts are cut on screen and whole in the tool tip.
        win.w.subDisplayImage(longName);
        Window::settle();
        auto* name = win.w.findChild<ElidedLabel*>("lblCurrentName");
        auto* right = win.w.findChild<ElidedLabel*>("lblJPGinfo2");
        // The label shows an elided text while text() still returns the whole name.
        QVERIFY(name->isElided());
        QCOMPARE(name->text(), QFileInfo(longName).fileName());
        QVERIFY(right->isElided());
        QVERIFY(right->text().contains(QString(300, 's')));
    }

    void pictureAreaGrowsWithTheWindow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("large.jpg");
        QVERIFY(writeFile(path, goodJpeg(1600, 1200)));
        Prefs().setLoadMethod(1);   // "Load fast": decoded as far reduced as the area allows
        Window win;
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        win.w.subDisplayImage(path);
        // 1600 x 1200 in 320 x 240: a quarter.
        QCOMPARE(win.w.display().image().Picture().Width(), 400);
        // The sizes are taken before the resize so the growth can be compared exactly.
        const QSize before = win.picture()->size();
        const int tabsWidth = win.tabs()->width();

        // All of the added width and height must go to the picture area, while the tabs keep their
        // width.
        win.w.resize(win.w.width() + 300, win.w.height() + 200);
        Window::settle();
        QCOMPARE(win.tabs()->width(), tabsWidth);
        QCOMPARE(win.picture()->width(), before.width() + 300);
        QCOMPARE(win.picture()->height(), before.height() + 200);
        // Once the size has settled the picture is decoded again for the larger area (a half).
        QTRY_COMPARE(win.w.display().image().Picture().Width(), 800);
        // The drawing surface matches the area's inside, without its frame.
        QCOMPARE(win.w.display().target().surface().size(), win.picture()->contentsRect().size());
    }

    void keysBrowseUnlessATextBoxHasTheFocus()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 1; i <= 12; ++i) {
            paths << dir.filePath(QStringLiteral("k%1.jpg").arg(i, 2, 10, QChar('0')));
            QVERIFY(writeFile(paths.last(), goodJpeg()));
        }
        Window win;
        win.w.browser().setFolder(dir.path().toStdString());
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        win.w.subDisplayImage(paths[0]);
        // The tabs take no text input, so keys pressed there go to browsing.
        win.tabs()->setFocus();
        QVERIFY(QApplication::focusWidget());
        struct Press { Qt::Key key; int expected; };
        // With 12 files, Right and Space step one forward and Left one back, PageDown and PageUp
        // move ten (1 to 11 and back), End goes to the last and Home to the first.
        for (const Press& p : {Press{Qt::Key_Right, 1}, Press{Qt::Key_Space, 2}, Press{Qt::Key_Left, 1},
                               Press{Qt::Key_PageDown, 11}, Press{Qt::Key_PageUp, 1},
                               Press{Qt::Key_End, 11}, Press{Qt::Key_Home, 0}}) {
            QTest::keyClick(QApplication::focusWidget(), p.key);
            QCOMPARE(App().CurrentImageName, paths[p.expected]);
        }
        // In the mask box the same keys edit text instead of browsing: with "ab" and the cursor at
        // the end, Left moves between the letters and Space inserts a blank.
        auto* mask = win.w.findChild<QLineEdit*>("txtFileMask");
        mask->setFocus();
        mask->setText("ab");
        mask->setCursorPosition(2);
        for (Qt::Key k : {Qt::Key_Left, Qt::Key_Space, Qt::Key_Home, Qt::Key_End, Qt::Key_Right})
            QTest::keyClick(mask, k);
        QCOMPARE(App().CurrentImageName, paths[0]);
        // The image stays on the first file and the box reads "a b".
        QCOMPARE(mask->text(), QString("a b"));
    }

    void fullScreenShowsThePictureAlone()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 1; i <= 3; ++i) {
            paths << dir.filePath(QStringLiteral("s%1.jpg").arg(i));
            QVERIFY(writeFile(paths.last(), goodJpeg()));
        }
        Window win;
        win.w.browser().setFolder(dir.path().toStdString());
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        win.w.subDisplayImage(paths[0]);
        const QRect normal = win.w.geometry();

        // F11 switches to showing the picture alone on the full screen.
        QTest::keyClick(&win.w, Qt::Key_F11);
        Window::settle();
        QVERIFY(win.w.pictureFullScreen());
        QVERIFY(win.w.isFullScreen());
        QVERIFY(!win.tabs()->isVisible());
        QVERIFY(!win.w.menuBar()->isVisible());
        QVERIFY(!win.w.findChild<QWidget*>("cmdNext")->isVisible());
        // The picture then fills the whole central widget, with tabs, menu and buttons hidden.
        QCOMPARE(win.picture()->size(), win.w.centralWidget()->size());
        // Arrow keys still browse while the picture is full screen.
        QTest::keyClick(&win.w, Qt::Key_Right);
        QCOMPARE(App().CurrentImageName, paths[1]);

        // Escape leaves full screen and brings the controls back.
        QTest::keyClick(&win.w, Qt::Key_Escape);
        Window::settle();
        QVERIFY(!win.w.pictureFullScreen());
        QVERIFY(!win.w.isFullScreen());
        QVERIFY(win.tabs()->isVisible());
        QVERIFY(win.w.findChild<QWidget*>("cmdNext")->isVisible());
        // The window comes back to its earlier size asynchronously, so the size is polled until it
        // matches.
        QTRY_COMPARE(win.w.geometry().size(), normal.size());
    }

    void propertiesWindowGoesBesideAndOnScreen_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("room at the right") << QRect(0, 100, 600, 400) << QSize(400, 500)
                                           << QRect(605, 130, 400, 500);
        QTest::newRow("room only at the left") << QRect(700, 100, 500, 400) << QSize(400, 500)
                                               << QRect(295, 130, 400, 500);
        QTest::newRow("no room beside: over it at the screen's edge")
            << QRect(300, 100, 700, 400) << QSize(400, 500) << QRect(875, 130, 400, 500);
        QTest::newRow("low anchor: moved up") << QRect(0, 800, 600, 200) << QSize(400, 500)
                                              << QRect(605, 519, 400, 500);
        QTest::newRow("taller than the screen: shrunk")
            << QRect(0, 0, 600, 400) << QSize(400, 2000) << QRect(605, 30, 400, 989);
    }
    void propertiesWindowGoesBesideAndOnScreen()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        // Frames of 5, 30, 5, 5 on a 1280x1024 screen: right of a 0..600 anchor the inside starts
        // at 600 + 5 = 605 and 100 + 30 = 130; at the left, 700 − 5 − 400 = 295; with no room
        // beside, 1280 − 5 − 400 = 875; too low, 1024 − 5 − 500 = 519; too tall, 1024 − 30 − 5 =
        // 989 high at y 30.
        const QMargins frame(5, 30, 5, 5);
        QCOMPARE(besideRect(anchor, size, frame, QRect(0, 0, 1280, 1024)), expected);
    }
};

GLIMMET_QTEST_MAIN(tst_Viewer)
#include "tst_Viewer.moc"
