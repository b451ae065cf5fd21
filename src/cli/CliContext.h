#pragma once
#include "common/ConsoleJobHost.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class cPrefs;
struct ControlState;

// What every command of glimmet-cli shares: the global options, the user's settings and the
// job host. main() fills it before it runs the command.
struct CliGlobals {
    std::string startDir;   // the working directory when the program started (no final "/")
    std::string home;       // --home DIR, absolute; "" = the usual per-user folder
    std::vector<std::pair<std::string, std::string>> settings;   // --set NAME=VALUE, in order
    ConsoleJobHost::Answers answers = ConsoleJobHost::Answers::Ask;   // --yes / --no
    int jobs = 0;           // --jobs N; 0 = not given
    bool quiet = false;     // --quiet
};

class CliContext {
public:
    CliGlobals globals;
    std::string command;    // the running command's name

    // The user's settings as the windows would have them: defaults, then Glimmet.ini of the
    // per-user folder, then every --set. Read on first use, so commands that need no settings
    // never touch the file.
    cPrefs& prefs();
    ControlState& controls();

    // The job host: messages and questions on stderr, answers from --yes/--no or the terminal;
    // without either a question stops the job (main then exits with 2). Status lines only
    // when stderr is a terminal and --quiet is not given.
    ConsoleJobHost& host();
    bool questionUnanswered() const { return host_ && host_->unanswered(); }

    // `path` resolved against the starting directory (the only place it is read).
    std::string absolute(const std::string& path) const;
    int jobs() const;       // --jobs, else the number of processors
    bool quiet() const { return globals.quiet; }

    // "glimmet-cli COMMAND: text" on stderr.
    void error(const std::string& text) const;
    // The error, then the command's usage line, on stderr; returns 2.
    int usageError(const std::string& text) const;

private:
    void loadSettings();
    bool settingsLoaded_ = false;
    std::unique_ptr<ConsoleJobHost> host_;
};

CliContext& cli();
