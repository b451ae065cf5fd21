#pragma once
#include <optional>
#include <string_view>

// The values a setting may take, in one table that the settings file and the command line's
// --set both read, so that a value one of them refuses never reaches a reader through the
// other (a time zone index of two billion overflows the capture-time arithmetic).
struct SettingRange {
    long long low;
    long long high;
};

// An Integer, as the settings file stores most numbers.
inline constexpr SettingRange kIntegerRange{-32768, 32767};
// A Long (the hot-pixel values).
inline constexpr SettingRange kLongRange{-2147483648LL, 2147483647LL};

// By the name the setting has in code ("TimeZoneCorrection", "optMonthFormat"); names match
// exactly. Nothing for a setting the settings file does not keep.
std::optional<SettingRange> settingRange(std::string_view name);
// The same for a setting the table is known to hold.
SettingRange rangeOf(std::string_view name);
