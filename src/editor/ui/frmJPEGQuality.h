#pragma once
#include <QDialog>

class QLabel;
class QScrollBar;

// "JPEG Quality": the quality the next save encodes with (cPrefs.JPEGQuality). Modal;
// "OK" stores the value.
class frmJPEGQuality : public QDialog {
    Q_OBJECT
public:
    explicit frmJPEGQuality(QWidget* parent = nullptr);
    QScrollBar* quality() const { return hsbQuality_; }
    void cmdOK_Click();

private:
    QScrollBar* hsbQuality_ = nullptr;
    QLabel* Label2_ = nullptr;
};
