#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The status window every long job shows; its "Stop" button sets the stop flag, which is the
// text kept in the button's tag.
class frmProcess : public QDialog {
    Q_OBJECT
public:
    explicit frmProcess(QWidget* parent = nullptr);

    // The one status window of the program, created on first use.
    static frmProcess& shared();
    static void unloadShared();

    void setStatus(const QString& text);
    QString status() const;
    QString stopFlag() const { return stopFlag_; }
    void setStopFlag(const QString& v) { stopFlag_ = v; }
    // Shows the window centred on the main window and lets it paint.
    void showCentred();

private:
    QLabel* lblStatus_;
    QPushButton* cmdStop_;
    QString stopFlag_;
};
