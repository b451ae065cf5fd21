// The status window's stop request, progress and times, the Yes/No confirmation window,
// the list of files a run left alone and the status-bar confirmations.
#include "app/GuiJobHost.h"
#include "app/frmConfirmation.h"
#include "app/frmProcess.h"
#include "app/frmRunProblems.h"
#include "fileops/CommentJobs.h"
#include "support/QtTestHome.h"
#include "web/ThumbnailRun.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// The real status window and problem list; questions are answered here instead of in a box.
class AnsweringHost : public GuiJobHost {
public:
    using GuiJobHost::GuiJobHost;
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons buttons,
                         MsgIcon) override
    {
        boxes << QString::fromStdString(title + "|" + text);
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Yes;
    }
    QStringList boxes;
};

// Copies of `n` camera photos in a fresh folder, as the thumbnail run takes them.
std::vector<std::string> sampleSelection(const QTemporaryDir& dir, int n)
{
    std::vector<std::string> list = {dir.path().toStdString() + "/"};
    const QStringList names = {"DSCN0010.jpg",     "DSCN0012.jpg",   "fujifilm-dx10.jpg",
                               "canon-ixus.jpg",   "kodak-dc210.jpg", "nikon-e950.jpg"};
    for (int i = 0; i < n && i < names.size(); ++i) {
        QFile::copy(QString(GLIMMET_SAMPLES_DIR) + "/" + names[i], dir.filePath(names[i]));
        list.push_back(names[i].toStdString());
    }
    return list;
}

ThumbnailOptions thumbnailOptions(const QTemporaryDir& out)
{
    ThumbnailOptions o;
    o.outputDirAbsolute = out.path().toStdString() + "/";
    return o;
}

// What the status window shows each time window events run.
struct ProgressWatch {
    QStringList counts;
    QList<int> bars;
    QTimer timer;
    explicit ProgressWatch(std::function<void(frmProcess&)> also = {})
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, also] {
            frmProcess& p = frmProcess::shared();
            if (!p.isVisible()) return;
            const QString c = p.findChild<QLabel*>("lblCount")->text();
            if (!c.isEmpty() && (counts.isEmpty() || counts.back() != c)) {
                counts << c;
                bars << p.findChild<QProgressBar*>("prgProgress")->value();
            }
            if (also) also(p);
        });
        timer.start();
    }
};

} // namespace

class tst_JobWindows : public QObject {
    Q_OBJECT
private slots:
    void stopSetsTheRequestOnly()
    {
        frmProcess p;
        QCOMPARE(p.windowTitle(), QString("Status"));
        p.setStopRequested(false);
        p.setStatus("Extracting thumbnail from: \r\n/x/a.jpg");
        p.showCentred();
        p.findChild<QPushButton*>("cmdStop")->click();
        QVERIFY(p.stopRequested());
        QVERIFY(p.isVisible());
        QCOMPARE(p.findChild<QLabel*>("lblStatus")->text(), QString("Extracting thumbnail from: \r\n/x/a.jpg"));
    }

