/*
 * Holds the filter dialog's preset kernels and turns the ten typed boxes and the divisor into a
 * FilterKernel. Each box is trimmed, may start with '+' and must parse completely with from_chars.
 * Whole numbers must fit 32 bits, and the divisor must be finite and non-zero. The first bad box
 * stops reading, and its row and column are named in the message.
 */
#include "editor/FilterKernel.h"

#include <charconv>
#include <cmath>

namespace {

struct Preset {
    const char* caption;
    FilterKernel kernel;
};

// Each kernel lists nine elements and then the shift, followed by the divisor. In most presets the
// divisor is the elements' sum, so flat areas keep their value: Sharpen gives 10 - 4 = 6 and Gauss
// Blur 16.
const Preset kPresets[kFilterPresetCount] = {
    {"Sharpen", {{0, -1, 0, -1, 10, -1, 0, -1, 0, 0}, 6}},
    {"Emboss", {{-1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 1}},
    {"Sharpen More", {{0, -2, 0, -2, 15, -2, 0, -2, 0, 0}, 7}},
    {"Find Edges", {{1, 1, 1, 1, -8, 1, 1, 1, 1, 0}, 1}},
    {"Increase Contrast", {{0, 0, 0, 0, 100, 0, 0, 0, 0, -32}, 80}},
    {"Increase Brightness", {{0, 0, 0, 0, 100, 0, 0, 0, 0, 0}, 80}},
    {"Gauss Blur", {{1, 2, 1, 2, 4, 2, 1, 2, 1, 0}, 16}},
    {"Blur More", {{2, 2, 2, 2, 1, 2, 2, 2, 2, 0}, 17}},
    {"Crystallize", {{0, -40, 0, -40, 162, -40, 0, -40, 0, 0}, 0.5f}},
};

std::string_view trimmed(const std::string& s)
{
    std::string_view v(s);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

bool readWhole(const std::string& text, int32_t& out)
{
    std::string_view v = trimmed(text);
    // from_chars does not take a leading '+', so it is removed here.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    // from_chars reports a number beyond int32_t as an error, so an overflowing box is refused
    // instead of wrapping.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size();
}

bool readNumber(const std::string& text, float& out)
{
    std::string_view v = trimmed(text);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out, std::chars_format::general);
    // The general format also reads "inf" and "nan", which the isfinite check then refuses.
    return ec == std::errc() && end == v.data() + v.size() && std::isfinite(out);
}

const char* const kRowNames[] = {"top", "middle", "bottom"};
const char* const kColumnNames[] = {"left", "centre", "right"};

} // namespace

const char* filterPresetCaption(int index)
{
    return index >= 0 && index < kFilterPresetCount ? kPresets[index].caption : "";
}

FilterKernel filterPreset(int index)
{
    if (index >= 0 && index < kFilterPresetCount) return kPresets[index].kernel;
    // The identity kernel leaves every pixel as it is.
    return {{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 1};
}

std::string shortestDecimal(float v)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars with no precision writes the shortest text that reads back as the same float.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

FilterEntry readFilterEntries(const std::array<std::string, 10>& boxes, const std::string& divisor)
{
    FilterEntry e;
    for (int i = 0; i < 10; ++i) {
        if (readWhole(boxes[i], e.kernel.values[i])) continue;
        // Box i stands in row i / 3 and column i % 3, so box 5 is the "middle right" box.
        const std::string which = i == 9 ? std::string("The shift")
                                         : std::string("The ") + kRowNames[i / 3] + " " +
                                               kColumnNames[i % 3] + " box of the filter";
        e.message = {"Filter", which + " must hold a whole number, not \"" + boxes[i] + "\"."};
        return e;
    }
    // A zero divisor is refused, and so is "-0", because it compares equal to 0.
    if (!readNumber(divisor, e.kernel.divisor) || e.kernel.divisor == 0) {
        e.message = {"Filter", "The divisor must be a number other than 0, not \"" + divisor + "\"."};
        return e;
    }
    return e;
}
