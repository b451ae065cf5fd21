/*
 * Turns what the adjustment dialogs hold into values: a caption for the active channel, a strict
 * reading of a resample size box, and the linked other side when the aspect ratio is kept. A size
 * box is read with strtod and refused for blanks only, trailing text, infinities, NaN or
 * hexadecimal; it is then rounded half to even and checked against 1 ... kMaxResampleSide. The
 * linked sides divide or multiply by a single-precision ratio and are clamped to at least 1.
 */
#include "editor/AdjustmentValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::string activeChannelCaption(int activeChannel)
{
    static const char* const kNames[] = {"All", "Blue", "Green", "Red"};
    if (activeChannel < 0 || activeChannel > 3) return {};
    return std::string("Active Color Channel(s): ") + kNames[activeChannel];
}

std::optional<int> resampleSide(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (!*begin) return std::nullopt;
    char* end = nullptr;
    // errno is cleared first, so a range error from this strtod call (as for "1e999") is not mixed
    // up with a value left by an earlier call.
    errno = 0;
    const double v = std::strtod(begin, &end);
    if (errno != 0 || end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    // strtod also reads "inf", "nan" and hexadecimal; none of them is a size.
    if (*end || !std::isfinite(v) || text.find_first_of("xXnNiI") != std::string::npos) return std::nullopt;
    // Under the default rounding mode nearbyint rounds half to even: "2.5" gives 2 and "9999.4"
    // gives 9999, while "0.4" gives 0 and is refused.
    const double whole = std::nearbyint(v);
    if (whole < 1 || whole > kMaxResampleSide) return std::nullopt;
    return static_cast<int>(whole);
}

namespace {

// The ratio is single precision, as the dialog always kept it.
float aspect(int fileWidth, int fileHeight)
{
    return static_cast<float>(fileWidth) / static_cast<float>(fileHeight);
}

int side(double v)
{
    const double r = std::nearbyint(v);
    // Clamping above at 1e9 keeps the cast to int in range; anything below 1, including a ratio
    // that makes the side tiny, becomes 1.
    return r < 1 ? 1 : (r > 1e9 ? 1000000000 : static_cast<int>(r));
}

} // namespace

int heightForWidth(int width, int fileWidth, int fileHeight)
{
    // For 1600 x 1200 the ratio is 1.3333334f, so width 800 gives 599.99997, which rounds to 600.
    return side(width / static_cast<double>(aspect(fileWidth, fileHeight)));
}

int widthForHeight(int height, int fileWidth, int fileHeight)
{
    return side(height * static_cast<double>(aspect(fileWidth, fileHeight)));
}
