#include "metadata/CaptureTime.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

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
    // 25569 is 1 January 1970 in the day count that starts on 30 December 1899; whole days
    // and the seconds of the day are split first so that no fraction can round a second off.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    CaptureMoment m = dateFromSerial(static_cast<double>(days + 25569));
    m.hour = static_cast<int>(rest / 3600);
    m.minute = static_cast<int>(rest / 60 % 60);
    m.second = static_cast<int>(rest % 60);
    return m;
}

std::optional<CaptureMoment> ParseSlashDate(const std::string& text)
{
    std::vector<int> n;
    if (!splitNumbers(cutAtNul(text), '/', n) || n.size() != 3) return std::nullopt;
    if (n[0] < 100 || n[0] > 9999 || !isValidDate(n[0], n[1], n[2])) return std::nullopt;
    CaptureMoment m;
    m.year = n[0];
    m.month = n[1];
    m.day = n[2];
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

void CaptureTextsFromEXIF(const std::string& value, bool time24Hour, std::string& captureDate,
                          std::string& captureTime)
{
    std::string v = value.substr(0, value.find('\0'));
    size_t space = v.find(' ');
    std::string datePart = v.substr(0, space);
    std::string timePart = space == std::string::npos ? "" : v.substr(space + 1);
    for (size_t i = 0; i + 1 < datePart.size(); ++i)
        if (datePart[i] == ':') datePart[i] = '/';
    auto date = ParseSlashDate(datePart);
    if (!date) return;   // "0000:00:00 00:00:00" and other non-dates leave the fields alone
    captureDate = CaptureDateText(*date);
    if (auto t = ParseClockTime(timePart)) captureTime = CaptureTimeText(*t, time24Hour);
}

std::string CaptureDateText(const CaptureMoment& m) { return formatDateTime(m, "mmm d yyyy"); }

std::string CaptureTimeText(const CaptureMoment& m, bool time24Hour)
{
    return formatDateTime(m, time24Hour ? "Hh:nn:ss" : "h:nn:ss am/pm");
}

std::optional<CaptureMoment> ParseCaptureDate(const std::string& captureDate)
{
    char mon[4] = {};
    int d = 0, y = 0, used = 0;
    if (std::sscanf(captureDate.c_str(), "%3s %d %d%n", mon, &d, &y, &used) != 3 ||
        used != static_cast<int>(captureDate.size()))
        return std::nullopt;
    CaptureMoment m;
    m.month = 0;
    for (int i = 0; i < 12; ++i)
        if (std::string(mon) == std::string(kMonthNames[i]).substr(0, 3)) m.month = i + 1;
    if (m.month == 0 || y < 100 || y > 9999 || !isValidDate(y, m.month, d)) return std::nullopt;
    m.year = y;
    m.day = d;
    return m;
}

std::optional<CaptureMoment> ParseCaptureTime(const std::string& captureTime)
{
    std::string t = captureTime;
    bool pm = false, am = false;
    if (t.size() > 3 && (t.ends_with(" pm") || t.ends_with(" am"))) {
        pm = t.ends_with(" pm");
        am = !pm;
        t.resize(t.size() - 3);
    }
    auto m = ParseClockTime(t);
    if (!m) return std::nullopt;
    if (am || pm) {
        if (m->hour < 1 || m->hour > 12) return std::nullopt;
        m->hour = m->hour % 12 + (pm ? 12 : 0);
    }
    return m;
}

std::string PanelDateText(const std::string& captureDate)
{
    auto m = ParseCaptureDate(captureDate);
    return m ? formatDateTime(*m, "ddd, mmm d, yyyy") : captureDate;
}

std::string PanelTimeText(const std::string& captureTime, bool time24Hour)
{
    auto m = ParseCaptureTime(captureTime);
    return m ? CaptureTimeText(*m, time24Hour) : captureTime;
}
