#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The status window every long job shows; its "Stop" button asks the running job to stop.
class frmProcess : public QDialog {
    Q_OBJECT
public:
    explicit frmProcess(QWidget* parent = nullptr);

    // The one status window of the program, created on first use.
    static frmProcess& shared();
    static void unloadShared();

    void setStatus(const QString& text);
    QString status() const;
    bool stopRequested() const { return stopRequested_; }
    void setStopRequested(bool on) { stopRequested_ = on; }
    // Shows the window centred on the main window and lets it paint.
    void showCentred();

private:
    QLabel* lblStatus_;
    QPushButton* cmdStop_;
    bool stopRequested_ = false;
};
