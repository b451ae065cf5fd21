// ResampleDibDLL: the three samplers against their plain per-pixel form, up and down,
// and the worked examples.
#include "PixelBuffer.h"

using namespace rstest;

namespace {

// Caps only the upper end, because callers pass coordinates built from truncated non-negative
// products. For example, clampTo(2, 1) gives 1, which is how the right or bottom neighbour of the
// last column or row becomes that column or row itself.
int clampTo(int v, int last) {
    return v > last ? last : v;
}

// The straightforward per-pixel form of each method.
Pixels reference(const Pixels& s, int dw, int dh, int method) {
    // Filled with 0xEE like the buffer in run(), so pad bytes this loop never writes still compare
    // equal to the ones the library leaves unwritten.
    Pixels d(dw, dh, 0xEE);
    // The step is worked out in double, then narrowed to float, and each position below multiplies
    // it back in double. Matching that float rounding is what lets the comparison hold byte for
    // byte; 3 columns to 2 gives rx = 1.5.
    const float rx = static_cast<float>(double(s.width) / dw);
    const float ry = static_cast<float>(double(s.height) / dh);
    for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j) {
            // lastPixel implies lastRow; both flags feed only the edge rules of methods 1 and 2.
            const bool lastRow = i == dh - 1, lastPixel = lastRow && j == dw - 1;
            if (method == 0) {
                // Method 0 truncates the position: 4 rows to 2 gives ry = 2, so destination row 1
                // reads source row 2.
                const int sy = static_cast<int>(i * double(ry)),
                          sx = static_cast<int>(j * double(rx));
                for (int c = 0; c < 3; ++c)
                    d.at(j, i, c) = s.at(sx, sy, c);
                continue;
            }
            const float y = static_cast<float>(i * double(ry)),
                        x = static_cast<float>(j * double(rx));
            const int y0 = static_cast<int>(y), x0 = static_cast<int>(x);
            const float fy = y - static_cast<float>(y0), fx = x - static_cast<float>(x0);
            const int lx = s.width - 1, ly = s.height - 1;
            if (method == 1) {
                // A fraction of exactly 0.5 rounds up: with rx = 1.5, column 1 sits at x = 1.5 and
                // reads column 2.
                int xs = fx >= 0.5f ? x0 + 1 : x0, ys = fy >= 0.5f ? y0 + 1 : y0;
                // The last destination row never moves down to y0 + 1, even when fy >= 0.5.
                if (lastRow) ys = y0;
                // ys is already y0 here because lastPixel implies lastRow, so in effect this keeps
                // the last pixel on column x0 as well.
                if (lastPixel && fx >= 0.5f && fy >= 0.5f) xs = x0, ys = y0;
                for (int c = 0; c < 3; ++c)
                    d.at(j, i, c) = s.at(clampTo(xs, lx), clampTo(ys, ly), c);
                continue;
            }
            int p00x = x0, p00y = y0, p10x = x0 + 1, p10y = y0, p01x = x0, p01y = y0 + 1,
                p11x = x0 + 1, p11y = y0 + 1;
            // In the last row both lower corners come from row y0, so the vertical blend returns
            // the upper row unchanged.
            if (lastRow) p01y = y0, p11y = y0;
            // Only the lower-right corner collapses onto (x0, y0); the upper-right one still reads
            // column x0 + 1, clamped.
            if (lastPixel) p11x = x0, p11y = y0;
            for (int c = 0; c < 3; ++c) {
                const int P00 = s.at(clampTo(p00x, lx), clampTo(p00y, ly), c);
                const int P10 = s.at(clampTo(p10x, lx), clampTo(p10y, ly), c);
                const int P01 = s.at(clampTo(p01x, lx), clampTo(p01y, ly), c);
                const int P11 = s.at(clampTo(p11x, lx), clampTo(p11y, ly), c);
                // The vertical blends truncate without rounding, and only the horizontal blend
                // adds 0.5. Green values 100 and 101 at fx = 0.5 give 100.5 + 0.5, truncated to
                // 101.
                const uint8_t left =
                    static_cast<uint8_t>(static_cast<int>(P00 * (1.0 - fy) + P01 * double(fy)));
                const uint8_t right =
                    static_cast<uint8_t>(static_cast<int>(P10 * (1.0 - fy) + P11 * double(fy)));
                d.at(j, i, c) = static_cast<uint8_t>(
                    static_cast<int>(left * (1.0 - fx) + right * double(fx) + 0.5));
            }
        }
    return d;
}

// Uses the same 0xEE fill as reference(). A result other than 1 fails the check, but the buffer is
// still returned for comparison.
Pixels run(const Pixels& s, int dw, int dh, int method) {
    Pixels d(dw, dh, 0xEE);
    EXPECT_EQ(lib().ResampleDibDLL(s.data(), d.data(), s.width, s.height, dw, dh, method), 1);
    return d;
}

// Pixel values that show the source column (blue), memory row (green) and both (red).
Pixels grid(int w, int h) {
    // Channel 0 is 10 * column, channel 1 is 10 * row and channel 2 is 100 + 10 * column + 3 *
    // row, all below 256 for the sizes used here.
    Pixels p(w, h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, r, static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * r),
                       static_cast<uint8_t>(100 + 10 * x + 3 * r));
    return p;
}

} // namespace

