/*
 * Builds the colour-level dialog with a bar each for blue, green and red, from -255 to 255 and
 * starting at 0. It hands their values to ColorAdjust, as a preview while a bar moves or on the
 * image object on OK.
 */
#include "editor/ui/frmColorAdjust.h"

#include "image/cDIBSection.h"
#include "image/cJPG.h"

#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

frmColorAdjust::frmColorAdjust(QWidget* parent) : EditorDialogBase(parent, "frmColorAdjust", "Color Level Adjustment")
{
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Color Levels", this);
    auto* g = new QGridLayout(frame);
    const char* const names[] = {"hsbColor(0)", "hsbColor(1)", "hsbColor(2)"};
    const char* const captions[] = {"Blue:", "Green:", "Red:"};
    for (int i = 0; i < 3; ++i) hsbColor_[i] = addLabelledBar(g, i, names[i], captions[i], -255, 255, 25, 0);
    v->addWidget(frame);
    v->addWidget(makeProcessingLabel("Processing -- Please Wait"));
    const auto buttons = addButtonRow(v, this, {{"cmdOK", "OK"}, {"cmdCancel", "Close"}});
    connect(buttons[0], &QPushButton::clicked, this, &frmColorAdjust::cmdOK_Click);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::hide);
    for (QScrollBar* bar : hsbColor_) connect(bar, &QScrollBar::valueChanged, this, &frmColorAdjust::controlsChanged);
}

PreviewOperation frmColorAdjust::previewOperation() const
{
    // Read now and copied into the operation, so a later bar move needs a new preview.
    const int b = hsbColor_[0]->value(), g = hsbColor_[1]->value(), r = hsbColor_[2]->value();
    return [=](const cDIBSection& pic) { return pic.ColorAdjust(b, g, r); };
}

void frmColorAdjust::cmdOK_Click()
{
    const int b = hsbColor_[0]->value(), g = hsbColor_[1]->value(), r = hsbColor_[2]->value();
    // Hidden only on success; on failure the processing label stays visible and the bars keep
    // their values.
    if (runOperation([&](cJPG& jpg) { return jpg.ColorAdjust(b, g, r); })) hide();
}
