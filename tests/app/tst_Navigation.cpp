// Browsing a folder with the navigation buttons, "Open..." and drops.
#include "app/AppGlobals.h"
#include "app/frmMain.h"
#include "support/QtTestHome.h"
#include "tools/DemoFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// One message box the window would have shown, as collected by the message sink instead of being
// displayed.
struct Message {
    QString title, text;
};

// A folder of `count` small JPEGs named img01.jpg, img02.jpg, ...
class Folder {
public:
    // Each image gets the same 32x24 demo JPEG, and notes.txt is added beside them; the expected
    // positions in the tests assume the text file is not one of the browsed images.
    explicit Folder(int count)
    {
        const std::string jpeg = buildDemoJpeg(demoPictures()[0], 32, 24);
        for (int i = 1; i <= count; ++i) {
            QFile f(path(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(jpeg.data(), static_cast<qint64>(jpeg.size()));
        }
        QFile other(dir_.filePath("notes.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
    }
    QString dir() const { return dir_.path(); }
    QString path(int i) const { return dir_.filePath(name(i)); }
    // Two digits with a leading zero keep name order equal to number order, so img02 sorts before
    // img10.
    static QString name(int i) { return QStringLiteral("img%1.jpg").arg(i, 2, 10, QChar('0')); }

private:
    // Owns the folder: it and every file written into it are removed when the Folder is destroyed.
    QTemporaryDir dir_;
};

class Window {
public:
    // A window browsing `folder`, as after start-up there.
    explicit Window(const Folder& folder) : Window() { w.browser().setFolder(folder.dir().toStdString()); }
    // The current image name is global application state, so it is cleared here to keep one test's
    // file from leaking into the next; messages are recorded instead of shown, so no modal box
    // blocks the test and each can be checked.
    Window()
    {
        App().CurrentImageName.clear();
        w.setMessageSink([this](const QString& t, const QString& x, QMessageBox::Icon) {
            messages.push_back({t, x});
        });
    }
    // The caption holds the bare file name, or a notice such as "No files in directory".
    QString shown() const { return w.findChild<QLabel*>("lblCurrentName")->text(); }
    void click(const char* button) { w.findChild<QPushButton*>(button)->click(); }

    frmMain w;
    QList<Message> messages;
};

} // namespace

class tst_Navigation : public QObject {
    Q_OBJECT
private slots:
    void buttons_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("start");   // 0: nothing displayed
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("jump ahead with three images moves one") << 3 << 1 << "cmdShowJumpNext" << 2;
        QTest::newRow("previous on the first shows the last") << 3 << 1 << "cmdPrev" << 3;
        QTest::newRow("next on the last wraps to the first") << 3 << 3 << "cmdNext" << 1;
        // With nothing displayed, next starts from the first image and previous from the last.
        QTest::newRow("next with nothing displayed shows the first") << 3 << 0 << "cmdNext" << 1;
        QTest::newRow("previous with nothing displayed shows the last") << 3 << 0 << "cmdPrev" << 3;
        // Jumps move ten places and wrap modulo the count: 11 + 10 = 21 becomes 21 − 12 = 9, and 3
        // − 10 = −7 becomes 5; with ten images or fewer they move one place, as the rows with 3
        // and 10 files show.
        QTest::newRow("jump ahead by ten") << 12 << 1 << "cmdShowJumpNext" << 11;
        QTest::newRow("jump ahead past the end wraps") << 12 << 11 << "cmdShowJumpNext" << 9;
        QTest::newRow("jump back past the start wraps") << 12 << 3 << "CmdShowJumpPrev" << 5;
        QTest::newRow("ten images: jumps move one") << 10 << 4 << "CmdShowJumpPrev" << 3;
        QTest::newRow("first") << 5 << 3 << "CmdFirst" << 1;
        QTest::newRow("last") << 5 << 2 << "CmdLast" << 5;
    }
    void buttons()
    {
        QFETCH(int, files);
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, expected);
        Folder folder(files);
        Window win(folder);
        // A start of 0 leaves nothing displayed, so the button acts only on the folder the Window
        // was given.
        if (start) win.w.subDisplayImage(folder.path(start));
        win.click(qPrintable(button));
        QCOMPARE(win.shown(), Folder::name(expected));
        // The caption and the global current name must both agree on the expected file, and no
        // message may appear.
        QCOMPARE(App().CurrentImageName, folder.path(expected));
        QVERIFY(win.messages.isEmpty());
    }

    void nextSkipsAFileDeletedMeanwhile()
    {
        Folder folder(3);
        Window win(folder);
        win.w.subDisplayImage(folder.path(1));
        // Refresh lists the folder while img02 still exists, so the next step must notice the
        // deletion without a fresh listing from the test.
        win.click("cmdRefresh");
        QVERIFY(QFile::remove(folder.path(2)));
        win.click("cmdNext");
        // Next passes over the deleted img02 and lands on img03.
        QCOMPARE(win.shown(), Folder::name(3));
        // The displayed file itself vanished as well: the re-read list holds only img03.
        QVERIFY(QFile::remove(folder.path(1)));
        // With img01 gone too, previous has only img03 left to show.
        win.click("cmdPrev");
        QCOMPARE(win.shown(), Folder::name(3));
        QVERIFY(win.messages.isEmpty());
    }

    void folderChangesAreReadOncePerChange()
    {
        Folder folder(8);
        Window win(folder);
        win.click("CmdFirst");
        // reads() counts folder listings; it is taken after the first image is shown, so only
        // listings caused by the deletion are counted.
        const size_t before = win.w.browser().reads();
        // A neighbour deleted while shown: stepping on lists the folder once at most.
        QVERIFY(QFile::remove(folder.path(2)));
        for (int expected : {3, 4, 5, 6}) {
            // Queued events are handled between steps, as they would be between real clicks.
            QCoreApplication::processEvents();
            win.click("cmdNext");
            QCOMPARE(win.shown(), Folder::name(expected));
        }
        QVERIFY2(win.w.browser().reads() <= before + 1, "one deletion, one listing at most");

        // A file added meanwhile appears at its sorted place.
        QVERIFY(QFile::copy(folder.path(7), folder.dir() + "/img06b.jpg"));
        // The added file may be noticed only after some delay, so the lambda is retried until
        // img06b follows img06 or five seconds pass.
        QTRY_COMPARE_WITH_TIMEOUT(
            [&] {
                QCoreApplication::processEvents();
                // Each try shows img06 again, because a failed try has already moved on to img07.
                win.w.subDisplayImage(folder.path(6));
                win.click("cmdNext");
                return win.shown();
            }(),
            QString("img06b.jpg"), 5000);
        QVERIFY(win.messages.isEmpty());
    }

    void emptyFolderSaysSo_data()
    {
        QTest::addColumn<QString>("button");
        // Row names are the button names; each button is tried on its own fresh window.
        for (const char* b : {"CmdFirst", "CmdLast", "cmdNext", "cmdPrev", "cmdShowJumpNext"})
            QTest::newRow(b) << QString(b);
    }
    void emptyFolderSaysSo()
    {
        QFETCH(QString, button);
        // Folder(0) still writes notes.txt, so the folder exists and holds a file yet holds no
        // image.
        Folder folder(0);
        Window win(folder);
        win.click(qPrintable(button));
        QCOMPARE(win.shown(), QString("No files in directory"));
    }

    void refreshWithoutImage()
    {
        Folder folder(2);
        Window win(folder);
        // Refresh with no image displayed shows a notice, even though the folder holds images.
        win.click("cmdRefresh");
        QCOMPARE(win.shown(), QString("No image currently loaded"));
        win.w.subDisplayImage(folder.path(2));
        win.click("cmdRefresh");
        QCOMPARE(win.shown(), Folder::name(2));
    }

    void cancelledOpenClearsEverything()
    {
        Folder folder(2);
        Window win(folder);
        win.w.subDisplayImage(folder.path(1));
        // The labels are filled and the check mark shown first, so the test sees that a cancelled
        // open resets them rather than merely finds them empty.
        win.w.findChild<QLabel*>("lblRenameSample")->setText("New Name: Image001.jpg");
        win.w.findChild<QLabel*>("lblJPGinfo")->setText("Zoom: 2x");
        win.w.findChild<QLabel*>("imgChecked")->show();
        // The chooser returns no file, as a cancelled open dialog does.
        win.w.setOpenChooser([](QWidget*) { return QStringList(); });
        win.w.OpenImage();
        QVERIFY(App().CurrentImageName.isEmpty());
        QCOMPARE(win.shown(), QString());
        QCOMPARE(win.w.findChild<QLabel*>("picDisplay")->toolTip(), QString());
        QCOMPARE(win.w.findChild<QLabel*>("lblJPGinfo")->text(), QString());
        // The rename sample keeps its "New Name: " prefix with nothing after it.
        QCOMPARE(win.w.findChild<QLabel*>("lblRenameSample")->text(), QString("New Name: "));
        QVERIFY(win.w.findChild<QLabel*>("imgChecked")->isHidden());
        win.click("cmdRefresh");
        QCOMPARE(win.shown(), QString("No image currently loaded"));
    }

    void openShowsTheChosenFileAndBrowsesItsFolder()
    {
        Folder folder(3);
        Folder elsewhere(1);
        // The window starts on another folder, so stepping after the open shows the browser moved
        // to the chosen file's folder.
        Window win(elsewhere);
        win.w.setOpenChooser([&](QWidget*) { return QStringList{folder.path(2)}; });
        win.w.OpenImage();
        QCOMPARE(win.shown(), Folder::name(2));
        win.click("cmdNext");
        QCOMPARE(win.shown(), Folder::name(3));
        // Several files chosen at once: nothing changes.
        win.w.setOpenChooser([&](QWidget*) { return QStringList{folder.path(1), folder.path(2)}; });
        win.w.OpenImage();
        QCOMPARE(win.shown(), Folder::name(3));
    }

    void dropsTakeOneFile()
    {
        Folder folder(3);
        Window win(folder);
        win.w.subDisplayImage(folder.path(1));
        // Two dropped files give exactly one message and leave img01 shown.
        win.w.handleDroppedFiles({folder.path(2), folder.path(3)}, false);
        QCOMPARE(win.messages.size(), 1);
        QCOMPARE(win.messages[0].text, QString("Can only drop/display one file at a time!"));
        QCOMPARE(win.shown(), Folder::name(1));
        win.w.handleDroppedFiles({folder.path(3)}, false);
        QCOMPARE(win.shown(), Folder::name(3));
        // A single dropped file is shown without a new message, so the count stays at one.
        QCOMPARE(win.messages.size(), 1);
    }

    void propertiesNeedAnImage()
    {
        Folder folder(1);
        Window win(folder);
        // The folder holds an image but none is displayed, so properties answer with a message
        // instead.
        win.w.ShowProperties();
        QCOMPARE(win.messages.size(), 1);
        QCOMPARE(win.messages[0].text, QString("Can't show image properties until an image is loaded"));
    }
};

GLIMMET_QTEST_MAIN(tst_Navigation)
#include "tst_Navigation.moc"
