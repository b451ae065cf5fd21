#pragma once
#include "editor/ui/EditorDialogBase.h"

class QLabel;
class QScrollBar;

// "Brightness / Contrast / Gamma": three frames, each with its bar and its own "OK" that
// applies that one adjustment to the active channel. "Close" only hides the dialog, so the
// three values are there again at the next opening.
class frmBrightness : public EditorDialogBase {
    Q_OBJECT
public:
    explicit frmBrightness(QWidget* parent = nullptr);

    int Brightness() const { return brightness_; }
    float Contrast() const { return contrast_; }
    float gamma() const { return gamma_; }

    enum Frame { BrightnessFrame = 0, ContrastFrame = 1, GammaFrame = 2 };
    QScrollBar* bar(int frame) const { return bars_[frame]; }
    void cmdOK_Click(int frame);

protected:
    PreviewOperation previewOperation() const override;
    void started() override;

private:
    QScrollBar* bars_[3] = {};
    QLabel* values_[3] = {};
    int brightness_ = 0;
    int previewFrame_ = BrightnessFrame;   // the frame whose bar moved last
    float contrast_ = 1.0f;
    float gamma_ = 1.0f;
};
