/*
 * Models the levels window: the histogram bars and their running sums, the marker positions in
 * twips, and the stretch that Adjust Levels applies. set fills the bars and builds the per-channel
 * running sums that levelsReadout turns into percentages. levelsStretch turns the two marker
 * values into a kernel, divisor and shift. applyLevels passes these to the image object's
 * Convolve.
 */
#include "editor/Levels.h"

#include "common/Formats.h"
#include "common/TextFunctions.h"
#include "image/cJPG.h"

#include <algorithm>
#include <charconv>
#include <cmath>

size_t LevelsHistogram::index(int channel, int value)
{
    // The channel and value are clamped, so any out-of-range query reads an edge entry instead of
    // going outside the array.
    return static_cast<size_t>(std::clamp(channel, 0, 3)) * 256 + static_cast<size_t>(std::clamp(value, 0, 255));
}

void LevelsHistogram::set(std::span<const int32_t> values)
{
    bars_.fill(0);
    cumulative_.fill(0);
    // At most 1024 values are copied; a shorter input leaves the remaining bars at 0.
    std::copy_n(values.begin(), std::min<size_t>(values.size(), bars_.size()), bars_.begin());
    for (size_t block = 0; block < 4; ++block) {
        int64_t sum = 0;
        // Each channel's 256 bars get their own running sum, restarting at 0 for each block.
        for (size_t v = 0; v < 256; ++v) cumulative_[block * 256 + v] = sum += bars_[block * 256 + v];
    }
}

std::string levelsReadout(const LevelsHistogram& h, int channel, int black, int white)
{
    // Shares of the bars shown (a normalised histogram), not of pixel counts.
    const float total = static_cast<float>(h.total(channel)) / 100.0f;
    const auto share = [&](int value) {
        const double s = total > 0 ? static_cast<double>(h.cumulative(channel, value)) / total : 0.0;
        return formatNumber(s, "##0.0") + "%";
    };
    return "Dark:  " + formatText(std::to_string(black), "@@@@") + "    " + share(black) + "\r\n" +
           "Light: " + formatText(std::to_string(white), "@@@@") + "    " + share(white);
}

int markerValue(double left, double width)
{
    // The marker's centre is mapped back to a value: left 2740 and width 80 give (2780 - 200) / 20
    // = 129.
    return static_cast<int>(std::nearbyint((left + width / 2 - kLevelsLeftMargin) / kLevelsBarWidth));
}

double markerLeft(int value, double width) { return kLevelsLeftMargin + kLevelsBarWidth * value - width / 2; }

double clampMarkerLeft(double left, double width)
{
    // The marker is clamped so its centre stays between value 0 and value 255.
    return std::clamp(left, markerLeft(0, width), markerLeft(255, width));
}

LevelsStretchResult levelsStretch(int black, int white)
{
    LevelsStretchResult r;
    if (black < 0 || white > 255 || white <= black) {
        r.refusal = {"Adjust Levels", "The white point marker must stand to the right of the black point marker "
                                      "(black " + std::to_string(black) + ", white " + std::to_string(white) +
                                          "): there is no range of values to stretch."};
        return r;
    }
    // The library turns the kernel into v -> trim(truncate(v * gain + shift)) with the gain
    // float(255 / divisor). Black must become 0 and white 255: the shift is black * gain
    // rounded down (black then lands in [0, 1)), and the divisor is lowered by as many steps
    // of float precision as it takes for (white - black) * gain to reach 255 (else white
    // could land at 254.99999 and truncate to 254).
    const int range = white - black;
    float divisor = static_cast<float>(range);
    const auto gainOf = [](float d) { return static_cast<float>(255.0 / static_cast<double>(d)); };
    while (static_cast<double>(gainOf(divisor)) * range < 255.0) divisor = std::nextafter(divisor, 0.0f);
    r.stretch.divisor = divisor;
    // The shift is the negative of black * gain, rounded down: black 10 and white 200 give a gain
    // near 1.342 and a shift of -13.
    r.stretch.shift = -static_cast<int32_t>(std::floor(black * static_cast<double>(gainOf(divisor))));
    // The centre element alone carries the gain's numerator, so each pixel depends only on itself.
    r.stretch.kernel[4] = 255;
    r.stretch.kernel[9] = r.stretch.shift;
    return r;
}

bool applyLevels(cJPG& jpg, int black, int white, UserMessage& message)
{
    const LevelsStretchResult r = levelsStretch(black, white);
    if (!r.ok()) {
        message = r.refusal;
        return false;
    }
    if (jpg.Convolve(r.stretch.kernel, r.stretch.divisor, r.stretch.shift, -1)) return true;
    message = {"Adjust Levels", "The levels could not be adjusted (no picture, or not enough memory)."};
    return false;
}

ClipAmount clipAmountFromText(std::string_view text)
{
    const std::string t = trimChars(text, " \t");
    double v = 0;
    const char* end = t.data() + t.size();
    const char* start = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(start, end, v);
    // Empty text, text that is not a number, and infinities all become "0".
    if (t.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return {"0", 0};
    if (v >= 256) return {"255", 255};
    // The text is kept exactly as typed. The value is bounded below at -1e9, so the cast to int
    // stays in range.
    return {std::string(text), static_cast<int>(std::nearbyint(std::max(v, -1e9)))};
}
