// Culling from the main window: ratings given by key at key-repeat speed while stepping,
// each in its own file afterwards; the mark in the caption, beside the name and over the
// full-screen picture; the keys only in culling mode and never in a text box.
#include "app/AppGlobals.h"
#include "app/MainCulling.h"
#include "app/frmMain.h"
#include "fileops/Culling.h"
#include "web/MarkedImages.h"
#include "support/QtTestHome.h"
#include "tools/DemoFolder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Writes count identical demo JPEGs named img000.jpg, img001.jpg and so on; only their culling
// marks tell them apart.
struct Shoot {
    explicit Shoot(int count)
    {
        const std::string jpeg = buildDemoJpeg(demoPictures()[0], 32, 24);
        for (int i = 0; i < count; ++i) {
            QFile f(path(i));
            if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write");
            f.write(jpeg.data(), qint64(jpeg.size()));
        }
    }
    // Three digits with zero padding keep name order the same as index order.
    QString path(int i) const { return dir.filePath(QStringLiteral("img%1.jpg").arg(i, 3, 10, QChar('0'))); }
    // Reads the mark back from disk, so the checks see what was actually written.
    CullMark mark(int i) const { return readCullMark(path(i).toStdString()).mark; }
    QTemporaryDir dir;
};

struct Window {
    // The window is shown and made active before any key is sent, since keys go to the focused
    // widget, and then the first picture is opened.
    explicit Window(const Shoot& shoot)
    {
        App().CurrentImageName.clear();
        w.setMessageSink([this](const QString& t, const QString& x, QMessageBox::Icon) { messages << t + ": " + x; });
        w.browser().setFolder(shoot.dir.path().toStdString());
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) qFatal("no window");
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w)) qFatal("not active");
        w.subDisplayImage(shoot.path(0));
    }
    MainCulling& culling() { return *w.findChild<MainCulling*>(); }
    // Keys go to whichever widget has focus, as a user's keys would, and fall back to the window.
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, k); }
    QString name() const { return w.findChild<QLabel*>("lblCurrentName")->text(); }

    frmMain w;
    QStringList messages;
};

} // namespace

class tst_Culling : public QObject {
    Q_OBJECT
private slots:
    // Keys held down: every photo gets its own rating, none lost or shifted to a neighbour.
    void hundredPhotosRatedAtKeyRepeatSpeed()
    {
        const int count = 100;
        Shoot shoot(count);
        Window win(shoot);
        win.key(Qt::Key_C);   // culling keys on
        QVERIFY(win.culling().keysOn());
        std::vector<CullMark> want(count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(App().CurrentImageName, shoot.path(i));
            // (i * 7) % 6 runs through every count from 0 to 5: i = 0, 1, 2 give 0, 1, 2 stars.
            const int stars = (i * 7) % 6;
            win.key(Qt::Key(Qt::Key_0 + stars));
            want[size_t(i)] = applyCullChange({}, {CullChange::Stars, stars});
            // Every fourth photo from i = 1 is also picked, and every ninth from i = 8 is
            // rejected; at i = 17 both apply, one after the other.
            if (i % 4 == 1) {
                win.key(Qt::Key_P);
                want[size_t(i)] = applyCullChange(want[size_t(i)], {CullChange::Pick});
            }
            if (i % 9 == 8) {
                win.key(Qt::Key_X);
                want[size_t(i)] = applyCullChange(want[size_t(i)], {CullChange::Reject});
            }
            // The shown mark is checked before moving on, so a rating landing on a neighbour would
            // show up at once.
            QCOMPARE(win.culling().shownMark(), want[size_t(i)]);
            win.key(Qt::Key_Right);
        }
        // Waits for queued writes to finish before reading the files.
        win.culling().drain();
        for (int i = 0; i < count; ++i) QCOMPARE(shoot.mark(i), want[size_t(i)]);
        QVERIFY2(win.messages.isEmpty(), qPrintable(win.messages.join('\n')));

        // Back on the first: the caption and the name say what it holds; U clears the pick.
        win.key(Qt::Key_Home);
        QCOMPARE(App().CurrentImageName, shoot.path(0));
        win.key(Qt::Key_4);
        win.key(Qt::Key_P);
        // The caption and the name label both end with four stars and "Pick".
        QVERIFY(win.w.windowTitle().contains(QString::fromUtf8("\u2605\u2605\u2605\u2605 Pick")));
        QVERIFY(win.name().endsWith(QString::fromUtf8("\u2605\u2605\u2605\u2605 Pick")));
        win.key(Qt::Key_U);
        win.culling().drain();
        // U clears the pick but keeps the four stars.
        QCOMPARE(shoot.mark(0), (CullMark{4, CullFlag::None}));
    }

