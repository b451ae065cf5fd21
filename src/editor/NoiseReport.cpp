/*
 * Builds the two plain-text dark-frame reports and joins them into one. noiseReport asks the
 * picture for a raw histogram, and noiseStatistics turns it into per-range counts, means and
 * standard deviations. noiseReportText then lays these out as a table. hotPixelReport asks the
 * picture for fixed-size records of its brightest pixels, shifts each row to count from 0, and
 * passes them to hotPixelReportText. noiseAnalysisReport runs the noise half first and adds the
 * hot-pixel half only after it succeeds. loadForReport decodes a file while it briefly collects
 * the image object's messages.
 */
#include "editor/NoiseReport.h"

#include "common/Formats.h"
#include "common/TextFunctions.h"
#include "image/ResampleLib.h"
#include "image/cDIBSection.h"
#include "image/cJPG.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kCrLf = "\r\n";

UserMessage errorBox(const std::string& text) { return {"Error", text}; }

} // namespace

NoiseStatistics noiseStatistics(std::span<const int32_t> histogram)
{
    NoiseStatistics s;
    // A histogram shorter than the four 256-entry blocks yields all-zero statistics instead of
    // reading out of range.
    if (histogram.size() < 1024) return s;
    // Each count is summed into the range whose bounds hold its value, separately for each of the
    // four blocks.
    for (int range = 0; range < kNoiseRanges; ++range)
        for (int v = kNoiseBounds[range]; v < kNoiseBounds[range + 1]; ++v)
            for (int c = 0; c < 4; ++c) s.counts[range][c] += histogram[c * 256 + v];
    // The ranges cover 0 to 255 with no gaps, so this is the whole of block 0.
    for (int range = 0; range < kNoiseRanges; ++range) s.pixels += s.counts[range][0];
    // An empty histogram returns zero means and deviations rather than dividing by zero.
    if (s.pixels == 0) return s;
    const double n = static_cast<double>(s.pixels);
    for (int c = 0; c < 4; ++c) {
        double sum = 0;
        // Every block is divided by block 0's pixel total, so all four blocks are taken to count
        // the same pixels.
        for (int v = 0; v < 256; ++v) sum += static_cast<double>(v) * histogram[c * 256 + v];
        s.mean[c] = sum / n;
        double squares = 0;
        for (int v = 0; v < 256; ++v) {
            const double d = v - s.mean[c];
            squares += histogram[c * 256 + v] * d * d;
        }
        // Population form, divided by n and not n - 1: counts of 2 at value 0 and 2 at value 2
        // give mean 1, squares 4 and deviation sqrt(4 / 4) = 1.
        s.stdDev[c] = std::sqrt(squares / n);
    }
    return s;
}

// The cut keeps each cell at no more than seven characters, so the tab-separated columns stay
// aligned as the integer part grows.
std::string noiseNumber(double value) { return formatNumber(value, "0.00000").substr(0, 7); }

std::string noiseReportText(const NoiseStatistics& stats, const std::string& fileName,
                            const std::string& shutter, const std::string& iso)
{
    std::string t;
    // Every line, the empty ones included, ends with CR LF.
    const auto line = [&t](const std::string& text) { t += text + kCrLf; };
    line("***Noise Analysis Report***");
    line(fileName);
    line("(Shutter: " + shutter + ", " + "ISO: " + iso + ")");
    line("");
    line("This report shows the amount of noise (i.e. brightness variation) ");
    line("in a \"dark frame\" image.  Each row shows the percentage of ");
    line("pixels (shown for each color channel and all channels) in the image ");
    line("with a brightness value that falls in a certain range.  For example, ");
    line("the first row shows the percentage of pixels with a brightness value ");
    line("of 0.  The second to last row shows the percentage of pixels with a ");
    // With the current bounds this reads "between 50 and 254", because the upper bound of a range
    // is exclusive.
    line("brightness value of between " + std::to_string(kNoiseBounds[9]) + " and " +
         std::to_string(kNoiseBounds[10] - 1) + ".");
    line("");
    line("Notes:");
    line("1. A dark/black pixel has a value of 0 and a bright/white pixel ");
    line("   has a value of 255.");
    line("2. This report is only meaningful for analyzing a dark-frame image--");
    line("   usually taken with the lens cap on.");
    line("");
    line("");
    line("Brightness\tBlue\tGreen\tRed\tRGB");
    line("===========\t====\t=====\t===\t===");
    line("");
    // Columns are blue, green, red, then all channels: the statistics keep all first.
    const auto columns = [](const auto& perChannel, auto format) {
        return format(perChannel[1]) + "\t" + format(perChannel[2]) + "\t" + format(perChannel[3]) + "\t" +
               format(perChannel[0]);
    };
    const double n = static_cast<double>(stats.pixels);
    // Each cell is a share of all pixels. For example, 30 of 1200 pixels gives 2.5, shown as
    // "2.50000". A picture with no pixels shows 0 everywhere.
    const auto percent = [n](int64_t count) { return noiseNumber(n > 0 ? 100.0 * count / n : 0.0); };
    // Each row begins with the range's lower bound, followed by its exclusive upper bound.
    for (int k = 0; k < kNoiseRanges; ++k)
        line(std::to_string(kNoiseBounds[k]) +
             padText("<= x <" + std::to_string(kNoiseBounds[k + 1]) + ":", 10, 0) + "\t" +
             columns(stats.counts[k], percent));
    line("");
    line(padText("Mean:", 9, 0) + "\t" + columns(stats.mean, noiseNumber));
    line(padText("Std Dev:", 9, 0) + "\t" + columns(stats.stdDev, noiseNumber));
    return t;
}

