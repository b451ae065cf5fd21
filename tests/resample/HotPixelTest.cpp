// findHotPixels and removeBadPixel.
#include "PixelBuffer.h"

#include <algorithm>
#include <functional>
#include <thread>

using namespace rstest;

namespace {

struct Record {
    int32_t x, y, b, g, r;
    bool operator==(const Record&) const = default;
    int bright() const { return b + g + r; }
};

std::vector<Record> search(const Pixels& p, int threshold, int count, int32_t* found = nullptr) {
    std::vector<Record> recs(static_cast<size_t>(count));
    std::fill(recs.begin(), recs.end(), Record{0, 0, 0, 0, 0});
    const int32_t n = lib().findHotPixels(p.data(), reinterpret_cast<int32_t*>(recs.data()),
                                          p.stride, p.height, threshold, count);
    if (found) *found = n;
    return recs;
}

} // namespace

static_assert(sizeof(Record) == 20, "five 32-bit integers per record");

TEST(ResampleHotPixels, BlackFrameFindsNothing) {
    Pixels black(6, 4);
    int32_t n = -1;
    const auto recs = search(black, 10, 3, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(recs, std::vector<Record>(3, Record{0, 0, 0, 0, 0}));
}

TEST(ResampleHotPixels, KeepsTheBrightestAndCountsAll) {
    Pixels p(6, 5);                  // stride 20: the last column is examined
    p.setPixel(1, 0, 1, 1, 250);     // qualifies through red alone, brightness 252
    p.setPixel(5, 2, 240, 240, 240); // 720
    p.setPixel(3, 4, 0, 230, 100);   // 330
    int32_t n = 0;
    const auto recs = search(p, 200, 2, &n);
    EXPECT_EQ(n, 3);
    // Filled from index 0 in the order found; the dimmest one is replaced by the later one.
    EXPECT_EQ(recs[0], (Record{3, 1, 0, 230, 100})) << "top row reports y = 1";
    EXPECT_EQ(recs[1], (Record{5, 3, 240, 240, 240}));
    const auto again = search(p, 200, 2);
    EXPECT_EQ(again, recs) << "a second search starts afresh";
    const auto one = search(p, 200, 1);
    EXPECT_EQ(one[0], (Record{5, 3, 240, 240, 240}));
    const auto bottom = search(p, 200, 5);
    EXPECT_EQ(bottom[0], (Record{1, 5, 1, 1, 250})) << "bottom row reports y = height";
    EXPECT_EQ(bottom[3], (Record{0, 0, 0, 0, 0}));
}

TEST(ResampleHotPixels, SearchesOnTwoThreadsDoNotDisturbEachOther) {
    // Two dark frames with many hot pixels each, searched over and over at the same time:
    // every search must give what it gives alone.
    Pixels a(64, 48), b(64, 48);
    a.randomise(1);
    b.randomise(2);
    const auto aloneA = search(a, 200, 16), aloneB = search(b, 180, 16);
    bool sameA = true, sameB = true;
    std::thread other([&] {
        for (int i = 0; i < 200; ++i) sameB = sameB && search(b, 180, 16) == aloneB;
    });
    for (int i = 0; i < 200; ++i) sameA = sameA && search(a, 200, 16) == aloneA;
    other.join();
    EXPECT_TRUE(sameA);
    EXPECT_TRUE(sameB);
}

// The last column is examined whatever the padding; three pad bytes are a pixel only to
// the stride-only search (they are whatever a routine left there).
TEST(ResampleHotPixels, LastColumnIsExaminedWhateverThePadding) {
    for (int width : {3, 4, 5, 6}) {
        Pixels p(width, 2);
        p.setPixel(width - 1, 0, 255, 255, 255);
        p.setPixel(width - 1, 1, 0, 0, 90);
        std::fill(p.data() + 3 * width, p.data() + p.stride, uint8_t(200)); // pad of row 0
        int32_t n = -1;
        const auto recs = search(p, 10, 4, &n);
        EXPECT_EQ(n, width % 4 == 3 ? 3 : 2) << "width " << width;
        EXPECT_EQ(recs[0], (Record{width - 1, 2, 255, 255, 255})) << "width " << width;
        std::vector<Record> exact(4, Record{0, 0, 0, 0, 0});
        n = lib().findHotPixelsOfWidth(p.data(), reinterpret_cast<int32_t*>(exact.data()), width,
                                       p.stride, p.height, 10, 4);
        EXPECT_EQ(n, 2) << "width " << width;
        EXPECT_EQ(exact[0], (Record{width - 1, 2, 255, 255, 255}));
        EXPECT_EQ(exact[1], (Record{width - 1, 1, 0, 0, 90}));
    }
}

TEST(ResampleHotPixels, KeepsTheBrightestNOfARandomFrame) {
    Pixels p(37, 23);
    p.randomise(5);
    const int threshold = 200, count = 12;
    std::vector<int> qualifying;
    for (int r = 0; r < p.height; ++r)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, r, 0) > threshold || p.at(x, r, 1) > threshold || p.at(x, r, 2) > threshold)
                qualifying.push_back(p.at(x, r, 0) + p.at(x, r, 1) + p.at(x, r, 2));
    int32_t n = 0;
    const auto recs = search(p, threshold, count, &n);
    EXPECT_EQ(n, static_cast<int32_t>(qualifying.size()));
    std::sort(qualifying.begin(), qualifying.end(), std::greater<>());
    std::vector<int> kept;
    for (const Record& r : recs) {
        kept.push_back(r.bright());
        EXPECT_EQ(r.b, p.at(r.x, p.height - r.y, 0));
        EXPECT_EQ(r.r, p.at(r.x, p.height - r.y, 2));
    }
    std::sort(kept.begin(), kept.end(), std::greater<>());
    EXPECT_EQ(kept, std::vector<int>(qualifying.begin(), qualifying.begin() + count));
}

