/*
 * Turns numbers, text and calendar dates into display strings driven by classic format patterns,
 * and converts between calendar dates and day serials counted from 30 December 1899. A number
 * pattern is split into sections, one section is parsed into a list of pieces, and the pieces are
 * filled with digits from roundedDigits, which rounds on the decimal text of the value rather than
 * on the double. Separators come from the environment's locale unless an override is set. A date
 * pattern is cut into runs of date letters and literal text, and each run is expanded from the
 * VBDateTime fields. Day counts go through a civil-date calculation based at 1970-01-01, shifted
 * by the serial of that day.
 */
#include "common/Formats.h"

#include <charconv>
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <cmath>
#include <vector>

// Indexed by month minus one here, and by weekday minus one (Sunday first) in formatDateTime.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};
const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

namespace {

// Process-wide override that numberSeparators reads on every call; while it is empty, the locale
// decides.
std::optional<NumberSeparators>& separatorOverride()
{
    static std::optional<NumberSeparators> value;
    return value;
}

// Splits a pattern at ";" outside quotes and escapes.
std::vector<std::string_view> sections(std::string_view pattern)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && !quoted)
            ++i;
        else if (c == ';' && !quoted) {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pattern.substr(std::min(start, pattern.size())));
    return out;
}

// |value| as decimal digits before and after the point, rounded half away from zero to
// `decimals` places after taking the 15 significant digits a double reliably holds.
void roundedDigits(double value, size_t decimals, std::string& intPart, std::string& fracPart)
{
    char buf[64];
    // Scientific form with 14 digits after the point gives 15 significant digits, e.g. 1234.565
    // becomes 1.23456500000000e+03. The digits are collected without the point, and the exponent
    // is parsed after an optional plus sign.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                             std::chars_format::scientific, 14);
    std::string_view s(buf, size_t(res.ptr - buf));
    size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::string_view exp = s.substr(e + 1);
    if (!exp.empty() && exp[0] == '+')
        exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);

    // The exponent places the point, with intLen digits in the whole part: exponent 3 gives "1234"
    // and "56500000000". For 0.05 (exponent -2, intLen -1) the whole part is empty and the
    // fraction gets one leading zero, "0500...". An exponent beyond the digit count pads the whole
    // part with zeros and leaves no fraction.
    int intLen = exponent + 1;
    if (intLen > 0) {
        if (size_t(intLen) >= digits.size()) {
            intPart = digits + std::string(size_t(intLen) - digits.size(), '0');
            fracPart.clear();
        } else {
            intPart = digits.substr(0, size_t(intLen));
            fracPart = digits.substr(size_t(intLen));
        }
    } else {
        intPart.clear();
        fracPart = std::string(size_t(-intLen), '0') + digits;
    }
    // The first dropped digit decides the rounding; since it works on the magnitude, halves go
    // away from zero for both signs. With 2 decimals, 1234.565 has fracPart[2] == '5', so "56"
    // becomes "57". resize also pads with '0' when there are fewer digits.
    bool roundUp = fracPart.size() > decimals && fracPart[decimals] >= '5';
    fracPart.resize(decimals, '0');
    if (roundUp) {
        // A carry out of every fraction digit ripples into the whole part: 9.99 to one decimal
        // turns fraction "9" into "0", whole "9" into "0", and then prefixes '1' to give "10".
        size_t i = fracPart.size();
        for (; i > 0; --i) {
            if (fracPart[i - 1] == '9')
                fracPart[i - 1] = '0';
            else {
                ++fracPart[i - 1];
                break;
            }
        }
        if (i == 0) {   // carry into the whole part
            size_t j = intPart.size();
            for (; j > 0; --j) {
                if (intPart[j - 1] == '9')
                    intPart[j - 1] = '0';
                else {
                    ++intPart[j - 1];
                    break;
                }
            }
            if (j == 0)
                intPart.insert(intPart.begin(), '1');
        }
    }
    // Leading zeros are stripped, so a value below one, or zero itself, yields an empty intPart;
    // formatSection relies on that to detect zero and to pad with the pattern's mandatory zeros.
    size_t firstNonZero = intPart.find_first_not_of('0');
    intPart.erase(0, firstNonZero == std::string::npos ? intPart.size() : firstNonZero);
}

