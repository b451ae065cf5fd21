// Marking pictures while stepping through a folder, the marked image browser, and the
// thumbnails and page made of the marks.
#include "app/AppGlobals.h"
#include "app/frmMain.h"
#include "settings/ControlState.h"
#include "support/QtTestHome.h"
#include "tools/DemoFolder.h"
#include "web/MarkedImages.h"
#include "web/ui/frmMarkedImageList.h"

#include <QAbstractButton>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Answers every message box as it opens: Yes to a question, OK otherwise; keeps the texts.
class BoxAnswerer {
public:
    // Polls every 10 ms; a message box runs its own event loop, so the timer still fires while the
    // box is open. The text is recorded as "title|text". Yes is clicked when the box has it,
    // otherwise OK. The timer stops when the object goes out of scope.
    BoxAnswerer()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts << box->windowTitle() + "|" + box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
};

// Item texts in row order.
QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

} // namespace

class tst_markedImages : public QObject {
    Q_OBJECT
private slots:
    void markBrowseRemoveAndMakeThumbnails()
    {
        QTemporaryDir dir;
        // Five identical 64x48 pictures named img1.jpg to img5.jpg.
        const std::string jpeg = buildDemoJpeg(demoPictures()[0], 64, 48);
        for (int i = 1; i <= 5; ++i) {
            QFile f(dir.filePath(QString("img%1.jpg").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(jpeg.data(), static_cast<qint64>(jpeg.size()));
        }
        // Stops the finished page from opening in a browser.
        Controls().options().chkLaunchInBrowser = 0;
        // The marks are program-wide, so they are cleared first to keep marks from earlier tests
        // out.
        ProgramMarkedImages().clear();
        frmMain w;
        QStringList messages;
        // Messages are collected here instead of being shown.
        w.setMessageSink([&](const QString& t, const QString& x, QMessageBox::Icon) { messages << t + "|" + x; });
        w.browser().setFolder(dir.path().toStdString());
        auto* check = w.findChild<QLabel*>("imgChecked");
        auto* mark = w.findChild<QPushButton*>("cmdMark");
        QVERIFY(mark->isEnabled());

        // Step through: mark 1, 2 (by F3's item), 3 and 4; 4 twice is unmarked again.
        w.ShowFirst();
        mark->click();
        QVERIFY(!check->isHidden());
        w.ShowNext(1);
        QVERIFY(check->isHidden());
        w.actions().action("mnuMarkCurrentImage")->trigger();
        for (int i = 3; i <= 4; ++i) {
            w.ShowNext(1);
            mark->click();
        }
        // A second click on img4 unmarks it again, leaving three marks: img1 to img3.
        mark->click();
        QVERIFY(check->isHidden());
        w.ShowFirst();
        QVERIFY(!check->isHidden());   // the display asks the list
        const QString folder = dir.path() + "/";
        QCOMPARE(ProgramMarkedImages().markedCount(), 3);

        // The browser lists the marked names, counts them in its label, and lists all five folder
        // files in filFileSelect.
        w.actions().action("mnuListMarkedImages")->trigger();
        QPointer<frmMarkedImageList> browser = w.findChild<frmMarkedImageList*>();
        QVERIFY(browser && browser->isVisible());
        QCOMPARE(browser->windowTitle(), QString("Marked Image Browser"));
        auto* marked = browser->findChild<QListWidget*>("lstMarkedImages");
        QCOMPARE(items(marked), (QStringList{"img1.jpg", "img2.jpg", "img3.jpg"}));
        QCOMPARE(browser->findChild<QLabel*>("lblCurrentDir")->text(), "3 Marked Images in: " + folder);
        QCOMPARE(items(browser->findChild<QListWidget*>("filFileSelect")).size(), 5);

        // Removing img2 leaves the other marks in their order.
        marked->findItems("img2.jpg", Qt::MatchExactly)[0]->setSelected(true);
        browser->findChild<QPushButton*>("cmdRemove")->click();
        QCOMPARE(items(marked), (QStringList{"img1.jpg", "img3.jpg"}));
        auto* files = browser->findChild<QListWidget*>("filFileSelect");
        files->findItems("img5.jpg", Qt::MatchExactly)[0]->setSelected(true);
        // img1 is marked already, so adding it again creates no second entry; only img5 is
        // appended.
        files->findItems("img1.jpg", Qt::MatchExactly)[0]->setSelected(true);   // marked already
        browser->findChild<QPushButton*>("cmdAdd")->click();
        QCOMPARE(items(marked), (QStringList{"img1.jpg", "img3.jpg", "img5.jpg"}));
        browser->findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(!browser || !browser->isVisible());

        {
            // The answerer exists only for this block; click() blocks inside the box's own loop
            // until the timer answers.
            BoxAnswerer answers;
            w.findChild<QPushButton*>("cmdProcessMarkedImages")->click();
            QVERIFY(!answers.texts.isEmpty());
            QCOMPARE(answers.texts[0], QString("Confirm?|You have selected 3 images.  Do you wish to "
                                               "create a web page and/or extract thumbnails now?"));
        }
        // Thumbnails are made only for the three marked pictures.
        QCOMPARE(QDir(dir.filePath("thumbdir")).entryList(QDir::Files),
                 (QStringList{"img1Thumb.jpg", "img3Thumb.jpg", "img5Thumb.jpg"}));
        QFile page(dir.filePath("marked.htm"));   // the folder's own page keeps its name
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QCOMPARE(html.count("SRC=\"thumbdir/"), 3);
        for (const char* thumb : {"img1Thumb.jpg", "img3Thumb.jpg", "img5Thumb.jpg"})
            QVERIFY2(html.contains(QString("SRC=\"thumbdir/") + thumb), thumb);
        // Processing leaves the marks in place; only the menu command below clears them.
        QCOMPARE(ProgramMarkedImages().markedCount(), 3);   // the marks stay

        w.actions().action("mnuClearAllMarked")->trigger();
        QVERIFY(check->isHidden());
        QVERIFY(!ProgramMarkedImages().hasMarkedImages());
    }

    // With GLIMMET_SCREENSHOT_DIR set, the browser over a camera folder is saved there.
    void screenshot()
    {
        // Runs only when the variable names a folder to save the picture into.
        const QString out = qEnvironmentVariable("GLIMMET_SCREENSHOT_DIR");
        if (out.isEmpty()) QSKIP("GLIMMET_SCREENSHOT_DIR is not set");
        // A plain folder name for the picture; never one that is there already.
        QDir root(QDir::temp().filePath("Photos"));
        if (root.exists()) QSKIP("the temporary folder already holds Photos");
        // Removes the folder on every way out, including a failed QVERIFY.
        const auto cleanup = qScopeGuard([&] { root.removeRecursively(); });
        root.mkpath("2026-10 Garden/thumbdir");
        const QString dir = root.filePath("2026-10 Garden");
        const std::string jpeg = buildDemoJpeg(demoPictures()[0], 64, 48);
        // IMG_0412 to IMG_0425: fourteen files with four-digit, zero-padded numbers.
        for (int i = 412; i < 426; ++i) {
            QFile f(dir + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(jpeg.data(), static_cast<qint64>(jpeg.size()));
        }
        ProgramMarkedImages().clear();
        // Marks are set directly, out of order, so the browser's own ordering shows in the
        // picture.
        for (int i : {421, 414, 417, 412, 419})
            ProgramMarkedImages().mark((dir + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0'))).toStdString());
        frmMain w;
        w.browser().setFolder(dir.toStdString());
        w.actions().action("mnuListMarkedImages")->trigger();
        auto* browser = w.findChild<frmMarkedImageList*>();
        QVERIFY(browser);
        auto* files = browser->findChild<QListWidget*>("filFileSelect");
        // Rows 3 and 4 of the folder list and one marked entry are selected so the picture shows
        // selections.
        for (int row : {3, 4}) files->item(row)->setSelected(true);
        browser->findChild<QListWidget*>("lstMarkedImages")->item(1)->setSelected(true);
        // Gives the window time to paint before it is grabbed.
        QTest::qWait(50);
        QVERIFY(browser->grab().save(out + "/marked-image-browser.png"));
        browser->close();
    }
};

GLIMMET_QTEST_MAIN(tst_markedImages)
#include "tst_markedImages.moc"
