#include "metadata/PhotoCalc.h"

#include "common/Formats.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>

namespace {

// A whole number that no longer fits the 32-bit integer the program rounds into makes the
// conversion fail; the caller then leaves its field empty.
bool fitsLong(double v) { return std::isfinite(v) && std::fabs(v) <= 2147483647.0; }

} // namespace

double NumericValue(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Most values are whole numbers of a few digits: those up to 15 digits are exact in a
    // double, so adding them up gives what strtod gives, without its cost.
    {
        size_t k = i;
        const bool negative = k < text.size() && text[k] == '-';
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        const size_t first = k;
        long long whole = 0;
        while (k < text.size() && k - first < 16 && text[k] >= '0' && text[k] <= '9')
            whole = whole * 10 + (text[k++] - '0');
        const bool ends = k == text.size() || !(text[k] == '.' || text[k] == 'e' || text[k] == 'E' ||
                                                 (text[k] >= '0' && text[k] <= '9'));
        if (k > first && k - first <= 15 && ends)
            return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    // Only the characters a number can start with are handed to strtod, so "inf", "nan"
    // or hexadecimal forms in metadata never become numbers.
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'))
        return 0.0;
    std::string digits;
    digits.reserve(text.size() - i);
    bool seenPoint = false, seenExp = false;
    for (size_t k = i; k < text.size(); ++k) {
        char c = text[k];
        bool ok = std::isdigit(static_cast<unsigned char>(c)) ||
                  ((c == '+' || c == '-') &&
                   (k == i || (!digits.empty() && (digits.back() == 'e' || digits.back() == 'E')))) ||
                  (c == '.' && !seenPoint && !seenExp) ||
                  ((c == 'e' || c == 'E') && !seenExp && !digits.empty());
        if (!ok) break;
        if (c == '.') seenPoint = true;
        if (c == 'e' || c == 'E') seenExp = true;
        digits += c;
    }
    double v = std::strtod(digits.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

float RationalValue(const std::string& text)
{
    size_t slash = text.find('/');
    if (slash == std::string::npos) return 0.0f;
    double a = NumericValue(text.substr(0, slash));
    double b = NumericValue(text.substr(slash + 1));
    if (b == 0.0) return 0.0f;
    double r = a / b;
    if (!std::isfinite(r) || std::fabs(r) > 3.4e38) return 0.0f;
    return static_cast<float>(r);
}

double RoundEven(double v)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(v);
}

std::string NumberText(double v, int sigDigits)
{
    if (v == 0.0 || !std::isfinite(v)) return "0";
    // to_chars writes what printf's %.*g writes, without its cost; printf's point is the
    // C library's locale's, so that one is put in.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, sigDigits);
    std::string out(buf, res.ptr);
    const char* point = std::localeconv()->decimal_point;
    if (point && std::strcmp(point, ".") != 0)
        if (size_t at = out.find('.'); at != std::string::npos) out.replace(at, 1, point);
    return out;
}

std::string SignedNumberText(double v, int sigDigits)
{
    std::string s = NumberText(v, sigDigits);
    return s[0] == '-' ? s : " " + s;
}

std::string FixedText(double v, int decimals)
{
    const char* pattern = decimals == 1 ? "##0.0" : decimals == 2 ? "0.00" : "0";
    // The record writes several of these per file; the pattern engine's answer is built
    // here directly, by its own rule: the 15 significant digits of |v|, rounded half away
    // from zero at the last place shown. Magnitudes it is not written for go to it.
    if (!std::isfinite(v) || (decimals != 0 && decimals != 1 && decimals != 2) ||
        (v != 0 && (std::fabs(v) >= 1e20 || std::fabs(v) < 1e-20)))
        return formatNumber(v, pattern);
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, 14);
    char digits[16] = {};
    int count = 0;
    const char* p = sci;
    for (; p < res.ptr && *p != 'e' && count < 16; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    if (p < res.ptr && p + 1 < res.ptr && p[1] == '+') ++p;
    if (p < res.ptr) std::from_chars(p + 1, res.ptr, exponent);
    // Digit k counts from the first whole place (from the first fraction place when |v| < 1,
    // with the zeros the exponent implies).
    const int whole = std::max(exponent + 1, 0);
    const int lead = std::max(-(exponent + 1), 0);
    auto digitAt = [&](int k) {
        const int d = k - lead;
        return d >= 0 && d < count ? digits[d] : '0';
    };
    const int keep = whole + decimals;   // at most 22 places
    char kept[32] = {};                  // a carry place, then the places kept
    kept[0] = '0';
    for (int k = 0; k < keep; ++k) kept[k + 1] = digitAt(k);
    if (digitAt(keep) >= '5')
        for (int k = keep; k >= 0; --k) {
            if (kept[k] == '9') {
                kept[k] = '0';
            } else {
                ++kept[k];
                break;
            }
        }
    int start = 0;
    const int wholeDigits = whole + 1;   // with the carry place
    while (start < wholeDigits && kept[start] == '0') ++start;
    bool zero = start == wholeDigits;
    for (int k = wholeDigits; k < keep + 1 && zero; ++k) zero = kept[k] == '0';
    std::string out;
    if (v < 0 && !zero) out += '-';
    if (start == wholeDigits) out += '0';
    else out.append(kept + start, kept + wholeDigits);
    if (decimals > 0) {
        out += numberSeparators().decimal;
        out.append(kept + wholeDigits, kept + keep + 1);
    }
    return out;
}

std::string CalcExposureValue(const std::string& shutter, const std::string& aperture)
{
    double t = shutter.find('/') != std::string::npos ? RationalValue(shutter) : NumericValue(shutter);
    std::string ap = aperture;
    if (!ap.empty() && ap[0] == 'F') ap.erase(0, 1);
    double n = NumericValue(ap);
    if (t <= 0.0 || n <= 0.0) return "--";
    double tv = std::log2(1.0 / t);
    double av = 2.0 * std::log2(n);
    if (tv < -10.0 || av > 22.0) return "--";
    if (av < 0.0001) av = 0.0001;
    return NumberText(0.1 * std::floor(10.0 * (tv + av)));
}

std::string CalcBrightnessValue(const std::string& ev, const std::string& evBias,
                                const std::string& iso)
{
    std::string isoText = iso;
    // Some cameras store the speed as an index: 0 (or nothing) for 100, 1 for 200, 2 for 400.
    if (isoText == "0" || isoText.empty()) isoText = "100";
    else if (isoText == "1") isoText = "200";
    else if (isoText == "2") isoText = "400";
    if (ev == "--") return "--";
    double isoValue = NumericValue(isoText);
    if (isoValue <= 0.0) return "--";
    double b = 0.1 * std::floor(0.00001 + 10.0 * (NumericValue(ev) - std::log2(isoValue / 100.0) +
                                                  NumericValue(evBias)));
    if (!std::isfinite(b)) return "--";
    return NumberText(b);
}

std::string FieldOfViewText(double focal35, double size)
{
    if (focal35 == 0.0 || !std::isfinite(focal35)) return "0.0";
    return FixedText(2.0 * std::atan(size / (2.0 * focal35)) * 57.29577951308238, 1);
}

namespace {

struct Bracket { double lower, upper; };

} // namespace

std::string APEXShutterText(double tv, bool smartDecode)
{
    if (!std::isfinite(tv)) return "";
    if (tv <= 0.0) {
        double r = RoundEven(10.0 * std::pow(2.0, -tv));
        return fitsLong(r) ? SignedNumberText(r * 0.1) : "";
    }
    if (tv <= 3.0 || !smartDecode) {
        double r = RoundEven(std::pow(2.0, tv));
        return fitsLong(r) ? "1/" + SignedNumberText(r) : "";
    }
    static constexpr Bracket brackets[] = {
        {8, 15},       {15, 30},      {30, 60},        {60, 125},   {125, 250},
        {250, 500},    {500, 1000},   {1000, 2000},    {2000, 4000}, {4000, 8000},
        {8000, 15000}, {15000, 30000}, {60000, 120000}};
    double n = std::floor(tv);
    if (n <= 2.0) return "1/???";
    size_t idx = n >= 15.0 ? 12 : static_cast<size_t>(n) - 3;
    const Bracket& b = brackets[idx];
    double lo = std::pow(2.0, n), hi = std::pow(2.0, n + 1.0);
    double value = b.lower + (std::pow(2.0, tv) - lo) / (hi - lo) * (b.upper - b.lower);
    double chosen = (value - b.lower < b.upper - value) ? b.lower : b.upper;
    return "1/" + SignedNumberText(chosen);
}

std::string APEXApertureText(double av, bool smartDecode)
{
    if (!std::isfinite(av)) return "";
    if (av <= 0.0) return "F???";
    if (!smartDecode) {
        double r = RoundEven(10.0 * std::pow(2.0, av / 2.0));
        return fitsLong(r) ? "F" + SignedNumberText(r * 0.1) : "";
    }
    static constexpr Bracket brackets[] = {{1, 1.4},  {1.4, 2}, {2, 2.8},  {2.8, 4},
                                           {4, 5.6},  {5.6, 8}, {8, 11},   {11, 16},
                                           {16, 22},  {22, 32}, {32, 64},  {64, 128}};
    double n = std::floor(av);
    if (n < 0.0 || n >= 12.0) return "F???";
    const Bracket& b = brackets[static_cast<size_t>(n)];
    double lo = std::pow(2.0, n / 2.0), hi = std::pow(2.0, (n + 1.0) / 2.0);
    double value = b.lower + (std::pow(2.0, av / 2.0) - lo) / (hi - lo) * (b.upper - b.lower);
    return "F" + NumberText(RoundEven(10.0 * value) * 0.1);
}

std::string ExposureTimeText(const std::string& v)
{
    if (v.rfind("1/", 0) == 0) return v;
    double t = RationalValue(v);
    if (t <= 0.0) return "";
    if (t < 1.0) {
        double r = RoundEven(1.0 / static_cast<float>(t));
        return fitsLong(r) ? "1/" + SignedNumberText(r) : "";
    }
    double r = RoundEven(10.0 * t);
    return fitsLong(r) ? NumberText(r * 0.1) : "";
}

std::string FNumberText(const std::string& v)
{
    return "F" + NumberText(RationalValue(v), 7);
}

double ConverterFactor(const std::string& lensText)
{
    std::string s = lensText.substr(0, lensText.find('\0'));
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    s = b == std::string::npos ? "" : s.substr(b, e - b + 1);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (s == "TELEPHOTO 1") return 2.0;
    if (s == "TELEPHOTO 2") return 3.0;
    if (s == "WIDE ADAPTER") return 0.6316;
    return 1.0;
}
