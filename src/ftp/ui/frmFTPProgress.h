#pragma once
#include "common/JobHost.h"
#include "ftp/cFTP.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The upload's own status window: the file on its way and the whole upload as two bars,
// and "Stop". It is the job's host, so the job's questions and messages come from here.
class frmFTPProgress : public QDialog, public JobHost {
    Q_OBJECT
public:
    explicit frmFTPProgress(QWidget* parent = nullptr);

    void showProgress(const FtpProgress& p);

    void setProcessCaption(const std::string& caption) override;
    void setStatus(const std::string& text) override;
    void showProcess() override;
    void hideProcess() override;
    void doEvents() override;
    bool stopRequested() const override { return stop_; }
    void setStopRequested(bool on) override { stop_ = on; }
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons buttons,
                         MsgIcon icon) override;
    MsgAnswer confirm(const std::string& question) override;

private:
    QLabel* lblStatus_;
    QProgressBar *barFile_, *barAll_;
    bool stop_ = false;
};
