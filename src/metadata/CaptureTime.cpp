#include "metadata/CaptureTime.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : dim[m - 1];
}

// Splits "a<sep>b<sep>c" into whole numbers; blanks around the parts are allowed.
bool splitNumbers(const std::string& text, char sep, std::vector<int>& out)
{
    out.clear();
    size_t i = 0;
    while (true) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        long v = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 6)
            v = v * 10 + (text[i++] - '0');
        if (i == start) return false;
        out.push_back(static_cast<int>(v));
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) return true;
        if (text[i] != sep) return false;
        ++i;
    }
}

std::string cutAtNul(const std::string& s)
{
    size_t z = s.find('\0');
    return z == std::string::npos ? s : s.substr(0, z);
}

} // namespace

CaptureMoment MomentFromUnixSeconds(int64_t seconds)
{
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    CaptureMoment m;
    civilFromDays(days, m.year, m.month, m.day);
    m.hour = static_cast<int>(rest / 3600);
    m.minute = static_cast<int>(rest / 60 % 60);
    m.second = static_cast<int>(rest % 60);
    return m;
}

std::optional<CaptureMoment> ParseSlashDate(const std::string& text)
{
    std::vector<int> n;
    if (!splitNumbers(cutAtNul(text), '/', n) || n.size() != 3) return std::nullopt;
    CaptureMoment m;
    m.year = n[0];
    m.month = n[1];
    m.day = n[2];
    if (m.year < 100 || m.year > 9999 || m.month < 1 || m.month > 12 || m.day < 1 ||
        m.day > daysInMonth(m.year, m.month))
        return std::nullopt;
    return m;
}

std::optional<CaptureMoment> ParseClockTime(const std::string& text)
{
    std::vector<int> n;
    if (!splitNumbers(cutAtNul(text), ':', n) || n.size() < 2 || n.size() > 3) return std::nullopt;
    CaptureMoment m;
    m.hour = n[0];
    m.minute = n[1];
    m.second = n.size() == 3 ? n[2] : 0;
    if (m.hour > 23 || m.minute > 59 || m.second > 59) return std::nullopt;
    return m;
}

std::string CaptureDateText(const CaptureMoment& m)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %d %d", kMonths[m.month - 1], m.day, m.year);
    return buf;
}

std::string CaptureTimeText(const CaptureMoment& m, bool time24Hour)
{
    char buf[32];
    if (time24Hour)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", m.hour, m.minute, m.second);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", m.hour % 12 == 0 ? 12 : m.hour % 12,
                      m.minute, m.second, m.hour < 12 ? "am" : "pm");
    return buf;
}

std::string PanelDateText(const std::string& captureDate)
{
    char mon[4] = {};
    int d = 0, y = 0, used = 0;
    if (std::sscanf(captureDate.c_str(), "%3s %d %d%n", mon, &d, &y, &used) != 3 ||
        used != static_cast<int>(captureDate.size()))
        return captureDate;
    int m = 0;
    for (int i = 0; i < 12; ++i)
        if (std::string(mon) == kMonths[i]) m = i + 1;
    if (m == 0 || y < 100 || y > 9999 || d < 1 || d > daysInMonth(y, m)) return captureDate;
    int64_t days = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    int wd = static_cast<int>(((days % 7) + 7 + 4) % 7);   // 1 January 1970 was a Thursday
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %s %d, %d", kDays[wd], kMonths[m - 1], d, y);
    return buf;
}

std::string PanelTimeText(const std::string& captureTime, bool time24Hour)
{
    std::string t = captureTime;
    bool pm = false, am = false;
    if (t.size() > 3 && (t.ends_with(" pm") || t.ends_with(" am"))) {
        pm = t.ends_with(" pm");
        am = !pm;
        t.resize(t.size() - 3);
    }
    auto m = ParseClockTime(t);
    if (!m) return captureTime;
    if (am || pm) {
        if (m->hour < 1 || m->hour > 12) return captureTime;
        m->hour = m->hour % 12 + (pm ? 12 : 0);
    }
    return CaptureTimeText(*m, time24Hour);
}