// One element of a parsed number pattern, replayed in order when the text is built: literal text,
// the single place of the whole part, the decimal point, or one fraction position given by index.
struct NumberPiece {
    enum Kind { Literal, Whole, Point, FracDigit } kind;
    std::string text;   // Literal
    size_t index = 0;   // FracDigit
};

// withSign is false for the negative and zero sections, whose pattern supplies any sign itself;
// for the negative section the caller has already negated the value.
std::string formatSection(double value, std::string_view pattern, bool withSign)
{
    std::vector<NumberPiece> pieces;
    size_t wholeZeros = 0, fracMin = 0, fracMax = 0;
    bool grouping = false, percent = false, afterPoint = false, wholeSeen = false;
    size_t lastFracZero = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '"') {
            size_t end = pattern.find('"', i + 1);
            if (end == std::string_view::npos)
                end = pattern.size();
            pieces.push_back({NumberPiece::Literal, std::string(pattern.substr(i + 1, end - i - 1))});
            i = end;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            pieces.push_back({NumberPiece::Literal, std::string(1, pattern[++i])});
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                pieces.push_back({NumberPiece::FracDigit, {}, fracMax});
                ++fracMax;
                if (c == '0')
                    lastFracZero = fracMax;
            } else {
                // Only the first whole-part placeholder becomes a piece; later '0' and '#' before
                // the point just count toward wholeZeros, so "#,##0" writes the whole part once,
                // at its first placeholder.
                if (!wholeSeen)
                    pieces.push_back({NumberPiece::Whole, {}});
                wholeSeen = true;
                if (c == '0')
                    ++wholeZeros;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            pieces.push_back({NumberPiece::Point, {}});
        } else if (c == ',' && !afterPoint) {
            // A comma turns on grouping only after a digit placeholder, so a leading comma has no
            // effect; commas after the point fall through and are copied as literals.
            grouping = grouping || wholeSeen;
        } else {
            if (c == '%')
                percent = true;
            pieces.push_back({NumberPiece::Literal, std::string(1, c)});
        }
    }
    // The last '0' after the point sets the minimum fraction length, so optional '#' positions
    // before it become mandatory too. With "0.0#", 1.5 shows "1.5" and 1.25 shows "1.25".
    fracMin = lastFracZero;
    // Scaling happens before rounding, so 0.1234 with "0.0%" rounds 12.34 and prints "12.3%".
    if (percent)
        value *= 100;

    std::string whole, frac;
    roundedDigits(value, fracMax, whole, frac);
    // Zero is judged after rounding, so -0.004 with "0.00" prints "0.00" without a minus sign.
    bool isZero = whole.empty() && frac.find_first_not_of('0') == std::string::npos;
    // Trailing zeros are dropped down to fracMin; FracDigit pieces beyond the remaining length
    // then write nothing.
    while (frac.size() > fracMin && frac.back() == '0')
        frac.pop_back();
    if (whole.size() < wholeZeros)
        whole.insert(0, wholeZeros - whole.size(), '0');

    NumberSeparators sep = numberSeparators();
    if (grouping && whole.size() > 3) {
        std::string grouped;
        // Groups of three are counted from the right: "1234567" has lead 1, giving "1", then the
        // separator with "234" and "567".
        size_t lead = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
        grouped = whole.substr(0, lead);
        for (size_t i = lead; i < whole.size(); i += 3)
            grouped += sep.thousands + whole.substr(i, 3);
        whole = grouped;
    }

    // The sign goes before everything else, including leading literals.
    std::string out = (withSign && value < 0 && !isZero) ? "-" : "";
    bool wholeWritten = false;
    for (const NumberPiece& p : pieces) {
        switch (p.kind) {
        case NumberPiece::Literal: out += p.text; break;
        case NumberPiece::Whole:
            out += whole;
            wholeWritten = true;
            break;
        case NumberPiece::Point:
            if (!wholeWritten) {   // ".00": the whole part still shows when not zero
                out += whole;
                wholeWritten = true;
            }
            out += sep.decimal;
            break;
        case NumberPiece::FracDigit:
            if (p.index < frac.size())
                out += frac[p.index];
            break;
        }
    }
    return out;
}

