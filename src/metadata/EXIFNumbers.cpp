/*
 * Writes reals as the EXIF dump shows them and reads value texts back as finite numbers, allowing
 * blanks around them.
 */
#include "metadata/EXIFNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string realText(double v)
{
    // Negative zero also compares equal to 0, so it is written "0" and never "-0".
    if (v == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

bool numberFromText(const std::string& text, double& out)
{
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    const char* s = text.c_str() + b;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s, &end);
    // Text with no digits, values outside the double range, and infinities or NaNs are all
    // refused.
    if (end == s || errno == ERANGE || !std::isfinite(v)) return false;
    while (*end == ' ') ++end;
    // Only trailing blanks may follow the number. "12 mm" fails here.
    if (*end) return false;
    out = v;
    return true;
}
