/*
 * Wires the Transfer tab. The folder choosers write the chosen path into both the box and the
 * stored control state. The "Transfer Now" button both starts and stops a transfer through its
 * "tag" property: "T" when idle, "S" while running. TransferHost shows progress in the status
 * label and pumps events in setStatus, so a second click can run startTransfer again and set the
 * tag back to "T", which stopRequested then reports. After a transfer that moved or merged at
 * least one file, browsing switches to the destination.
 */
#include "fileops/ui/TransferActions.h"

#include "app/GuiJobHost.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/Formats.h"
#include "fileops/Transfer.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

JobHost* testHost = nullptr;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The transfer shows its progress in lblTransferStatus, not in the status window, and is
// stopped by "Stop Transfer", which puts the button's tag back to "T".
class TransferHost : public GuiJobHost {
public:
    // The label and button are borrowed from the window and must outlive the host; startTransfer
    // checks both before building it.
    TransferHost(frmMain& w, QLabel* label, QPushButton* go) : GuiJobHost(&w), label_(label), go_(go) {}
    void setStatus(const std::string& text) override
    {
        label_->setText(qs(text));
        // Pumping events here is what lets a click on the button reach startTransfer while the job
        // runs.
        QCoreApplication::processEvents();
    }
    // The status label takes the place of the process window, so showing and hiding it do nothing.
    void showProcess() override {}
    void hideProcess() override {}
    // Seeing the idle tag "T" while the job runs means a click has asked for a stop.
    bool stopRequested() const override { return go_->property("tag").toString() == "T"; }
    // The stop state lives in the button's tag and is put back by startTransfer after the job, so
    // this setter does nothing.
    void setStopRequested(bool) override {}

private:
    QLabel* label_;
    QPushButton* go_;
};

// Card readers mount under /media or /run/media; the chooser starts there.
QString chooserStart(const QString& current)
{
    // A path that is missing or relative falls through to the mount folders.
    if (QDir(current).exists() && QDir::isAbsolutePath(current)) return current;
    const QString user = qEnvironmentVariable("USER");
    // With USER set to u, tries /run/media/u, /media/u and /media in that order, then the home
    // folder. An unset USER makes the first two /run/media/ and /media/.
    for (const QString& d : {"/run/media/" + user, QString("/media/") + user, QString("/media")})
        if (QDir(d).exists()) return d;
    return QDir::homePath();
}

void selectFolder(frmMain& w, const char* box, const char* caption)
{
    auto* text = w.findChild<QLineEdit*>(box);
    if (!text) return;
    const QString dir = QFileDialog::getExistingDirectory(&w, caption, chooserStart(text->text()));
    if (dir.isEmpty()) return;
    // Any box name other than txtSource is stored as the destination.
    text->setText(dir);
    (std::string(box) == "txtSource" ? Controls().txtSource : Controls().txtDestination) =
        dir.toStdString();
}

// The checkbox state is not used; the question is asked on every click.
void autoTransferClicked(frmMain& w, bool)
{
    const std::string title = kProgramTitle;
    const QMessageBox::StandardButton a = QMessageBox::question(
        &w, "Confirm",
        qs("Selecting this option instructs " + title + " to automatically " +
           "transfer all JPG files between the directories you have specified next time " +
           "the program is started.\r\n\r\nHowever, in order to activate or deactivate this "
           "feature, you must save " + title + "'s program settings before you exit the "
           "program.  Save settings now?"));
    // Only Yes saves, passing the browser's current folder to saveSettings.
    if (a == QMessageBox::Yes) saveSettings(w.browser().folder());
}

} // namespace

void setTransferJobHostForTesting(JobHost* host)
{
    testHost = host;
}

void startTransfer(frmMain& w)
{
    auto* go = w.findChild<QPushButton*>("cmdTransferGo");
    auto* label = w.findChild<QLabel*>("lblTransferStatus");
    if (!go || !label) return;
    if (go->property("tag").toString() != "T") {   // a click while it runs stops it
        go->setProperty("tag", "T");
        return;
    }
    const ControlState& c = Controls();
    TransferOptions o;
    // Every option is read from the stored controls and Prefs at the moment of the click.
    o.extensions = transferExtensions(transferTypeEntry(c.cmbTypesToTransfer));
    o.skipAlreadyTransferred = c.chkSkipTransferred == 1;
    o.move = c.optTransferMode == 1;
    o.overwriteWithoutPrompting = c.chkTransferOption[0] == 1;
    o.mergeTextFiles = Prefs().mergeTextFiles();
    go->setText("Stop Transfer");
    // "S" marks a transfer as running; both the click handler above and TransferHost test for "T".
    go->setProperty("tag", "S");
    std::string destination = addBackslash(c.txtDestination);
    TransferReport r;
    bool refused = false;
    if (c.chkDateAsSubDir == 1) {
        // The date folder is built from the date-format preference and the local time now.
        const std::string folder = transferDateFolder(Prefs().dateFormat(), localNow());
        // A format that gives no folder name stops the transfer with a warning, and nothing is
        // copied.
        if (folder.empty()) {
            w.showMessage("Transfer", "The date format " + qs(Prefs().dateFormat()) +
                                          " gives no folder name; nothing was transferred.",
                          QMessageBox::Warning);
            refused = true;
        }
        destination += folder + "/";
    }
    if (!refused) {
        // A test host gets no live label updates; the final status is written once at the end.
        if (testHost) {
            r = transferImages(*testHost, c.txtSource, destination, o);
            label->setText(qs(r.status));
        } else {
            TransferHost host(w, label, go);
            r = transferImages(host, c.txtSource, destination, o);
        }
    }
    // Reset after a finish, a stop or a refusal, so the next click starts a new transfer.
    go->setText("Transfer Now");
    go->setProperty("tag", "T");
    // Browsing goes on in the destination, at its first picture.
    if (r.transferred + r.merged > 0) {
        // The trailing separator is removed before the path is handed to the browser.
        w.browser().setFolder(removeTrailingBackslash(destination));
        w.ShowFirst();
    }
}

void bindTransferActions(frmMain& w)
{
    if (auto* b = w.findChild<QPushButton*>("cmdSelectSource")) {
        QObject::connect(b, &QPushButton::clicked, &w, [&w] { selectFolder(w, "txtSource", "Select Source"); });
        b->setEnabled(true);
    }
    if (auto* b = w.findChild<QPushButton*>("cmdSelectDestination")) {
        QObject::connect(b, &QPushButton::clicked, &w,
                         [&w] { selectFolder(w, "txtDestination", "Select Destination"); });
        b->setEnabled(true);
    }
    if (auto* b = w.findChild<QPushButton*>("cmdTransferGo")) {
        QObject::connect(b, &QPushButton::clicked, &w, [&w] { startTransfer(w); });
        b->setEnabled(true);
    }
    // The auto-transfer option only asks about saving settings; its value takes effect through the
    // saved settings.
    if (auto* c = w.findChild<QCheckBox*>("chkTransferOption_1"))
        QObject::connect(c, &QCheckBox::clicked, &w, [&w](bool on) { autoTransferClicked(w, on); });
    if (auto* c = w.findChild<QCheckBox*>("chkTransferOption_2"))
        QObject::connect(c, &QCheckBox::clicked, &w, [](bool on) { Prefs().setmergeTextFiles(on); });
}
