/*
 * Builds the brightness, contrast and gamma dialog from the kFrames table and keeps each bar's
 * value in a member as the bar moves. Moving a bar updates its value label, stores the value,
 * marks that frame as the one to preview and asks the base for a preview. A frame's own OK then
 * applies only that frame's adjustment to the image object through runOperation. Contrast and
 * gamma bars count in hundredths, so a bar at 150 means a factor of 1.5.
 */
#include "editor/ui/frmBrightness.h"

#include "image/cDIBSection.h"
#include "image/cJPG.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One frame's bar: its caption, object name, range, large step and starting value; the contrast
// and gamma bars count in hundredths.
struct BarFrame {
    const char* caption;
    const char* bar;
    int min, max, largeChange, start;
    const char* minLabel;   // nullptr: the bar's own minimum and maximum
    const char* maxLabel;
};

// Gamma's bar runs from 1 to 700 hundredths, so its ends are labelled 0 and 7; contrast shows its
// raw 0 to 800.
const BarFrame kFrames[3] = {
    {"Brightness", "hsbBrightness", -255, 255, 10, 0, "-255", "+255"},
    {"Contrast", "hsbContrast", 0, 800, 10, 100, nullptr, nullptr},
    {"Gamma", "hsbGamma", 1, 700, 100, 100, "0", "7"},
};

// Gamma is shown as a factor with two decimals (250 gives "2.50"); the other bars show their raw
// value.
QString shownValue(int frame, int value)
{
    return frame == frmBrightness::GammaFrame ? QString::number(value / 100.0, 'f', 2) : QString::number(value);
}

} // namespace

frmBrightness::frmBrightness(QWidget* parent) : EditorDialogBase(parent, "frmBrightness", "Brightness / Contrast / Gamma")
{
    auto* v = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        const BarFrame& f = kFrames[i];
        auto* frame = new QGroupBox(f.caption, this);
        frame->setObjectName(QString("fra%1").arg(f.caption));
        auto* g = new QGridLayout(frame);
        bars_[i] = makeScrollBar(frame, f.bar, f.min, f.max, f.largeChange, f.start);
        auto* lo = new QLabel(f.minLabel ? QString(f.minLabel) : QString::number(f.min), frame);
        auto* hi = new QLabel(f.maxLabel ? QString(f.maxLabel) : QString::number(f.max), frame);
        values_[i] = new QLabel(shownValue(i, f.start), frame);
        values_[i]->setObjectName(QString("lbl%1Value").arg(f.caption));
        values_[i]->setAlignment(Qt::AlignCenter);
        auto* ok = new QPushButton("OK", frame);
        ok->setObjectName(QString("cmdOK(%1)").arg(i));
        // Without auto-default, a focused OK does not become the button that Enter presses.
        ok->setAutoDefault(false);
        g->addWidget(values_[i], 0, 1);
        g->addWidget(lo, 1, 0);
        g->addWidget(bars_[i], 1, 1);
        g->addWidget(hi, 1, 2);
        g->addWidget(ok, 1, 3);
        v->addWidget(frame);
        connect(ok, &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
        // Contrast and gamma are stored as factors, so 150 becomes 1.5; brightness stays an
        // integer offset.
        connect(bars_[i], &QScrollBar::valueChanged, this, [this, i](int value) {
            values_[i]->setText(shownValue(i, value));
            if (i == BrightnessFrame) brightness_ = value;
            else if (i == ContrastFrame) contrast_ = static_cast<float>(value) / 100.0f;
            else gamma_ = static_cast<float>(value) / 100.0f;
            // Only the bar moved last is previewed, so the preview shows one adjustment at a time,
            // just as each OK applies one.
            previewFrame_ = i;
            controlsChanged();
        });
    }
    auto* channel = new QHBoxLayout;
    channel->addWidget(makeChannelLabel());
    channel->addStretch(1);
    channel->addWidget(makeChannelButton());
    v->addLayout(channel);
    v->addWidget(makeProcessingLabel("Processing -- Please Wait"));
    const auto buttons = addButtonRow(v, this, {{"cmdClose", "Close"}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::hide);
}

void frmBrightness::started()
{
    // The menu item that opened the dialog says which bar the user means to move.
    const int frame = ctx_.variant == "Contrast" ? ContrastFrame : ctx_.variant == "Gamma" ? GammaFrame : BrightnessFrame;
    // An empty or unknown variant focuses the brightness bar.
    bars_[frame]->setFocus();
}

PreviewOperation frmBrightness::previewOperation() const
{
    // The values are copied now, so the returned operation keeps them even if a bar moves before
    // the preview runs it.
    const int channel = libraryChannel(), frame = previewFrame_, amount = brightness_;
    const float contrast = contrast_, gamma = gamma_;
    return [=](const cDIBSection& pic) {
        switch (frame) {
        case BrightnessFrame: return pic.BrightenAdditive(amount, channel);
        case ContrastFrame: return pic.Contrast(contrast, channel);
        default: return pic.gamma(gamma, channel);
        }
    };
}

void frmBrightness::cmdOK_Click(int frame)
{
    const int channel = libraryChannel();
    // Only the clicked frame's adjustment is applied; the other two values stay in their bars.
    const bool done = runOperation([&](cJPG& jpg) {
        switch (frame) {
        case BrightnessFrame: return jpg.BrightenAdditive(brightness_, channel);
        case ContrastFrame: return jpg.Contrast(contrast_, channel);
        default: return jpg.gamma(gamma_, channel);
        }
    });
    // On failure the dialog stays open, with the processing label still showing.
    if (done) hide();
}
