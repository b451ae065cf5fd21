// The Edit menu's image-data and batch items, driven as the user drives them.
#include "app/MainActions.h"
#include "app/MainBatchMenu.h"
#include "app/frmMain.h"
#include "common/JobHost.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Answers every question Yes and keeps the message boxes.
class RecordingHost : public JobHost {
public:
    // Holds the text of every message box in order, so checks can read the last summary.
    QStringList boxes;
    bool stop = false;
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return stop; }
    void setStopRequested(bool on) override { stop = on; }
    // Only Yes/No questions are answered Yes; every other kind of box returns OK.
    MsgAnswer messageBox(const std::string&, const std::string& text, MsgButtons buttons, MsgIcon) override
    {
        boxes << QString::fromStdString(text);
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    }
    MsgAnswer confirm(const std::string&) override { return MsgAnswer::Yes; }
};

// Writes a small 40x30 single-colour JPEG for the batch steps to read.
void writeJpeg(const QString& path)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QVERIFY(img.save(path, "JPG"));
}

} // namespace

class tst_BatchMenu : public QObject {
    Q_OBJECT
private slots:
    void scriptRunsOverTheChosenFiles()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath("in"), out = dir.filePath("out");
        QDir().mkpath(in);
        writeJpeg(in + "/b.jpg");
        writeJpeg(in + "/a.jpg");
        QFile script(dir.filePath("script.txt"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script is one comment line, a resample to 20x15, a line with a keyword the batch
        // does not accept, and a grey conversion, with CRLF line ends.
        script.write("# smaller and grey\r\nResample:20,15,1\r\nsharpen:1\r\nMakeGray:\r\n");
        script.close();
        Prefs().setBatchScriptFile(script.fileName().toStdString());
        // The output folder ends with "/", and the mask turns a.jpg into a_Processed.jpg, as the
        // checks below expect.
        Prefs().setBatchOutputDirectory(out.toStdString() + "/");
        Prefs().setBatchOutputFilemask("%O_Processed.jpg");

        RecordingHost host;
        QString title;
        // The file-choosing hook stores the dialog title and returns two pictures plus a text
        // file; the summary's "2 files of 2" shows the text file is not counted.
        setBatchMenuHooks(
            [&](QWidget*, const QString& t, const QString&) {
                title = t;
                return QStringList{in + "/b.jpg", in + "/a.jpg", in + "/notes.txt"};
            },
            &host);
        // The window is built after the hooks are set, so its Edit menu uses the recording host
        // and the fake chooser.
        frmMain w;
        QAction* item = w.actions().action("mnuProcessBatchScriptFile");
        QVERIFY(item && item->isEnabled());
        item->trigger();
        QCOMPARE(title, QString("Select files to apply batch transformation"));
        // The resample step ran, since a.jpg comes out at 20x15.
        QCOMPARE(QImage(out + "/a_Processed.jpg").size(), QSize(20, 15));
        QVERIFY(QFile::exists(out + "/b_Processed.jpg"));
        QVERIFY(host.boxes.last().startsWith("Batch processing finished: 2 files of 2 saved in " + out));
        // The misspelt line did nothing, and the summary says so.
        QVERIFY2(host.boxes.last().endsWith("\r\n\r\n1 script line was ignored (unknown keyword):\r\nline 3: sharpen:1"),
                 qPrintable(host.boxes.last()));

        // Save image data: the photos have no EXIF, so the closing message says so.
        host.boxes.clear();
        w.actions().action("mnuSaveImageData")->trigger();
        QCOMPARE(title, QString("Extract Image Data From Files"));
        // The closing message of an extraction that found nothing to extract.
        QCOMPARE(host.boxes.last(), QString("Could not find any EXIF or APP12 image data"));
        w.actions().action("mnuMergeImageData")->trigger();
        QCOMPARE(title, QString("Merge Image Data Into Files"));
        // Neither chosen picture has image data to merge, so both are counted as failures.
        QCOMPARE(host.boxes.last(), QString("Inserted image data into 0 files. \r\n\r\nFailed to insert data for 2 files."));
        QVERIFY(w.actions().action("mnuBatchRemoveBadPixels")->isEnabled());
        // Hooks are cleared so later tests do not call a lambda that holds references to this
        // test's locals.
        setBatchMenuHooks({}, nullptr);
    }
};

GLIMMET_QTEST_MAIN(tst_BatchMenu)
#include "tst_BatchMenu.moc"
