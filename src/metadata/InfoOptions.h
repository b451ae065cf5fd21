#pragma once
#include <array>
#include <string>

// The settings that change what the information record and its texts hold. The readers take
// them as a value so they stay pure; the windows and glimmet-cli fill them from the user's
// settings with InfoOptionsFromPrefs (settings/OptionsFromSettings.h).
struct InfoOptions {
    int TimeZoneCorrection = 11;        // index in "-11" .. "+12"; 11 is no correction
    bool TimeZoneDST = false;
    bool Time24Hour = false;
    bool APEXSmartDecode = false;
    bool ConvertFocalLengths = true;
    std::array<std::string, 4> customNames;   // the four custom search strings
    bool AutoOrientation = false;       // sizes shown upright, by the EXIF orientation
};
