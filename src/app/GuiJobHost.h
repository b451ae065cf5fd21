#pragma once
#include "common/FileFunctions.h"
#include "common/JobHost.h"

class QString;
class QWidget;

// Jobs started from the windows talk to the user through the real status window, message
// boxes and the confirmation window.
class GuiJobHost : public JobHost {
public:
    explicit GuiJobHost(QWidget* parent = nullptr) : parent_(parent) {}

    void setProcessCaption(const std::string& caption) override;
    void setStatus(const std::string& text) override;
    void showProcess() override;
    void hideProcess() override;
    void doEvents() override;
    bool stopRequested() const override;
    void setStopRequested(bool on) override;
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons buttons,
                         MsgIcon icon) override;
    MsgAnswer confirm(const std::string& question) override;
    void setProgress(size_t current, size_t total) override;
    void notify(const std::string& text) override;

protected:
    void showProblems(const std::string& title, const std::vector<FileProblem>& list) override;

private:
    QWidget* parent_;
};

// Shows `text` in the main window's status bar for a few seconds (the main window is found
// from `near`, else among the top-level windows).
void showStatusBarNote(QWidget* near, const QString& text);

// Opens files, folders and web addresses with the desktop's associated program.
class DesktopOpener : public LocationOpener {
public:
    bool openLocation(const std::string& item, std::string& error) override;
};
