#include "image/Orientation.h"

#include "image/EmbeddedThumbnail.h"
#include "image/ImageTestSupport.h"
#include "image/OrientationFixtures.h"
#include "image/JpegCodec.h"
#include "image/cDIBSection.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace orientationtest;

namespace {

uint32_t valueAt(const cDIBSection& p, int x, int y)
{
    const uint8_t* px = pixel(p, x, y);
    return uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
}

// The plain oracle: the stored pixel that upright (x, y) shows.
void storedCoordinates(int orientation, int w, int h, int x, int y, int& sx, int& sy)
{
    switch (orientation) {
    case 2: sx = w - 1 - x, sy = y; break;
    case 3: sx = w - 1 - x, sy = h - 1 - y; break;
    case 4: sx = x, sy = h - 1 - y; break;
    case 5: sx = y, sy = x; break;
    case 6: sx = y, sy = h - 1 - x; break;
    case 7: sx = w - 1 - y, sy = h - 1 - x; break;
    case 8: sx = w - 1 - y, sy = x; break;
    default: sx = x, sy = y; break;
    }
}

// Mean absolute difference per channel of `a` against the top-left corner of `b`.
double meanDifference(const cDIBSection& a, const cDIBSection& b)
{
    if (a.Width() > b.Width() || a.Height() > b.Height()) return 1e9;
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(pixel(a, x, y)[c] - pixel(b, x, y)[c]);
    return sum / (3.0 * a.Width() * a.Height());
}

// The top-left w x h of a picture.
std::unique_ptr<cDIBSection> topLeft(const cDIBSection& p, int w, int h)
{
    auto out = std::make_unique<cDIBSection>();
    if (!out->Create(w, h)) return nullptr;
    for (int y = 0; y < h; ++y) std::memcpy(pixel(*out, 0, y), pixel(p, 0, y), size_t(w) * 3);
    return out;
}

} // namespace

TEST(UprightPicture, TurnsEachOrientationAsByHand)
{
    cDIBSection stored;
    ASSERT_TRUE(stored.Create(3, 2));
    paintStored(stored);
    ASSERT_EQ(layoutOf(stored, 1), kStored);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.orientation);
        const auto upright = UprightPicture(stored, c.orientation);
        ASSERT_TRUE(upright);
        EXPECT_EQ(layoutOf(*upright, 1), c.upright);
    }
}

// Odd widths exercise the row tails, sizes past 32 the tiles of the exchanged turns; a
// pixel block (a bad-pixel map's) goes where its pixels go.
TEST(UprightPicture, EqualsThePlainOracleOnOddSizes)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {17, 5}, {5, 17}, {33, 31}, {70, 37}};
    for (auto [w, h] : sizes) {
        cDIBSection stored;
        ASSERT_TRUE(stored.Create(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* px = pixel(stored, x, y);
                px[0] = uint8_t(x), px[1] = uint8_t(y), px[2] = uint8_t(x * 7 + y * 13);
            }
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " orientation " + std::to_string(o));
            const auto upright = UprightPicture(stored, o);
            ASSERT_TRUE(upright);
            int uw = w, uh = h;
            UprightSize(o, uw, uh);
            ASSERT_EQ(upright->Width(), uw);
            ASSERT_EQ(upright->Height(), uh);
            int wrong = 0;
            for (int y = 0; y < uh; ++y)
                for (int x = 0; x < uw; ++x) {
                    int sx = 0, sy = 0;
                    storedCoordinates(o, w, h, x, y, sx, sy);
                    wrong += valueAt(*upright, x, y) != valueAt(stored, sx, sy);
                    // A bad-pixel block of that one pixel lands where its pixel does.
                    wrong += UprightBlock({sx, sy, sx, sy, 2}, o, w, h) != PixelBlock{x, y, x, y, 2};
                }
            EXPECT_EQ(wrong, 0);
            // Turned in its own memory where the sides stay: the same bytes, pads too.
            cDIBSection inPlace;
            ASSERT_TRUE(inPlace.Create(w, h));
            std::memcpy(inPlace.DIBSectionBitsPtr(), stored.DIBSectionBitsPtr(), stored.ImageSize());
            if (UprightInPlace(inPlace, o)) {
                EXPECT_EQ(std::memcmp(inPlace.DIBSectionBitsPtr(), upright->DIBSectionBitsPtr(), inPlace.ImageSize()), 0);
            } else {
                EXPECT_TRUE(o == 1 || OrientationSwapsSides(o));
            }
        }
    }
}

