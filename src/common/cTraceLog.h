#pragma once
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

// The program's diagnostic log (Glimmet.log in the per-user folder). Callers test
// Trace_Debug(code) before composing any text, so logging costs nothing when it is off:
//
//     if (TraceLog().Trace_Debug(32)) TraceLog().LogPrint("Markers: ...");
//
// Codes: 1 time stamps, 4 settings/profile, 8 external processes, 16 image loading,
// 32 metadata parsing, 64 batch and bad pixels (127: everything). Nothing is written
// unless the "keep log file" switch is on and the code is positive. The log owns its two
// switches; the settings layer sets them whenever the user's settings change them, and any
// thread may read them (they are atomic).
class cTraceLog {
public:
    cTraceLog();   // deletes a log left by an earlier run

    // True when logging is on and LogCode shares a bit with `level`.
    bool Trace_Debug(int level) const;
    // Appends "mm/dd/yy HH:MM:SS -- text" + CR LF, opening and closing the file for each
    // entry so the log is complete after every line. Returns false only when the file could
    // not be written; a log that cannot be written never stops the job that logs.
    bool LogPrint(const std::string& text);
    // "Error: <number>, <description>  (<system error>) <text>"; the system error is the
    // errno at the call unless given.
    bool logError(int number, const std::string& description, const std::string& text,
                  int systemError = errno);

    std::string FileName() const;
    void setFileName(const std::string& v);

    // "Keep Log File" and the log code.
    void setSwitches(bool keepLogFile, int logCode);
    bool logOn() const { return keep_.load(std::memory_order_relaxed); }

private:
    mutable std::mutex mutex_;   // a background loader may log while the window does
    std::string FileName_;
    std::atomic<bool> keep_ = false;
    std::atomic<int> code_ = 0;
};

// The program-wide log, created on first use.
cTraceLog& TraceLog();

// "mm/dd/yy HH:MM:SS -- text" + CR LF for the local time `when` (seconds since 1970).
std::string TraceLogLine(long long when, const std::string& text);