// c | 0x20 lowers an ASCII capital; only the letters themselves, in either case, map onto these
// values.
bool isDateLetter(char c)
{
    switch (c | 0x20) {
    case 'd': case 'm': case 'y': case 'h': case 'n': case 's': case 'w': case 'q': return true;
    default: return false;
    }
}

// what must already be lower case, because only the text side is lowered; the length check keeps
// the loop inside text.
bool startsWithNoCase(std::string_view text, size_t at, std::string_view what)
{
    if (text.size() - at < what.size())
        return false;
    for (size_t i = 0; i < what.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != what[i])
            return false;
    }
    return true;
}

struct DateToken {
    char letter = 0;   // lower-case date letter, 'A' for AM/PM parts, 0 for literal text
    size_t count = 0;
    std::string text;  // literal text, or the AM/PM pattern as written
};

// AM/PM forms are tried before single letters so their 'm' is not taken as month or minutes. A run
// of one letter in any mix of case makes one token ("Hh" is h with count 2). An unclosed quote
// runs to the end.
std::vector<DateToken> dateTokens(std::string_view p)
{
    std::vector<DateToken> out;
    for (size_t i = 0; i < p.size();) {
        char c = p[i];
        if (startsWithNoCase(p, i, "am/pm") || startsWithNoCase(p, i, "ampm")) {
            size_t n = p[i + 2] == '/' ? 5 : 4;
            out.push_back({'A', n, std::string(p.substr(i, n))});
            i += n;
        } else if (startsWithNoCase(p, i, "a/p")) {
            out.push_back({'A', 3, std::string(p.substr(i, 3))});
            i += 3;
        } else if (isDateLetter(c)) {
            char l = char(c | 0x20);
            size_t n = 0;
            while (i + n < p.size() && char(p[i + n] | 0x20) == l && isDateLetter(p[i + n]))
                ++n;
            out.push_back({l, n, {}});
            i += n;
        } else if (c == '"') {
            size_t end = p.find('"', i + 1);
            if (end == std::string_view::npos)
                end = p.size();
            out.push_back({0, 0, std::string(p.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\\' && i + 1 < p.size()) {
            out.push_back({0, 0, std::string(1, p[i + 1])});
            i += 2;
        } else {
            out.push_back({0, 0, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

// Only a single character is padded: 5 gives "05", while 123 stays "123".
std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// before holds the days preceding each month in a common year, and a leap year adds one after
// February: 1 March is day 61 in 2024 and day 60 in 2023.
int dayOfYear(const VBDateTime& d)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return before[(d.month - 1) % 12] + d.day + (leap && d.month > 2 ? 1 : 0);
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long long daysFromCivil(int y, int m, int d)
{
    // Counting years from March puts any leap day at the end of the year, so the day-of-year
    // formula needs no leap test; January and February count as months of the previous year.
    y -= m <= 2;
    // Floor division into 400-year cycles of 146097 days, correct for years before year 0 as well;
    // the result is 0 for 1970-01-01 and negative before it.
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = unsigned(y - era * 400);
    unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe) + int(era * 400) + (m <= 2);
}

// With day 0 at 30 December 1899, 1970-01-01 is 70 × 365 days plus 17 leap days plus 2 December
// days, which gives 25569.
constexpr long long kSerialOf1970 = 25569;

} // namespace

NumberSeparators numberSeparators()
{
    // An override wins on every call. Otherwise the environment is read once, on first use, and
    // cached, so later changes to the environment are not seen. Empty or missing answers keep the
    // defaults.
    if (separatorOverride())
        return *separatorOverride();
    // Read from the user's environment (LC_ALL / LC_NUMERIC / LANG) through a locale object
    // of our own, so the result does not depend on whether anybody called setlocale().
    static const NumberSeparators fromEnvironment = [] {
        NumberSeparators s;
        if (locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", locale_t(0))) {
            const char* dec = ::nl_langinfo_l(RADIXCHAR, loc);
            const char* grp = ::nl_langinfo_l(THOUSEP, loc);
            if (dec && *dec)
                s.decimal = dec;
            if (grp && *grp)
                s.thousands = grp;
            ::freelocale(loc);
        }
        return s;
    }();
    return fromEnvironment;
}

void overrideNumberSeparators(std::optional<NumberSeparators> separators)
{
    separatorOverride() = std::move(separators);
}

std::string formatNumber(double value, std::string_view pattern)
{
    // Non-finite values and empty patterns get the shortest round-trip text of to_chars, with only
    // its '.' replaced by the locale's decimal separator.
    if (!std::isfinite(value) || pattern.empty()) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        std::string out(buf, res.ptr);
        if (size_t dot = out.find('.'); dot != std::string::npos)
            out.replace(dot, 1, numberSeparators().decimal);
        return out;
    }
    // A second section, if present and non-empty, formats negatives from their magnitude without
    // an automatic sign, and a third does the same for an exact zero. Everything else, including a
    // negative with an empty second section, uses the first section with a sign.
    std::vector<std::string_view> parts = sections(pattern);
    if (value < 0 && parts.size() >= 2 && !parts[1].empty())
        return formatSection(-value, parts[1], false);
    if (value == 0 && parts.size() >= 3 && !parts[2].empty())
        return formatSection(value, parts[2], false);
    return formatSection(value, parts[0], true);
}

std::string formatText(std::string_view text, std::string_view pattern)
{
    // Only '@' counts; every other pattern character is ignored and never copied. Longer text is
    // returned whole, never cut. "ab" gives "  ab" with "@@@@" and "ab  " with "!@@@@".
    bool fromLeft = !pattern.empty() && pattern[0] == '!';
    size_t slots = 0;
    for (char c : pattern)
        slots += c == '@';
    std::string out(text);
    if (out.size() < slots) {
        if (fromLeft)
            out.append(slots - out.size(), ' ');
        else
            out.insert(0, slots - out.size(), ' ');
    }
    return out;
}

bool isValidDate(int year, int month, int day)
{
    // February is allowed 29 days in the table, and the leap test then rejects 29 February in
    // other years, e.g. 1900, which is divisible by 100 but not by 400.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

VBDateTime dateFromSerial(double serial)
{
    // Negative serials count days backwards but the fraction still runs forward in the day.
    double whole = std::trunc(serial);
    // The time comes from the fraction's magnitude rounded to whole seconds: -1.25 has whole part
    // -1 and 21600 seconds, which is 29 December 1899 06:00. A fraction that rounds to a full day
    // moves the date one day further in the serial's direction.
    long long secs = std::llround(std::fabs(serial - whole) * 86400.0);
    long long days = (long long)whole;
    if (secs >= 86400) {
        secs -= 86400;
        days += serial < 0 ? -1 : 1;
    }
    VBDateTime d;
    // Subtracting kSerialOf1970 gives days since 1970-01-01, so serial 25569 becomes 0, 1 January
    // 1970.
    civilFromDays(days - kSerialOf1970, d.year, d.month, d.day);
    d.hour = int(secs / 3600);
    d.minute = int(secs / 60 % 60);
    d.second = int(secs % 60);
    return d;
}

double serialFromDate(const VBDateTime& d)
{
    double days = double(daysFromCivil(d.year, d.month, d.day) + kSerialOf1970);
    double time = (d.hour * 3600.0 + d.minute * 60.0 + d.second) / 86400.0;
    // Mirrors dateFromSerial: before day 0 the time is subtracted, so 29 December 1899 06:00 gives
    // -1.25 again.
    return days >= 0 ? days + time : days - time;
}

VBDateTime dateFromTm(const std::tm& tm)
{
    // std::tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

VBDateTime localNow()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's tm rather than a shared static buffer.
    localtime_r(&now, &tm);
    return dateFromTm(tm);
}

int weekday(const VBDateTime& d)
{
    long long days = daysFromCivil(d.year, d.month, d.day);   // 1970-01-01 was a Thursday
    // Day 0 maps to 5, Thursday. Adding 7 keeps the negative remainders of C++ in range, so 31
    // December 1969 (day -1) gives 4, Wednesday.
    return int(((days % 7) + 7 + 4) % 7) + 1;
}

std::string formatDateTime(const VBDateTime& d, std::string_view pattern)
{
    std::vector<DateToken> tokens = dateTokens(pattern);
    // Any AM/PM token anywhere in the pattern switches every hour token to the 12-hour clock.
    bool twelveHour = false;
    for (const DateToken& t : tokens)
        twelveHour = twelveHour || t.letter == 'A';

    // Returns the nearest date-letter token before or after i, skipping literal text. In "mm/dd/yy
    // Hh:mm:ss" the first mm is the month, because the next letter is d, and the second is
    // minutes, because the previous letter is h.
    auto neighbour = [&](size_t i, int step) -> char {
        for (long j = long(i) + step; j >= 0 && j < long(tokens.size()); j += step)
            if (tokens[size_t(j)].letter != 0)
                return tokens[size_t(j)].letter;
        return 0;
    };

    std::string out;
    // Hours 0 and 12 become 12; hour 13 becomes 1.
    int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const DateToken& t = tokens[i];
        switch (t.letter) {
        case 0: out += t.text; break;
        case 'A': {
            bool pm = d.hour >= 12;
            if (t.count == 4)   // AMPM: the system's designator
                out += pm ? "PM" : "AM";
            else if (t.count == 5) {
                // The case of the chosen half as written decides the output case: "AM/pm" gives
                // "AM" before noon and "pm" after it.
                std::string_view half = std::string_view(t.text).substr(pm ? 3 : 0, 2);
                bool upper = half[0] >= 'A' && half[0] <= 'Z';
                out += upper ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
            } else {
                // a/p takes character 0 or 2 of the written pattern, so "A/p" gives "A" or "p".
                char c = t.text[pm ? 2 : 0];
                bool upper = c >= 'A' && c <= 'Z';
                out += upper ? (pm ? 'P' : 'A') : (pm ? 'p' : 'a');
            }
            break;
        }
        case 'd':
            // Five letters write month/day/year unpadded; six or more write a long date with the
            // day and month names.
            if (t.count == 1)
                out += std::to_string(d.day);
            else if (t.count == 2)
                out += twoDigits(d.day);
            else if (t.count == 3)
                out += std::string(kDayNames[weekday(d) - 1]).substr(0, 3);
            else if (t.count == 4)
                out += kDayNames[weekday(d) - 1];
            else if (t.count == 5)   // short date
                out += std::to_string(d.month) + "/" + std::to_string(d.day) + "/" +
                       std::to_string(d.year);
            else   // long date
                out += std::string(kDayNames[weekday(d) - 1]) + ", " + kMonthNames[d.month - 1] +
                       " " + twoDigits(d.day) + ", " + std::to_string(d.year);
            break;
        case 'm': {
            // Three or more letters always mean a month name, whatever the neighbouring tokens
            // are.
            bool minutes = t.count <= 2 && (neighbour(i, -1) == 'h' || neighbour(i, 1) == 's');
            if (minutes)
                out += t.count == 1 ? std::to_string(d.minute) : twoDigits(d.minute);
            else if (t.count == 1)
                out += std::to_string(d.month);
            else if (t.count == 2)
                out += twoDigits(d.month);
            else if (t.count == 3)
                out += std::string(kMonthNames[d.month - 1]).substr(0, 3);
            else
                out += kMonthNames[d.month - 1];
            break;
        }
        case 'y':
            // A single y is the day of the year; three or more letters give the full year, the
            // same as yyyy.
            if (t.count == 1)
                out += std::to_string(dayOfYear(d));
            else if (t.count == 2)
                out += twoDigits(d.year % 100);
            else
                out += std::to_string(d.year);
            break;
        case 'h': {
            int h = twelveHour ? hour12 : d.hour;
            out += t.count == 1 ? std::to_string(h) : twoDigits(h);
            break;
        }
        case 'n': out += t.count == 1 ? std::to_string(d.minute) : twoDigits(d.minute); break;
        case 's': out += t.count == 1 ? std::to_string(d.second) : twoDigits(d.second); break;
        case 'w':
            if (t.count == 1)
                out += std::to_string(weekday(d));
            else {
                VBDateTime jan1{d.year, 1, 1};
                // Weeks start on Sunday, and the offset of 1 January within its week is added
                // before dividing. If 1 January is a Tuesday (weekday 3), day 5 gives (4 + 2) / 7
                // + 1 = 1 and day 6, a Sunday, gives 2.
                out += std::to_string((dayOfYear(d) - 1 + weekday(jan1) - 1) / 7 + 1);
            }
            break;
        // Months 1–3 give quarter 1 and months 10–12 give quarter 4.
        case 'q': out += std::to_string((d.month - 1) / 3 + 1); break;
        }
    }
    return out;
}
