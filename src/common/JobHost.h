#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/UserMessage.h"

// Everything a job asks of the user interface: the status window frmProcess (caption,
// lblStatus, whether "Stop" was clicked), letting pending window events run,
// message boxes and questions, and the Yes/No window frmConfirmation. The main window
// implements it with real windows, glimmet-cli on the terminal, the tests from a script.

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgAnswer { OK, Cancel, Yes, No };

// A file a run over many files could not handle, or skipped, and why.
struct FileProblem {
    std::string file;     // its path; "" for a problem of the run as a whole
    std::string reason;   // in words
    bool operator==(const FileProblem&) const = default;
};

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

    // How far a run is: item `current` (1-based) of `total` is being worked on; 0 of N
    // before the first. The status window shows a bar, "n of N", the elapsed time and an
    // estimate of the time left. Hosts without such a window ignore it.
    virtual void setProgress(size_t current, size_t total) { (void)current, (void)total; }
    // A quick single action tells the user it was done ("Comment added to IMG_1.JPG"),
    // without a box: the main window's status bar shows it for a few seconds.
    virtual void notify(const std::string& text) { (void)text; }

    // Shorthands over messageBox. During a run (see beginRun) showMessage records the
    // message as a problem of the current file instead of putting up a box.
    void showMessage(const UserMessage& m, MsgIcon icon = MsgIcon::None);
    bool askYesNo(const std::string& title, const std::string& text,
                  MsgIcon icon = MsgIcon::Question);

    // ---- runs over many files --------------------------------------------------------------
    // A run never stops for a box per file: between beginRun and the matching endRun (runs
    // nest; JobProgress and JobRun call them) every failure or skipped file is recorded, and
    // the end of the outermost run shows all of them in one list. Questions are still asked.
    // `collect`: messages shown through showMessage become problems (while the status
    // window is up); JobRun only holds the list back until it ends.
    void beginRun(bool collect = true);
    void endRun(bool collect = true, const std::string& title = "Files not processed");
    bool inRun() const { return runDepth_ > 0; }
    // The file the run works on now: messages shown through showMessage are recorded
    // against it.
    void setCurrentFile(const std::string& path) { currentFile_ = path; }
    // Records a failed or skipped file (outside a run: shows it in a box at once).
    void fileProblem(const std::string& file, const std::string& reason);
    // The problems of the run under way (emptied when the outermost run ends).
    const std::vector<FileProblem>& problems() const { return problems_; }

protected:
    // Called as each problem is recorded (the command line prints it at once).
    virtual void problemRecorded(const FileProblem& p) { (void)p; }
    // The list at the end of a run with problems; by default one message box.
    virtual void showProblems(const std::string& title, const std::vector<FileProblem>& list);

private:
    int runDepth_ = 0;
    int collectDepth_ = 0;
    std::string currentFile_;
    std::vector<FileProblem> problems_;
};

// The text of a problem list, one file per line with its reason ("PATH: REASON"), as the
// summary window shows it and its "Copy" button copies it.
std::string problemListText(const std::vector<FileProblem>& list);
// A message box's title and text as one line of reason (line breaks become spaces).
std::string problemReason(const UserMessage& m);

// A run made of several steps that each show the status window (the thumbnails, then the
// page): their problems are listed once, when this guard ends.
class JobRun {
public:
    explicit JobRun(JobHost& host, std::string title = "Files not processed");
    ~JobRun();
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;

private:
    JobHost& host_;
    std::string title_;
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
    // The number of items of the run, for "n of N", the bar and the time left.
    void setTotal(size_t total);
    // Starts the next item: counts it and makes it the current file of the run's messages
    // (the status text stays the job's to set).
    void item(const std::string& path);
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
    size_t total_ = 0, current_ = 0;
};

extern const char* const kAbortQuestion;   // "Are you sure you want to abort?"
