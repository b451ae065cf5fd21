/*
 * The program-wide trace log. Atomic switches decide whether anything is written. LogPrint formats
 * a time-stamped line with TraceLogLine and appends it under the mutex, and logError builds its
 * entry on LogPrint. TraceLog() creates the single instance on first use, and its constructor
 * deletes the previous run's file.
 */
#include "common/cTraceLog.h"

#include "common/ProgramDir.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

cTraceLog::cTraceLog() : FileName_(ProgramDir() + "Glimmet.log")
{
    // Each run starts with an empty log, even when logging stays off.
    ::unlink(FileName_.c_str());
}

void cTraceLog::setSwitches(bool keepLogFile, int logCode)
{
    keep_.store(keepLogFile, std::memory_order_relaxed);
    code_.store(logCode, std::memory_order_relaxed);
}

bool cTraceLog::Trace_Debug(int level) const
{
    // A bitwise test: code 48 passes levels 16 and 32 but not 8.
    return logOn() && (code_.load(std::memory_order_relaxed) & level) != 0;
}

std::string TraceLogLine(long long when, const std::string& text)
{
    std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S", &tm);
    // Each line ends with CR LF whatever the platform.
    return std::string(stamp) + " -- " + text + "\r\n";
}

bool cTraceLog::LogPrint(const std::string& text)
{
    // Logging switched off, or a code of zero or less, counts as success, so callers see false
    // only for a real write failure.
    if (!logOn() || code_.load(std::memory_order_relaxed) <= 0) return true;
    std::string line = TraceLogLine(std::time(nullptr), text);
    // The mutex also guards FileName_, which setFileName may change from another thread.
    std::lock_guard lock(mutex_);
    int fd = ::open(FileName_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // One write per entry: with O_APPEND a line is never split by another writer.
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // An entry counts as written only when both the full write and the close succeed.
    return ::close(fd) == 0 && ok;
}

bool cTraceLog::logError(int number, const std::string& description, const std::string& text,
                         int systemError)
{
    return LogPrint("Error: " + std::to_string(number) + ", " + description + "  (" +
                    std::to_string(systemError) + ") " + text);
}

std::string cTraceLog::FileName() const
{
    std::lock_guard lock(mutex_);
    return FileName_;
}

void cTraceLog::setFileName(const std::string& v)
{
    std::lock_guard lock(mutex_);
    FileName_ = v;
}

cTraceLog& TraceLog()
{
    static cTraceLog log;
    return log;
}
