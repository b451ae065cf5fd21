#pragma once
#include "common/UserMessage.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class cDIBSection;
class cJPG;

// The two plain-text reports about the sensor noise of a picture, meant for a dark frame
// (taken with the lens cap on): how many pixels fall into low brightness ranges per colour
// channel with mean and standard deviation, and the brightest "hot" pixels. Lines end with
// CR LF. Neither changes the picture or any file.

// The brightness ranges: range k holds the values kNoiseBounds[k] <= v < kNoiseBounds[k + 1].
inline constexpr std::array<int, 12> kNoiseBounds = {0, 1, 2, 3, 4, 5, 10, 15, 20, 50, 255, 256};
inline constexpr int kNoiseRanges = 11;

// Channel index 0 is the mean of the three channels, then blue, green, red: the order of
// the histogram's blocks.
struct NoiseStatistics {
    std::array<std::array<int64_t, 4>, kNoiseRanges> counts{};   // [range][channel]
    int64_t pixels = 0;                                          // the pixels examined
    std::array<double, 4> mean{};
    std::array<double, 4> stdDev{};   // population form
};

// From raw counts (1024 values: mean, blue, green, red blocks of 256).
NoiseStatistics noiseStatistics(std::span<const int32_t> histogram);

// A report number: at least one integer digit and five decimals, then cut to seven
// characters, so 12.345678 reads "12.3456" and 100 reads "100.000".
std::string noiseNumber(double value);

// The report's text for the statistics of the picture of `fileName` (shutter and ISO as
// the information record shows them).
std::string noiseReportText(const NoiseStatistics& stats, const std::string& fileName,
                            const std::string& shutter, const std::string& iso);

struct ReportResult {
    std::string text;    // what there is to show ("" when nothing)
    UserMessage error;   // a message box to show as well
    bool ok() const { return error.empty(); }
};

// The noise report of a picture: its raw histogram through the pixel library.
ReportResult noiseReport(const cDIBSection& picture, const std::string& fileName,
                         const std::string& shutter, const std::string& iso);

// One hot pixel as the report shows it: the column from 0 at the left and the row from 0
// at the top, the way a bad-pixel map line names it.
struct HotPixel {
    int x = 0, y = 0;
    int blue = 0, green = 0, red = 0;
    bool operator==(const HotPixel&) const = default;
};

struct HotPixelOptions {
    int hotPixelCount = 20;       // how many of the brightest to list (taken as 0 ... 999)
    int hotPixelThreshold = 10;   // a channel above this makes a pixel hot
};

inline constexpr int kMaxHotPixelCount = 999;

// found = how many pixels were above the threshold; `listed` the ones kept, in the
// library's storage order.
std::string hotPixelReportText(int found, const std::vector<HotPixel>& listed, int threshold);

// The hot-pixel report of a picture.
ReportResult hotPixelReport(const cDIBSection& picture, const HotPixelOptions& options);

// "Noise Analysis Report": the noise report, an empty line, the hot-pixel report. When the
// noise half fails there is no text; when only the hot-pixel half fails, the noise half
// comes with its message.
ReportResult noiseAnalysisReport(const cDIBSection& picture, const std::string& fileName,
                                 const std::string& shutter, const std::string& iso,
                                 const HotPixelOptions& options);

// Decodes the photo at `path` at full size into `jpg`, for reporting on a photo that is not
// (or not wholly) in memory. The image object's messages are added to `messages`; false when
// there is no picture.
bool loadForReport(cJPG& jpg, const std::string& path, std::vector<UserMessage>& messages);
