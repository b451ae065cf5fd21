/*
 * Lets the user pick JPEG files, confirm the connection settings and upload the files with a
 * progress window. uploadList turns the chosen paths into the list cFTP takes, and uploadViaFtp
 * runs the file dialog, the connect dialog, the upload and the final message in that order;
 * bindFtpUpload ties it to the menu item.
 */
#include "app/MainFtpUpload.h"

#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/ProgramDir.h"
#include "ftp/cFTP.h"
#include "ftp/ui/frmFTPConnect.h"
#include "ftp/ui/frmFTPProgress.h"
#include "settings/cPrefs.h"

#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>

namespace {

// Element 0 the folder, then the JPEG names sorted; other files are dropped.
std::vector<std::string> uploadList(const QStringList& chosen)
{
    // The folder comes from the last JPEG in the list. Example: "/a/b.jpg", "/a/n.txt", "/a/a.JPG"
    // give the folder of /a, then "a.JPG" and "b.jpg"; sorting is by bytes, so upper case sorts
    // before lower case.
    std::vector<std::string> names;
    std::string folder;
    for (const QString& q : chosen) {
        const std::string path = q.toStdString();
        if (!isJpegName(path)) continue;
        folder = directoryPart(path);
        names.push_back(fileNamePart(path));
    }
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), folder);
    return names;
}

void uploadViaFtp(frmMain* w)
{
    cPrefs& prefs = Prefs();
    const QStringList chosen = QFileDialog::getOpenFileNames(
        w, QString::fromStdString("Select Files to upload to " + prefs.serverName()), QString(),
        "JPEG Images (*.jpg *.jpeg *.JPG *.JPEG);;All Files (*)");
    if (chosen.isEmpty()) return;
    const std::vector<std::string> list = uploadList(chosen);
    // With fewer than two elements only the folder is present, since no JPEG was chosen.
    if (list.size() < 2) return;

    frmFTPConnect connectDialog(prefs, w);
    connectDialog.exec();
    if (connectDialog.cancelPressed()) return;

    cFTP ftp;
    ftp.useSettingsFromPreferences(prefs);
    // Set after useSettingsFromPreferences, so the dialog's choice replaces the preferences value.
    ftp.requireTls = connectDialog.requireTls();
    ftp.setFileList(list);
    frmFTPProgress progress(w);
    auto transport = makeCurlFtpTransport();
    // An empty path is passed when FTP logging is off.
    const std::string log = prefs.logftp() ? ftpLogPath(prefs.logftpFilename(), ProgramDir()) : std::string();
    const FtpUploadResult r =
        runFtpUpload(ftp, *transport, progress, [&](const FtpProgress& p) { progress.showProgress(p); }, log);
    // A stop message is shown instead of the summary.
    if (!r.stopMessage.empty()) {
        progress.messageBox(r.stopMessage.title, r.stopMessage.text, MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    progress.messageBox("FTP Upload", r.summary(), MsgButtons::OK,
                        r.failed() ? MsgIcon::Exclamation : MsgIcon::Information);
}

} // namespace

void bindFtpUpload(frmMain* w)
{
    w->actions().bind("mnuUploadFTP", w, [w] { uploadViaFtp(w); });
}
