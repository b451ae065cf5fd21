#pragma once
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "common/JobHost.h"

// A JobHost for tests: answers questions from a script and records every call in `log`
// ("caption Status", "status ...", "show", "hide", "events", "stop off",
// "box <title>|<text>", "confirm <question>"), so a test can compare the whole dialogue.
class ScriptedJobHost : public JobHost {
public:
    // Scripted replies, taken in order. A question without one fails the test and gets No.
    std::deque<MsgAnswer> answers;
    std::deque<MsgAnswer> confirmAnswers;   // Yes / No
    // "Stop" is clicked during these calls of doEvents (1-based count).
    std::set<int> stopAtEvents;

    std::vector<std::string> log;
    std::vector<UserMessage> boxes;   // every message box, questions included
    std::string caption, status;
    bool stop = false;
    bool visible = false;
    int events = 0;

    void setProcessCaption(const std::string& c) override;
    void setStatus(const std::string& text) override;
    void showProcess() override;
    void hideProcess() override;
    void doEvents() override;
    bool stopRequested() const override { return stop; }
    void setStopRequested(bool on) override;
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons buttons,
                         MsgIcon icon) override;
    MsgAnswer confirm(const std::string& question) override;
    void setProgress(size_t current, size_t total) override;
    void notify(const std::string& text) override;

    // Kept apart from `log`, so that dialogues compared line by line stay as they were.
    std::vector<std::pair<size_t, size_t>> progress;   // every (n, N) shown
    std::vector<std::string> notes;                    // status-bar confirmations
    // Each problem list shown at the end of a run (also logged as "problems <title>").
    std::vector<std::vector<FileProblem>> problemLists;

protected:
    void showProblems(const std::string& title, const std::vector<FileProblem>& list) override;
};
