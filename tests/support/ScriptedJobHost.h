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
};
