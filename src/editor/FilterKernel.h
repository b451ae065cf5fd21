#pragma once
// The 3 x 3 kernels of the filter dialog: its presets, and reading the ten boxes and the
// divisor the user typed before anything reaches the pixel library.
#include "common/UserMessage.h"

#include <array>
#include <cstdint>
#include <string>

struct FilterKernel {
    // The nine elements row by row (row 0 is the top row of the grid), then the shift.
    std::array<int32_t, 10> values{};
    float divisor = 1;
    int32_t shift() const { return values[9]; }
    bool operator==(const FilterKernel&) const = default;
};

constexpr int kFilterPresetCount = 9;
// "Sharpen", "Emboss", ... "Crystallize" for 0 ... 8; empty for any other index.
const char* filterPresetCaption(int index);
// The preset's kernel; any index outside 0 ... 8 gives the identity kernel (divisor 1).
FilterKernel filterPreset(int index);

// The shortest decimal text that reads back as the same single-precision value: "6", "0.5".
std::string shortestDecimal(float v);

// The boxes as typed: `boxes` are txtConv(0) ... txtConv(9), `divisor` is txtConvWeight.
// Every box must hold a whole number that fits 32 bits and the divisor a finite number other
// than 0; otherwise `message` tells which box is wrong and the kernel is not to be used.
struct FilterEntry {
    FilterKernel kernel;
    UserMessage message;
    bool ok() const { return message.empty(); }
};
FilterEntry readFilterEntries(const std::array<std::string, 10>& boxes, const std::string& divisor);
