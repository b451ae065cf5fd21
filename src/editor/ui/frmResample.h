#pragma once
#include "editor/ui/EditorDialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Resample": a new width and height (1 ... 9999), optionally keeping the photo's aspect
// ratio while typing, and the method. The choices are kept in cPrefs whenever the dialog
// closes and shown again at the next opening.
class frmResample : public EditorDialogBase {
    Q_OBJECT
public:
    explicit frmResample(QWidget* parent = nullptr);
    QLineEdit* sizeBox(int index) const { return txtDesiredSize_[index]; }   // 0 width, 1 height
    QCheckBox* keepAspectRatio() const { return chkKeepAspectRatio_; }
    QRadioButton* method(int index) const { return optResampleMethod_[index]; }
    // What leaving a size box does: an invalid text becomes "0", and with the aspect ratio
    // kept the other box follows.
    void sizeBoxLeft(int index);
    void cmdOK_Click();

protected:
    void started() override;
    void hideEvent(QHideEvent* e) override;

private:
    QLabel* lblCurrentSize_ = nullptr;
    QLineEdit* txtDesiredSize_[2] = {};
    QCheckBox* chkKeepAspectRatio_ = nullptr;
    QRadioButton* optResampleMethod_[3] = {};
};
