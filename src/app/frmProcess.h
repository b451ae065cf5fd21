#pragma once
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The status window every long job shows; its "Stop" button asks the running job to stop.
// A run over many files also shows a bar, "n of N", the elapsed time and the time left.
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
    // Shows the window centred on the main window and lets it paint; the clock starts and
    // the bar stays hidden until the job gives a count.
    void showCentred();
    // Item `current` (1-based, 0 before the first) of `total` is being worked on.
    void setProgress(size_t current, size_t total);
    QString countText() const;   // "n of N"
    QString timeText() const;    // "Elapsed 0:12, about 1:30 left"

    // "0:07", "12:34", "1:02:03".
    static QString clockText(qint64 seconds);
    // The estimate of the time left after `done` of `total` items in `elapsedMs`; -1 while
    // nothing is done yet.
    static qint64 secondsLeft(qint64 elapsedMs, size_t done, size_t total);

private:
    void updateTimes();

    QLabel* lblStatus_;
    QProgressBar* prgProgress_;
    QLabel* lblCount_;
    QLabel* lblTime_;
    QPushButton* cmdStop_;
    QTimer* clock_;
    QElapsedTimer started_;
    size_t current_ = 0, total_ = 0;
    bool stopRequested_ = false;
};
