#pragma once
#include "common/Formats.h"

#include <cstdint>
#include <optional>
#include <string>

// Capture dates and times as the information record writes them ("Mar 7 1999",
// "14:05:09" or "2:05:09 pm") and as the information panel re-reads them.
using CaptureMoment = VBDateTime;

// Seconds since 1 January 1970 (no time zone applied) as a calendar moment.
CaptureMoment MomentFromUnixSeconds(int64_t seconds);

// "2007/09/03" (the EXIF date with its colons turned into slashes); nothing when it is not a
// real calendar date between the years 100 and 9999.
std::optional<CaptureMoment> ParseSlashDate(const std::string& text);
// "16:03:45" (hours 0-23); nothing when it is not a clock time.
std::optional<CaptureMoment> ParseClockTime(const std::string& text);

// An EXIF date value ("2007:09:03 16:03:45") read as a date (the part before the first
// blank, its colons but a last character turned into slashes) and a clock time. A value that
// is not a date gives neither; a date with a bad time gives the date only.
struct EXIFStamp {
    std::optional<CaptureMoment> date, time;
};
EXIFStamp ReadEXIFStamp(const std::string& value);

// The same value as the record's two texts; what the stamp lacks is left as it was.
void CaptureTextsFromEXIF(const std::string& value, bool time24Hour, std::string& captureDate,
                          std::string& captureTime);

std::string CaptureDateText(const CaptureMoment& m);                   // "mmm d yyyy"
std::string CaptureTimeText(const CaptureMoment& m, bool time24Hour);  // "Hh:nn:ss" / "h:nn:ss am/pm"

// captureDate ("mmm d yyyy") and captureTime (either clock) read back; nothing when the
// text is not a real date or clock time.
std::optional<CaptureMoment> ParseCaptureDate(const std::string& captureDate);
std::optional<CaptureMoment> ParseCaptureTime(const std::string& captureTime);

// The panel's first two lines: captureDate re-read and written "ddd, mmm d, yyyy", captureTime
// re-read and written by the clock preference. A text that cannot be read is returned as it is.
std::string PanelDateText(const std::string& captureDate);
std::string PanelTimeText(const std::string& captureTime, bool time24Hour);
