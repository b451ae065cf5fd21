#include "fileops/ProcessRunner.h"

#include "common/cTraceLog.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr size_t kKeptErrorOutput = 4096;

bool logging()
{
    return TraceLog().Trace_Debug(8);
}

using Clock = std::chrono::steady_clock;

long msLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<long>(left.count());
}

// A descriptor that becomes readable when the child ends (Linux 5.3+), or -1.
int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Waits until the child has ended or the deadline passed, reading its standard error on the
// way. True when it ended; `status` is its wait status then.
bool waitUntil(pid_t pid, int pidfd, int& errFd, std::string& errorOutput,
               Clock::time_point deadline, int& status)
{
    while (true) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return true;   // not our child any more: nothing to wait for
        long left = msLeft(deadline);
        if (left == 0) return false;
        pollfd fds[2];
        nfds_t n = 0;
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        if (pidfd >= 0) fds[n++] = {pidfd, POLLIN, 0};
        // Without a pid descriptor the child's end is only seen by polling; 5 ms keeps that
        // cheap against a tool that runs for tenths of a second.
        int timeout = pidfd >= 0 ? static_cast<int>(std::min(left, 1000L))
                                 : static_cast<int>(std::min(left, 5L));
        if (::poll(fds, n, timeout) < 0 && errno != EINTR) ::usleep(1000);
        if (errFd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[1024];
            ssize_t got = ::read(errFd, buf, sizeof buf);
            if (got > 0) {
                if (errorOutput.size() < kKeptErrorOutput)
                    errorOutput.append(buf, std::min(static_cast<size_t>(got),
                                                     kKeptErrorOutput - errorOutput.size()));
            } else if (got == 0 || errno != EINTR) {
                ::close(errFd);
                errFd = -1;
            }
        }
    }
}

} // namespace

ProcessResult cProcessRunner::RunProcess(const std::vector<std::string>& argv, long waitMs,
                                         long graceMs)
{
    ProcessResult result;
    if (argv.empty()) {
        result.startError = ENOENT;
        return result;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.startError = errno;
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // Its own process group, so that a time-out ends whatever it started as well.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    // glibc's posix_spawn reports a failed exec (missing file, no execute permission, a
    // bad interpreter) as its own result, so "could not start" is never mistaken for a run.
    int err = ::posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[1]);
    if (err != 0) {
        ::close(pipeFds[0]);
        result.startError = err;
        if (logging())
            TraceLog().LogPrint("Create Process failed, and returned code: 0(LastDLLError: " +
                                std::to_string(err) + " " + std::strerror(err) + ")");
        return result;
    }
    result.pid = pid;
    if (logging())
        TraceLog().LogPrint("Create process success. ProcessID: " + std::to_string(pid) +
                            ", ThreadID: " + std::to_string(pid));

    int pidfd = openPidFd(pid);
    int errFd = pipeFds[0];
    int status = 0;
    bool ended = waitUntil(pid, pidfd, errFd, result.errorOutput,
                           Clock::now() + std::chrono::milliseconds(waitMs), status);
    if (!ended) {
        result.state = ProcessResult::State::TimedOut;
        if (logging())
            TraceLog().LogPrint("Error! Waited " + std::to_string(waitMs) +
                                " milli-seconds for process to finish, but it returned: 258\r\n"
                                "Set the WAIT_TIME environment variable to increase this time.");
        ::kill(-pid, SIGTERM);
        if (!waitUntil(pid, pidfd, errFd, result.errorOutput,
                       Clock::now() + std::chrono::milliseconds(graceMs), status)) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }
    } else {
        result.state = ProcessResult::State::Ended;
        result.exitStatus = WIFEXITED(status)     ? WEXITSTATUS(status)
                            : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                                  : -1;
        // Whatever it wrote last is still in the pipe.
        if (errFd >= 0) {
            char buf[1024];
            ssize_t got;
            while (result.errorOutput.size() < kKeptErrorOutput &&
                   (got = ::read(errFd, buf, sizeof buf)) > 0)
                result.errorOutput.append(buf, std::min(static_cast<size_t>(got),
                                                        kKeptErrorOutput - result.errorOutput.size()));
        }
        if (logging())
            TraceLog().LogPrint("Shelled process: " + commandLineText(argv) + " ended.");
    }
    if (errFd >= 0) ::close(errFd);
    if (pidfd >= 0) ::close(pidfd);
    return result;
}

long waitTimeFromEnvironment()
{
    const char* v = std::getenv("WAIT_TIME");
    if (!v || !*v) return 100000;
    char* end = nullptr;
    long ms = std::strtol(v, &end, 10);
    return end != v && ms >= 0 ? ms : 100000;
}

std::string findProgram(const std::string& name, const std::vector<std::string>& dirs)
{
    auto isFile = [](const std::string& p) {
        struct stat st{};
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    // The copy put beside the program is the one meant, even when it cannot run: starting it
    // then tells the user why, instead of quietly taking another one.
    for (const std::string& d : dirs)
        if (isFile(d + name)) return d + name;
    const char* path = std::getenv("PATH");
    const std::string p = path ? path : "";
    size_t start = 0;
    while (start < p.size()) {
        size_t colon = p.find(':', start);
        if (colon == std::string::npos) colon = p.size();
        const std::string dir = p.substr(start, colon - start);
        start = colon + 1;
        // An empty or relative entry would mean the working directory; never take a tool
        // from there.
        if (dir.empty() || dir[0] != '/') continue;
        const std::string c = dir + "/" + name;
        if (isFile(c) && ::access(c.c_str(), X_OK) == 0) return c;
    }
    return {};
}

std::string commandLineText(const std::vector<std::string>& argv)
{
    std::string s;
    for (const std::string& a : argv) {
        if (!s.empty()) s += ' ';
        bool quote = a.empty() || a.find_first_of(" \t\"'") != std::string::npos;
        s += quote ? "\"" + a + "\"" : a;
    }
    return s;
}
