// Embedded colour profiles: the chunks the metadata reader finds (real files against
// exiftool, damaged chunk sets), and the conversion against Little CMS used directly.
#include "image/ColourProfile.h"
#include "image/cJPG.h"
#include "metadata/IccProfile.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"
#include "web/ThumbnailRun.h"

#include "support/ExiftoolTable.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <sstream>

namespace {

// Views the string's bytes as unsigned bytes without copying; the span is only valid while s lives
// and is not resized.
std::span<const uint8_t> span(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Returns an empty list both when the marker scan fails and when no ICC chunks are found.
std::vector<ByteRange> chunksOf(const std::string& file)
{
    const std::optional<SegmentList> m = ScanForMarkers(span(file));
    return m ? FindIccProfile(span(file), *m) : std::vector<ByteRange>{};
}

std::string chunk(int seq, int count, const std::string& data)
{
    // Builds one APP2 ICC chunk: the 12 bytes "ICC_PROFILE" plus NUL, a sequence number, a total
    // count, and then the data. The (pointer, 12) constructor keeps the NUL that a plain char*
    // copy would drop. For example, chunk(2, 3, b) is a 14-byte header followed by b.
    return std::string("ICC_PROFILE\0", 12) + char(seq) + char(count) + data;
}

// sRGB written by Little CMS: a real profile to split into chunks.
std::string srgbBytes()
{
    // Two calls: the first, with a null buffer, only stores the profile's size in n, and the
    // second fills a buffer of that size.
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsUInt32Number n = 0;
    cmsSaveProfileToMem(p, nullptr, &n);
    std::string out(n, '\0');
    cmsSaveProfileToMem(p, out.data(), &n);
    cmsCloseProfile(p);
    return out;
}

// A picture of saturated flat colour carrying ExifTool.jpg's Adobe RGB profile: every pixel
// changes on the way to sRGB (the sample itself is too small and too grey to show it).
std::string adobeFixture(const testsupport::TempDir& dir)
{
    // Takes the profile from the sample and embeds it as a single chunk (1 of 1) in a 64 x 48
    // picture.
    const std::string icc = EmbeddedColourProfile(testsupport::samplesDir() + "/ExifTool.jpg");
    const std::string path = dir.file("adobe.jpg");
    JpegBuilder().soi().app(2, chunk(1, 1, icc)).image(64, 48, 40, 180, 60).save(path);
    return path;
}

} // namespace

TEST(ColourProfile, NamesOfEverySampleAgreeWithExiftool)
{
    // Each line is "file<TAB>name", where "-" stands for no profile. The test is skipped when
    // exiftool is not available.
    const std::string peer = testsupport::exiftoolTable("-ProfileDescription");
    if (peer.empty()) GTEST_SKIP() << "no exiftool";
    int named = 0;
    std::istringstream in(peer);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        const std::string file = line.substr(0, tab), name = line.substr(tab + 1);
        EXPECT_EQ(ColourProfileName(EmbeddedColourProfile(file)), name == "-" ? "" : name) << file;
        // Counts the files that really carry a named profile. Requiring at least 10 keeps the test
        // from passing when almost every line only compares "" with "".
        named += name != "-";
    }
    EXPECT_GE(named, 10);
}

