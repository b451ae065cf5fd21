#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Number, date and time texts from the program's classic format patterns ("#,###,###",
// "##0.0", "0.00", "###,###.0", "mmm d yyyy", "dddd, mmmm d, yyyy", "h:nn:ss am/pm",
// "Hh:nn:ss", "mm/dd/yy Hh:mm:ss", "@@@@" ...). Names of months and days are English.

// Separators for number texts, from the user's locale settings in the environment (read
// once; no setlocale() needed). A locale without a grouping character gets ",".
struct NumberSeparators {
    std::string decimal = ".";
    std::string thousands = ",";
};
NumberSeparators numberSeparators();
// Fixes the separators regardless of the locale (tests, reproducible output); nullopt
// goes back to the locale.
void overrideNumberSeparators(std::optional<NumberSeparators> separators);

// Number patterns: "0" a digit always shown, "#" a digit shown only when significant,
// "." the decimal separator (always written when the pattern has one), "," between digit
// placeholders groups thousands, "%" multiplies by 100; up to three sections
// "positive;negative;zero"; other characters, "\x" and "quoted" texts are copied.
// Halves round away from zero, on the value's 15 significant digits.
std::string formatNumber(double value, std::string_view pattern);

// Text patterns: each "@" is a character position, filled from the right (blanks on the
// left when the text is shorter); a leading "!" fills from the left instead.
std::string formatText(std::string_view text, std::string_view pattern);

// A calendar date and time of day (no time zone).
struct VBDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const VBDateTime&) const = default;
};

// Day 0 = 30 December 1899; the fraction is the time of day, rounded to the second.
VBDateTime dateFromSerial(double serial);
double serialFromDate(const VBDateTime& d);
VBDateTime dateFromTm(const std::tm& tm);
VBDateTime localNow();
int weekday(const VBDateTime& d);   // 1 = Sunday ... 7 = Saturday
bool isValidDate(int year, int month, int day);

// Date patterns: d dd ddd dddd (day, names), m mm mmm mmmm (month; "m"/"mm" right after an
// hour or right before seconds mean minutes), yy yyyy, y (day of the year), h hh (hour;
// 12-hour clock when the pattern holds an AM/PM part), n nn (minutes), s ss, w, q,
// "AM/PM", "am/pm", "A/P", "a/p", "AMPM"; "/" and ":" are the date and time separators.
// Letters are matched without regard to case ("Hh" is "hh").
std::string formatDateTime(const VBDateTime& d, std::string_view pattern);

extern const char* const kMonthNames[12];   // "January" ...
extern const char* const kDayNames[7];      // "Sunday" ...
