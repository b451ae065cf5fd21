/*
 * Asks a yes/no question in a modal dialog and reports the answer. `ask` builds the dialog on the
 * stack, centres it on the primary screen, runs it and reads `answeredYes`, which each button sets
 * before closing the dialog.
 */
#include "app/frmConfirmation.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The window flags ask for a title bar without its usual buttons, so Yes and No are the intended
// way out; Esc still rejects.
frmConfirmation::frmConfirmation(const QString& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmConfirmation");
    setWindowTitle("Confirm");
    setModal(true);
    auto* col = new QVBoxLayout(this);
    auto* lbl = new QLabel(question, this);
    lbl->setObjectName("lblConfirm");
    lbl->setWordWrap(true);
    lbl->setTextFormat(Qt::PlainText);
    lbl->setMinimumWidth(320);
    col->addWidget(lbl);
    auto* row = new QHBoxLayout;
    auto* yes = new QPushButton("&Yes", this);
    yes->setObjectName("cmdYes");
    auto* no = new QPushButton("&No", this);
    no->setObjectName("cmdNo");
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(no);
    row->addStretch();
    col->addLayout(row);
    connect(yes, &QPushButton::clicked, this, [this] { yes_ = true; accept(); });
    connect(no, &QPushButton::clicked, this, [this] { yes_ = false; reject(); });
    // No is the default button, so pressing Enter alone answers no.
    no->setDefault(true);
}

bool frmConfirmation::ask(const QString& question, QWidget* parent)
{
    frmConfirmation dlg(question, parent);
    // Sized first so that `rect()` gives the final size that the centring below uses.
    dlg.adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        dlg.move(s->availableGeometry().center() - dlg.rect().center());
    dlg.exec();
    return dlg.answeredYes();
}