TEST(ColourProfile, ChunksJoinedInTheirOrderOrNotAtAll)
{
    const std::string icc = srgbBytes();
    // c takes the remainder, so a + b + c equals icc whatever the size. For example, 3145 bytes
    // split into 1048, 1048 and 1049.
    const size_t third = icc.size() / 3;
    const std::string a = icc.substr(0, third), b = icc.substr(third, third), c = icc.substr(2 * third);
    // Puts each chunk in its own APP2 segment ahead of an 8 x 8 image and appends the optional
    // tail.
    const auto file = [](std::vector<std::string> chunks, std::string tail = {}) {
        JpegBuilder j;
        j.soi();
        for (const std::string& x : chunks) j.app(2, x);
        return j.image(8, 8).str() + tail;
    };
    // Out of order, among other APP2 segments: joined by their numbers.
    const std::string good = file({chunk(3, 3, c), "FPXR\0other", chunk(1, 3, a), chunk(2, 3, b)});
    EXPECT_EQ(IccProfileBytes(span(good), chunksOf(good)), icc);
    EXPECT_EQ(ColourProfileName(IccProfileBytes(span(good), chunksOf(good))),
              ColourProfileName(icc));

    struct Case {
        const char* what;
        std::vector<std::string> chunks;
    };
    // Each case must give no ranges at all: one bad chunk discards the whole profile rather than
    // joining part of it. "Header cut" is 13 bytes with no count byte, and the 100-byte chunk is
    // shorter than the 128-byte ICC header.
    const Case broken[] = {
        {"a number missing", {chunk(1, 3, a), chunk(3, 3, c)}},
        {"a number twice", {chunk(1, 3, a), chunk(2, 3, b), chunk(2, 3, b), chunk(3, 3, c)}},
        {"counts that disagree", {chunk(1, 3, a), chunk(2, 2, b), chunk(3, 3, c)}},
        {"number zero", {chunk(0, 3, a), chunk(2, 3, b), chunk(3, 3, c)}},
        {"number past the count", {chunk(1, 2, a), chunk(3, 2, c)}},
        {"count zero", {chunk(0, 0, icc)}},
        {"header cut", {std::string("ICC_PROFILE\0\1", 13)}},
        {"smaller than an ICC header", {chunk(1, 1, icc.substr(0, 100))}},
    };
    for (const Case& k : broken) EXPECT_TRUE(chunksOf(file(k.chunks)).empty()) << k.what;

    // Ranges that no longer fit the data are refused when joined.
    const std::vector<ByteRange> ranges = chunksOf(good);
    // Cutting the buffer to one byte past the start of the last chunk makes that chunk's range run
    // past the end, so joining returns empty instead of reading outside the buffer.
    EXPECT_EQ(IccProfileBytes(span(good).first(ranges.back().offset + 1), ranges), "");
    // Garbage in the place of a profile is no profile, and converts nothing.
    std::string pixels(24, '\x40');
    EXPECT_EQ(ColourProfileName(std::string(200, 'x')), "");
    // The pixels are 8 wide and 1 high at 3 bytes each, 24 per line. The conversion fails and must
    // leave them untouched.
    EXPECT_FALSE(ConvertColours(reinterpret_cast<uint8_t*>(pixels.data()), 8, 1, 24,
                                std::string(200, 'x'), ""));
    EXPECT_EQ(pixels, std::string(24, '\x40'));
}

