// The main window's time-stamp and transform items on a real photo.
#include "app/AppGlobals.h"
#include "app/frmMain.h"
#include "fileops/ui/FileOpsActions.h"
#include "settings/ControlState.h"
#include "support/QtTestHome.h"
#include "common/JobHost.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Says yes to the confirmation and records every message box.
class RecordingHost : public JobHost {
public:
    // confirmations keeps each question asked, and boxes keeps "title|text" for each message box.
    std::vector<std::string> confirmations, boxes;
    bool stop = false;
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return stop; }
    void setStopRequested(bool on) override { stop = on; }
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons,
                         MsgIcon) override
    {
        boxes.push_back(title + "|" + text);
        // Every message box is answered No, so a question shown after a failure would stop the
        // job.
        return MsgAnswer::No;
    }
    MsgAnswer confirm(const std::string& question) override
    {
        confirmations.push_back(question);
        return MsgAnswer::Yes;
    }
};

} // namespace

class tst_FileOpsActions : public QObject {
    Q_OBJECT
private slots:
    void itemsAreBound()
    {
        frmMain w;
        for (const char* name : {"mnuFixFileDate", "mnuFixFileDateMultiple", "mnuFixFileDateMultipleDir",
                                 "mnuRotate90", "mnuRotate180", "mnuRotate270", "mnuFlipHorizontal",
                                 "mnuFlipVertical", "mnuTranspose", "mnuTransverse", "mnuTrim",
                                 "mnuGrayscale"})
            QVERIFY2(w.actions().action(name)->isEnabled(), name);
        for (const char* name : {"cmdFixDate", "cmd90", "cmd270"})
            QVERIFY2(w.findChild<QPushButton*>(name)->isEnabled(), name);
    }

    // "+90" on the displayed photo asks for confirmation, turns the file on disk and shows it
    // again; Ctrl+T gives it its capture time.
    void rotateAndFixTheCurrentImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.jpg");
        QVERIFY(QFile::copy(QStringLiteral(GLIMMET_SAMPLES_DIR "/DSCN0010.jpg"), path));
        // QFile::copy carries over the source's permissions, so this makes the copy writable by
        // its owner whatever mode the sample has.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        frmMain w;
        // Messages from the window itself are swallowed so none can stop the test.
        w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
        w.openChosenFile(path);
        QCOMPARE(App().CurrentImageName, path);

        RecordingHost host;
        // The host is set before the click and removed at the end, so the confirmation and any box
        // go to it rather than to a dialog.
        setFileOpsJobHostForTesting(&host);
        Controls().mnuShowConfirmDialog = true;
        w.findChild<QPushButton*>("cmd90")->click();
        QCOMPARE(host.confirmations.size(), size_t(1));
        // The sample is 640 x 480, so one +90 turn on disk gives 480 x 640.
        QCOMPARE(QImageReader(path).size(), QSize(480, 640));
        QVERIFY2(host.boxes.empty(), host.boxes.empty() ? "" : host.boxes[0].c_str());

        w.actions().action("mnuFixFileDate")->trigger();
        // 22 October 2008 is the capture date; the rename test builds "22-2008.jpg" from the same
        // sample.
        QCOMPARE(QFileInfo(path).lastModified().date(), QDate(2008, 10, 22));
        setFileOpsJobHostForTesting(nullptr);
    }
};

GLIMMET_QTEST_MAIN(tst_FileOpsActions)
#include "tst_FileOpsActions.moc"