TEST(ResampleDib, EveryMethodMatchesThePlainFormUpAndDown) {
    const int sizes[][2] = {{1, 1}, {2, 1}, {3, 5}, {4, 4}, {5, 3}, {7, 2}, {17, 9}};
    for (const auto& from : sizes)
        for (const auto& to : sizes)
            for (int method = 0; method <= 2; ++method) {
                Pixels src(from[0], from[1]);
                // The seed depends only on the source size, so one source is resized to every
                // target with every method.
                src.randomise(static_cast<uint32_t>(from[0] * 7 + from[1]));
                const Pixels got = run(src, to[0], to[1], method);
                // vec() includes the pad bytes, so the library must leave them at 0xEE just as
                // reference() does.
                ASSERT_EQ(got.vec(), reference(src, to[0], to[1], method).vec())
                    << from[0] << "x" << from[1] << " -> " << to[0] << "x" << to[1] << " method "
                    << method;
            }
}

TEST(ResampleDib, HalvingTakesEveryOtherColumnAndRow) {
    const Pixels src = grid(4, 4);
    // Halving gives a ratio of 2 and zero fractions, so nearest and box both land on source (2x,
    // 2r).
    for (int method = 0; method <= 1; ++method) {
        const Pixels d = run(src, 2, 2, method);
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(d.at(x, r, 0), src.at(2 * x, 2 * r, 0)) << method;
                EXPECT_EQ(d.at(x, r, 1), src.at(2 * x, 2 * r, 1)) << method;
            }
        EXPECT_EQ(d.at(1, 1, 3 - 1), src.at(2, 2, 2));
        // Width 2 has stride 8, so byte 6 is the first pad byte of row 0.
        EXPECT_EQ(d.data()[6], 0xEE) << "pad bytes are not written";
    }
}

TEST(ResampleDib, BoxTakesTheNearerNeighbour) {
    const Pixels src = grid(3, 2);
    // The width ratio is 1.5 and the height ratio 1, so column 1 sits at x = 1.5 with fx = 0.5.
    const Pixels d = run(src, 2, 2, 1);
    EXPECT_EQ(d.at(0, 0, 0), 0);
    EXPECT_EQ(d.at(1, 0, 0), 20) << "x = 1.5 rounds up to column 2";
}

TEST(ResampleDib, TriangleBlendsAndClampsAtTheRightEdge) {
    Pixels src(2, 2);
    src.setPixel(0, 0, 0, 100, 200);
    src.setPixel(1, 0, 100, 101, 0);
    src.setPixel(0, 1, 50, 50, 50);
    src.setPixel(1, 1, 50, 50, 50);
    // The ratio is 0.5 across and 1 down. At j = 3, x = 1.5, so x0 = 1 and the neighbour index 2
    // clamps back to 1.
    const Pixels d = run(src, 4, 2, 2);
    // Row 0: positions 0, 0.5, 1, 1.5 between the two source pixels of memory row 0.
    EXPECT_EQ(d.at(0, 0, 0), 0);
    EXPECT_EQ(d.at(1, 0, 0), 50);
    EXPECT_EQ(d.at(1, 0, 1), 101) << "100.5 rounds";
    EXPECT_EQ(d.at(1, 0, 2), 100);
    EXPECT_EQ(d.at(2, 0, 0), 100);
    EXPECT_EQ(d.at(3, 0, 0), 100) << "the neighbour of the last column is itself";
    EXPECT_EQ(d.at(3, 0, 2), 0);
}

TEST(ResampleDib, LastRowNeverReadsTheRowAbove) {
    // 2 rows -> 3 rows: the last destination row sits at y = 1.33 and the one above it at
    // 0.67; with 3 -> 2 the last row sits at 1.5 with fy = 0.5 and row 2 existing.
    Pixels src = grid(1, 3);
    // 3 rows to 2 gives ry = 1.5, so row 1 sits at y = 1.5 with fy = 0.5. Box would round to row 2
    // and triangle would blend it in, but the last-row rule holds both on row 1.
    const Pixels box = run(src, 1, 2, 1);
    const Pixels tri = run(src, 1, 2, 2);
    EXPECT_EQ(box.at(0, 1, 1), 10) << "stays on row y0 = 1";
    EXPECT_EQ(tri.at(0, 1, 1), 10);
    EXPECT_EQ(box.at(0, 0, 1), 0);
}

TEST(ResampleDib, SinglePixelAndUnknownMethod) {
    Pixels src = grid(5, 4);
    for (int method = 0; method <= 2; ++method) {
        // A 1 x 1 target samples only position (0, 0) whatever the method; byte 3 is the untouched
        // pad of the 4-byte row.
        const Pixels d = run(src, 1, 1, method);
        EXPECT_EQ(d.vec(), (std::vector<uint8_t>{0, 0, 100, 0xEE}));
    }
    Pixels d(3, 3, 0xEE);
    // Methods 3 and -1 and a zero width each return 0, and the final check shows that none of
    // these calls wrote into d.
    EXPECT_EQ(lib().ResampleDibDLL(src.data(), d.data(), 5, 4, 3, 3, 3), 0);
    EXPECT_EQ(lib().ResampleDibDLL(src.data(), d.data(), 5, 4, 3, 3, -1), 0);
    EXPECT_EQ(lib().ResampleDibDLL(src.data(), d.data(), 5, 4, 0, 3, 0), 0) << "no size: refused";
    EXPECT_EQ(d.vec(), std::vector<uint8_t>(d.size(), 0xEE));
}
