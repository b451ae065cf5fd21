#pragma once
#include "editor/FilterKernel.h"
#include "editor/ui/EditorDialogBase.h"

#include <span>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Filter": a 3 x 3 convolution kernel typed into a grid or taken from a preset, with a
// divisor and a shift, for the active colour channel. Opens on the identity kernel; "Apply"
// filters and stays open, "OK" filters and closes. Boxes that do not hold numbers, or a
// divisor of 0, are reported and filter nothing.
class frmFilter : public EditorDialogBase {
    Q_OBJECT
public:
    explicit frmFilter(QWidget* parent = nullptr);

    // Shows a kernel in the boxes: the nine elements row by row and the shift, then the
    // divisor as its shortest decimal text.
    void populateConvolveMatrix(std::span<const int32_t, 10> kernel, float divisor);

    QLineEdit* box(int index) const { return txtConv_[index]; }   // 0 ... 8 the grid, 9 the shift
    QLineEdit* divisor() const { return txtConvWeight_; }
    QRadioButton* preset(int index) const { return optPreset_[index]; }
    QCheckBox* alwaysOnTop() const { return chkAlwaysOnTop_; }
    // Filters with the boxes as they stand; false when nothing was done.
    bool apply();

protected:
    PreviewOperation previewOperation() const override;

private:
    FilterEntry typedEntry() const;
    void presetClicked(int index);
    void setAlwaysOnTop(bool on);

    QLineEdit* txtConv_[10] = {};
    QLineEdit* txtConvWeight_ = nullptr;
    QRadioButton* optPreset_[kFilterPresetCount] = {};
    QCheckBox* chkAlwaysOnTop_ = nullptr;
};