TEST(ExifOrientation, ReadsIfd0EntryAndTakesAnythingElseAsStored)
{
    const std::string jpeg = JpegBuilder().soi().image(16, 8).str();
    struct Row {
        const char* what;
        std::string file;
        int expected;
    };
    ExifBuilder asLong(ByteOrder::Little);
    asLong.longs(ExifDir::IFD0, 0x0112, {8});
    ExifBuilder inExifDir;
    inExifDir.shorts(ExifDir::Exif, 0x0112, {6});
    const std::string cut = withExif(jpeg, orientationBlock(6)).substr(0, 20);
    const Row rows[] = {
        {"no EXIF", JpegBuilder().soi().jfif().image(16, 8).str(), 1},
        {"big-endian 6", withExif(jpeg, orientationBlock(6)), 6},
        {"little-endian 3", withExif(jpeg, orientationBlock(3, ByteOrder::Little)), 3},
        {"LONG 8", withExif(jpeg, asLong), 8},
        {"0", withExif(jpeg, orientationBlock(0)), 1},
        {"9", withExif(jpeg, orientationBlock(9)), 1},
        {"only in the Exif directory", withExif(jpeg, inExifDir), 1},
        {"block cut short", cut, 1},
        {"not a JPEG", "Exif text that is no picture", 1},
    };
    for (const Row& r : rows) EXPECT_EQ(ExifOrientation(bytesOf(r.file)), r.expected) << r.what;
}

// The image object end to end: a small picture written with each orientation value (and
// itself as the EXIF preview), decoded whole, reduced and as the preview.
TEST(UprightPicture, ImageObjectDecodesUprightOnlyWithTheOption)
{
    testsupport::TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.orientation);
        const std::string path = dir.file("o" + std::to_string(c.orientation) + ".jpg");
        testsupport::writeFile(path, photoWithPreview(c.orientation, 16));
        const bool swaps = OrientationSwapsSides(c.orientation);
        for (const bool on : {true, false}) {
            cJPG jpg;
            jpg.setAutoOrientation(on);
            jpg.setFileName(path);
            const char* expected = on ? c.upright : kStored;
            EXPECT_EQ(jpg.Width(), on && swaps ? 32 : 48);
            ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
            EXPECT_EQ(layoutOf(jpg.Picture(), 16), expected) << "option " << on;
            EXPECT_EQ(jpg.LoadedUpright(), on);
            ASSERT_TRUE(jpg.Load(cJPG::kReadHalf));
            EXPECT_EQ(layoutOf(jpg.Picture(), 8), expected) << "half, option " << on;
            ASSERT_TRUE(jpg.LoadThumbnail());
            EXPECT_EQ(layoutOf(jpg.Picture(), 16), expected) << "preview, option " << on;
        }
    }
}

