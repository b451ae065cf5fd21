#pragma once
#include "editor/ui/EditorDialogBase.h"

class QScrollBar;

// "Color Level Adjustment": adds a shift to each of blue, green and red
// (cJPG::ColorAdjust). "Close" hides the dialog, keeping the bars for the next opening.
class frmColorAdjust : public EditorDialogBase {
    Q_OBJECT
public:
    explicit frmColorAdjust(QWidget* parent = nullptr);
    QScrollBar* color(int index) const { return hsbColor_[index]; }   // 0 blue, 1 green, 2 red
    void cmdOK_Click();

protected:
    PreviewOperation previewOperation() const override;

private:
    QScrollBar* hsbColor_[3] = {};
};
