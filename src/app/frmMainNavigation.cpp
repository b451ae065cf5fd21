// Browsing a folder one image at a time, opening, dropping and handing over files.
#include "app/AppGlobals.h"
#include "app/DropTargets.h"
#include "app/ElidedLabel.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFileInfo>
#include <QImageReader>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <stdexcept>

#include "common/FileFunctions.h"
#include "common/Formats.h"
#include "fileops/Transfer.h"
#include "settings/cPrefs.h"
#include "common/ProgramDir.h"

// Writes a status text into the name label when no file is shown, such as "No files in directory"
// or "No image currently loaded".
void frmMain::setCurrentName(const QString& text) { lblCurrentName_->setText(text); }

// The browsed folder's list is read again once after it changed on disk, however many files
// came or went, instead of on every step that finds a neighbour gone.
void frmMain::watchBrowsedFolder()
{
    // The watcher is made on the first navigation and then kept. Its handler marks the list
    // changed only when the reported folder is still the browsed one, so a change reported for a
    // folder already left is ignored.
    if (!folderWatcher_) {
        folderWatcher_ = new QFileSystemWatcher(this);
        connect(folderWatcher_, &QFileSystemWatcher::directoryChanged, this,
                [this](const QString& dir) {
                    if (dir.toStdString() == browser_.folder()) browser_.markChanged();
                });
    }
    const QString folder = QString::fromStdString(browser_.folder());
    const QStringList watched = folderWatcher_->directories();
    // Already watching just this folder: returning here without markChanged keeps each step inside
    // one folder from rereading its list.
    if (watched.size() == 1 && watched.front() == folder) return;
    // At most one folder is watched, so the folder left behind is dropped before the new one is
    // added.
    if (!watched.isEmpty()) folderWatcher_->removePaths(watched);
    // An empty or vanished folder leaves nothing watched, and the next call tries again.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    folderWatcher_->addPath(folder);
    // Whatever changed before the watch began is not known.
    browser_.markChanged();
}

// Every navigation button: the browser finds the file (dropping targets that vanished
// meanwhile); the position follows once the display shows it.
void frmMain::navigate(FolderBrowser::Move move, int step, const char* errorTitle)
{
    try {
        watchBrowsedFolder();
        UserMessage m;
        // targetFile can report a message and still return a file, so the message is shown first
        // and the file is displayed after it.
        const std::optional<std::string> path = browser_.targetFile(move, step, &m);
        if (!m.empty()) showMessage(QString::fromStdString(m.title), QString::fromStdString(m.text));
        // Only the display is asked here; the position moves in the pictureShown and pictureFailed
        // handlers. With no file, an empty list gets a status text and a non-empty list leaves the
        // screen as it was.
        if (path) subDisplayImage(QString::fromStdString(*path));
        else if (browser_.empty()) setCurrentName("No files in directory");
    } catch (const std::exception& e) {
        // A null title marks First and Last: their errors are swallowed, and the list and display
        // stay as they were.
        if (!errorTitle) return;   // First and Last ignore errors
        // For Next and Previous, the list is dropped so the next step reads it afresh, and the
        // display is cleared after the message.
        browser_.forgetList();
        showMessage(errorTitle, QString::fromStdString(e.what()));
        clearEverything();
    }
}

// Both ends pass a step of 1 and no error title, so failures there stay silent.
void frmMain::ShowFirst() { navigate(FolderBrowser::Move::First, 1, nullptr); }
void frmMain::ShowLast() { navigate(FolderBrowser::Move::Last, 1, nullptr); }
void frmMain::ShowNext(int step) { navigate(FolderBrowser::Move::Next, step, "showing next"); }
void frmMain::ShowPrevious(int step)
{
    navigate(FolderBrowser::Move::Previous, step, "showing previous");
}

// A failed reread is reported only when it left a message, and the current file is shown again
// either way.
void frmMain::RefreshCurrent()
{
    UserMessage m;
    if (!browser_.reread(&m) && !m.empty())
        showMessage(QString::fromStdString(m.title), QString::fromStdString(m.text));
    if (App().CurrentImageName.isEmpty()) setCurrentName("No image currently loaded");
    else subDisplayImage(App().CurrentImageName);
}

void frmMain::OpenImage()
{
    // A chooseFiles_ hook, when set, replaces the dialog. Otherwise the dialog opens in the
    // browsed folder, and a cancel yields an empty list.
    const QStringList files = chooseFiles_ ? chooseFiles_(this) : [this] {
        QFileDialog dlg(this, "View Image");
        dlg.setFileMode(QFileDialog::ExistingFiles);
        dlg.setNameFilters({"jpg files (*.jpg *.JPG *.jpeg *.JPEG)", "HTML files (*.htm*)",
                            "Image Data Files(*.bin)", "Text files(*.txt)", "All files(*)"});
        dlg.setDirectory(QString::fromStdString(browser_.folder()));
        return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles() : QStringList();
    }();
    // An empty choice, including a cancelled dialog, clears the display, the current name and the
    // browsed list.
    if (files.isEmpty()) {
        clearEverything();
        return;
    }
    if (files.size() > 1) return;   // several files chosen: "Open..." shows one or nothing
    openChosenFile(files.first());
}

