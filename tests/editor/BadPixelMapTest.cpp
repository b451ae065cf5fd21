// The bad-pixel map: reading, checking and applying map files to a real photo.
#include "common/cTraceLog.h"
#include "editor/BadPixelMap.h"
#include "image/ImageTestSupport.h"
#include "image/cJPG.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<uint8_t> pixels(const cDIBSection& pic) { return imagetest::pixelBytes(pic); }
void loadSample(cJPG& jpg) { imagetest::loadSmallSample(jpg); }   // 160 x 120

// The picture after one library call per block on the whole buffer: what the map means.
std::vector<uint8_t> repairedOneByOne(const cDIBSection& pic, const std::vector<PixelBlock>& blocks)
{
    // cur owns the latest result and src points at the picture to repair next: the original first,
    // then cur. The old picture is freed only after the new one has been made from it.
    std::unique_ptr<cDIBSection> cur;
    const cDIBSection* src = &pic;
    for (const PixelBlock& b : blocks) {
        cur = src->removeBadPixel(b.left, b.top, b.right, b.bottom, b.distance);
        EXPECT_TRUE(cur);
        // On a failed call an empty vector is returned, so the comparison fails instead of reading
        // a missing picture.
        if (!cur) return {};
        src = cur.get();
    }
    // With no blocks this returns the original's pixels.
    return pixels(*src);
}

// True when pixel (x, y) (top-left coordinates) lies in one of the blocks.
bool inBlocks(int x, int y, const std::vector<PixelBlock>& blocks)
{
    // The bounds are inclusive on every side, so a block of 10|10|12|11 covers 3 by 2 pixels.
    for (const PixelBlock& b : blocks)
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
    return false;
}

struct MapCase {
    const char* name;
    std::string content;                // "<missing>": no file at all
    std::vector<PixelBlock> repaired;   // the blocks that must be repaired
    std::string title;                  // expected message title ("" = none)
    std::string textContains;           // and a part of its text
};

} // namespace

TEST(BadPixelMap, MapFilesGiveTheirResultAndLeaveOtherPixelsAlone)
{
    const std::vector<MapCase> cases = {
        {"valid", "# hot pixels of my camera\n120|45|121|45|1\n10|10|12|11|1\n\n",
         {{120, 45, 121, 45, 1}, {10, 10, 12, 11, 1}}, "", ""},
        {"block at column 0 is repaired, and the entries after it too",
         "0|5|0|5|1\n30|30|30|30|2\n", {{0, 5, 0, 5, 1}, {30, 30, 30, 30, 2}}, "", ""},
        {"comment, four fields and six fields are skipped",
         "#10|10|10|10|1\n10|10|10|10\n1|2|3|4|5|6\n50|60|50|60|1\n", {{50, 60, 50, 60, 1}}, "", ""},
        {"blanks around numbers, a trailing separator", " 7 | 8 |9|8| 1 |\n", {{7, 8, 9, 8, 1}}, "", ""},
        {"Windows line ends", "# map\r\n120|45|121|45|1\r\n10|10|12|11|1\r\n",
         {{120, 45, 121, 45, 1}, {10, 10, 12, 11, 1}}, "", ""},
        {"block outside the picture", "10|10|12|11|1\n150|100|160|101|1\n", {}, "Error",
         "Line 2 of the Pixel Map File"},
        {"block below the picture", "5|119|5|120|1\n", {}, "Error", "does not lie inside the picture"},
        {"right left of left", "20|5|10|5|1\n", {}, "Error", "does not lie inside"},
        {"negative top", "5|-1|5|3|1\n", {}, "Error", "does not lie inside"},
        {"distance 0", "10|10|12|11|0\n", {}, "Error", "distance of the reference pixels must be 1"},
        {"not a number", "10|10|12|11|1\na|10|10|10|1\n", {}, "parsePixelMapFile Error # 13",
         "Type mismatch (line 2"},
        {"a decimal comma is no number", "10|10|12|11|1,5\n", {}, "parsePixelMapFile Error # 13",
         "Type mismatch"},
        {"too large a number", "10|10|12|11|99999999999\n", {}, "parsePixelMapFile Error # 6", "Overflow"},
        {"no valid lines", "# only a comment\n10|10|10|10\n", {}, "Error",
         "Error: Could not find any valid lines in "},
        {"missing file", "<missing>", {}, "parsePixelMapFile Error # 53",
         "There was a problem reading the Pixel Map File: "},
    };
    // A bad line anywhere rejects the whole map, as the first case outside the picture shows: its
    // valid first line is not applied either.
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string map = dir.file("PixelMap.txt");
        if (c.content != "<missing>") testsupport::writeFile(map, c.content);
        cJPG jpg;
        loadSample(jpg);
        const std::vector<uint8_t> before = pixels(jpg.Picture());
        // The expected picture is computed from the untouched sample before removeBadPixelsFromMap
        // changes jpg.
        const std::vector<uint8_t> expected =
            c.repaired.empty() ? before : repairedOneByOne(jpg.Picture(), c.repaired);
        ScriptedJobHost host;

        const bool done = removeBadPixelsFromMap(jpg, map, {}, host);

        // Success means no message box, and any failure means exactly one box and an unmodified
        // image.
        EXPECT_EQ(done, c.title.empty());
        if (c.title.empty()) {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_TRUE(jpg.Modified());
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, c.title);
            EXPECT_NE(host.boxes[0].text.find(c.textContains), std::string::npos) << host.boxes[0].text;
            // When a file was there, the message also names its path.
            if (c.content != "<missing>") {
                EXPECT_NE(host.boxes[0].text.find(map), std::string::npos);
            }
            EXPECT_FALSE(jpg.Modified());
        }
        const cDIBSection& pic = jpg.Picture();
        EXPECT_EQ(pixels(pic), expected);
        // Outside the listed blocks every pixel is as it was.
        const int stride = pic.BytesPerScanLine();
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x) {
                if (inBlocks(x, y, c.repaired)) continue;
                // Rows are stored bottom-up, so top-left row y lies at stored row Height - 1 - y.
                // For example, row 0 of the 120-row sample is stored row 119, with 3 bytes per
                // pixel inside a stride that includes padding.
                const size_t off = size_t(pic.Height() - 1 - y) * stride + size_t(x) * 3;
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(pic.DIBSectionBitsPtr()[off + k], before[off + k]) << x << "," << y;
            }
        if (done) {
            jpg.Undo();   // the whole map is one step
            EXPECT_EQ(pixels(jpg.Picture()), before);
        }
    }
}

