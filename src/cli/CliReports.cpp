/*
 * Shared output steps of the report commands: turning CR LF into LF for the terminal, loading a
 * photo while sending its messages to stderr, and printing a report or its error.
 */
#include "cli/CliReports.h"

#include "cli/CliContext.h"
#include "editor/NoiseReport.h"
#include "image/cJPG.h"

#include <cstdio>

// Only a CR directly before an LF is dropped, so "a\r\nb\r" becomes "a\nb\r".
std::string terminalLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

bool loadReportPhoto(cJPG& jpg, const std::string& path, std::vector<UserMessage> messages)
{
    const bool loaded = loadForReport(jpg, path, messages);
    for (const UserMessage& m : messages) cli().error(path + ": " + m.title + ": " + terminalLines(m.text));
    return loaded;
}

int printReport(const std::string& path, const ReportResult& report)
{
    if (!report.ok()) {
        cli().error(path + ": " + report.error.text);
        return 1;
    }
    std::fputs(terminalLines(report.text).c_str(), stdout);
    return 0;
}
