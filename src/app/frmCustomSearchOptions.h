#pragma once
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;

// "Custom Search Options": the four search strings the information builder looks for in
// APP12 text. The strings live in Controls().txtCustName; "OK" puts them on the main
// window's chkCustom_0 … chkCustom_3 check boxes (found by name in the parent window).
class frmCustomSearchOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmCustomSearchOptions(QWidget* parent = nullptr);

    void cmdCustomOK_Click();
    void cmdClearAll_Click();

    // The caption chkCustom(index) shows for a search string.
    static QString customCaption(int index, const QString& name);
    // Puts the captions of the parent's check boxes in line with Controls().txtCustName.
    static void applyCaptions(QWidget* mainWindow);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* lblCustomHelp_ = nullptr;
    std::array<QLineEdit*, 4> txtCustName_{};
};

// The help text of the window.
QString customSearchHelpText();
