#pragma once
#include "common/UserMessage.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class cJPG;

// The model of the histogram and levels window: the bars it draws, where its two markers
// (black point and white point) stand and what they read, and the stretch "Adjust Levels"
// applies. Positions are in the window's twips (15 to a screen pixel).

inline constexpr int kLevelsLeftMargin = 200;   // x of value 0
inline constexpr int kLevelsBarWidth = 20;
inline constexpr int kLevelsNormalise = 2000;   // height of the tallest bar

// The histogram last shown, as 256 bars per channel (0 all, 1 blue, 2 green, 3 red), with
// the running sums the marker read-out needs.
class LevelsHistogram {
public:
    // Takes 1024 values: the mean, blue, green and red blocks of a histogram.
    void set(std::span<const int32_t> values);
    int32_t bar(int channel, int value) const { return bars_[index(channel, value)]; }
    // The sum of the bars from 0 to value.
    int64_t cumulative(int channel, int value) const { return cumulative_[index(channel, value)]; }
    int64_t total(int channel) const { return cumulative(channel, 255); }

private:
    static size_t index(int channel, int value);
    std::array<int32_t, 1024> bars_{};
    std::array<int64_t, 1024> cumulative_{};
};

// The marker read-out: "Dark:  " + black value (four characters, right-aligned) + the share
// of the channel's bars up to it, then "Light: " likewise for white; CR LF between.
std::string levelsReadout(const LevelsHistogram& h, int channel, int black, int white);

// The value under the centre of a marker whose left edge is at `left`.
int markerValue(double left, double width);
// The left edge of a marker centred on `value`.
double markerLeft(int value, double width);
// Where a marker dragged to `left` stops: with its centre on value 0 ... 255.
double clampMarkerLeft(double left, double width);

// "Adjust Levels" as a single-centre kernel for the image object's Convolve: 3 x 3 values
// row by row with the gain's numerator in the centre, then the shift (element 9).
struct LevelsStretch {
    std::array<int32_t, 10> kernel{};
    float divisor = 1;
    int32_t shift = 0;
};

struct LevelsStretchResult {
    LevelsStretch stretch;
    UserMessage refusal;   // set when the markers leave no range to stretch
    bool ok() const { return refusal.empty(); }
};

// The stretch that maps black (0 ... 255) to 0 and white to 255, values between them
// spread evenly and the rest clipped. Refused when white is not right of black.
LevelsStretchResult levelsStretch(int black, int white);

// Applies levelsStretch to every channel of jpg's picture as one operation (one Undo takes
// it back). False, with the refusal or the failure in `message`, when nothing changed.
bool applyLevels(cJPG& jpg, int black, int white, UserMessage& message);

// The clip amount box after editing: a text that is no number becomes "0", a value of 256
// or more "255"; value is what the preference gets.
struct ClipAmount {
    std::string text;
    int value = 0;
};
ClipAmount clipAmountFromText(std::string_view text);