TEST(ResampleHotPixels, RowNumberIsHeightMinusMemoryRow) {
    const int height = 3001;
    Pixels p(1, height); // stride 4: pad 1, the pixel is examined
    for (int r = 0; r < height; ++r)
        p.setPixel(0, r, 255, 0, 0);
    const auto recs = search(p, 100, height);
    for (int r = 0; r < height; ++r)
        ASSERT_EQ(recs[r].y, height - r) << "memory row " << r;
}

TEST(ResampleBadPixel, SinglePixelTakesRightAndUpperMean) {
    Pixels p(10, 10);
    p.randomise(9);
    Pixels d(10, 10, 0xEE);
    ASSERT_EQ(lib().removeBadPixel(p.data(), d.data(), 5, 5, 5, 5, 1, p.stride, 10), 1);
    const int r = 10 - 1 - 5;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(d.at(5, r, c), (p.at(6, r, c) + p.at(5, r + 1, c)) / 2) << c;
        d.at(5, r, c) = p.at(5, r, c);
    }
    EXPECT_EQ(d.vec(), p.vec()) << "everything else is copied";
}

TEST(ResampleBadPixel, BlockInterpolatesWithItsWeights) {
    // A 2 x 2 block at columns 2..3, picture rows 1..2 of a 6 x 4 picture; all references
    // inside. Hand-computed for blue: left column 1, right column 4, lower memory row 0,
    // upper memory row 3.
    Pixels p(6, 4);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 6; ++x)
            p.setPixel(x, r, static_cast<uint8_t>(10 * x + r), 0, 0);
    Pixels d(6, 4);
    lib().removeBadPixel(p.data(), d.data(), 2, 1, 3, 2, 1, p.stride, 4);
    // x = 2, memory row 1: fx = 1, fy = 1: (11*1 + 41*1 + 20*1 + 23*1) / 4 = 95 / 4 = 23
    EXPECT_EQ(d.at(2, 1, 0), 23);
    // x = 3, memory row 2: fx = 2, fy = 2: (0 + 42*2 + 0 + 33*2) / 4 = 37
    EXPECT_EQ(d.at(3, 2, 0), 37);
    // x = 2, memory row 2: fx = 1, fy = 2: (12 + 42 + 0 + 23*2) / 4 = 25
    EXPECT_EQ(d.at(2, 2, 0), 25);
}

TEST(ResampleBadPixel, CornerBlockAveragesTheReferencesThatExist) {
    // Bottom-left pixel: the lower reference and the left one of memory row 0 lie outside
    // the buffer. The right and upper ones (weight 2 each) remain: their mean, not twice it.
    Pixels p(4, 4);
    p.setPixel(1, 0, 200, 100, 20);
    p.setPixel(0, 1, 180, 60, 40);
    Pixels d(4, 4);
    lib().removeBadPixel(p.data(), d.data(), 0, 3, 0, 3, 1, p.stride, 4);
    EXPECT_EQ(d.at(0, 0, 0), 190);
    EXPECT_EQ(d.at(0, 0, 1), 80);
    EXPECT_EQ(d.at(0, 0, 2), 30);
}

TEST(ResampleBadPixel, BlockOutsideThePictureWritesNothingOutside) {
    Pixels p(3, 3, 77);
    Pixels d(3, 3);
    EXPECT_EQ(lib().removeBadPixel(p.data(), d.data(), 10, -5, 12, -3, 1, p.stride, 3), 1);
    EXPECT_EQ(lib().removeBadPixel(p.data(), d.data(), 1, 2, 1, 50, 1, p.stride, 3), 1);
    EXPECT_EQ(d.at(0, 0, 0), 77);
}