void frmMain::openChosenFile(const QString& path)
{
    // Browsing continues in the folder of the chosen file.
    const QFileInfo fi(path);
    // The folder is set before the display is asked, so the pictureShown handler's moveTo places
    // the position in the new folder's list.
    browser_.setFolder(fi.absolutePath().toStdString());
    subDisplayImage(fi.absoluteFilePath());
}

// Resets all per-file state: the global current name, the browser's position and list, the picture
// and its tooltip, both info columns, the three indicators and the rename sample.
void frmMain::clearEverything()
{
    App().CurrentImageName.clear();
    browser_.clearCurrent();
    browser_.forgetList();
    picDisplay_->clear();
    picDisplay_->setToolTip("");
    lblCurrentName_->clear();
    lblJPGinfo_->clear();
    lblJPGinfo2_->clear();
    imgRed_->hide();
    imgGreen_->hide();
    imgChecked_->hide();
    if (auto* sample = findChild<QLabel*>("lblRenameSample")) sample->setText("New Name: ");
    // An empty name tells listeners of currentImageChanged that no file is shown.
    emit currentImageChanged(QString());
}

void frmMain::handleDroppedFiles(const QStringList& files, bool thenProperties)
{
    // Empty drops are ignored, several files are refused with a message, and a folder is opened as
    // a folder; only a single file reaches openChosenFile.
    if (files.isEmpty()) return;
    if (files.size() > 1) {
        showMessage(kAppTitle, "Can only drop/display one file at a time!");
        return;
    }
    if (QFileInfo(files.first()).isDir()) {
        openFolder(files.first());
        return;
    }
    openChosenFile(files.first());
    if (thenProperties) ShowProperties();
}

void frmMain::LinkExecute(const QString& path)
{
    // processEvents lets the raised window and the "Receiving:" title repaint before the file is
    // loaded.
    showNormal();
    raise();
    activateWindow();
    setWindowTitle("Receiving: " + path);
    QCoreApplication::processEvents();
    const QFileInfo fi(path);
    if (fi.isDir()) {
        openFolder(path);
        return;
    }
    if (!fi.exists()) {
        // The caption is refreshed before the warning, so the "Receiving:" title does not stay.
        subRefreshCaption();
        showMessage(kAppTitle, path + "\nFile not found", QMessageBox::Warning);
        return;
    }
    // Unlike openChosenFile, the path goes to the display as received; only the folder is made
    // absolute.
    browser_.setFolder(fi.absolutePath().toStdString());
    subDisplayImage(path);
}

void frmMain::ViewImage()
{
    if (App().CurrentImageName.isEmpty()) return;
    UserMessage m;
    if (!OpenFileOrLocation(App().CurrentImageName.toStdString(), &m))
        showMessage(QString::fromStdString(m.title), QString::fromStdString(m.text));
}

void frmMain::OpenInFileManager()
{
    const QString path = App().CurrentImageName;
    if (!path.isEmpty()) {
        // Asks the desktop's FileManager1 service over the session bus to show the file, waiting
        // at most 3000 ms for the reply.
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", "ShowItems");
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        // Only a normal reply ends here. An error reply, a timeout or no current file falls
        // through to opening a folder: the file's folder, or the browsed one.
        if (reply.type() == QDBusMessage::ReplyMessage) return;
    }
    const QString dir = path.isEmpty() ? QString::fromStdString(browser_.folder())
                                       : QFileInfo(path).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}

void frmMain::ShowHelp()
{
    const QString guide = QString::fromStdString(DataDir()) + "help/index.html";
    if (!QFileInfo::exists(guide)) {
        showMessage(kAppTitle, "The user guide was not found: " + guide, QMessageBox::Warning);
        return;
    }
    // If nothing opens the guide, the message gives its path so it can be opened by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        showMessage(kAppTitle,
                    "No web browser could be started to show the user guide. Open it with any "
                    "browser; it is here:\n" + guide,
                    QMessageBox::Information);
}

void frmMain::ShowAbout()
{
    frmAbout about(this);
    about.exec();
}

void frmMain::setStartupLabels()
{
    const QString title = kAppTitle;
    if (auto* l = findChild<QLabel*>("lblCommentWarning"))
        l->setText(title + " can read and insert comments " +
                   "in individual or multiple JPG files.  NB: Because this feature modifies " +
                   "the original image it is recommended that you make a backup, " +
                   "in case an error occurs.");
    if (auto* l = findChild<QLabel*>("lblTransferStatus"))
        l->setText(title + " can transfer files between a source " +
                   "and destination.  You can use this feature to transfer files between a "
                   "removeable memory " +
                   "card reader and your hard-drive.");
    if (auto* b = findChild<QPushButton*>("cmdTransferGo")) b->setProperty("tag", "T");
    // The caption set when the tab is built is replaced here at startup.
    if (auto* b = findChild<QPushButton*>("cmdImageListBrowser"))
        b->setText("Show Marked List Browser");
    imgRed_->hide();
    imgGreen_->hide();
    // The transfer check box gets today's dated caption from the start.
    refreshTransferSubDirCaption();
}

void frmMain::refreshTransferSubDirCaption()
{
    if (auto* c = findChild<QCheckBox*>("chkDateAsSubDir")) {
        // The caption names the dated folder a transfer started now would use, built from the
        // preferred date format and the local time.
        const std::string today = transferDateFolder(Prefs().dateFormat(), localNow());
        c->setText(QString::fromStdString("Use \"/" + today + "/\" as sub-directory?"));
    }
}
