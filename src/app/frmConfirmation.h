#pragma once
#include <QDialog>

class QLabel;

// The Yes/No question a job asks before it changes original files.
class frmConfirmation : public QDialog {
    Q_OBJECT
public:
    explicit frmConfirmation(const QString& question, QWidget* parent = nullptr);

    // "Y" or "N" once a button was pressed; closing the window any other way answers "N".
    QString ConfirmAnswer() const { return answer_; }

    // Shows the question modally, centred on the screen, and returns true for "Yes".
    static bool ask(const QString& question, QWidget* parent = nullptr);

private:
    QString answer_ = "N";
};
