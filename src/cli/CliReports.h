#pragma once
#include "common/UserMessage.h"

#include <string>
#include <string_view>
#include <vector>

class cJPG;
struct ReportResult;

// What the report commands of glimmet-cli share: the photo decoded whole, the report printed.

// Reports are composed with CR LF line ends, as the windows show them; the terminal and
// scripts get plain line feeds.
std::string terminalLines(std::string_view text);

// Decodes the photo at `path` at full size. Its messages, after those gathered before
// (`messages`), go to stderr naming the photo. False when there is no picture.
bool loadReportPhoto(cJPG& jpg, const std::string& path, std::vector<UserMessage> messages = {});

// Prints the report on stdout, or its message on stderr; returns the exit status.
int printReport(const std::string& path, const ReportResult& report);
