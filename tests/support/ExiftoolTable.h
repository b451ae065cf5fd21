#pragma once
// exiftool's tab-separated table (-T) of the given tags over every sample, one line per file
// starting with its path; "" when exiftool is not installed.
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

inline std::string exiftoolTable(const std::string& tags)
{
    if (std::system("exiftool -ver >/dev/null 2>&1") != 0) return "";
    std::string cmd = "exiftool -q -T -FilePath " + tags;
    for (const std::string& f : sampleJpegs()) cmd += " '" + f + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

} // namespace testsupport
