// The Rename and Transfer tabs of the main window on real photos.
#include "app/AppGlobals.h"
#include "app/frmMain.h"
#include "common/JobHost.h"
#include "fileops/ui/RenameActions.h"
#include "fileops/ui/TransferActions.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Says yes to every question and records every message box.
class YesHost : public JobHost {
public:
    // Holds "title|text" for each message box shown.
    std::vector<std::string> boxes;
    bool stop = false;
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return stop; }
    void setStopRequested(bool on) override { stop = on; }
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons b,
                         MsgIcon) override
    {
        boxes.push_back(title + "|" + text);
        // Boxes with only an OK button get OK; every other box gets Yes.
        return b == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Yes;
    }
    MsgAnswer confirm(const std::string&) override { return MsgAnswer::Yes; }
};

// qFatal stops the whole run with the control's name when it does not exist, instead of
// dereferencing a null pointer.
template <class T>
T* child(frmMain& w, const char* name)
{
    T* c = w.findChild<T*>(name);
    if (!c) qFatal("no control %s", name);
    return c;
}

// With GLIMMET_SCREENSHOTS set, the window as it is now goes into that folder (the pictures
// under docs/ are made this way, under xvfb-run).
void snapshot(frmMain& w, int tab, const char* name)
{
    // Without the variable this returns at once, so ordinary runs never show the window.
    const QString dir = qEnvironmentVariable("GLIMMET_SCREENSHOTS");
    if (dir.isEmpty()) return;
    w.selectTab(tab);
    w.resize(1024, 720);
    w.show();
    // Gives the window time to lay out and paint before grab() copies it.
    QTest::qWait(300);
    w.grab().save(dir + "/" + name);
}

} // namespace

class tst_RenameTransferActions : public QObject {
    Q_OBJECT
private slots:
    // The mask built from the check boxes, its preview, "Current File" and the undo, with the
    // picture on screen following its file.
    void maskPreviewRenameAndUndo()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath("photo.jpg");
        QVERIFY(QFile::copy(QStringLiteral(GLIMMET_SAMPLES_DIR "/DSCN0010.jpg"), photo));
        frmMain w;
        QStringList messages;
        w.setMessageSink([&](const QString& t, const QString& m, QMessageBox::Icon) { messages << t + "|" + m; });
        w.openChosenFile(photo);
        YesHost host;
        setRenameJobHostForTesting(&host);

        // The counter box starts checked, so this click turns it off, which disables the
        // start-number field.
        child<QCheckBox>(w, "chkRenameCounter")->click();   // off
        QVERIFY(!child<QLineEdit>(w, "txtCounterStartNumber")->isEnabled());
        child<QCheckBox>(w, "chkRenameYear")->click();
        child<QCheckBox>(w, "chkRenameDate")->click();
        child<QRadioButton>(w, "optYearFormat_0")->click();
        // With only year and date on, the mask is "%D-%Y.jpg", and for this photo's date the
        // preview reads 22-2008.jpg.
        child<QPushButton>(w, "cmdCreateMask")->click();
        QCOMPARE(child<QLineEdit>(w, "txtFileMask")->text(), QString("%D-%Y.jpg"));
        QCOMPARE(child<QLabel>(w, "lblRenameSample")->text(), QString("New Name: 22-2008.jpg"));
        snapshot(w, 3, "rename-tab.png");

        child<QPushButton>(w, "cmdRenameCurrent")->click();
        const QString renamed = dir.filePath("22-2008.jpg");
        QVERIFY(QFile::exists(renamed));
        QCOMPARE(App().CurrentImageName, renamed);
        // The first box is the rename question, which YesHost answered Yes.
        QCOMPARE(QString::fromStdString(host.boxes.at(0)),
                 "Rename?|Rename " + photo + " to 22-2008.jpg");

        // Undo restores the old name, and the current image follows it back.
        w.actions().action("mnuUndoRename")->trigger();
        QVERIFY(QFile::exists(photo));
        QCOMPARE(App().CurrentImageName, photo);
        QCOMPARE(messages.last(), QString("Undo Last Rename|1 of 1 names restored."));
        setRenameJobHostForTesting(nullptr);
    }

    // "Transfer Now" copies the card's pictures and browsing goes on in the destination.
    void transferNowBrowsesTheDestination()
    {
        QTemporaryDir root;
        QDir(root.path()).mkdir("card");
        QVERIFY(QFile::copy(QStringLiteral(GLIMMET_SAMPLES_DIR "/DSCN0021.jpg"), root.filePath("card/DSC1.JPG")));
        QVERIFY(QFile::copy(QStringLiteral(GLIMMET_SAMPLES_DIR "/DSCN0025.jpg"), root.filePath("card/DSC2.JPG")));
        // A JPEG saved under a .TIF name. The status must read "2 of 2", so this file is not among
        // those counted.
        QVERIFY(QFile::copy(QStringLiteral(GLIMMET_SAMPLES_DIR "/DSCN0012.jpg"), root.filePath("card/DSC3.TIF")));
        frmMain w;
        w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
        w.setStartupLabels();
        YesHost host;
        setTransferJobHostForTesting(&host);
        child<QLineEdit>(w, "txtSource")->setText(root.filePath("card"));
        child<QLineEdit>(w, "txtDestination")->setText(root.filePath("pictures"));
        // With the date subfolder off, the copies land directly in pictures/.
        child<QCheckBox>(w, "chkDateAsSubDir")->setChecked(false);
        auto* go = child<QPushButton>(w, "cmdTransferGo");
        go->click();
        QVERIFY(QFile::exists(root.filePath("pictures/DSC1.JPG")));
        QVERIFY2(child<QLabel>(w, "lblTransferStatus")->text().startsWith("Transferred: 2 of 2\r\n"),
                 qPrintable(child<QLabel>(w, "lblTransferStatus")->text()));
        // After the run the button shows "Transfer Now" again and its tag is "T".
        QCOMPARE(go->text(), QString("Transfer Now"));
        QCOMPARE(go->property("tag").toString(), QString("T"));
        // Browsing moves to the first copied picture in the destination.
        QCOMPARE(App().CurrentImageName, root.filePath("pictures/DSC1.JPG"));
        snapshot(w, 4, "transfer-tab.png");
        setTransferJobHostForTesting(nullptr);
    }
};

GLIMMET_QTEST_MAIN(tst_RenameTransferActions)
#include "tst_RenameTransferActions.moc"
