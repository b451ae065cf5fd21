#pragma once
#include <QDialog>

// Names the program, its version, the pixel library's date text and the JPEG codec's version.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    static QString aboutText();
};
