#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// Runs an outside program from an argument vector (never through a shell) and waits for it
// a limited time. Standard input and output are closed; what it writes to standard error
// is kept (its first few kilobytes) so a failure can be explained.
struct ProcessResult {
    enum class State { Ended, TimedOut, NotStarted };
    State state = State::NotStarted;
    int exitStatus = -1;    // Ended: the exit code, or 128 + the signal that ended it
    int startError = 0;     // NotStarted: errno of the failed start
    pid_t pid = 0;
    std::string errorOutput;

    // The classic wait result: 0 when the program ended (or never started), 258 on time-out.
    int waitResult() const { return state == State::TimedOut ? 258 : 0; }
    bool succeeded() const { return state == State::Ended && exitStatus == 0; }
};

class cProcessRunner {
public:
    // Waits at most `waitMs` milliseconds; then asks the program and what it started to end
    // (SIGTERM to its process group) and, when it has not after `graceMs`, kills them
    // (SIGKILL). It is always reaped before returning.
    ProcessResult RunProcess(const std::vector<std::string>& argv, long waitMs,
                             long graceMs = 2000);
};

// The waiting time: the number in WAIT_TIME when it is set and not empty, else 100000 ms.
// Read by the windows and the command line and handed to the job.
long waitTimeFromEnvironment();

// The program `name` in the first of `dirs` that holds a file of that name, else the first
// executable one on PATH; "" when there is none. `dirs` end with "/".
std::string findProgram(const std::string& name, const std::vector<std::string>& dirs);

// The command as one readable line for logs and messages (arguments with blanks quoted).
std::string commandLineText(const std::vector<std::string>& argv);
