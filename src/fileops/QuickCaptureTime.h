#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The capture date and time texts of an image (as the information record writes them),
// read straight from the EXIF sub-directory's DateTimeOriginal, or DateTimeDigitized where
// that is missing or no date: what the time-stamp job needs, without building the whole
// record (its text dump, maker notes and derived values cost three times as much).
// Nothing when the file has no such value there; the caller then reads the whole record.
struct CaptureTexts {
    std::string date, time;
};
std::optional<CaptureTexts> QuickCaptureTexts(std::span<const uint8_t> file, bool time24Hour);
