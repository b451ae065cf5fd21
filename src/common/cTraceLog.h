#pragma once
#include <string>

// The program's diagnostic log (Glimmet.log in the per-user folder). Callers test
// Trace_Debug(code) before composing any text, so logging costs nothing when it is off.
// Codes: 1 time stamps, 4 settings/profile, 8 external processes, 16 image loading,
// 32 metadata parsing, 64 batch and bad pixels.
class cTraceLog {
public:
    cTraceLog();   // deletes a log left by an earlier run

    bool Trace_Debug(int level) const;
    void LogPrint(const std::string& text);
    // "Error: <number>, <description>  (<system error>) <text>"
    void logError(int number, const std::string& description, const std::string& text);

    const std::string& FileName() const { return FileName_; }
    void setFileName(const std::string& v) { FileName_ = v; }
    bool logOn() const { return logOn_; }
    void setlogOn(bool v) { logOn_ = v; }

private:
    std::string FileName_;
    bool logOn_ = false;
};

// The program-wide log, created on first use.
cTraceLog& TraceLog();
