#pragma once
#include <QDialog>

class QRadioButton;

// "Channel Selector": which colour channel the adjustments and the filter work on
// (cPrefs.ActiveChannel). Modal; "OK" stores the choice.
class frmChannel : public QDialog {
    Q_OBJECT
public:
    explicit frmChannel(QWidget* parent = nullptr);
    QRadioButton* option(int index) const { return optChannel_[index]; }
    void cmdOK_Click();

private:
    QRadioButton* optChannel_[4] = {};
};
