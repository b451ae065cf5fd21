#pragma once
#include "common/FileFunctions.h"
#include "common/JobHost.h"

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

private:
    QWidget* parent_;
};

// Opens files, folders and web addresses with the desktop's associated program.
class DesktopOpener : public LocationOpener {
public:
    bool openLocation(const std::string& item, std::string& error) override;
};
