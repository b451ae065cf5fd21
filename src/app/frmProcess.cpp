/*
 * Keeps one non-modal status window that long jobs share. shared() creates it on first use,
 * parented to the top-level widget named "frmMain" if there is one, and unloadShared() destroys it
 * so that the next shared() builds a fresh one. A job sets the text, calls showCentred and then
 * polls stopRequested(). The Stop button sets that flag to true, and only setStopRequested changes
 * it otherwise.
 */
#include "app/frmProcess.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A QPointer turns null when the window is deleted, whether by unloadShared or together with its
// parent, so shared() then makes a new one.
QPointer<frmProcess> g_shared;
}

frmProcess::frmProcess(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmProcess");
    setWindowTitle("Status");
    setModal(false);
    auto* col = new QVBoxLayout(this);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setAlignment(Qt::AlignCenter);
    lblStatus_->setWordWrap(true);
    // Plain text, so a status that contains file names is never read as rich-text markup.
    lblStatus_->setTextFormat(Qt::PlainText);
    lblStatus_->setMinimumSize(360, 70);
    col->addWidget(lblStatus_);
    cmdStop_ = new QPushButton("Stop", this);
    cmdStop_->setObjectName("cmdStop");
    col->addWidget(cmdStop_, 0, Qt::AlignHCenter);
    connect(cmdStop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
}

frmProcess& frmProcess::shared()
{
    if (!g_shared) {
        QWidget* main = nullptr;
        // If several widgets match, the last one wins; with none, the window has no parent and
        // showCentred leaves its position alone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMain")) main = w;
        g_shared = new frmProcess(main);
    }
    return *g_shared;
}

void frmProcess::unloadShared()
{
    if (g_shared) delete g_shared.data();
}

void frmProcess::setStatus(const QString& text) { lblStatus_->setText(text); }

QString frmProcess::status() const { return lblStatus_->text(); }

void frmProcess::showCentred()
{
    if (QWidget* p = parentWidget()) {
        adjustSize();
        move(p->geometry().center() - rect().center());
    }
    show();
    raise();
    // This lets the window paint now, before the caller's long job blocks the event loop; it can
    // also deliver a pending Stop click.
    QCoreApplication::processEvents();
}
