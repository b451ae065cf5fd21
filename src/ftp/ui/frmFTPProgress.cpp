/*
 * A status window that is also the upload's JobHost: the job reports through showProgress and
 * setStatus, polls stopRequested, and asks its questions through messageBox and confirm. The Stop
 * button only sets a flag. The job sees that flag because doEvents lets Qt deliver the click while
 * the job keeps this thread busy.
 */
#include "ftp/ui/frmFTPProgress.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Whole percent for a bar, rounded down; a zero total gives 0 instead of dividing by zero.
// Example: 512 of 2048 bytes gives 25.
int percent(uint64_t done, uint64_t total)
{
    return total == 0 ? 0 : static_cast<int>(done * 100 / total);
}

} // namespace

frmFTPProgress::frmFTPProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmFTPProgress");
    setWindowTitle("FTP Upload");
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    lblStatus_ = new QLabel;
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setTextFormat(Qt::PlainText);
    layout->addWidget(lblStatus_);
    barFile_ = new QProgressBar;
    barFile_->setObjectName("barFile");
    layout->addWidget(barFile_);
    barAll_ = new QProgressBar;
    barAll_->setObjectName("barAll");
    layout->addWidget(barAll_);
    auto* stop = new QPushButton("Stop");
    stop->setObjectName("cmdStop");
    layout->addWidget(stop, 0, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, this, [this] { stop_ = true; });
}

void frmFTPProgress::showProgress(const FtpProgress& p)
{
    barFile_->setValue(percent(p.fileDone, p.fileTotal));
    // Qt replaces %p with the bar's percentage, so the file bar reads as the file name followed
    // by, say, 25%.
    barFile_->setFormat(QString::fromStdString(p.fileName) + "  %p%");
    barAll_->setValue(percent(p.allDone, p.allTotal));
    barAll_->setFormat(QString("%1 of %2 files  %p%").arg(p.fileIndex).arg(p.fileCount));
}

void frmFTPProgress::setProcessCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void frmFTPProgress::setStatus(const std::string& text)
{
    lblStatus_->setText(QString::fromStdString(text));
}

void frmFTPProgress::showProcess()
{
    show();
}

void frmFTPProgress::hideProcess()
{
    hide();
}

void frmFTPProgress::doEvents()
{
    QApplication::processEvents();
}

MsgAnswer frmFTPProgress::messageBox(const std::string& title, const std::string& text, MsgButtons buttons,
                                     MsgIcon icon)
{
    // Parented to this dialog's parent, with the text shown as plain text, so any markup in a
    // message is printed as it stands.
    QMessageBox box(parentWidget());
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(icon == MsgIcon::Critical      ? QMessageBox::Critical
                : icon == MsgIcon::Question    ? QMessageBox::Question
                : icon == MsgIcon::Exclamation ? QMessageBox::Warning
                : icon == MsgIcon::Information ? QMessageBox::Information
                                               : QMessageBox::NoIcon);
    // Both question kinds get only Yes and No buttons, and any close other than Yes becomes No.
    // Every other button set shows the box and returns OK.
    if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.exec();
    return MsgAnswer::OK;
}

MsgAnswer frmFTPProgress::confirm(const std::string& question)
{
    return messageBox("Confirm", question, MsgButtons::YesNo, MsgIcon::Question);
}