    void overlayInFullScreenAndKeysOnlyInCullingMode()
    {
        Shoot shoot(3);
        Window win(shoot);
        auto* overlay = win.w.findChild<QLabel*>("lblCullOverlay");
        QVERIFY(overlay);
        // Culling keys start off, so this digit must leave the file unrated.
        win.key(Qt::Key_3);   // culling keys are off: nothing is rated
        win.culling().drain();
        QCOMPARE(shoot.mark(0), CullMark{});

        win.key(Qt::Key_C);
        // C turns culling on, then F11 shows the picture full screen, where the overlay appears.
        win.key(Qt::Key_F11);
        QTRY_VERIFY(win.w.pictureFullScreen());
        QTRY_VERIFY(overlay->isVisible());
        win.key(Qt::Key_2);
        QCOMPARE(overlay->text(), QString::fromUtf8("\u2605\u2605\u2606\u2606\u2606"));
        win.key(Qt::Key_X);
        QCOMPARE(overlay->text(), QString::fromUtf8("\u2716 Rejected"));
        // A file that cannot be shown takes no rating, and the box goes.
        QFile bad(shoot.dir.filePath("img000a.jpg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        win.w.subDisplayImage(bad.fileName());
        QTRY_VERIFY(!overlay->isVisible());
        win.key(Qt::Key_5);
        win.culling().drain();
        // The 5 typed while the bad file was shown changed nothing on img000.
        QCOMPARE(shoot.mark(0), (CullMark{0, CullFlag::Reject}));
        win.key(Qt::Key_Escape);
        QTRY_VERIFY(!win.w.pictureFullScreen());
        QTRY_VERIFY(!overlay->isVisible());

        // A text box keeps the digits typed into it.
        auto* mask = win.w.findChild<QLineEdit*>("txtFileMask");
        mask->setFocus();
        mask->clear();
        // Digits typed into the file mask stay text and rate nothing, even with culling on.
        QTest::keyClicks(mask, "45");
        QCOMPARE(mask->text(), QString("45"));
        win.culling().drain();
        QCOMPARE(shoot.mark(0), (CullMark{0, CullFlag::Reject}));
    }

    // Acting on the cull: filters, rejects moved aside and back, picks copied with their raw
    // files, the best marked for the marked-image jobs.
    void cullMenuActsOnTheResult()
    {
        Shoot shoot(6);
        // Copies with raw extensions give img001 and img002 a raw partner.
        QFile::copy(shoot.path(1), shoot.dir.filePath("img001.NEF"));   // a raw pair
        QFile::copy(shoot.path(2), shoot.dir.filePath("img002.CR2"));
        const CullChange changes[] = {{CullChange::Stars, 2}, {CullChange::Pick}, {CullChange::Reject},
                                      {CullChange::Stars, 5}, {CullChange::Reject}, {CullChange::Stars, 3}};
        // Marks per file: img000 two stars, img001 picked, img002 rejected, img003 five stars,
        // img004 rejected, img005 three stars.
        for (int i = 0; i < 6; ++i) QVERIFY(writeCullChange(shoot.path(i).toStdString(), changes[i]).ok());
        // The test expects the mark of img002, which has a raw partner, in an img002.xmp beside
        // it.
        QVERIFY(QFile::exists(shoot.dir.filePath("img002.xmp")));
        Window win(shoot);
        QTemporaryDir picks;
        // Answers to the three questions: a minimum of 3 stars, the suggested name accepted as
        // given, and the temporary folder as the picks' destination.
        win.culling().setQuestions({[](const QString&) { return std::optional<int>(3); },
                                    [](const QString& suggested) { return suggested; },
                                    [&picks] { return picks.path(); }});
        auto trigger = [&](const char* item) { win.w.actions().action(item)->trigger(); };
        auto files = [](const QString& dir) {
            QStringList names = QDir(dir).entryList(QDir::Files);
            names.sort();
            return names;
        };
        // Steps from Home with Right until a name repeats or 8 steps pass, returning the visible
        // names in order.
        auto walk = [&] {
            QStringList seen;
            win.key(Qt::Key_Home);
            for (int i = 0; i < 8 && !seen.contains(App().CurrentImageName); ++i) {
                seen << App().CurrentImageName;
                win.key(Qt::Key_Right);
            }
            for (QString& p : seen) p = QFileInfo(p).fileName();
            return seen.join(' ');
        };

        trigger("mnuCullShowRated");
        // Three stars and up leaves img003 (five) and img005 (three); img000 with two is hidden.
        QCOMPARE(walk(), QString("img003.jpg img005.jpg"));
        QVERIFY(win.w.windowTitle().contains(QString::fromUtf8("[showing ★★★ and up]")));
        trigger("mnuCullShowPicks");
        QCOMPARE(walk(), QString("img001.jpg"));
        trigger("mnuCullShowNotRejected");
        QCOMPARE(walk(), QString("img000.jpg img001.jpg img003.jpg img005.jpg"));
        trigger("mnuCullShowAll");
        QCOMPARE(walk(), QString("img000.jpg img001.jpg img002.jpg img003.jpg img004.jpg img005.jpg"));
        QVERIFY(!win.w.windowTitle().contains("[showing"));

        // The pick is copied with its raw partner and sidecar.
        trigger("mnuCullCopyPicks");
        QCOMPARE(files(picks.path()), QStringList({"img001.NEF", "img001.jpg", "img001.xmp"}));

        // Both rejects move into "rejects" with their partners and sidecars; img004 has only its
        // JPEG.
        trigger("mnuCullMoveRejects");
        const QString rejects = shoot.dir.filePath("rejects");
        QCOMPARE(files(rejects),
                 QStringList({"img002.CR2", "img002.jpg", "img002.xmp", "img004.jpg"}));
        QCOMPARE(walk(), QString("img000.jpg img001.jpg img003.jpg img005.jpg"));
        // Undoing the move brings all of them back, and the mark is still read from the restored
        // sidecar.
        trigger("mnuUndoRename");
        QVERIFY(files(rejects).isEmpty());
        QVERIFY(QFile::exists(shoot.dir.filePath("img002.xmp")));
        QCOMPARE(shoot.mark(2), (CullMark{0, CullFlag::Reject}));

        // The two files with three stars or more are added to the program's marked images.
        trigger("mnuCullMarkRated");
        const MarkedImages& marks = ProgramMarkedImages();
        QCOMPARE(marks.markedCount(), 2);
        QVERIFY(win.messages.last().contains("2 pictures with 3 stars or more marked"));
    }

    // The program ends with changes still waiting: they are written all the same.
    void pendingChangesAreWrittenWhenTheWindowGoes()
    {
        // apply is not followed by drain; the write must still happen when the window is destroyed
        // at the end of the block.
        Shoot shoot(2);
        {
            Window win(shoot);
            win.culling().apply({CullChange::Stars, 5});
        }
        QCOMPARE(shoot.mark(0), (CullMark{5, CullFlag::None}));
    }
};

GLIMMET_QTEST_MAIN(tst_Culling)
#include "tst_Culling.moc"
