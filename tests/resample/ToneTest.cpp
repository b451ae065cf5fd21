// Point operations and crop: worked examples on tiny buffers, and the scalar formulas as
// oracle over every pad size and channel selector.
#include "PixelBuffer.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace rstest;

namespace {

// Clamps to 0..255. Callers pass values that a cast has already truncated toward zero.
uint8_t trimInt(long long v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A channel outside 0..2 selects every byte. Otherwise a byte is chosen by its offset within the
// row modulo 3, so pad bytes are chosen too; with stride 4, offset 3 counts as blue.
bool selected(int offsetInRow, int channel) {
    return channel < 0 || channel > 2 || offsetInRow % 3 == channel;
}

// Applies f to the selected bytes of each row, the straightforward way.
Pixels perByte(const Pixels& src, int channel, const std::function<uint8_t(uint8_t)>& f) {
    // Starts as a copy of the source, so the library is expected to copy unselected bytes into the
    // destination, not leave them as they were.
    Pixels out(src);
    // Runs over the whole stride, pad bytes included.
    for (int r = 0; r < src.height; ++r)
        for (int i = 0; i < src.stride; ++i)
            if (selected(i, channel))
                out.data()[r * src.stride + i] = f(src.data()[r * src.stride + i]);
    return out;
}

// -1, 3, -2 and 1000 all mean every byte; 0, 1 and 2 each pick one channel.
const int kChannels[] = {-1, 0, 1, 2, 3, -2, 1000};

// call runs one library export on a source and destination and returns its result; oracle applies
// the same operation to a single byte.
struct PointCase {
    const char* name;
    std::function<int32_t(const Pixels&, Pixels&, int channel)> call;
    std::function<uint8_t(uint8_t)> oracle;
};

// The lambdas capture by value, so each case keeps its own parameters after the loop variable
// moves on.
std::vector<PointCase> pointCases() {
    std::vector<PointCase> cases;
    for (float gain : {1.0f, 0.5f, 1.37f, -0.8f})
        for (int offset : {0, -32, 40})
            cases.push_back({"Brighten",
                             [=](const Pixels& s, Pixels& d, int ch) {
                                 return lib().Brighten(s.data(), d.data(), gain, offset, s.stride,
                                                       s.height, ch);
                             },
                             [=](uint8_t v) {
                                 // The cast truncates toward zero before clamping: gain 0.5 on 255
                                 // gives 127.5, stored as 127, and gain -0.8 sends every nonzero
                                 // byte below 0, giving 0.
                                 return trimInt(static_cast<long long>(v * double(gain) + offset));
                             }});
    for (int amount : {0, 17, -40, 300, -300})
        cases.push_back({"BrightenAdditive",
                         [=](const Pixels& s, Pixels& d, int ch) {
                             return lib().BrightenAdditive(s.data(), d.data(), amount, s.stride,
                                                           s.height, ch);
                         },
                         [=](uint8_t v) { return trimInt(v + amount); }});
    for (float factor : {0.0f, 1.0f, 2.0f, 0.37f, -1.5f})
        cases.push_back(
            {"Contrast",
             [=](const Pixels& s, Pixels& d, int ch) {
                 return lib().Contrast(s.data(), d.data(), factor, s.stride, s.height, ch);
             },
             [=](uint8_t v) {
                 // Contrast scales the distance from 128, so 128 maps to itself for every finite
                 // factor.
                 return trimInt(static_cast<long long>((v - 128) * double(factor) + 128));
             }});
    for (float gamma : {2.0f, 0.45f, 1.0f, 3.3f})
        cases.push_back({"Gamma",
                         [=](const Pixels& s, Pixels& d, int ch) {
                             return lib().Gamma(s.data(), d.data(), gamma, s.stride, s.height, ch);
                         },
                         [=](uint8_t v) {
                             // The exponent is 1 / gamma, so gamma 2 takes a square root and lifts
                             // the mid tones.
                             return trimInt(static_cast<long long>(
                                 255.0 * std::pow(v / 255.0, 1.0 / double(gamma))));
                         }});
    return cases;
}

} // namespace

TEST(ResampleTone, PointOperationsMatchTheFormulaOnEveryPadAndChannel) {
    // Once with whatever fast path the processor allows, once with the plain loop.
    for (bool scalar : {false, true}) {
        // The variable is set before the cases and removed after them, so later tests run on the
        // default path.
        if (scalar) ::setenv("GLIMMET_RESAMPLE_SCALAR", "1", 1);
        for (const PointCase& c : pointCases())
            for (int width = 1; width <= 17; ++width)
                for (int height : {1, 3, 5})
                    for (int channel : kChannels) {
                        Pixels src(width, height);
                        src.randomise(static_cast<uint32_t>(width * 131 + height));
                        // Filled with 0xA5 rather than with the source, so a byte the library
                        // fails to write shows up unless it happens to equal the expected value.
                        Pixels dst(width, height, 0xA5);
                        ASSERT_EQ(c.call(src, dst, channel), 1) << c.name;
                        ASSERT_EQ(dst.vec(), perByte(src, channel, c.oracle).vec())
                            << c.name << " width " << width << " height " << height << " channel "
                            << channel << (scalar ? " plain loop" : "");
                    }
        ::unsetenv("GLIMMET_RESAMPLE_SCALAR");
    }
}

TEST(ResampleTone, ChannelIsChosenByOffsetInsideTheRow) {
    // Width 1: stride 4, so row 1 starts at buffer offset 4. Offsets 0 and 3 of each row are
    // "blue" positions; the pad byte at offset 3 is changed like one.
    Pixels src(1, 2);
    Pixels dst(1, 2, 0xEE);
    // dst starts at 0xEE, but the unselected bytes are expected to equal the zeroed source.
    lib().BrightenAdditive(src.data(), dst.data(), 10, src.stride, src.height, 0);
    EXPECT_EQ(dst.vec(), (std::vector<uint8_t>{10, 0, 0, 10, 10, 0, 0, 10}));
    // Channel 2 selects only offset 2 of each row; the pad byte at offset 3 is a blue position and
    // is copied.
    lib().Brighten(src.data(), dst.data(), 1.0f, 7, src.stride, src.height, 2);
    EXPECT_EQ(dst.vec(), (std::vector<uint8_t>{0, 0, 7, 0, 0, 0, 7, 0}));
}

TEST(ResampleTone, WorkedExamples) {
    Pixels src(2, 1); // stride 8: two pixels and two pad bytes
    const std::vector<uint8_t> bytes = {100, 200, 64, 255, 10, 128, 0, 255};
    std::memcpy(src.data(), bytes.data(), bytes.size());
    Pixels dst(2, 1);

    // 255 * 0.5 = 127.5 truncates to 127, in the pad bytes too.
    lib().Brighten(src.data(), dst.data(), 0.5f, 0, 8, 1, -1);
    EXPECT_EQ(dst.vec(), (std::vector<uint8_t>{50, 100, 32, 127, 5, 64, 0, 127}));
    // (100 - 128) * 2 + 128 = 72; 200 gives 272, clamped to 255; 64 and 10 go below 0, giving 0;
    // 128 stays 128.
    lib().Contrast(src.data(), dst.data(), 2.0f, 8, 1, -1);
    EXPECT_EQ(dst.vec(), (std::vector<uint8_t>{72, 255, 0, 255, 0, 128, 0, 255}));
    lib().Contrast(src.data(), dst.data(), 0.0f, 8, 1, -1);
    EXPECT_EQ(dst.vec(), std::vector<uint8_t>(8, 128));
    // 255 * sqrt(64 / 255) is about 127.7, truncated to 127; 0 and 255 map to themselves.
    lib().Gamma(src.data(), dst.data(), 2.0f, 8, 1, -1);
    EXPECT_EQ(dst.at(0, 0, 2), 127) << "255 * sqrt(64 / 255)";
    EXPECT_EQ(dst.data()[6], 0);
    EXPECT_EQ(dst.data()[7], 255);
    lib().Gamma(src.data(), dst.data(), 0.0f, 8, 1, -1);
    EXPECT_EQ(dst.vec(), bytes) << "gamma 0 is taken as 1";
}

TEST(ResampleTone, DegenerateFactorsGiveBytesNotUndefinedValues) {
    Pixels src(3, 2);
    src.randomise(7);
    Pixels dst(3, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN factor is expected to give 0 in every byte.
    lib().Contrast(src.data(), dst.data(), nan, src.stride, src.height, -1);
    EXPECT_EQ(dst.vec(), std::vector<uint8_t>(dst.size(), 0));
    // A huge factor drives each byte to the nearer end, while 128 stays because its distance from
    // 128 is 0.
    lib().Contrast(src.data(), dst.data(), 1e30f, src.stride, src.height, -1);
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ(dst.data()[i], src.data()[i] > 128 ? 255 : (src.data()[i] == 128 ? 128 : 0));
    // Gamma -1 gives exponent -1, so v becomes 255 * 255 / v clamped to 255, and a zero byte is
    // expected as 255.
    lib().Gamma(src.data(), dst.data(), -1.0f, src.stride, src.height, -1);
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ(dst.data()[i],
                  src.data()[i] == 0
                      ? 255
                      : trimInt(static_cast<long long>(255.0 * 255.0 / src.data()[i])));
}

TEST(ResampleTone, ColorAdjustAndGreyWalkPixelsWithTheirPadRule) {
    // Widths 1..4 give pads 1, 2, 3, 0: a pad of 3 is treated as one more pixel, pads of
    // 1 or 2 are left unwritten.
    for (int width = 1; width <= 17; ++width) {
        Pixels src(width, 3);
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < src.stride; ++i)
                src.data()[r * src.stride + i] = static_cast<uint8_t>(40 + 20 * (i % 3) + r);
        // Channels 250, 100, 5 under shifts of +10, 0, -10 clamp to 255, stay 100 and clamp to 0.
        src.setPixel(0, 0, 250, 100, 5);
        Pixels adj(width, 3, 0xEE), grey(width, 3, 0xEE);
        lib().ColorAdjust(src.data(), adj.data(), 10, 0, -10, src.stride, 3);
        lib().makeGrey(src.data(), grey.data(), src.stride, 3);
        EXPECT_EQ(adj.at(0, 0, 0), 255);
        EXPECT_EQ(adj.at(0, 0, 1), 100);
        EXPECT_EQ(adj.at(0, 0, 2), 0);
        const int pad = src.stride - 3 * width;
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < src.stride; ++i) {
                const uint8_t* s = src.data() + r * src.stride;
                const uint8_t a = adj.data()[r * src.stride + i];
                const uint8_t g = grey.data()[r * src.stride + i];
                // A byte counts as written if it lies inside the pixels, or if the whole 3-byte
                // pad is taken as one more pixel.
                const bool written = i < 3 * width || pad == 3;
                if (!written) {
                    EXPECT_EQ(a, 0xEE) << "width " << width << " byte " << i;
                    EXPECT_EQ(g, 0xEE) << "width " << width << " byte " << i;
                    continue;
                }
                const int shift[3] = {10, 0, -10};
                EXPECT_EQ(a, trimInt(s[i] + shift[i % 3]));
                // p is the first byte of the pixel that holds i. Since only a 3-byte pad counts as
                // a pixel, p + 2 stays inside the row.
                const int p = i - i % 3;
                // Grey is the same truncated weighted sum in all three bytes of a pixel: 0.114 of
                // channel 0, 0.587 of channel 1 and 0.299 of channel 2.
                EXPECT_EQ(g, trimInt(static_cast<long long>(s[p] * 0.114 + s[p + 1] * 0.587 +
                                                            s[p + 2] * 0.299)));
            }
    }
    Pixels prim(3, 1);
    prim.setPixel(0, 0, 0, 0, 255);
    prim.setPixel(1, 0, 0, 255, 0);
    prim.setPixel(2, 0, 255, 0, 0);
    Pixels grey(3, 1);
    lib().makeGrey(prim.data(), grey.data(), prim.stride, 1);
    // Each primary alone gives 255 * 0.299 = 76.2, 255 * 0.587 = 149.7 and 255 * 0.114 = 29.1, all
    // truncated. Any byte of a pixel will do, since all three hold the grey.
    EXPECT_EQ(grey.at(0, 0, 0), 76);
    EXPECT_EQ(grey.at(1, 0, 1), 149);
    EXPECT_EQ(grey.at(2, 0, 2), 29);
}

