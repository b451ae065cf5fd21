/*
 * Builds the Hue/Saturation/Value dialog: three scroll bars, with hue running from -180 to 180 and
 * saturation and value from -100 to 100. Any bar movement raises controlsChanged, which leads to a
 * new preview. previewOperation snapshots the three values into a closure that runs changeHSV on a
 * copy of the picture. OK applies the same values to the image through runOperation.
 */
#include "editor/ui/frmHSV.h"

#include "image/cDIBSection.h"
#include "image/cJPG.h"

#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

frmHSV::frmHSV(QWidget* parent) : EditorDialogBase(parent, "frmHSV", "Hue/Saturation/Value")
{
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Hue/Saturation/Value", this);
    auto* g = new QGridLayout(frame);
    hsbHue_ = addLabelledBar(g, 0, "hsbHue", "Hue:", -180, 180, 20, 0);
    hsbSat_ = addLabelledBar(g, 1, "hsbSat", "Saturation:", -100, 100, 10, 0);
    hsbVal_ = addLabelledBar(g, 2, "hsbVal", "Value:", -100, 100, 10, 0);
    v->addWidget(frame);
    v->addWidget(makeProcessingLabel("Processing -- Please Wait"));
    const auto buttons = addButtonRow(v, this, {{"cmdOK", "OK"}, {"cmdCancel", "Close"}});
    connect(buttons[0], &QPushButton::clicked, this, &frmHSV::cmdOK_Click);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::hide);
    for (QScrollBar* bar : {hsbHue_, hsbSat_, hsbVal_})
        connect(bar, &QScrollBar::valueChanged, this, &frmHSV::controlsChanged);
}

PreviewOperation frmHSV::previewOperation() const
{
    const int h = hsbHue_->value(), s = hsbSat_->value(), val = hsbVal_->value();
    return [=](const cDIBSection& pic) { return pic.changeHSV(h, s, val); };
}

void frmHSV::cmdOK_Click()
{
    const int h = hsbHue_->value(), s = hsbSat_->value(), val = hsbVal_->value();
    // The dialog hides only when runOperation reports success; otherwise it stays open with the
    // bars as set.
    if (runOperation([&](cJPG& jpg) { return jpg.changeHSV(h, s, val); })) hide();
}
