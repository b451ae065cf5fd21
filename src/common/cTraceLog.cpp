#include "common/cTraceLog.h"

#include "common/ProgramDir.h"
#include "settings/cPrefs.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

cTraceLog::cTraceLog() : FileName_(ProgramDir() + "Glimmet.log")
{
    std::remove(FileName_.c_str());
}

bool cTraceLog::Trace_Debug(int level) const
{
    return Prefs().KeepLogFile() && (Prefs().LogCode() & level) != 0;
}

void cTraceLog::LogPrint(const std::string& text)
{
    logOn_ = Prefs().KeepLogFile();
    if (!logOn_ || Prefs().LogCode() <= 0) return;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S", &tm);
    if (FILE* f = std::fopen(FileName_.c_str(), "ab")) {
        std::fprintf(f, "%s -- %s\r\n", stamp, text.c_str());
        std::fclose(f);
    }
}

void cTraceLog::logError(int number, const std::string& description, const std::string& text)
{
    int sys = errno;
    LogPrint("Error: " + std::to_string(number) + ", " + description + "  (" +
             std::to_string(sys) + ") " + text);
}

cTraceLog& TraceLog()
{
    static cTraceLog log;
    return log;
}
