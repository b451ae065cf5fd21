// ConvolveDLL and Sharpen against their per-byte forms, and the worked examples.
#include "PixelBuffer.h"

#include <limits>

using namespace rstest;

namespace {

// Clamps to 0..255 after the sum, the way the library saturates each output byte.
uint8_t trimInt(long long v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The 3 x 3 filter written region by region, each byte reading its nine neighbours from
// the source by absolute offset (rows mirrored and columns replaced as each region says).
// Reads outside the buffer take the nearest byte inside, as the library does for pictures
// under 3 rows or 2 pixels wide.
Pixels referenceConvolve(const Pixels& s, const int32_t k[9], float divisor, int shift, int ch) {
    // 0xEE marks any byte the reference never writes, so a gap in the regions below shows up in
    // the comparison.
    Pixels d(s.width, s.height, 0xEE);
    const long long S = s.stride, H = s.height, total = S * H;
    // One table per tap holds v times the tap weight, truncated toward zero, so each of the nine
    // products truncates on its own before the sum, as in the 97 worked example.
    int T[9][256];
    for (int e = 0; e < 9; ++e) {
        // The weight is divided in double and then rounded to float, and each product is taken in
        // double from that float.
        const float w = static_cast<float>(double(k[e]) / divisor);
        for (int v = 0; v < 256; ++v)
            T[e][v] = static_cast<int>(v * double(w));
    }
    // The sum starts at the shift; rows lo and hi and the column offsets dl and dr come from the
    // region, and the clamps send reads outside the buffer to the nearest byte inside.
    auto value = [&](long long lo, long long r, long long hi, long long b, long long dl,
                     long long dr) {
        const long long rows[3] = {lo, r, hi}, cols[3] = {b + dl, b, b + dr};
        long long sum = shift;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                long long row = std::min(std::max(rows[i], 0LL), H - 1);
                long long off = std::min(std::max(row * S + cols[j], 0LL), total - 1);
                sum += T[i * 3 + j][s.data()[off]];
            }
        return trimInt(sum);
    };
    auto region = [&](long long lo, long long r, long long hi, long long from, long long to,
                      long long dl, long long dr) {
        for (long long b = std::max(from, 0LL); b < to && b < S; ++b) {
            // A channel outside 0..2 filters every byte; otherwise only bytes with b % 3 == ch are
            // filtered and the rest are copied from the source.
            const bool sel = ch < 0 || ch > 2 || b % 3 == ch;
            d.data()[r * S + b] = sel ? value(lo, r, hi, b, dl, dr) : s.data()[r * S + b];
        }
    };
    // The first pixel of memory row 0 is copied unfiltered; with a single row, the last-row
    // regions run after this and overwrite it.
    for (long long b = 0; b < 3 && b < S; ++b)
        d.data()[b] = s.data()[b];
    // Row 0 has no row above it, so row 1 stands in on both sides; the last row likewise uses H -
    // 2 on both sides.
    region(1, 0, 1, 3, S - 3, -3, 3);
    region(1, 0, 1, S - 3, S, -3, -3);
    region(H - 2, H - 1, H - 2, 0, S - 3, -3, 3);
    region(H - 2, H - 1, H - 2, S - 3, S, -3, -3);
    for (long long r = 1; r < H - 1; ++r) {
        // The first pixel of a row uses the pixel to its right on both sides, and the last three
        // bytes use the pixel to their left on both sides.
        region(r - 1, r, r + 1, 0, 3, 3, 3);
        region(r - 1, r, r + 1, 3, S - 3, -3, 3);
        region(r - 1, r, r + 1, S - 3, S, -3, -3);
    }
    return d;
}

// Reference sharpen: a horizontal pass with taps at one and three pixels (weights 24, -5, -5, 1, 1
// over 16, which sum to 16), then a vertical pass with the same weights over rows one and three
// apart.
Pixels referenceSharpen(const Pixels& src) {
    const long long S = src.stride, size = static_cast<long long>(src.size());
    const uint8_t* s = src.data();
    std::vector<uint8_t> t(s, s + size);
    // The first and last 9 bytes keep their source value, since the taps three pixels away would
    // leave the buffer.
    for (long long i = 9; i < size - 9; ++i)
        t[i] = trimInt((24 * s[i] - 5 * s[i - 3] - 5 * s[i + 3] + s[i - 9] + s[i + 9]) / 16);
    Pixels d(src.width, src.height);
    for (long long i = 0; i < size; ++i) {
        int v;
        // The first three rows lack the row three above; -4 on the row above (row 0 uses itself)
        // keeps the weights summing to 16 (24 - 5 - 4 + 1), so a flat area stays flat.
        if (i < 3 * S) {
            const long long m = i < S ? 0 : S;
            v = 24 * t[i] - 5 * t[i + S] - 4 * t[i - m] + t[i + 3 * S];
        } else if (i >= size - 3 * S) {
            const long long m = i + S < size ? S : 0;
            v = 24 * t[i] - 5 * t[i - S] - 4 * t[i + m] + t[i - 3 * S];
        } else {
            v = 24 * t[i] - 5 * t[i - S] - 5 * t[i + S] + t[i - 3 * S] + t[i + 3 * S];
        }
        // Integer division truncates toward zero, negatives included, before the clamp.
        d.data()[i] = trimInt(v / 16);
    }
    return d;
}

// n is the kernel's side; the source's stride and height describe both buffers.
int32_t convolve(const Pixels& s, Pixels& d, const std::vector<int32_t>& k, float divisor,
                 int shift, int n, int channel = -1) {
    return lib().ConvolveDLL(s.data(), d.data(), k.data(), divisor, shift, n, s.stride, s.height,
                             channel);
}

} // namespace

