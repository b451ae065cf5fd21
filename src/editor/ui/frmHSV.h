#pragma once
#include "editor/ui/EditorDialogBase.h"

class QScrollBar;

// "Hue/Saturation/Value": shifts hue by degrees and saturation and value by per cent
// (cJPG::changeHSV). "Close" hides the dialog, keeping the bars for the next opening.
class frmHSV : public EditorDialogBase {
    Q_OBJECT
public:
    explicit frmHSV(QWidget* parent = nullptr);
    QScrollBar* hue() const { return hsbHue_; }
    QScrollBar* saturation() const { return hsbSat_; }
    QScrollBar* value() const { return hsbVal_; }
    void cmdOK_Click();

protected:
    PreviewOperation previewOperation() const override;

private:
    QScrollBar* hsbHue_ = nullptr;
    QScrollBar* hsbSat_ = nullptr;
    QScrollBar* hsbVal_ = nullptr;
};
