#pragma once
#include <QDialog>

class QLabel;

// The Yes/No question a job asks before it changes original files.
class frmConfirmation : public QDialog {
    Q_OBJECT
public:
    explicit frmConfirmation(const QString& question, QWidget* parent = nullptr);

    // True once "Yes" was pressed; "No" or closing the window any other way answers no.
    bool answeredYes() const { return yes_; }

    // Shows the question modally, centred on the screen, and returns true for "Yes".
    static bool ask(const QString& question, QWidget* parent = nullptr);

private:
    bool yes_ = false;
};
