/*
 * A modal dialog with a scroll bar from 0 to 100 for the JPEG save quality. It starts at the
 * stored preference, and a label follows the bar as it moves. OK writes the value back to the
 * preference; Cancel closes without storing.
 */
#include "editor/ui/frmJPEGQuality.h"

#include "editor/ui/EditorDialogBase.h"
#include "settings/cPrefs.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

frmJPEGQuality::frmJPEGQuality(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmJPEGQuality");
    setWindowTitle("JPEG Quality");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* label1 = new QLabel("JPEG Save Quality (1=Low, 100=High):", this);
    label1->setObjectName("Label1");
    // The dialog is kept 60 pixels wider than the prompt so that the prompt is not cut off.
    setMinimumWidth(label1->sizeHint().width() + 60);
    v->addWidget(label1);
    hsbQuality_ = makeScrollBar(this, "hsbQuality", 0, 100, 10, 0);
    v->addWidget(hsbQuality_);
    Label2_ = new QLabel(this);
    Label2_->setObjectName("Label2");
    v->addWidget(Label2_);
    connect(hsbQuality_, &QScrollBar::valueChanged, this,
            [this](int q) { Label2_->setText(QString("Current Value: %1").arg(q)); });
    hsbQuality_->setValue(Prefs().JPEGQuality());
    // If the stored quality equals the bar's starting value, setValue emits no valueChanged
    // signal, so the label is filled here directly.
    Label2_->setText(QString("Current Value: %1").arg(hsbQuality_->value()));

    const auto buttons = addButtonRow(v, this, {{"cmdOK", "OK"}, {"cmdCancel", "Cancel"}});
    auto* ok = buttons[0];
    auto* cancel = buttons[1];
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmJPEGQuality::cmdOK_Click);
    // Cancel rejects without touching the preferences, so the stored quality stays as it was.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmJPEGQuality::cmdOK_Click()
{
    Prefs().setJPEGQuality(hsbQuality_->value());
    accept();
}
