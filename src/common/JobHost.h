#pragma once
#include <string>

#include "common/UserMessage.h"

// Everything a job asks of the user interface: the status window frmProcess (caption,
// lblStatus, whether "Stop" was clicked), letting pending window events run,
// message boxes and questions, and the Yes/No window frmConfirmation. The main window
// implements it with real windows, glimmet-cli on the terminal, the tests from a script.

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgAnswer { OK, Cancel, Yes, No };

// The title a message box gets when the job gives none.
extern const char* const kProgramTitle;   // "Glimmet"

class JobHost {
public:
    virtual ~JobHost() = default;

    // frmProcess
    virtual void setProcessCaption(const std::string& caption) = 0;
    virtual void setStatus(const std::string& text) = 0;
    virtual void showProcess() = 0;
    virtual void hideProcess() = 0;   // stays loaded, keeps its last status text
    // Lets pending window events run; a click on "Stop" arrives here and sets the request.
    virtual void doEvents() = 0;
    virtual bool stopRequested() const = 0;
    virtual void setStopRequested(bool on) = 0;

    // A message box; returns the button pressed (OK for an OK-only box).
    virtual MsgAnswer messageBox(const std::string& title, const std::string& text,
                                 MsgButtons buttons, MsgIcon icon) = 0;
    // frmConfirmation ("Confirm"): the question in lblConfirm, answered Yes or No.
    virtual MsgAnswer confirm(const std::string& question) = 0;

    // Shorthands over messageBox.
    void showMessage(const UserMessage& m, MsgIcon icon = MsgIcon::None);
    bool askYesNo(const std::string& title, const std::string& text,
                  MsgIcon icon = MsgIcon::Question);
};

// How a job treats "Stop"; each job states its own.
struct JobStyle {
    bool askBeforeAbort = false;        // jobs that leave partial results ask first
    std::string caption = "Status";
};

// The protocol every long job follows, as a guard: the constructor clears the stop request,
// shows the first status text and lets the window paint; status() is called per item;
// shouldStop() between items; the destructor (or finish()) hides the window on every
// exit path, leaving the last status text in place.
class JobProgress {
public:
    JobProgress(JobHost& host, JobStyle style, const std::string& firstStatus);
    ~JobProgress();
    JobProgress(const JobProgress&) = delete;
    JobProgress& operator=(const JobProgress&) = delete;

    void status(const std::string& text);   // sets lblStatus and lets events run
    void yield();                           // lets events run
    bool stopRequested() const { return host_.stopRequested(); }
    void clearStop();
    // True when the job should end now. Jobs that ask first put "Are you sure you want to
    // abort?" to the user: Yes ends the job, No clears the request and the job goes on.
    bool shouldStop();
    bool aborted() const { return aborted_; }
    void finish();                          // hides the window now
    JobHost& host() { return host_; }

private:
    JobHost& host_;
    JobStyle style_;
    bool aborted_ = false;
    bool finished_ = false;
};

extern const char* const kAbortQuestion;   // "Are you sure you want to abort?"