TEST(ResampleTone, CropCopiesTheRectangleOfMemoryRows) {
    Pixels src(4, 2);
    for (size_t i = 0; i < src.size(); ++i)
        src.data()[i] = static_cast<uint8_t>(i);
    Pixels dst(2, 2, 0xEE); // stride 8
    // After the buffers come left, top, right and bottom, with right and bottom exclusive, so
    // columns 1 and 2 of both rows are copied. With source stride 12, these are bytes 3 to 8 and
    // 15 to 20; the destination pad stays 0xEE.
    EXPECT_EQ(lib().crop(src.data(), dst.data(), 1, 0, 3, 2, src.stride, 2), 1);
    EXPECT_EQ(dst.vec(), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 0xEE, 0xEE, //
                                               15, 16, 17, 18, 19, 20, 0xEE, 0xEE}));
    // Edges: the last column and the top memory row of a 5 x 3 picture (stride 16).
    Pixels big(5, 3);
    for (size_t i = 0; i < big.size(); ++i)
        big.data()[i] = static_cast<uint8_t>(i);
    Pixels corner(1, 1, 0xEE);
    // Column 4 of memory row 2 starts at 2 * 16 + 4 * 3 = 44.
    lib().crop(big.data(), corner.data(), 4, 2, 5, 3, big.stride, 3);
    EXPECT_EQ(corner.vec(), (std::vector<uint8_t>{44, 45, 46, 0xEE}));
    Pixels whole(5, 3, 0xEE);
    lib().crop(big.data(), whole.data(), 0, 0, 5, 3, big.stride, 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(0, std::memcmp(whole.data() + r * 16, big.data() + r * 16, 15));
}