ReportResult noiseReport(const cDIBSection& picture, const std::string& fileName,
                         const std::string& shutter, const std::string& iso)
{
    // An empty picture gets an error and no text, so the caller has nothing to show.
    if (picture.empty()) return {"", errorBox("Load an image, and try this again!")};
    // The buffer has one entry more than the 1024 that noiseStatistics reads.
    std::vector<int32_t> histogram(1025, 0);
    if (!picture.Histogram(histogram.data(), -1, 0))
        return {"", errorBox("There was a problem generating a histogram")};
    return {noiseReportText(noiseStatistics(histogram), fileName, shutter, iso), {}};
}

std::string hotPixelReportText(int found, const std::vector<HotPixel>& listed, int threshold)
{
    // When nothing is above the threshold the report is a single sentence, with no table.
    if (found == 0)
        return "No pixels with a brightness of more than " + std::to_string(threshold) + " were found." + kCrLf;
    std::string t;
    t += std::to_string(found) + " \"hot pixels\" were found with a brightness in one or " + kCrLf;
    t += "more channels above the threshold of " + std::to_string(threshold) + "." + kCrLf;
    // This count can be smaller than `found`, because only the kept records are listed.
    t += "Below are the coordinates of the " + std::to_string(listed.size()) + " brightest." + kCrLf;
    t += kCrLf;
    t += padText("[x, y]", 14, 0) + "\tblue\tgreen\tred\t" + kCrLf;
    t += padText("======", 14, 0) + "\t====\t=====\t===\t" + kCrLf;
    t += kCrLf;
    for (const HotPixel& p : listed)
        t += padText("[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]", 14, 0) + "\t" +
             std::to_string(p.blue) + "\t" + std::to_string(p.green) + "\t" + std::to_string(p.red) + kCrLf;
    return t;
}

ReportResult hotPixelReport(const cDIBSection& picture, const HotPixelOptions& options)
{
    // Every failure of this report shows the same message.
    const UserMessage problem = errorBox("There was a problem finding hot pixels");
    if (picture.empty() || !ResampleLib::get().ok()) return {"", problem};
    // Out-of-range requests are clamped, so -5 lists none and 5000 lists 999.
    const int count = std::clamp(options.hotPixelCount, 0, kMaxHotPixelCount);
    // The search keeps at least one record so that it still counts the hot pixels when the
    // list is to show none.
    const int kept = std::max(count, 1);
    // Each record is five integers: column, row, blue, green and red.
    std::vector<int32_t> records(static_cast<size_t>(kept) * 5 + 1, 0);
    // A negative result means the search failed; otherwise it is the number of hot pixels found,
    // which can exceed the records kept.
    const int found = picture.findHotPixels(records.data(), options.hotPixelThreshold, kept);
    if (found < 0) return {"", problem};
    std::vector<HotPixel> listed;
    // Only records that were both filled and requested are read. For example, a count of 20 with 7
    // found gives 7 rows, and a count of 0 gives none.
    for (int k = 0; k < std::min(found, count); ++k) {
        const int32_t* r = &records[static_cast<size_t>(k) * 5];
        // The library counts rows from 1 at the top; a bad-pixel map, and the repair it
        // drives, from 0. The report names the row a map line must give to repair it.
        listed.push_back({r[0], r[1] - 1, r[2], r[3], r[4]});
    }
    return {hotPixelReportText(found, listed, options.hotPixelThreshold), {}};
}

ReportResult noiseAnalysisReport(const cDIBSection& picture, const std::string& fileName,
                                 const std::string& shutter, const std::string& iso,
                                 const HotPixelOptions& options)
{
    ReportResult noise = noiseReport(picture, fileName, shutter, iso);
    // A failed noise half is returned as it is, so the hot-pixel search never runs.
    if (!noise.ok()) return noise;
    const ReportResult hot = hotPixelReport(picture, options);
    // A failed hot-pixel half still returns the noise text, together with the hot-pixel error.
    return {noise.text + kCrLf + kCrLf + hot.text, hot.error};
}

bool loadForReport(cJPG& jpg, const std::string& path, std::vector<UserMessage>& messages)
{
    // The sink captures `messages` by reference, which is why it is cleared again before
    // returning.
    jpg.setMessageSink([&messages](const UserMessage& m, MsgIcon) { messages.push_back(m); });
    jpg.setFileName(path);
    // Success needs both a completed load and a non-empty picture.
    const bool loaded = jpg.Load(cJPG::kReadWhole) && !jpg.Picture().empty();
    // Removing the sink keeps later messages from reaching the caller's vector after it may be
    // gone.
    jpg.setMessageSink({});
    return loaded;
}