TEST(BadPixelMap, TooManyEntriesIsAReadingError)
{
    testsupport::TempDir dir;
    std::string text;
    // Exactly kMaxPixelMapEntries lines are accepted, and one more gives error 9 with no entries
    // at all.
    for (size_t i = 0; i < kMaxPixelMapEntries; ++i) text += "1|1|1|1|1\n";
    testsupport::writeFile(dir.file("full.txt"), text);
    EXPECT_TRUE(parsePixelMapFile(dir.file("full.txt")).ok());
    testsupport::writeFile(dir.file("over.txt"), text + "2|2|2|2|1\n");
    const PixelMapResult over = parsePixelMapFile(dir.file("over.txt"));
    EXPECT_EQ(over.error.title, "parsePixelMapFile Error # 9");
    EXPECT_TRUE(over.entries.empty());
}

TEST(BadPixelMap, EntriesKeepTheirLineAndNumbersRoundHalfToEven)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("m.txt"), "# c\n\n+4|2.5|3.5|-0|1.0\n");
    const PixelMapResult r = parsePixelMapFile(dir.file("m.txt"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.entries.size(), 1u);
    // The line number counts the comment and blank lines before the entry.
    EXPECT_EQ(r.entries[0].line, 3);
    // Half rounds to even (2.5 gives 2, 3.5 gives 4), "+4" and "1.0" are accepted, and "-0"
    // becomes 0.
    EXPECT_EQ(r.entries[0].block, (PixelBlock{4, 2, 4, 0, 1}));
}

TEST(BadPixelMap, NameWithoutFolderIsTakenFromTheProgramFolder)
{
    const PixelMapOptions opt{"/home/u/.config/Glimmet/PixelMap.txt", "/home/u/.config/Glimmet/"};
    // An empty name gives the default file, a bare name is joined to the folder, and an absolute
    // path is used as it stands.
    EXPECT_EQ(pixelMapPath("", opt), "/home/u/.config/Glimmet/PixelMap.txt");
    EXPECT_EQ(pixelMapPath("Camera2.txt", opt), "/home/u/.config/Glimmet/Camera2.txt");
    EXPECT_EQ(pixelMapPath("/maps/x.txt", opt), "/maps/x.txt");
}

// Each block is repaired inside the band of rows it can reach; whatever the block, the
// result must be byte for byte what one library call on the whole picture gives,
// including blocks at the edges whose references fall outside the picture.
TEST(BadPixelMap, RepairInBandsEqualsRepairOfTheWholePicture)
{
    cJPG jpg;
    loadSample(jpg);
    // 157 * 3 = 471 bytes of pixels per row, so each scan line ends in pad bytes the repair must
    // not disturb.
    ASSERT_TRUE(jpg.crop(0, 0, 157, 120));   // an odd width: rows end in pad bytes
    const cDIBSection& pic = jpg.Picture();
    const int w = pic.Width(), h = pic.Height();
    // The fixed blocks cover the corners, the edges, the whole picture and a distance far beyond
    // the picture, so references fall outside it.
    std::vector<PixelBlock> blocks = {
        {0, 0, 0, 0, 1},         {0, h - 1, 0, h - 1, 1}, {w - 1, 0, w - 1, 0, 1},
        {w - 1, h - 1, w - 1, h - 1, 3}, {0, 10, 3, 12, 2},  {w - 4, 50, w - 1, 60, 1},
        {5, 0, 9, 2, 4},         {5, h - 3, 9, h - 1, 4}, {0, 0, w - 1, h - 1, 1},
        {60, 60, 60, 60, 200},
    };
    // The fixed seed gives the same random blocks on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        std::uniform_int_distribution<int> X(0, w - 1), Y(0, h - 1), D(1, 6);
        int l = X(rng), r = X(rng), t = Y(rng), b = Y(rng);
        // min and max keep left <= right and top <= bottom, as a valid block needs.
        blocks.push_back({std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), D(rng)});
    }
    for (const PixelBlock& b : blocks) {
        SCOPED_TRACE(testing::Message() << b.left << "|" << b.top << "|" << b.right << "|" << b.bottom
                                        << "|" << b.distance);
        // The band repair of a single block must equal one library call on the whole picture.
        const std::unique_ptr<cDIBSection> band = pic.removeBadPixels(std::span(&b, 1));
        ASSERT_TRUE(band);
        EXPECT_EQ(pixels(*band), repairedOneByOne(pic, {b}));
    }
    // All blocks in one call must equal applying them one after another in the same order.
    const std::unique_ptr<cDIBSection> all = pic.removeBadPixels(blocks);
    ASSERT_TRUE(all);
    EXPECT_EQ(pixels(*all), repairedOneByOne(pic, blocks));
}