    void confirmationAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << "cmdYes" << true;
        QTest::newRow("no") << "cmdNo" << false;
        QTest::newRow("closed") << "" << false;
    }
    void confirmationAnswers()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        frmConfirmation dlg("Rotate this image?");
        QCOMPARE(dlg.windowTitle(), QString("Confirm"));
        QCOMPARE(dlg.findChild<QLabel*>("lblConfirm")->text(), QString("Rotate this image?"));
        QTimer::singleShot(0, &dlg, [&] {
            if (button.isEmpty()) dlg.close();
            else dlg.findChild<QPushButton*>(button)->click();
        });
        dlg.exec();
        QCOMPARE(dlg.answeredYes(), yes);
    }

    void progressAdvancesDuringAThumbnailRun()
    {
        QTemporaryDir in, out;
        const std::vector<std::string> files = sampleSelection(in, 6);
        AnsweringHost host;
        ProgressWatch watch;
        std::vector<bool> made;
        ThumbnailCounts counts;
        QVERIFY(ThumbnailExtractLoop(host, files, thumbnailOptions(out), made, counts));
        if (watch.counts.value(0) == "0 of 6") {   // seen only when events ran before the first file
            watch.counts.removeFirst();
            watch.bars.removeFirst();
        }
        QCOMPARE(watch.counts, (QStringList{"1 of 6", "2 of 6", "3 of 6", "4 of 6", "5 of 6", "6 of 6"}));
        QCOMPARE(watch.bars, (QList<int>{0, 1, 2, 3, 4, 5}));   // the files finished
        QVERIFY(frmProcess::shared().timeText().startsWith("Elapsed 0:0"));
        QVERIFY(!frmProcess::shared().isVisible());
    }

    void stopStillEndsTheRun()
    {
        QTemporaryDir in, out;
        const std::vector<std::string> files = sampleSelection(in, 6);
        AnsweringHost host;   // "Are you sure you want to abort?" Yes
        ProgressWatch watch([](frmProcess& p) {
            if (p.countText() == "3 of 6") p.findChild<QPushButton*>("cmdStop")->click();
        });
        std::vector<bool> made;
        ThumbnailCounts counts;
        QVERIFY(!ThumbnailExtractLoop(host, files, thumbnailOptions(out), made, counts));
        QVERIFY(counts.processed < 6);
        QVERIFY(host.boxes.contains("Glimmet|Are you sure you want to abort?"));
    }

    void timeLeftIsEstimatedFromTheItemsDone()
    {
        QCOMPARE(frmProcess::secondsLeft(10000, 0, 8), qint64(-1));
        QCOMPARE(frmProcess::secondsLeft(10000, 2, 8), qint64(30));
        QCOMPARE(frmProcess::clockText(75), QString("1:15"));
        QCOMPARE(frmProcess::clockText(3725), QString("1:02:05"));
    }

    void theRunEndsWithOneListOfTheFilesLeftAlone()
    {
        QTemporaryDir in, out;
        std::vector<std::string> files = sampleSelection(in, 2);
        QFile(in.filePath("empty.jpg")).open(QIODevice::WriteOnly);
        QFile text(in.filePath("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
        text.close();
        files.push_back("empty.jpg");
        files.push_back("notes.jpg");
        AnsweringHost host;
        std::vector<bool> made;
        ThumbnailCounts counts;
        QVERIFY(ThumbnailExtractLoop(host, files, thumbnailOptions(out), made, counts));
        QVERIFY(host.boxes.isEmpty());   // no box for a file
        frmRunProblems* list = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmRunProblems" && w->isVisible()) list = qobject_cast<frmRunProblems*>(w);
        QVERIFY(list);
        const QString shown = list->findChild<QPlainTextEdit*>("txtList")->toPlainText();
        QCOMPARE(shown.count('\n'), 2);
        QVERIFY(shown.contains(in.filePath("empty.jpg") + ": "));
        QVERIFY(shown.contains(in.filePath("notes.jpg") + ": "));
        QVERIFY(list->findChild<QPlainTextEdit*>("txtList")->isReadOnly());
        list->findChild<QPushButton*>("cmdCopy")->click();
        if (QClipboard* c = QApplication::clipboard(); c->supportsSelection() || !c->text().isNull())
            QCOMPARE(c->text(), shown);
        list->close();
    }

    void aCommentAddedShowsInTheStatusBar()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath("lake.jpg");
        QVERIFY(QFile::copy(QString(GLIMMET_SAMPLES_DIR) + "/DSCN0010.jpg", photo));
        QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner);
        QMainWindow main;
        main.setObjectName("frmMain");
        GuiJobHost host(&main);
        QVERIFY(AddComment(host, photo.toStdString(), "Lake shore", false, false, CommentOptions{}).ok);
        QCOMPARE(main.statusBar()->currentMessage(), QString("Comment added to lake.jpg"));
    }
};

GLIMMET_QTEST_MAIN(tst_JobWindows)
#include "tst_JobWindows.moc"
