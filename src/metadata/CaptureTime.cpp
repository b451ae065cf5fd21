/*
 * Converts between calendar moments and the capture texts of the information record. EXIF stamps
 * and Unix seconds come in, "mmm d yyyy" and clock texts go out, and the parsers read those texts
 * back for the panel. splitNumbers and the Numbers holder do the digit splitting for both the date
 * and the clock parsers. Every parser returns nothing rather than a partial moment, and the panel
 * functions then show the original text unchanged.
 */
#include "metadata/CaptureTime.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Up to four whole numbers; a fifth only marks the text as having too many parts.
struct Numbers {
    int values[4] = {};
    size_t count = 0;
    size_t size() const { return count; }
    int operator[](size_t k) const { return values[k]; }
    void push_back(int v)
    {
        // Only four values are stored, but count goes up to 5. A text such as "1:2:3:4:5:6"
        // therefore reports size 5, and the callers' size checks reject it.
        if (count < 4) values[count] = v;
        if (count < 5) ++count;
    }
};

// Splits "a<sep>b<sep>c" into whole numbers; blanks around the parts are allowed.
bool splitNumbers(std::string_view text, char sep, Numbers& out)
{
    out = Numbers{};
    size_t i = 0;
    while (true) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        long v = 0;
        // A part is cut after six digits so the value always fits an int. A seventh digit is then
        // neither a blank nor the separator, so "1234567/1/1" fails.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 6)
            v = v * 10 + (text[i++] - '0');
        // An empty part fails the whole text: "2007//3" and a trailing separator such as "1:2:"
        // both end here.
        if (i == start) return false;
        out.push_back(static_cast<int>(v));
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) return true;
        if (text[i] != sep) return false;
        ++i;
    }
}

std::string_view cutAtNul(const std::string& s)
{
    // When there is no NUL, find returns npos and substr keeps the whole string.
    return std::string_view(s).substr(0, s.find('\0'));
}

void appendNumber(std::string& out, int v)
{
    char buf[16];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Two digits at least, as the date patterns write "nn" and "ss".
void appendTwoDigits(std::string& out, int v)
{
    if (v >= 0 && v < 10) out += '0';
    appendNumber(out, v);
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
    Numbers n;
    if (!splitNumbers(cutAtNul(text), '/', n) || n.size() != 3) return std::nullopt;
    // isValidDate checks the month and day. The year range is checked here first.
    if (n[0] < 100 || n[0] > 9999 || !isValidDate(n[0], n[1], n[2])) return std::nullopt;
    CaptureMoment m;
    m.year = n[0];
    m.month = n[1];
    m.day = n[2];
    return m;
}

std::optional<CaptureMoment> ParseClockTime(const std::string& text)
{
    Numbers n;
    // Two or three parts are accepted, and "16:03" gets 0 seconds. The parts are digits only, so
    // no value can be negative.
    if (!splitNumbers(cutAtNul(text), ':', n) || n.size() < 2 || n.size() > 3) return std::nullopt;
    CaptureMoment m;
    m.hour = n[0];
    m.minute = n[1];
    m.second = n.size() == 3 ? n[2] : 0;
    if (m.hour > 23 || m.minute > 59 || m.second > 59) return std::nullopt;
    return m;
}

EXIFStamp ReadEXIFStamp(const std::string& value)
{
    std::string v = value.substr(0, value.find('\0'));
    size_t space = v.find(' ');
    std::string datePart = v.substr(0, space);
    std::string timePart = space == std::string::npos ? "" : v.substr(space + 1);
    // The last character is left alone. "2007:09:03:" becomes "2007/09/03:", whose trailing colon
    // then fails ParseSlashDate.
    for (size_t i = 0; i + 1 < datePart.size(); ++i)
        if (datePart[i] == ':') datePart[i] = '/';
    EXIFStamp s;
    s.date = ParseSlashDate(datePart);
    // "0000:00:00 00:00:00" and other non-dates give no time either.
    if (s.date) s.time = ParseClockTime(timePart);
    return s;
}

void CaptureTextsFromEXIF(const std::string& value, bool time24Hour, std::string& captureDate,
                          std::string& captureTime)
{
    const EXIFStamp s = ReadEXIFStamp(value);
    // Each text is overwritten only when its part of the stamp was read, so a bad time keeps the
    // previous captureTime.
    if (s.date) captureDate = CaptureDateText(*s.date);
    if (s.time) captureTime = CaptureTimeText(*s.time, time24Hour);
}

// Every record of a folder has these two texts; they are written here directly, as the
// date patterns "mmm d yyyy", "Hh:nn:ss" and "h:nn:ss am/pm" write them.
std::string CaptureDateText(const CaptureMoment& m)
{
    // The month comes from the parsers and is always 1 to 12 there. The first three letters of the
    // month name are used.
    std::string out(kMonthNames[m.month - 1], 3);
    out += ' ';
    appendNumber(out, m.day);
    out += ' ';
    appendNumber(out, m.year);
    return out;
}

std::string CaptureTimeText(const CaptureMoment& m, bool time24Hour)
{
    std::string out;
    if (time24Hour) appendTwoDigits(out, m.hour);
    else appendNumber(out, m.hour % 12 == 0 ? 12 : m.hour % 12);
    out += ':';
    appendTwoDigits(out, m.minute);
    out += ':';
    appendTwoDigits(out, m.second);
    // Hour 12 gets " pm" and hour 0 gets " am".
    if (!time24Hour) out += m.hour >= 12 ? " pm" : " am";
    return out;
}

std::optional<CaptureMoment> ParseCaptureDate(const std::string& captureDate)
{
    char mon[4] = {};
    int d = 0, y = 0, used = 0;
    // %n records how many characters were read and is not counted in the return value. Comparing
    // it with the size rejects trailing text. For example, "Mar 7 1999" gives used = 10.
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
    // size > 3 keeps a bare " pm" from being stripped down to an empty clock text.
    if (t.size() > 3 && (t.ends_with(" pm") || t.ends_with(" am"))) {
        pm = t.ends_with(" pm");
        am = !pm;
        t.resize(t.size() - 3);
    }
    auto m = ParseClockTime(t);
    if (!m) return std::nullopt;
    if (am || pm) {
        // A 12-hour text must have an hour from 1 to 12. Then 12 am becomes 0, 12 pm stays 12, and
        // 2 pm becomes 14.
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
    // Re-reading and rewriting converts between clocks. With time24Hour false, "14:05:09" becomes
    // "2:05:09 pm".
    return m ? CaptureTimeText(*m, time24Hour) : captureTime;
}
