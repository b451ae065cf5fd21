// glimmet-cli hotpixels: the brightest pixels of a dark frame, for a bad-pixel map.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliReports.h"
#include "editor/NoiseReport.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"

#include <algorithm>
#include <charconv>

namespace {

// Takes exactly one photo and lists its hot pixels; the count comes from the settings unless
// --count overrides it.
int runHotPixels(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const std::optional<std::string> countText = a.value("--count");
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();
    if (files.size() != 1) return cli().usageError("one photo is needed");
    const cPrefs& prefs = cli().prefs();
    HotPixelOptions options{prefs.hotPixelCount(), prefs.hotPixelThreshold()};
    if (countText) {
        long long n = 0;
        const char* end = countText->data() + countText->size();
        const auto [ptr, ec] = std::from_chars(countText->data(), end, n);
        // A number too large for long long is set past kMaxHotPixelCount, so the clamp below caps
        // it.
        if (ec == std::errc::result_out_of_range) n = n < 0 ? -1 : kMaxHotPixelCount + 1;
        else if (ec != std::errc() || ptr != end) return cli().usageError("--count needs a whole number");
        // Keeps the count within 0 to kMaxHotPixelCount; for example, -5 becomes 0.
        options.hotPixelCount = static_cast<int>(std::clamp<long long>(n, 0, kMaxHotPixelCount));
    }
    const std::string& path = files.front();
    cJPG jpg;
    // A photo that fails to load exits with 1 before any report is made.
    if (!loadReportPhoto(jpg, path)) return 1;
    // The report printer's return value is the exit status.
    return printReport(path, hotPixelReport(jpg.Picture(), options));
}

CliRegistrar reg{{"hotpixels", "hotpixels [--count N] FILE  the brightest pixels of a dark frame",
                  runHotPixels,
                  "Lists the pixels with a channel above the hot-pixel threshold of the settings\n"
                  "(hotPixelThreshold, default 10): how many there are, then the N brightest as\n"
                  "[x, y] with their blue, green and red values. x counts from 0 at the left and\n"
                  "y from 0 at the top, as the lines of a bad-pixel map do (x|y|x|y|1 repairs one).\n"
                  "  --count N   how many to list, 0 to 999 (default: hotPixelCount, 20)\n"
                  "example:\n"
                  "  glimmet-cli hotpixels --count 50 ~/Pictures/darkframe.jpg\n"}};

} // namespace
