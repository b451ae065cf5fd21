// Getting back to pictures: File > Recent Folders, a folder handed to the running window or
// dropped on it, the caption naming the file, and the position of a picture on a map.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/DropTargets.h"
#include "app/frmGeekInfo.h"
#include "app/frmMain.h"
#include "metadata/JpegBuilder.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"
#include "tools/DemoFolder.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Returns true only when the whole demo JPEG was written.
bool writeJpeg(const QString& path)
{
    const std::string bytes = buildDemoJpeg(demoPictures()[0], 64, 48);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

struct Window {
    Window()
    {
        App().CurrentImageName.clear();
        // The recent list is emptied, and both messages and opened links are recorded instead of
        // shown or launched.
        Prefs().setRecentFolders({});
        w.setMessageSink([this](const QString& t, const QString& x, QMessageBox::Icon) {
            messages << t + ": " + x;
        });
        w.setUrlOpener([this](const QUrl& u) { opened << u.toString(); });
    }
    QMenu* recent() { return w.actions().menu("mnuRecentFolders"); }
    QStringList recentItems()
    {
        // Emitting aboutToShow on the File menu rebuilds the recent submenu, as opening the menu
        // would.
        emit w.actions().menu("mnuFile")->aboutToShow();
        QStringList r;
        for (QAction* a : recent()->actions()) r << a->data().toString();
        return r;
    }
    QString shownName() const { return w.findChild<QLabel*>("lblCurrentName")->text(); }

    frmMain w;
    QStringList messages, opened;
};

// Folders a..c with pictures 1.jpg and 2.jpg, and an empty one.
struct Folders {
    Folders()
    {
        for (const char* name : {"a", "b", "c"}) {
            QDir(root.path()).mkdir(name);
            // 2.jpg is written before 1.jpg, so "first picture" has to mean first by name, not by
            // creation order.
            for (const char* f : {"2.jpg", "1.jpg"}) writeJpeg(path(name) + "/" + f);
        }
        QDir(root.path()).mkdir("empty");
    }
    QString path(const char* name) const { return root.filePath(name); }
    QTemporaryDir root;
};

} // namespace

class tst_Folders : public QObject {
    Q_OBJECT
private slots:
    void recentFoldersNewestFirstAndKept()
    {
        Folders f;
        Window win;
        QVERIFY(!win.recent()->menuAction()->isEnabled());   // nothing browsed yet
        // a is used first, b is dropped, c is handed over, then a is used again and moves to the
        // front: a, c, b.
        win.w.openChosenFile(f.path("a") + "/2.jpg");
        win.w.handleDroppedFiles({f.path("b")}, false);
        win.w.LinkExecute(f.path("c"));
        win.w.openChosenFile(f.path("a") + "/1.jpg");
        QCOMPARE(win.recentItems(), (QStringList{f.path("a"), f.path("c"), f.path("b")}));
        QVERIFY(win.recent()->menuAction()->isEnabled());

        // Kept in Glimmet.ini with the other settings, and read back.
        QCOMPARE(saveSettings(f.path("a").toStdString()), 0);
        Prefs().setRecentFolders({});
        restoreSettings();
        QCOMPARE(win.recentItems(), (QStringList{f.path("a"), f.path("c"), f.path("b")}));

        // Choosing one opens it at its first picture.
        win.recent()->actions()[1]->trigger();
        QCOMPARE(App().CurrentImageName, f.path("c") + "/1.jpg");

        // A folder that has gone: a message, and it is off the list.
        QVERIFY(QDir(f.path("b")).removeRecursively());
        win.messages.clear();
        // Item 2 is now b, which no longer exists: one message naming it, the shown picture
        // unchanged, and b dropped to leave c, a.
        win.recent()->actions()[2]->trigger();
        QCOMPARE(win.messages.size(), 1);
        QVERIFY(win.messages[0].contains(f.path("b")));
        QCOMPARE(App().CurrentImageName, f.path("c") + "/1.jpg");
        QCOMPARE(win.recentItems(), (QStringList{f.path("c"), f.path("a")}));
    }

    void atMostTenWithoutRepeats()
    {
        cPrefs p;
        // Fourteen adds of /f0 to /f11, then /f0 and /f1 again. After twelve the cap of ten holds
        // /f11 down to /f2; /f0 then /f1 go to the front, pushing out /f2 and /f3, so the list
        // runs /f1, /f0, /f11 ... /f4.
        for (int i = 0; i < 14; ++i) p.addRecentFolder("/f" + std::to_string(i % 12));
        const std::vector<std::string>& v = p.RecentFolders();
        QCOMPARE(v.size(), size_t(10));
        QCOMPARE(v.front(), std::string("/f1"));
        QCOMPARE(v[1], std::string("/f0"));
        QCOMPARE(v.back(), std::string("/f4"));
    }