TEST(ColourProfile, AdobeRgbToSrgbAsLittleCmsDoesIt)
{
    testsupport::TempDir dir;
    const std::string path = adobeFixture(dir);
    const std::string icc = EmbeddedColourProfile(path);
    ASSERT_EQ(ColourProfileName(icc), "Adobe RGB (1998)");
    // An empty profile on either side is treated as sRGB: only a non-sRGB profile on one side
    // calls for conversion.
    ASSERT_TRUE(NeedsColourConversion(icc, ""));
    EXPECT_FALSE(NeedsColourConversion(srgbBytes(), ""));
    EXPECT_FALSE(NeedsColourConversion("", ""));
    EXPECT_TRUE(NeedsColourConversion("", icc));

    cJPG jpg;
    jpg.setFileName(path);
    ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
    const cDIBSection& pic = jpg.Picture();
    // Copies the pixels before ConvertColours rewrites pic's bits in place.
    const std::vector<uint8_t> before(pic.DIBSectionBitsPtr(), pic.DIBSectionBitsPtr() + pic.ImageSize());
    // Converting twice with the same pair of profiles may build at most one transform, so the
    // second call reuses it. The limit is "at most" because an earlier test may already have built
    // it.
    const int builtBefore = ColourTransformsBuilt();
    ASSERT_TRUE(ConvertColours(pic, icc, ""));
    std::vector<uint8_t> again = before;
    // The raw-buffer version runs on a copy of the unconverted pixels and must match the in-place
    // result, which is checked at the end.
    ASSERT_TRUE(ConvertColours(again.data(), pic.Width(), pic.Height(), pic.BytesPerScanLine(), icc, ""));
    EXPECT_LE(ColourTransformsBuilt() - builtBefore, 1);   // one transform per pair of profiles

    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    ASSERT_TRUE(t);
    int worst = 0;
    long changed = 0;
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            // Rows are BytesPerScanLine apart, which may include padding, and pixels are stored
            // B,G,R. They are reversed into Little CMS's RGB order and compared back reversed
            // through got[2 - k]. For example, x = 2, y = 1 gives at = stride + 6.
            const size_t at = size_t(y) * size_t(pic.BytesPerScanLine()) + size_t(x) * 3;
            const uint8_t rgb[3] = {before[at + 2], before[at + 1], before[at]};
            uint8_t ref[3];
            cmsDoTransform(t, rgb, ref, 1);
            const uint8_t* got = pic.DIBSectionBitsPtr() + at;
            // The largest difference in any channel; 1 is allowed for rounding.
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(got[2 - k]) - int(ref[k])));
            // Counts the pixels the reference transform changes. Every pixel must change, or the
            // comparison would prove nothing.
            changed += ref[0] != rgb[0] || ref[1] != rgb[1] || ref[2] != rgb[2];
        }
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    EXPECT_LE(worst, 1);
    EXPECT_EQ(changed, long(pic.Width()) * pic.Height());   // the conversion is no no-op
    EXPECT_TRUE(std::equal(again.begin(), again.end(), pic.DIBSectionBitsPtr()));
}

TEST(ColourProfile, ThumbnailOfAnAdobeRgbPictureIsSrgb)
{
    testsupport::TempDir dir;
    const std::string path = adobeFixture(dir);
    ThumbnailOptions o;
    o.method = ThumbMethod::Create;
    // A high quality keeps compression error small next to the 2.0 mean difference allowed below.
    o.quality = 95;
    std::string bytes;
    ThumbnailMessages messages;
    ASSERT_TRUE(makeThumbnailBytes(path, o, bytes, messages));
    testsupport::writeFile(dir.file("t.jpg"), bytes);
    EXPECT_EQ(EmbeddedColourProfile(dir.file("t.jpg")), "");   // no profile: sRGB
    cJPG thumb, plain;
    thumb.setFileName(dir.file("t.jpg"));
    ASSERT_TRUE(thumb.Load(cJPG::kReadWhole));
    plain.setFileName(path);
    // Loads the source file at the thumbnail's size so the two compare pixel for pixel; the width
    // is then checked equal.
    ASSERT_TRUE(plain.LoadSized(thumb.Picture().Width(), thumb.Picture().Height(), true));
    ASSERT_EQ(plain.Picture().Width(), thumb.Picture().Width());
    const cDIBSection &t = thumb.Picture(), &p = plain.Picture();
    const std::vector<uint8_t> raw(p.DIBSectionBitsPtr(), p.DIBSectionBitsPtr() + p.ImageSize());
    ASSERT_TRUE(ConvertColours(p, EmbeddedColourProfile(path), ""));
    // The mean absolute byte difference over the thumbnail's buffer. It assumes p has the same
    // layout and size as t.
    const auto meanDiff = [&](const uint8_t* a) {
        double sum = 0;
        for (size_t i = 0; i < t.ImageSize(); ++i) sum += std::abs(int(a[i]) - int(t.DIBSectionBitsPtr()[i]));
        return sum / double(t.ImageSize());
    };
    const double toConverted = meanDiff(p.DIBSectionBitsPtr()), toRaw = meanDiff(raw.data());
    EXPECT_LT(toConverted, 2.0);
    // The thumbnail must be close to the converted pixels and at least 1.0 further from the
    // unconverted ones, showing it was converted to sRGB.
    EXPECT_GT(toRaw, toConverted + 1.0) << toRaw << " " << toConverted;
}
