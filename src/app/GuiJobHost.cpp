/*
 * Adapts the JobHost interface to Qt. Caption, status, visibility and the stop flag go to the
 * single shared frmProcess window. Questions go to QMessageBox or frmConfirmation, parented to the
 * widget given at construction. doEvents runs pending Qt events so the windows stay responsive
 * during a long job. DesktopOpener passes paths and addresses to the desktop's default handler.
 */
#include "app/GuiJobHost.h"

#include "app/frmConfirmation.h"
#include "app/frmProcess.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

void GuiJobHost::setProcessCaption(const std::string& caption)
{
    frmProcess::shared().setWindowTitle(qs(caption));
}

void GuiJobHost::setStatus(const std::string& text) { frmProcess::shared().setStatus(qs(text)); }

void GuiJobHost::showProcess() { frmProcess::shared().showCentred(); }

void GuiJobHost::hideProcess() { frmProcess::shared().hide(); }

// This lets queued window events run while a job loops on the GUI thread, which is how input on
// the status window can reach the job between its steps.
void GuiJobHost::doEvents() { QCoreApplication::processEvents(); }

bool GuiJobHost::stopRequested() const { return frmProcess::shared().stopRequested(); }

void GuiJobHost::setStopRequested(bool on) { frmProcess::shared().setStopRequested(on); }

MsgAnswer GuiJobHost::messageBox(const std::string& title, const std::string& text,
                                 MsgButtons buttons, MsgIcon icon)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    // The two switches translate the host's enums into Qt's; a value not listed keeps NoIcon or a
    // lone Ok button.
    switch (icon) {
    case MsgIcon::None: break;
    case MsgIcon::Critical: qicon = QMessageBox::Critical; break;
    case MsgIcon::Question: qicon = QMessageBox::Question; break;
    case MsgIcon::Exclamation: qicon = QMessageBox::Warning; break;
    case MsgIcon::Information: qicon = QMessageBox::Information; break;
    }
    QMessageBox::StandardButtons std = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::OK: break;
    case MsgButtons::OKCancel: std = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: std = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    // An empty title falls back to the program title.
    QMessageBox box(qicon, title.empty() ? QString(kProgramTitle) : qs(title), qs(text), std, parent_);
    // Plain text makes file names that contain markup characters show literally.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    // Any other result, Ok or closing the box included, maps to OK only for the single-button box
    // and to Cancel otherwise.
    default: return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    }
}

MsgAnswer GuiJobHost::confirm(const std::string& question)
{
    // The answer is only ever Yes or No, following frmConfirmation's boolean.
    return frmConfirmation::ask(qs(question), parent_) ? MsgAnswer::Yes : MsgAnswer::No;
}

bool DesktopOpener::openLocation(const std::string& item, std::string& error)
{
    const QString what = qs(item);
    // An existing path is made absolute and opened as a file URL; anything else goes through
    // fromUserInput, which reads text such as a bare host name as a web address.
    const QUrl url = QFileInfo::exists(what) ? QUrl::fromLocalFile(QFileInfo(what).absoluteFilePath())
                                             : QUrl::fromUserInput(what);
    if (QDesktopServices::openUrl(url)) return true;
    // error is written only on failure; on success it is left as the caller passed it.
    error = "No program is available to open it.";
    return false;
}
