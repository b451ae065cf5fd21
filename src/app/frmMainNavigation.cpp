// Browsing the current directory one image at a time, opening, dropping and handing over files.
#include "app/AppGlobals.h"
#include "app/DropTargets.h"
#include "app/ElidedLabel.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <stdexcept>

#include "common/FileFunctions.h"
#include "common/Formats.h"
#include "settings/cPrefs.h"
#include "common/FileLists.h"
#include "common/ProgramDir.h"

namespace {

// Retries after vanished files are bounded: a name that stays listed but can never be shown
// (a race with another program) must not hang the window.
constexpr int kMaxRereads = 1000;

std::string currentDir() { return QDir::currentPath().toStdString(); }

std::vector<std::string>& images() { return ProgramFileLists().DirectoryImages; }

QString entryPath(size_t i)
{
    return QString::fromStdString(images()[0] + "/" + images()[i]);
}

bool listEmpty() { return images().size() < 2 || images()[1].empty(); }

// 1-based position of `name` in the list, or n + 1 when it is not there.
size_t indexOf(const QString& name)
{
    const size_t n = images().size() - 1;
    const std::string cur = name.toStdString();
    for (size_t i = 1; i <= n; ++i)
        if (images()[0] + "/" + images()[i] == cur || images()[i] == cur)
            return i;
    return n + 1;
}

} // namespace

void frmMain::rereadDirectory()
{
    UserMessage m;
    if (!ProgramFileLists().readDirectoryImages(currentDir(), &m) && !m.empty())
        showMessage(QString::fromStdString(m.title), QString::fromStdString(m.text));
}

bool frmMain::ensureListForCurrentDir()
{
    // Linux names are case-sensitive, so the folder comparison is exact.
    if (images().empty() || images()[0] != currentDir())
        rereadDirectory();
    return !listEmpty();
}

void frmMain::setCurrentName(const QString& text) { lblCurrentName_->setText(text); }

void frmMain::ShowFirst()
{
    try {
        if (ensureListForCurrentDir()) subDisplayImage(entryPath(1));
        else setCurrentName("No files in directory");
    } catch (...) {
    }
}

void frmMain::ShowLast()
{
    try {
        if (ensureListForCurrentDir()) subDisplayImage(entryPath(images().size() - 1));
        else setCurrentName("No files in directory");
    } catch (...) {
    }
}

void frmMain::ShowNext(int step)
{
    try {
        ensureListForCurrentDir();
        for (int tries = 0; !listEmpty() && tries < kMaxRereads; ++tries) {
            const long n = static_cast<long>(images().size()) - 1;
            const long i = static_cast<long>(indexOf(browsePosition()));
            long s = step >= n ? 1 : step;
            long target = browsePosition().isEmpty() ? s : s + i;
            if (target > n) target -= n;
            const QString path = entryPath(static_cast<size_t>(target));
            if (QFileInfo(path).isFile()) {
                subDisplayImage(path);
                return;
            }
            rereadDirectory();
        }
        if (listEmpty()) setCurrentName("No files in directory");
    } catch (const std::exception& e) {
        images().assign(1, "");
        showMessage("showing next", QString::fromStdString(e.what()));
        clearEverything();
    }
}

void frmMain::ShowPrevious(int step)
{
    try {
        ensureListForCurrentDir();
        for (int tries = 0; !listEmpty() && tries < kMaxRereads; ++tries) {
            const long n = static_cast<long>(images().size()) - 1;
            const long i = static_cast<long>(indexOf(browsePosition()));
            long s = step >= n ? 1 : step;
            long target = i - s;
            if (target < 1) target += n;
            const QString path = entryPath(static_cast<size_t>(target));
            if (QFileInfo(path).isFile()) {
                subDisplayImage(path);
                return;
            }
            rereadDirectory();
        }
        if (listEmpty()) setCurrentName("No files in directory");
    } catch (const std::exception& e) {
        images().assign(1, "");
        showMessage("showing previous", QString::fromStdString(e.what()));
        clearEverything();
    }
}

void frmMain::RefreshCurrent()
{
    rereadDirectory();
    if (App().CurrentImageName.isEmpty()) setCurrentName("No image currently loaded");
    else subDisplayImage(App().CurrentImageName);
}

void frmMain::OpenImage()
{
    const QStringList files = chooseFiles_ ? chooseFiles_(this) : [this] {
        QFileDialog dlg(this, "View Image");
        dlg.setFileMode(QFileDialog::ExistingFiles);
        dlg.setNameFilters({"jpg files (*.jpg *.JPG *.jpeg *.JPEG)", "HTML files (*.htm*)",
                            "Image Data Files(*.bin)", "Text files(*.txt)", "All files(*)"});
        dlg.setDirectory(QDir::current());
        return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles() : QStringList();
    }();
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
    QDir::setCurrent(fi.absolutePath());
    subDisplayImage(fi.absoluteFilePath());
}

QString frmMain::browsePosition() const
{
    return failedPosition_.isEmpty() ? App().CurrentImageName : failedPosition_;
}

void frmMain::clearEverything()
{
    failedPosition_.clear();
    App().CurrentImageName.clear();
    images().assign(1, "");
    picDisplay_->clear();
    picDisplay_->setToolTip("");
    lblCurrentName_->clear();
    lblJPGinfo_->clear();
    lblJPGinfo2_->clear();
    imgRed_->hide();
    imgGreen_->hide();
    imgChecked_->hide();
    if (auto* sample = findChild<QLabel*>("lblRenameSample")) sample->setText("New Name: ");
    emit currentImageChanged(QString());
}

void frmMain::handleDroppedFiles(const QStringList& files, bool thenProperties)
{
    if (files.isEmpty()) return;
    if (files.size() > 1) {
        showMessage(kAppTitle, "Can only drop/display one file at a time!");
        return;
    }
    openChosenFile(files.first());
    if (thenProperties) ShowProperties();
}

void frmMain::LinkExecute(const QString& path)
{
    showNormal();
    raise();
    activateWindow();
    setWindowTitle("Receiving: " + path);
    QCoreApplication::processEvents();
    subDisplayImage(path);
    QDir::setCurrent(QFileInfo(path).absolutePath());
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
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", "ShowItems");
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage) return;
    }
    const QString dir = path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}

void frmMain::ShowHelp()
{
    const QString guide = QString::fromStdString(ExecutableDir()) + "help/index.html";
    if (!QFileInfo::exists(guide)) {
        showMessage(kAppTitle, "The user guide was not found: " + guide, QMessageBox::Warning);
        return;
    }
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
    if (auto* b = findChild<QPushButton*>("cmdImageListBrowser"))
        b->setText("Show Marked List Browser");
    imgRed_->hide();
    imgGreen_->hide();
    refreshTransferSubDirCaption();
}

void frmMain::refreshTransferSubDirCaption()
{
    if (auto* c = findChild<QCheckBox*>("chkDateAsSubDir")) {
        const std::string today = formatDateTime(localNow(), Prefs().dateFormat());
        c->setText(QString::fromStdString("Use \"/" + today + "/\" as sub-directory?"));
    }
}
