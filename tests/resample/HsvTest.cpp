// saturate and changeHSV.
#include "PixelBuffer.h"

#include <cstdlib>

using namespace rstest;

namespace {

// Arguments come in R, G, B order but setPixel takes blue first, so they are passed reversed; a 1
// x 1 picture has stride 4, one pad byte.
Pixels onePixel(uint8_t r, uint8_t g, uint8_t b) {
    Pixels p(1, 1);
    p.setPixel(0, 0, b, g, r);
    return p;
}

// (R, G, B) of pixel 0 of memory row 0.
std::vector<int> rgb(const Pixels& p) {
    return {p.at(0, 0, 2), p.at(0, 0, 1), p.at(0, 0, 0)};
}

// Stride 4 and height 1 are passed directly, matching strideOf(1); the result comes back in R, G,
// B order through rgb.
std::vector<int> hsv(uint8_t r, uint8_t g, uint8_t b, int dh, int ds, int dv) {
    const Pixels src = onePixel(r, g, b);
    Pixels dst(1, 1);
    EXPECT_EQ(lib().changeHSV(src.data(), dst.data(), 4, 1, dh, ds, dv), 1);
    return rgb(dst);
}

std::vector<int> sat(uint8_t r, uint8_t g, uint8_t b, float s) {
    const Pixels src = onePixel(r, g, b);
    Pixels dst(1, 1);
    EXPECT_EQ(lib().saturate(src.data(), dst.data(), 4, 1, s), 1);
    return rgb(dst);
}

// The matrix through its truncated tables, written out per pixel.
int satChannel(int R, int G, int B, float s, int j) {
    // The weights sum to 1, so with s = 0 every output channel gets the same grey: for (255, 0,
    // 0), red gives 255 * 0.3086 = 78.69, truncated to 78, and the others add 0, hence 78, 78, 78.
    const float w[3] = {0.3086f, 0.6094f, 0.0820f};
    const int in[3] = {R, G, B};
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Entry for input i and output j, computed in double and stored as float; each product is
        // truncated toward zero, negative ones included, before summing.
        const float f = static_cast<float>((1.0 - s) * w[i] + (i == j ? double(s) : 0.0));
        sum += static_cast<int>(static_cast<float>(in[i] * double(f)));
    }
    // Only the sum is clamped, so negative products may cancel positive ones first.
    return sum < 0 ? 0 : (sum > 255 ? 255 : sum);
}

} // namespace

TEST(ResampleSaturate, WorkedExamples) {
    EXPECT_EQ(sat(255, 0, 0, 0.0f), (std::vector<int>{78, 78, 78}));
    // With s = 1 every entry is 0 except the diagonal, which is exactly 1, so the colour passes
    // through unchanged.
    EXPECT_EQ(sat(200, 100, 50, 1.0f), (std::vector<int>{200, 100, 50}));
    EXPECT_EQ(sat(200, 100, 50, -1.0f), (std::vector<int>{satChannel(200, 100, 50, -1.0f, 0),
                                                          satChannel(200, 100, 50, -1.0f, 1),
                                                          satChannel(200, 100, 50, -1.0f, 2)}));
}

TEST(ResampleSaturate, MatchesTheMatrixOnEveryPad) {
    // Factors above 1 or below 0 make some entries negative, which is where truncation and
    // clamping matter.
    for (float s : {1.0f, 0.0f, 1.8f, -1.0f, 0.4f})
        for (int width = 1; width <= 17; ++width) {
            Pixels src(width, 3);
            src.randomise(static_cast<uint32_t>(width));
            Pixels dst(width, 3, 0xEE);
            lib().saturate(src.data(), dst.data(), src.stride, 3, s);
            const int pad = src.stride - 3 * width;
            // Widths of 3 mod 4 leave three pad bytes (width 3: stride 12, 9 pixel bytes), which
            // the routine converts like a pixel; pads of one or two bytes must stay 0xEE.
            const int pixels = width + (pad == 3 ? 1 : 0); // three pad bytes act as a pixel
            for (int r = 0; r < 3; ++r) {
                for (int x = 0; x < pixels; ++x) {
                    const int R = src.at(x, r, 2), G = src.at(x, r, 1), B = src.at(x, r, 0);
                    ASSERT_EQ(dst.at(x, r, 2), satChannel(R, G, B, s, 0)) << s << " " << width;
                    ASSERT_EQ(dst.at(x, r, 1), satChannel(R, G, B, s, 1));
                    ASSERT_EQ(dst.at(x, r, 0), satChannel(R, G, B, s, 2));
                }
                for (int i = 3 * pixels; i < src.stride; ++i)
                    ASSERT_EQ(dst.data()[r * src.stride + i], 0xEE)
                        << "pad of " << pad << " unwritten";
            }
        }
}

TEST(ResampleChangeHsv, NoChangeKeepsColoursWithinOneAndGreysExactly) {
    for (int v = 0; v < 256; ++v) {
        const uint8_t g = static_cast<uint8_t>(v);
        ASSERT_EQ(hsv(g, g, g, 0, 0, 0), (std::vector<int>{v, v, v}));
    }
    const uint8_t colours[][3] = {
        {200, 100, 50}, {12, 250, 99}, {1, 2, 3}, {255, 0, 128}, {90, 91, 200}};
    for (const auto& c : colours) {
        const std::vector<int> out = hsv(c[0], c[1], c[2], 0, 0, 0);
        // Colours may lose at most one per channel to rounding but must never gain.
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(out[k], c[k]);
            EXPECT_GE(out[k], c[k] - 1);
        }
    }
}

TEST(ResampleChangeHsv, HueSaturationAndValueShifts) {
    EXPECT_EQ(hsv(255, 0, 0, 120, 0, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(hsv(255, 0, 0, -120, 0, 0), (std::vector<int>{0, 0, 255}));
    // The hue shift is limited to 180, so red turns to its opposite, cyan.
    EXPECT_EQ(hsv(255, 0, 0, 480, 0, 0), (std::vector<int>{0, 255, 255})) << "limited to 180";
    // Removing all saturation leaves the value, the largest channel 200, in every channel.
    EXPECT_EQ(hsv(200, 100, 50, 0, -100, 0), (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(hsv(200, 100, 50, 0, 0, -100), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(hsv(0, 0, 0, 0, 0, 50), (std::vector<int>{127, 127, 127}))
        << "black gains value, stays grey";
    // A grey pixel has no hue; it is taken as 0 (red), so added saturation tints it red
    // instead of producing undefined bytes.
    EXPECT_EQ(hsv(200, 200, 200, 0, 50, 0), (std::vector<int>{200, 100, 100}));
}
