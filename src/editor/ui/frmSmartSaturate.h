#pragma once
#include "editor/ui/EditorDialogBase.h"

class QLabel;
class QRadioButton;
class QScrollBar;

// "Smart Saturate": scales the colour saturation by a per cent (cJPG::SmartSaturate); 0 makes
// the picture grey, negative values invert the colours. "OK" keeps the dialog open for
// another step; "Close" and Escape hide it.
class frmSmartSaturate : public EditorDialogBase {
    Q_OBJECT
public:
    explicit frmSmartSaturate(QWidget* parent = nullptr);
    QScrollBar* saturation() const { return HScroll1_; }
    QRadioButton* preset(int index) const { return optPreset_[index]; }
    void cmdOK_Click();

protected:
    PreviewOperation previewOperation() const override;

private:
    QScrollBar* HScroll1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QRadioButton* optPreset_[5] = {};
};