    void folderHandedOverOrDroppedOpensItsFirstPicture_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("handed over") << false;
        QTest::newRow("dropped") << true;
    }
    void folderHandedOverOrDroppedOpensItsFirstPicture()
    {
        QFETCH(bool, dropped);
        Folders f;
        Window win;
        win.w.show();
        win.w.activateWindow();
        // The window must be active because a Right key is sent to it below.
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        if (dropped) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(f.path("b"))});
            // The drop goes through droppedFiles and the picture box's filesDropped signal, the
            // same path a real drag takes.
            emit win.w.findChild<PictureBox*>("picDisplay")->filesDropped(droppedFiles(&data));
        } else {
            win.w.LinkExecute(f.path("b"));
        }
        QCOMPARE(App().CurrentImageName, f.path("b") + "/1.jpg");
        QCOMPARE(win.shownName(), QString("1.jpg"));
        // The caption starts with the file's name, then the picture's sizes.
        QVERIFY2(win.w.windowTitle().startsWith("1.jpg - 64x48"), qPrintable(win.w.windowTitle()));
        QTest::keyClick(&win.w, Qt::Key_Right);
        QCOMPARE(App().CurrentImageName, f.path("b") + "/2.jpg");
        QVERIFY(win.messages.isEmpty());

        // A folder without pictures says so; the caption no longer says "Receiving".
        win.w.LinkExecute(f.path("empty"));
        QVERIFY(!win.w.windowTitle().startsWith("Receiving"));
        QCOMPARE(win.shownName(), QString("No files in directory"));
    }

    void missingFileHandedOver()
    {
        Folders f;
        Window win;
        win.w.LinkExecute(f.path("a") + "/gone.jpg");
        // The message sink joins title and text with ": ", giving the program name, the path, and
        // "File not found" on a second line.
        QCOMPARE(win.messages, QStringList{"Glimmet: " + f.path("a") + "/gone.jpg\nFile not found"});
        QVERIFY(!win.w.windowTitle().startsWith("Receiving"));
    }

    void positionInPropertiesAndOnTheMap()
    {
        const QString withGps = QString(GLIMMET_SAMPLES_DIR) + "/DSCN0010.jpg";
        QTemporaryDir dir;
        const QString without = dir.filePath("plain.jpg");
        QVERIFY(writeJpeg(without));
        Window win;
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        QAction* map = win.w.actions().action("mnuShowOnMap");
        // Show on Map stays disabled until a picture with a position is open.
        QVERIFY(!map->isEnabled());

        win.w.openChosenFile(withGps);
        QVERIFY(map->isEnabled());
        win.w.ShowProperties();
        frmGeekInfo* props = win.w.display().geekInfo();
        QVERIFY(props);
        // A tool window of the main window, resizable, wide enough for its lines, on screen.
        QCOMPARE(props->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(props->parentWidget(), &win.w);
        QVERIFY(props->minimumWidth() < props->maximumWidth());
        const QRect screen = props->screen()->availableGeometry();
        // Its value lines are seen whole (bulk data lines may run on).
        const QFontMetrics fm(props->textBox()->font());
        const int room = props->textBox()->viewport()->width();
        // Lines of 80 characters or fewer without tabs must fit the text box's viewport; longer or
        // tabbed lines are the bulk data allowed to run on.
        for (const QString& line : props->textBox()->toPlainText().split('\n'))
            if (line.size() <= 80 && !line.contains('\t'))
                QVERIFY2(fm.horizontalAdvance(line) <= room, qPrintable(line));
        QVERIFY2(screen.contains(props->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4 in %5x%6").arg(props->frameGeometry().x())
                                .arg(props->frameGeometry().y()).arg(props->frameGeometry().width())
                                .arg(props->frameGeometry().height()).arg(screen.width()).arg(screen.height())));
        QVERIFY2(props->pictureFacts().contains("GPS position: 43.467448\u00B0 N, 11.885127\u00B0 E"),
                 qPrintable(props->pictureFacts()));
        // The map link puts the picture's latitude and longitude in mlat/mlon and again in the
        // zoom-16 map fragment.
        const QString url = "https://www.openstreetmap.org/?mlat=43.467448&mlon=11.885127"
                            "#map=16/43.467448/11.885127";
        map->trigger();
        QCOMPARE(win.opened, QStringList{url});
        QString fromProps;
        props->setUrlOpener([&](const QString& u) { fromProps = u; });
        props->findChild<QPushButton*>("cmdShowOnMap")->click();
        QCOMPARE(fromProps, url);

        // A picture without a position, or a file that cannot be shown after one with a
        // position: no such line, and both items greyed.
        const QString empty = dir.filePath("empty.jpg");
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        // The empty file comes right after the picture with a position, so the greying must also
        // follow a load that fails.
        for (const QString& next : {without, withGps, empty}) {
            win.w.openChosenFile(next);
            if (next == withGps) continue;
            QVERIFY2(!map->isEnabled(), qPrintable(next));
            QVERIFY2(!props->pictureFacts().contains("GPS"), qPrintable(next));
            QVERIFY2(!props->findChild<QPushButton*>("cmdShowOnMap")->isEnabled(), qPrintable(next));
        }
    }
};

GLIMMET_QTEST_MAIN(tst_Folders)
#include "tst_Folders.moc"
