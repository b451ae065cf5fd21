// histogram and AutoLevel on hand-made pictures.
#include "PixelBuffer.h"

#include <array>
#include <numeric>

using namespace rstest;

namespace {

using Hist = std::array<int32_t, 1024>;

Hist hist(const Pixels& p, int normalise, int clip) {
    Hist h{};
    EXPECT_EQ(lib().histogram(p.data(), h.data(), p.stride, p.height, normalise, clip), 1);
    return h;
}

Pixels greys(std::initializer_list<int> values) {
    Pixels p(static_cast<int>(values.size()), 1);
    int x = 0;
    for (int v : values)
        p.setPixel(x++, 0, static_cast<uint8_t>(v), static_cast<uint8_t>(v),
                   static_cast<uint8_t>(v));
    return p;
}

} // namespace

TEST(ResampleHistogram, RawCountsOfMeanAndEachChannel) {
    Pixels p(2, 1);
    p.setPixel(1, 0, 30, 60, 90);
    const Hist h = hist(p, -1, 0);
    Hist expected{};
    expected[0] = expected[60] = 1;
    expected[256 + 0] = expected[256 + 30] = 1;
    expected[512 + 0] = expected[512 + 60] = 1;
    expected[768 + 0] = expected[768 + 90] = 1;
    EXPECT_EQ(h, expected);
    // The routine adds to what the array holds.
    Hist twice = expected;
    lib().histogram(p.data(), twice.data(), p.stride, 1, -1, 0);
    EXPECT_EQ(twice[60], 2);
}

// Every pixel of every row counts, whatever the padding. Given the stride alone a row
// holds stride / 3 pixels, so three pad bytes (widths 3, 7) count as one more; given the
// width, exactly that many.
TEST(ResampleHistogram, CountsEveryPixelOfEveryRow) {
    for (int width : {1, 2, 3, 4, 5, 7, 8}) {
        Pixels p(width, 3, 7);
        Hist h = hist(p, -1, 0);
        EXPECT_EQ(std::accumulate(h.begin() + 256, h.begin() + 512, 0), 3 * (p.stride / 3))
            << "width " << width;
        h = Hist{};
        ASSERT_EQ(lib().histogramOfWidth(p.data(), h.data(), width, p.stride, 3, -1, 0), 1);
        for (int block = 0; block < 4; ++block)
            EXPECT_EQ(h[block * 256 + 7], 3 * width) << "width " << width << " block " << block;
    }
    Pixels p(4, 1);
    Hist h{};
    EXPECT_EQ(lib().histogramOfWidth(p.data(), h.data(), 5, p.stride, 1, -1, 0), 0)
        << "a width the stride cannot hold";
    EXPECT_EQ(lib().histogramOfWidth(p.data(), h.data(), 0, p.stride, 1, -1, 0), 0);
    EXPECT_EQ(h, Hist{});
}

TEST(ResampleHistogram, NormaliseAndClip) {
    const Pixels p = greys({2, 10, 10, 10, 20, 251, 251, 251, 251, 0, 0, 0, 0, 0});
    Hist h = hist(p, 2000, 0);
    EXPECT_EQ(h[0], 2000) << "the tallest bar";
    EXPECT_EQ(h[251], 1600);
    EXPECT_EQ(h[10], 1200);
    EXPECT_EQ(h[2], 400);

    h = hist(p, 2000, 5);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[2], 0);
    EXPECT_EQ(h[251], 0);
    EXPECT_EQ(h[10], 2000) << "the clipped values no longer count as tallest";
    EXPECT_EQ(h[20], 666);
    EXPECT_EQ(h[768 + 10], 2000);

    EXPECT_EQ(hist(p, -1, 5)[0], 5) << "raw counts are never clipped";
    EXPECT_EQ(hist(p, 2000, 200)[0], 2000) << "clip 200 counts as 0";
}

TEST(ResampleHistogram, EmptyBlockNormalisesToZero) {
    // Every value lies in the clipped ends: nothing to scale, and no division by zero.
    const Pixels p = greys({0, 1, 254, 255, 3});
    const Hist h = hist(p, 1000, 10);
    EXPECT_EQ(h, Hist{});
}

TEST(ResampleAutoLevel, StretchesBetweenTheLevelsFound) {
    const Pixels p = greys({50, 50, 100, 150, 150}); // width 5: pad 1, every pixel counted
    for (int strength : {0, 1}) {
        Pixels d(5, 1, 0xEE);
        ASSERT_EQ(lib().AutoLevel(p.data(), d.data(), p.stride, 1, strength), 1);
        const double gain = static_cast<float>(255.0 / 100);
        for (size_t i = 0; i < p.size(); ++i) {
            const long long v = static_cast<long long>(p.data()[i] * gain - 50);
            EXPECT_EQ(d.data()[i], v < 0 ? 0 : (v > 255 ? 255 : v)) << i;
        }
        EXPECT_EQ(d.at(0, 0, 0), 77);
        EXPECT_EQ(d.at(2, 0, 0), 204);
    }
}

TEST(ResampleAutoLevel, StrengthAbove99FindsNoLevelsAndCopies) {
    Pixels p(5, 3);
    p.randomise(11);
    Pixels d(5, 3, 0xEE);
    ASSERT_EQ(lib().AutoLevel(p.data(), d.data(), p.stride, 3, 500), 1);
    EXPECT_EQ(d.vec(), p.vec());
}

TEST(ResampleAutoLevel, UniformPictureHasNoRange) {
    // Black and white coincide: there is no range to stretch, so nothing is written.
    Pixels p(4, 4, 90);
    Pixels d(4, 4, 0xEE);
    EXPECT_EQ(lib().AutoLevel(p.data(), d.data(), p.stride, 4, 1), 0);
    EXPECT_EQ(d.vec(), std::vector<uint8_t>(d.size(), 0xEE));
}
