#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "common/JobHost.h"

// The JobHost of glimmet-cli: status lines and messages go to `out`, questions are
// answered on the terminal (read from `in`) or by a fixed answer from the command line.
// Ctrl-C acts as the "Stop" button once watchInterrupt() has been called.
class ConsoleJobHost : public JobHost {
public:
    // Refuse: nobody can answer (no terminal and no --yes/--no): a question stops the job
    // and unanswered() tells the caller, who ends with the usage-error status.
    enum class Answers { Ask, AlwaysYes, AlwaysNo, Refuse };
    ConsoleJobHost(std::istream& in, std::ostream& out, Answers answers = Answers::Ask);

    // Takes "--yes"/"-y" or "--no"/"-n" out of a command's arguments: the fixed answer to
    // every question of the job (the last one given wins); Ask when neither is there.
    static Answers takeAnswerFlags(std::vector<std::string>& args);

    // Installs a SIGINT handler that clicks "Stop"; the job sees it at its next doEvents.
    static void watchInterrupt();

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

    // Off: status lines are not printed (--quiet, or output that is not a terminal);
    // messages and questions still are.
    void setStatusLines(bool on) { statusLines_ = on; }
    bool unanswered() const { return unanswered_; }

private:
    bool ask(const std::string& question, bool withCancel, bool& cancelled);

    std::istream& in_;
    std::ostream& out_;
    Answers answers_;
    std::string caption_, pending_;
    bool stop_ = false;
    bool shown_ = false;
    bool statusLines_ = true;
    bool unanswered_ = false;
};