// The shared samples: every landscape_N / portrait_N shows the picture of _1 (its label
// aside) once turned upright, and of the eight ways to turn the stored picture the one its
// orientation names matches _1 best. The orientations the samples folder lacks are made
// from _1 by the codec's own lossless transform (the inverse turn, partial edge blocks
// trimmed) with the value written in: those match _1 all but exactly.
TEST(UprightPicture, SamplesStandLikeTheirFirstOrientation)
{
    constexpr int kInverse[] = {0, TJXOP_NONE, TJXOP_HFLIP, TJXOP_ROT180, TJXOP_VFLIP,
                                TJXOP_TRANSPOSE, TJXOP_ROT270, TJXOP_TRANSVERSE, TJXOP_ROT90};
    testsupport::TempDir dir;
    for (const std::string shape : {"landscape", "portrait"}) {
        const std::string first = testsupport::samplesDir() + "/" + shape + "_1.jpg";
        cDIBSection reference;
        ASSERT_TRUE(decode(bytesOf(testsupport::readFile(first)), reference));
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(shape + " " + std::to_string(o));
            std::string path = testsupport::samplesDir() + "/" + shape + "_" + std::to_string(o) + ".jpg";
            const bool made = !std::filesystem::exists(path);
            if (made) {
                std::string turned, error;
                ASSERT_TRUE(jpegcodec::transform(bytesOf(testsupport::readFile(first)), kInverse[o],
                                                 false, turned, error))
                    << error;
                path = dir.file(shape + std::to_string(o) + ".jpg");
                testsupport::writeFile(path, withExif(turned, orientationBlock(o)));
            }
            cJPG jpg;
            jpg.setAutoOrientation(true);
            jpg.setFileName(path);
            ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
            EXPECT_EQ(jpg.Orientation(), o);
            const cDIBSection& upright = jpg.Picture();
            // The reference's size, or within a trimmed block of it.
            EXPECT_GT(upright.Width(), reference.Width() - 16);
            EXPECT_GT(upright.Height(), reference.Height() - 16);
            const double difference = meanDifference(upright, reference);
            if (made) {
                EXPECT_LT(difference, 2.0);
            }
            // Off: as stored, the sideways ones with their sides exchanged; of all turns of
            // that, the one the orientation names is the closest to _1.
            const int uprightWidth = upright.Width(), uprightHeight = upright.Height();
            jpg.setAutoOrientation(false);
            ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
            EXPECT_EQ(jpg.Picture().Width(), OrientationSwapsSides(o) ? uprightHeight : uprightWidth);
            for (int other = 1; other <= 8; ++other) {
                if (other == o) continue;
                const auto turned = UprightPicture(jpg.Picture(), other);
                EXPECT_GT(meanDifference(*turned, reference), difference + 10.0) << "turned as " << other;
            }
        }
    }
}

TEST(ExifUpright, CopyGetsOrientationOneAndItsPreviewTurnedOrDropped)
{
    const std::string picture = storedJpeg(16);
    std::string copy = photoWithPreview(6, 16);
    const size_t size = copy.size();
    const ExifFixResult r = MarkExifUpright(copy);
    EXPECT_TRUE(r.orientationReset);
    EXPECT_TRUE(r.thumbnailTransformed) << r.note;
    EXPECT_EQ(copy.size(), size);
    EXPECT_EQ(ExifOrientation(bytesOf(copy)), 1);
    cDIBSection preview;
    ASSERT_TRUE(decode(FindEmbeddedThumbnail(bytesOf(copy)), preview));
    EXPECT_EQ(layoutOf(preview, 16), "DA/EB/FC");

    // A preview the codec cannot turn would be shown sideways by every viewer: it goes.
    ExifBuilder broken = orientationBlock(8);
    broken.thumbnail(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0x34});
    std::string other = withExif(picture, broken);
    const ExifFixResult d = MarkExifUpright(other);
    EXPECT_TRUE(d.orientationReset);
    EXPECT_TRUE(d.thumbnailDropped);
    EXPECT_TRUE(FindEmbeddedThumbnail(bytesOf(other)).empty());
    // Already upright: nothing changes.
    std::string upright = withExif(picture, orientationBlock(1));
    const std::string before = upright;
    MarkExifUpright(upright);
    EXPECT_EQ(upright, before);
}

// A preview of a size the lossless turn cannot keep whole (120 is no multiple of the 16-row
// blocks of 4:2:0) loses only its partial blocks at the stored right and bottom edges, and
// otherwise shows the pixels turned.
TEST(ExifUpright, TurnedPreviewDecodesToThePreviewTurned)
{
    const std::string preview = imagetest::makeJpeg(160, 120, TJPF_RGB, TJSAMP_420, 0, 90);
    cDIBSection stored;
    ASSERT_TRUE(decode(bytesOf(preview), stored));
    for (int o = 2; o <= 8; ++o) {
        SCOPED_TRACE(o);
        std::string turned, error;
        ASSERT_TRUE(UprightJpeg(bytesOf(preview), o, turned, error)) << error;
        cDIBSection got;
        ASSERT_TRUE(decode(bytesOf(turned), got));
        int sw = got.Width(), sh = got.Height();
        UprightSize(o, sw, sh);   // back to the stored sides
        ASSERT_GE(sw, 160 - 15);
        ASSERT_GE(sh, 120 - 15);
        const auto expected = UprightPicture(*topLeft(stored, sw, sh), o);
        EXPECT_LT(meanDifference(got, *expected), 1.5);
    }
}