// Widths 1 to 17 plus 203 cover every padding remainder of the stride; a full 3 x 3 filter returns
// 2, and the loop checks every byte, padding included, against the reference.
TEST(ResampleConvolve, FilterMatchesThePerByteFormOnEveryPadHeightAndChannel) {
    const std::vector<std::vector<int32_t>> kernels = {
        {1, 2, 1, 2, 4, 2, 1, 2, 1},
        {0, -1, 0, -1, 5, -1, 0, -1, 0},
        {1, 2, 3, 4, 5, 6, 7, 8, 9},
        {-3, 0, 7, 0, 0, 0, 2, 0, -1},
        {2000, -1, 0, 3, -2000, 1, 0, 0, 1}}; // products too large for the packed tables
    const float divisors[] = {16.0f, 1.0f, 7.5f, -3.0f, 1.0f};
    for (size_t k = 0; k < kernels.size(); ++k)
        for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 203})
            for (int height : {1, 2, 3, 4, 7})
                for (int channel : {-1, 0, 1, 2, 5}) {
                    Pixels src(width, height);
                    src.randomise(static_cast<uint32_t>(width * 31 + height));
                    Pixels dst(width, height, 0xEE);
                    // The shift runs from -10 for the first kernel to 26 for the last, so both
                    // signs are covered.
                    const int shift = static_cast<int>(k) * 9 - 10;
                    ASSERT_EQ(convolve(src, dst, kernels[k], divisors[k], shift, 3, channel), 2);
                    ASSERT_EQ(dst.vec(),
                              referenceConvolve(src, kernels[k].data(), divisors[k], shift, channel)
                                  .vec())
                        << "kernel " << k << " width " << width << " height " << height
                        << " channel " << channel;
                }
}

TEST(ResampleConvolve, WorkedExamples) {
    Pixels uniform(5, 4, 100);
    Pixels dst(5, 4, 0xEE);
    // A kernel with only its centre set returns 1, the single-centre path, and here leaves the
    // picture unchanged.
    EXPECT_EQ(convolve(uniform, dst, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1.0f, 0, 3), 1);
    EXPECT_EQ(dst.vec(), uniform.vec());

    // Each of the nine products truncates on its own: 6+12+6+12+25+12+6+12+6 = 97.
    EXPECT_EQ(convolve(uniform, dst, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16.0f, 0, 3), 2);
    // The first three bytes stay 100 because row 0's first pixel is copied, not filtered.
    for (size_t i = 0; i < dst.size(); ++i)
        EXPECT_EQ(dst.data()[i], i < 3 ? 100 : 97) << i;

    EXPECT_EQ(convolve(uniform, dst, std::vector<int32_t>(9, 0), 1.0f, 300, 3), 2);
    // All-zero kernel: clamp(shift) everywhere except the first pixel of memory row 0,
    // which the filter always copies.
    for (size_t i = 0; i < dst.size(); ++i)
        EXPECT_EQ(dst.data()[i], i < 3 ? 100 : 255) << i;

    // The weight is 100/80 = 1.25 with shift -32: 128 gives 160 - 32 = 128, 200 gives 250 - 32 =
    // 218, and 0 clamps at 0. The fourth byte is row padding and is filtered too, turning 0xEE
    // into 0.
    Pixels two(1, 1);
    two.setPixel(0, 0, 128, 200, 0);
    Pixels out(1, 1, 0xEE);
    EXPECT_EQ(convolve(two, out, {0, 0, 0, 0, 100, 0, 0, 0, 0}, 80.0f, -32, 3), 1);
    EXPECT_EQ(out.vec(), (std::vector<uint8_t>{128, 218, 0, 0}));
    // With {5} over 5 the weight is 1 and the shift 1 adds one to every byte, padding included.
    EXPECT_EQ(convolve(two, out, {5}, 5.0f, 1, 1), 1) << "n = 1 is a single centre";
    EXPECT_EQ(out.vec(), (std::vector<uint8_t>{129, 201, 1, 1}));

    // The levels window: black 10, white 200 as a single-centre kernel.
    Pixels levels(1, 1);
    levels.setPixel(0, 0, 10, 200, 0);
    // The weight is 255/190, about 1.342: 10 gives 13 - 10 = 3, and 200 gives 268 - 10, clamped to
    // 255.
    EXPECT_EQ(convolve(levels, out, {0, 0, 0, 0, 255, 0, 0, 0, 0}, 190.0f, -10, 3), 1);
    EXPECT_EQ(out.at(0, 0, 0), 3);
    EXPECT_EQ(out.at(0, 0, 1), 255);
}

