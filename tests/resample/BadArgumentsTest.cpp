// Every routine checks its arguments before it touches memory: a null buffer, a size of
// zero or less, a stride shorter than a pixel or a rectangle outside the picture gives the
// routine's failure value, and nothing is read or written (sentinels in the buffers stay).
#include "PixelBuffer.h"

#include <climits>
#include <functional>

using namespace rstest;

// Each case must return 0, the failure value; afterwards every buffer is compared with a freshly
// filled copy, so any byte written or moved shows up.
TEST(ResampleLibrary, BadArgumentsFailWithoutTouchingMemory) {
    const ResampleLib& l = lib();
    // Source bytes 0x11 and destination bytes 0xAB act as sentinels; S is the row stride Pixels
    // chose for 5 pixels.
    Pixels src(5, 4, 0x11), dst(5, 4, 0xAB);
    const int32_t S = src.stride;
    const int32_t kernel[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    // The records and histogram tables are filled with 7 for the same reason.
    std::vector<int32_t> records(5 * 4, 7);
    std::vector<int32_t> hist(1024, 7);
    const uint8_t* s = src.data();
    uint8_t* d = dst.data();
    // Each case pairs a label for the failure output with a call that carries exactly one bad
    // argument.
    const struct {
        const char* call;
        std::function<int32_t()> run;
    } cases[] = {
        {"ResampleDibDLL null source", [&] { return l.ResampleDibDLL(nullptr, d, 5, 4, 5, 4, 1); }},
        {"ResampleDibDLL null destination", [&] { return l.ResampleDibDLL(s, nullptr, 5, 4, 5, 4, 1); }},
        {"ResampleDibDLL width 0", [&] { return l.ResampleDibDLL(s, d, 0, 4, 5, 4, 1); }},
        {"ResampleDibDLL negative height", [&] { return l.ResampleDibDLL(s, d, 5, 4, 5, -4, 2); }},
        {"ResampleDibDLL row longer than int32", [&] { return l.ResampleDibDLL(s, d, INT32_MAX, 1, 5, 4, 0); }},
        {"ConvolveDLL null kernel", [&] { return l.ConvolveDLL(s, d, nullptr, 1.0f, 0, 3, S, 4, -1); }},
        {"ConvolveDLL negative stride", [&] { return l.ConvolveDLL(s, d, kernel, 1.0f, 0, 3, -S, 4, -1); }},
        {"ConvolveDLL single tap, null destination", [&] { return l.ConvolveDLL(s, nullptr, kernel + 4, 1.0f, 0, 1, S, 4, -1); }},
        {"Sharpen null source", [&] { return l.Sharpen(nullptr, d, 0, S, 4); }},
        {"Sharpen negative height", [&] { return l.Sharpen(s, d, 0, S, -6); }},
        {"Brighten stride 2", [&] { return l.Brighten(s, d, 1.5f, 0, 2, 4, -1); }},
        {"Brighten height 0", [&] { return l.Brighten(s, d, 1.5f, 0, S, 0, -1); }},
        {"BrightenAdditive null destination", [&] { return l.BrightenAdditive(s, nullptr, 9, S, 4, 1); }},
        {"BrightenAdditive negative stride", [&] { return l.BrightenAdditive(s, d, 9, -1, 4, -1); }},
        {"Contrast null source", [&] { return l.Contrast(nullptr, d, 2.0f, S, 4, -1); }},
        {"Gamma negative height", [&] { return l.Gamma(s, d, 2.2f, S, INT32_MIN, -1); }},
        {"ColorAdjust stride 0", [&] { return l.ColorAdjust(s, d, 1, 2, 3, 0, 4); }},
        {"makeGrey null destination", [&] { return l.makeGrey(s, nullptr, S, 4); }},
        {"crop null source", [&] { return l.crop(nullptr, d, 0, 0, 2, 2, S, 4); }},
        {"crop right edge past the row", [&] { return l.crop(s, d, 3, 0, 6, 2, S, 4); }},
        {"crop left edge before the row", [&] { return l.crop(s, d, -1, 0, 2, 2, S, 4); }},
        {"crop rows past the picture", [&] { return l.crop(s, d, 0, 2, 2, 5, S, 4); }},
        {"crop rows before the picture", [&] { return l.crop(s, d, 0, -1, 2, 2, S, 4); }},
        {"histogram null table", [&] { return l.histogram(s, nullptr, S, 4, 100, 0); }},
        {"histogram height 0", [&] { return l.histogram(s, hist.data(), S, 0, 100, 0); }},
        {"AutoLevel null source", [&] { return l.AutoLevel(nullptr, d, S, 4, 5); }},
        {"findHotPixels null records", [&] { return l.findHotPixels(s, nullptr, S, 4, 0, 1); }},
        {"findHotPixels records overflow int32", [&] { return l.findHotPixels(s, records.data(), S, 4, 0, INT32_MAX); }},
        {"findHotPixels negative stride", [&] { return l.findHotPixels(s, records.data(), -S, 4, 0, 4); }},
        {"removeBadPixel null destination", [&] { return l.removeBadPixel(s, nullptr, 1, 1, 1, 1, 1, S, 4); }},
        {"removeBadPixel negative height", [&] { return l.removeBadPixel(s, d, 1, 1, 1, 1, 1, S, -4); }},
        {"saturate stride 1", [&] { return l.saturate(s, d, 1, 4, 0.5f); }},
        {"changeHSV null source", [&] { return l.changeHSV(nullptr, d, S, 4, 10, 10, 10); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), 0) << c.call;
    // version with a null argument must also fail, by returning null.
    EXPECT_EQ(l.version(nullptr), nullptr);

    // Nothing at all was written into either picture buffer.
    EXPECT_EQ(dst.vec(), Pixels(5, 4, 0xAB).vec());
    EXPECT_EQ(src.vec(), Pixels(5, 4, 0x11).vec());
    EXPECT_EQ(records, std::vector<int32_t>(5 * 4, 7));
    EXPECT_EQ(hist, std::vector<int32_t>(1024, 7));

    // The same buffers with good arguments do work, so the rows above failed on the
    // argument each one names.
    EXPECT_EQ(l.crop(s, d, 3, 0, 5, 4, S, 4), 1);
    // The same records buffer and stride return 20 here, so the refusal above came from the
    // oversized count alone; the crop just before it succeeds with its right edge at the width, 5,
    // where 6 failed.
    EXPECT_EQ(l.findHotPixels(s, records.data(), S, 4, 0, 4), 20);
}
