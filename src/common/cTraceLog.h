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
// unless Prefs().KeepLogFile() is on and Prefs().LogCode() is positive.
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
    bool logOn() const { return logOn_; }
    void setlogOn(bool v) { logOn_ = v; }

private:
    mutable std::mutex mutex_;   // a background loader may log while the window does
    std::string FileName_;
    std::atomic<bool> logOn_ = false;
};

// The program-wide log, created on first use.
cTraceLog& TraceLog();

// "mm/dd/yy HH:MM:SS -- text" + CR LF for the local time `when` (seconds since 1970).
std::string TraceLogLine(long long when, const std::string& text);