TEST(ResampleConvolve, SelectedChannelOnlyChangesItsBytes) {
    Pixels src(5, 5);
    src.randomise(3);
    Pixels dst(5, 5);
    // Channel 2 filters only bytes at index % 3 == 2; every other byte, padding included, must
    // equal the source.
    convolve(src, dst, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9.0f, 0, 3, 2);
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < src.stride; ++i)
            if (i % 3 != 2) {
                EXPECT_EQ(dst.data()[r * src.stride + i], src.data()[r * src.stride + i]);
            }
}

TEST(ResampleConvolve, RefusalsWriteNothing) {
    Pixels src(3, 3, 50);
    Pixels dst(3, 3, 0xEE);
    std::vector<int32_t> k5(25, 1);
    // A 5 x 5 kernel is refused unless only its centre is set.
    EXPECT_EQ(convolve(src, dst, k5, 1.0f, 0, 5), 0) << "n = 5, not single-centre";
    // A zero divisor: the levels window with both markers on one value, or a filter
    // entered with divisor 0. No picture is defined, so the call fails.
    EXPECT_EQ(convolve(src, dst, {0, 0, 0, 0, 255, 0, 0, 0, 0}, 0.0f, -10, 3), 0);
    EXPECT_EQ(convolve(src, dst, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 0.0f, 0, 3), 0);
    EXPECT_EQ(convolve(src, dst, {1, 2, 1, 2, 4, 2, 1, 2, 1},
                       std::numeric_limits<float>::quiet_NaN(), 0, 3),
              0);
    EXPECT_EQ(convolve(src, dst, {1}, 1.0f, 0, 0), 0) << "no kernel at all";
    EXPECT_EQ(dst.vec(), std::vector<uint8_t>(dst.size(), 0xEE));
    // A single-centre kernel of weight 2 over a flat 50 gives 100 everywhere, the only call here
    // that writes.
    std::vector<int32_t> single5(25, 0);
    single5[12] = 2;
    EXPECT_EQ(convolve(src, dst, single5, 1.0f, 0, 5), 1) << "single-centre of any size";
    EXPECT_EQ(dst.vec(), std::vector<uint8_t>(dst.size(), 100));
}

TEST(ResampleConvolve, SharpenMatchesItsSeparableForm) {
    for (int width = 1; width <= 17; ++width)
        for (int height : {6, 7, 9}) {
            Pixels src(width, height);
            src.randomise(static_cast<uint32_t>(width + 100 * height));
            Pixels dst(width, height, 0xEE);
            // Every height here has at least 6 rows, the least Sharpen accepts; it returns 1 when
            // it runs.
            ASSERT_EQ(lib().Sharpen(src.data(), dst.data(), 0, src.stride, height), 1);
            ASSERT_EQ(dst.vec(), referenceSharpen(src).vec()) << width << "x" << height;
        }
    Pixels small(4, 5);
    Pixels dst(4, 5, 0xEE);
    // Five rows are refused with 0 and the destination keeps its sentinels.
    EXPECT_EQ(lib().Sharpen(small.data(), dst.data(), 0, small.stride, 5), 0)
        << "under 6 rows the taps would reach outside the picture";
    EXPECT_EQ(dst.vec(), std::vector<uint8_t>(dst.size(), 0xEE));
}
