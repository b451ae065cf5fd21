/*
 * A saturation dialog whose scroll bar holds a per cent. A label and the base class's
 * controlsChanged follow every change of the bar. Five preset buttons just move the bar, so they
 * go through the same signal path. previewOperation and cmdOK_Click both turn the per cent into a
 * factor and apply SmartSaturate, one to the preview picture and one to the image. OK leaves the
 * dialog open for another step.
 */
#include "editor/ui/frmSmartSaturate.h"

#include "image/cDIBSection.h"
#include "image/cJPG.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

struct Preset {
    const char* caption;
    int percent;
};

const Preset kPresets[5] = {
    {"Reduce 100% (Make Grey)", 0}, {"Invert Colors", -100}, {"Reduce 30%", 70}, {"Boost 30%", 130}, {"Boost 50%", 150},
};

} // namespace

frmSmartSaturate::frmSmartSaturate(QWidget* parent) : EditorDialogBase(parent, "frmSmartSaturate", "Smart Saturate")
{
    auto* v = new QVBoxLayout(this);
    Label1_ = new QLabel(this);
    Label1_->setObjectName("Label1");
    v->addWidget(Label1_);
    HScroll1_ = makeScrollBar(this, "HScroll1", -300, 300, 20, 100);
    v->addWidget(HScroll1_);
    // This is called once here because the label is otherwise only set on valueChanged.
    const auto showValue = [this](int value) { Label1_->setText(QString("Color Saturation: %1%").arg(value)); };
    showValue(HScroll1_->value());
    connect(HScroll1_, &QScrollBar::valueChanged, this, showValue);
    // The label is connected before controlsChanged, so it updates first on each change.
    connect(HScroll1_, &QScrollBar::valueChanged, this, &frmSmartSaturate::controlsChanged);

    auto* presets = new QGroupBox(this);
    auto* pl = new QVBoxLayout(presets);
    for (int i = 0; i < 5; ++i) {
        optPreset_[i] = new QRadioButton(kPresets[i].caption, presets);
        optPreset_[i]->setObjectName(QString("optPreset(%1)").arg(i));
        pl->addWidget(optPreset_[i]);
        const int percent = kPresets[i].percent;
        // A preset works by setting the bar. If the bar already has that value, no valueChanged
        // signal follows and nothing is recomputed.
        connect(optPreset_[i], &QRadioButton::clicked, this, [this, percent] { HScroll1_->setValue(percent); });
    }
    v->addWidget(presets);
    v->addWidget(makeProcessingLabel("Processing -- Please Wait"));
    const auto buttons = addButtonRow(v, this, {{"cmdOK", "OK"}, {"cmdCancel", "Close"}});
    connect(buttons[0], &QPushButton::clicked, this, &frmSmartSaturate::cmdOK_Click);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::hide);
}

PreviewOperation frmSmartSaturate::previewOperation() const
{
    // The per cent becomes a factor: 130 gives 1.3, 0 gives 0.0 and -100 gives -1.0.
    const float factor = static_cast<float>(HScroll1_->value()) / 100.0f;
    // The factor is captured by value, so the returned preview keeps the setting it was made with
    // even if the bar moves later.
    return [=](const cDIBSection& pic) { return pic.SmartSaturate(factor); };
}

void frmSmartSaturate::cmdOK_Click()
{
    const float factor = static_cast<float>(HScroll1_->value()) / 100.0f;
    runOperation([&](cJPG& jpg) { return jpg.SmartSaturate(factor); });
}
