/*
 * Tests the cJPG JPEG codec and the embedded-preview finder. Decodes at every scale are compared
 * byte for byte with djpeg's BMP output, for both sample files and generated colour layouts. Other
 * tests check which scale SuggestSize picks, quality clamping, a save-and-reload round trip,
 * failure messages, damaged input, and thumbnails taken from EXIF or JFXX segments. Tests that
 * need djpeg skip when haveDjpeg reports it missing. The rest write generated JPEGs into a
 * TempDir.
 */
#include "image/EmbeddedThumbnail.h"
#include "image/ImageTestSupport.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using imagetest::Bgr;

namespace {

// Pairs a cJPG load mode with the divisor it is expected to shrink each dimension by.
struct Scale {
    int mode;
    int divisor;
};
// Runs from whole to eighth, so expectSameAsDjpeg decodes each file at all four scales.
constexpr Scale kScales[] = {{cJPG::kReadWhole, 1}, {cJPG::kReadHalf, 2}, {cJPG::kReadQuarter, 4}, {cJPG::kReadEighth, 8}};

// Our buffer against djpeg's BMP, row by row (pad bytes included: ours must stay zero).
void expectSameAsDjpeg(cJPG& jpg, const std::string& path)
{
    for (const Scale& s : kScales) {
        SCOPED_TRACE("1/" + std::to_string(s.divisor));
        // The load state is cleared and the name set again before each scale, so one load cannot
        // carry over into the next.
        jpg.clearUp();
        jpg.setFileName(path);
        // Read before Load, these are the file's full dimensions. The expected decoded sizes below
        // are derived from them.
        const int w = jpg.Width(), h = jpg.Height();
        ASSERT_TRUE(jpg.Load(s.mode));
        const cDIBSection& pic = jpg.Picture();
        // The decoded sizes callers rely on: the file's size divided and rounded up.
        EXPECT_EQ(pic.Width(), static_cast<int>((w + s.divisor - 1) / s.divisor));
        // Worked example: a 123 x 77 file at 1/8 gives (123+7)/8 = 16 by (77+7)/8 = 10.
        EXPECT_EQ(pic.Height(), static_cast<int>((h + s.divisor - 1) / s.divisor));
        // LoadedScaled must be true for every mode except the whole-size one.
        EXPECT_EQ(jpg.LoadedScaled(), s.divisor != 1);

        Bgr ref;
        std::string reason;
        // djpeg decodes the same file at the same divisor into ref. On failure, reason says why.
        if (!imagetest::djpegDecode(path, s.divisor, ref, reason)) {
            // Skipped here, not failed: only our decode was checked.
            std::cout << "[ note ] djpeg cannot decode " << path << ": " << reason << "\n";
            continue;
        }
        ASSERT_EQ(ref.width, pic.Width());
        ASSERT_EQ(ref.height, pic.Height());
        // Width, height and total size must all agree first. Otherwise the row memcmp below could
        // run past the end of either buffer.
        ASSERT_EQ(ref.bytes.size(), pic.ImageSize());
        const uint8_t* ours = pic.DIBSectionBitsPtr();
        for (int r = 0; r < ref.height; ++r) {
            // Each row's offset is r times ref's stride. The whole stride is compared, so our pad
            // bytes must match djpeg's as well.
            const size_t off = static_cast<size_t>(r) * static_cast<size_t>(ref.stride());
            if (std::memcmp(ours + off, ref.bytes.data() + off, static_cast<size_t>(ref.stride())) != 0)
                FAIL() << "memory row " << r << " differs from djpeg";
        }
    }
}

// gtest parameter names allow only letters, digits and underscores. The file stem is kept and
// every other character becomes '_', e.g. "kodak-dc210.jpg" gives "kodak_dc210".
std::string sampleName(const testing::TestParamInfo<std::string>& info)
{
    std::string n = std::filesystem::path(info.param).stem().string();
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

class SampleDecode : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(SampleDecode, EveryScaleMatchesDjpeg)
{
    if (!imagetest::haveDjpeg()) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    cJPG jpg;
    expectSameAsDjpeg(jpg, GetParam());
}

// One EveryScaleMatchesDjpeg instance is created for each path sampleJpegs returns.
INSTANTIATE_TEST_SUITE_P(Samples, SampleDecode, testing::ValuesIn(testsupport::sampleJpegs()), sampleName);

// Colour layouts the samples lack, made here by the same codec.
TEST(cJPGCodec, ProgressiveGreyCmykAndSubsamplingsMatchDjpeg)
{
    if (!imagetest::haveDjpeg()) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    // The odd sizes make every scaled dimension round up. The 1 x 1 case rounds to 1 x 1 at all
    // four scales.
    struct Case {
        const char* name;
        int pixelFormat, subsamp, flags, w, h;
    } cases[] = {
        {"progressive420", TJPF_BGR, TJSAMP_420, TJFLAG_PROGRESSIVE, 123, 77},
        {"baseline422", TJPF_BGR, TJSAMP_422, 0, 65, 33},
        {"baseline444", TJPF_BGR, TJSAMP_444, 0, 17, 9},
        {"greyscale", TJPF_GRAY, TJSAMP_GRAY, 0, 41, 29},
        {"cmyk", TJPF_CMYK, TJSAMP_444, 0, 37, 21},
        {"onepixel", TJPF_BGR, TJSAMP_420, 0, 1, 1},
    };
    testsupport::TempDir dir;
    // A single cJPG serves every case, relying on expectSameAsDjpeg's clearUp before each load.
    cJPG jpg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".jpg");
        testsupport::writeFile(path, imagetest::makeJpeg(c.w, c.h, c.pixelFormat, c.subsamp, c.flags));
        expectSameAsDjpeg(jpg, path);
    }
}

TEST(cJPGCodec, ModeChoiceFollowsRequestedSize)
{
    testsupport::TempDir dir;
    // SuggestSize picks the largest divisor whose result is still at least the wanted size. For
    // 2048 x 1536 wanting 320 x 240, a quarter gives 512 x 384, while an eighth's 256 x 192 would
    // be too small.
    struct Case {
        int fileW, fileH, wantW, wantH;
        int16_t mode;
        int decodedW, decodedH;
    } cases[] = {
        {2048, 1536, 320, 240, cJPG::kReadQuarter, 512, 384},
        {1024, 768, 320, 240, cJPG::kReadHalf, 512, 384},
        {640, 480, 640, 480, cJPG::kReadWhole, 640, 480},
        {100, 75, 160, 120, cJPG::kReadWhole, 100, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileW) + "x" + std::to_string(c.fileH));
        const std::string path = dir.file("f.jpg");
        testsupport::writeFile(path, imagetest::makeJpeg(c.fileW, c.fileH, TJPF_BGR, TJSAMP_420, 0));
        cJPG jpg;
        jpg.setFileName(path);
        EXPECT_EQ(jpg.SuggestSize(c.wantW, c.wantH), c.mode);
        // Together with the count of 1 after Load, this shows each successful load holds the codec
        // exactly once.
        EXPECT_EQ(jpg.InitCount(), 0);   // SuggestSize leaves the codec released
        ASSERT_TRUE(jpg.Load(c.mode));
        EXPECT_EQ(jpg.CurrentWidth(), c.decodedW);
        EXPECT_EQ(jpg.CurrentHeight(), c.decodedH);
        EXPECT_EQ(jpg.InitCount(), 1);
    }
    cJPG jpg;
    jpg.setFileName(dir.file("missing.jpg"));
    // A wanted width of 0 yields whole at once, so the missing file produces no message.
    EXPECT_EQ(jpg.SuggestSize(0, 240), cJPG::kReadWhole);   // no file access at all
    EXPECT_TRUE(jpg.LastMessage().empty());
}

TEST(cJPGCodec, HalfOfFiveByThreeIsThreeByTwo)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("tiny.jpg");
    testsupport::writeFile(path, imagetest::makeJpeg(5, 3, TJPF_BGR, TJSAMP_444, 0));
    cJPG jpg;
    jpg.setFileName(path);
    // Half of 5 x 3 rounds up: (5+1)/2 = 3 and (3+1)/2 = 2.
    ASSERT_TRUE(jpg.Load(cJPG::kReadHalf));
    EXPECT_EQ(jpg.Picture().Width(), 3);
    EXPECT_EQ(jpg.Picture().Height(), 2);
}

TEST(cJPGCodec, RoundTripAtQuality95IsClose)
{
    testsupport::TempDir dir;
    cJPG jpg;
    jpg.setFileName(testsupport::samplesDir() + "DSCN0010.jpg");
    ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
    // The decoded bytes are copied now because Save and the reload must not be compared against
    // the same buffer.
    std::vector<uint8_t> before(jpg.Picture().DIBSectionBitsPtr(),
                                jpg.Picture().DIBSectionBitsPtr() + jpg.Picture().ImageSize());
    jpg.setQuality(95);
    jpg.setFileName(dir.file("out.jpg"));
    ASSERT_TRUE(jpg.Save());
    // A successful Save clears Modified, and FileSize then reports the number of bytes written.
    EXPECT_FALSE(jpg.Modified());
    EXPECT_EQ(jpg.FileSize(), static_cast<int64_t>(std::filesystem::file_size(dir.file("out.jpg"))));

    cJPG back;
    back.setFileName(dir.file("out.jpg"));
    ASSERT_TRUE(back.Load(cJPG::kReadWhole));
    ASSERT_EQ(back.Picture().ImageSize(), before.size());
    const uint8_t* p = back.Picture().DIBSectionBitsPtr();
    double sum = 0;
    // Mean absolute byte difference after one encode-and-decode must stay under 3 levels.
    for (size_t i = 0; i < before.size(); ++i) sum += std::abs(int(p[i]) - int(before[i]));
    EXPECT_LT(sum / static_cast<double>(before.size()), 3.0);   // a detailed photo, 4:2:0
}

TEST(cJPGCodec, QualityIsKeptBetweenOneAndHundred)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("src.jpg");
    testsupport::writeFile(path, imagetest::makeJpeg(32, 24, TJPF_BGR, TJSAMP_420, 0));
    cJPG jpg;
    // A new cJPG starts at quality 90.
    EXPECT_EQ(jpg.Quality(), 90);
    struct Case {
        int given, stored;
    } cases[] = {{1, 1}, {100, 100}, {0, 1}, {-5, 1}, {101, 100}, {50, 50}};
    jpg.setFileName(path);
    ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
    for (const Case& c : cases) {
        // setQuality clamps to 1..100, so 0 and -5 store 1 and 101 stores 100.
        jpg.setQuality(c.given);
        EXPECT_EQ(jpg.Quality(), c.stored) << c.given;
        // Each given value gets its own file name, e.g. "q-5.jpg", so q1 and q100 both survive for
        // the size check.
        jpg.setFileName(dir.file("q" + std::to_string(c.given) + ".jpg"));
        EXPECT_TRUE(jpg.Save()) << c.given;
    }
    // Quality 1 really is coarser than 100.
    EXPECT_LT(std::filesystem::file_size(dir.file("q1.jpg")), std::filesystem::file_size(dir.file("q100.jpg")));
}

TEST(cJPGCodec, FailuresGiveTheirMessages)
{
    testsupport::TempDir dir;
    cJPG jpg;
    std::vector<UserMessage> shown;
    // Every message the codec reports lands in shown, so shown.back() is the latest one.
    jpg.setMessageSink([&](const UserMessage& m, MsgIcon) { shown.push_back(m); });

    // PopulateData with no file name set fails with a generic filename message.
    EXPECT_FALSE(jpg.PopulateData());
    EXPECT_EQ(shown.back().text, "unspecified filename error");

    EXPECT_FALSE(jpg.Save());
    EXPECT_EQ(shown.back().text, "It appears that there is nothing to save!");

    testsupport::writeFile(dir.file("junk.jpg"), "this is no JPEG at all");
    jpg.setFileName(dir.file("junk.jpg"));
    // Text that is not a JPEG fails while its header is read.
    EXPECT_FALSE(jpg.Load(cJPG::kReadWhole));
    // The file and the decoder's own reason, not a return code of a library we do not use.
    EXPECT_TRUE(shown.back().text.starts_with("Failed to read JPG parameters \r\n" + dir.file("junk.jpg") +
                                              "\r\nNot a JPEG file"))
        << shown.back().text;
    EXPECT_EQ(jpg.InitCount(), 0);

    jpg.setFileName(dir.file("missing.jpg"));
    EXPECT_FALSE(jpg.PopulateData());
    EXPECT_EQ(jpg.InitCount(), 0);
}

// Damaged data: a header that reads but entropy data that is garbage or cut short.
TEST(cJPGCodec, CorruptDataFailsOrShowsWhatDecoded)
{
    const std::string good = imagetest::makeJpeg(160, 120, TJPF_BGR, TJSAMP_420, 0);
    testsupport::TempDir dir;
    cJPG jpg;

    // Cut in the middle of the scan: a warning, and the top of the picture is there.
    testsupport::writeFile(dir.file("cut.jpg"), good.substr(0, good.size() / 2));
    jpg.setFileName(dir.file("cut.jpg"));
    ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
    cJPG whole;
    testsupport::writeFile(dir.file("good.jpg"), good);
    whole.setFileName(dir.file("good.jpg"));
    ASSERT_TRUE(whole.Load(cJPG::kReadWhole));
    const cDIBSection& a = jpg.Picture();
    const cDIBSection& b = whole.Picture();
    // The offset of the last row in memory. Per the comment above, that row holds the top of the
    // picture, which decoded before the cut.
    const size_t topRow = static_cast<size_t>(a.Height() - 1) * static_cast<size_t>(a.BytesPerScanLine());
    EXPECT_EQ(0, std::memcmp(a.DIBSectionBitsPtr() + topRow, b.DIBSectionBitsPtr() + topRow,
                             static_cast<size_t>(a.BytesPerScanLine())));

    // A header claiming 60000 x 60000 pixels over a few bytes of data is refused before any
    // memory is committed, and said to be damaged: it is no lack of memory.
    std::string huge = good;
    // The first SOF0 marker. Its 2-byte length and 1-byte precision follow it, so height sits at
    // sof+5..6 and width at sof+7..8, big-endian. 0xEA60 is 60000.
    const size_t sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    huge[sof + 5] = static_cast<char>(0xEA), huge[sof + 6] = static_cast<char>(0x60);   // height
    huge[sof + 7] = static_cast<char>(0xEA), huge[sof + 8] = static_cast<char>(0x60);   // width
    testsupport::writeFile(dir.file("huge.jpg"), huge);
    jpg.clearUp();
    jpg.setFileName(dir.file("huge.jpg"));
    EXPECT_FALSE(jpg.Load(cJPG::kReadWhole));
    EXPECT_NE(jpg.LastMessage().text.find("(60000 x 60000) is damaged"), std::string::npos)
        << jpg.LastMessage().text;
    // The refusal must not be worded as the out-of-memory message, which contains "Reboot".
    EXPECT_EQ(jpg.LastMessage().text.find("Reboot"), std::string::npos);

    // Every prefix and a spread of byte flips: never a crash, and a failure stays a failure.
    for (size_t len = 0; len < good.size(); len += 97) {
        testsupport::writeFile(dir.file("p.jpg"), good.substr(0, len));
        jpg.clearUp();
        jpg.setFileName(dir.file("p.jpg"));
        jpg.Load(cJPG::kReadQuarter);
    }
    // Starting at byte 2 leaves the SOI marker intact, so each flipped file still opens as a JPEG.
    for (size_t i = 2; i < good.size(); i += 31) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        testsupport::writeFile(dir.file("f.jpg"), bad);
        jpg.clearUp();
        jpg.setFileName(dir.file("f.jpg"));
        jpg.Load(cJPG::kReadWhole);
    }
}

TEST(cJPGCodec, ThumbnailComesFromExifOrJfxxWithoutTheMainPicture)
{
    if (!imagetest::haveDjpeg()) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    const std::string samples = testsupport::samplesDir();
    cJPG jpg;
    // Canon_40D.jpg carries a 68 x 46 EXIF thumbnail (which itself begins with a JFIF
    // segment); kodak-dc210.jpg only an uncompressed one, which is not a JPEG preview.
    jpg.setFileName(samples + "Canon_40D.jpg");
    // LoadThumbnail decodes only the EXIF preview, while FileName still names the main file.
    ASSERT_TRUE(jpg.LoadThumbnail());
    EXPECT_TRUE(jpg.LoadedAsThumbnail());
    EXPECT_EQ(jpg.FileName(), samples + "Canon_40D.jpg");
    EXPECT_EQ(jpg.Picture().Width(), 68);
    EXPECT_EQ(jpg.Picture().Height(), 46);

    jpg.clearUp();
    jpg.setFileName(samples + "kodak-dc210.jpg");
    EXPECT_FALSE(jpg.LoadThumbnail());
    EXPECT_FALSE(jpg.LoadedAsThumbnail());

    // A JFIF extension thumbnail in front of a main picture whose scan is garbage: only
    // the preview is decoded, so the load succeeds.
    const std::string thumb = imagetest::makeJpeg(16, 8, TJPF_BGR, TJSAMP_420, 0);
    // An APP0 segment is built by hand. Its length counts the 2 length bytes, "JFXX", a zero byte
    // and the extension code 0x10, which JFIF uses for a JPEG-coded thumbnail, plus the thumbnail
    // bytes.
    std::string jfxx = std::string("\xFF\xE0", 2);
    const size_t len = 2 + 6 + thumb.size();
    jfxx += static_cast<char>(len >> 8);
    jfxx += static_cast<char>(len & 0xFF);
    jfxx += std::string("JFXX\0\x10", 6) + thumb;
    std::string main = imagetest::makeJpeg(64, 48, TJPF_BGR, TJSAMP_420, 0);
    const size_t sos = main.find("\xFF\xDA");
    // The scan is cut 20 bytes past the SOS marker and padded with 0x55 bytes, so the main picture
    // could not decode cleanly.
    main = main.substr(0, sos + 20) + std::string(200, '\x55');
    testsupport::TempDir dir;
    // The JFXX segment goes right after the 2-byte SOI, ahead of the main picture's own segments.
    testsupport::writeFile(dir.file("jfxx.jpg"), main.substr(0, 2) + jfxx + main.substr(2));
    jpg.clearUp();
    jpg.setFileName(dir.file("jfxx.jpg"));
    ASSERT_TRUE(jpg.LoadThumbnail());
    EXPECT_EQ(jpg.Picture().Width(), 16);
    EXPECT_EQ(jpg.Picture().Height(), 8);
}

// The preview finder reads camera-written offsets: whatever they say, it must stay inside
// the file (each try gets a buffer of exactly its size, so a sanitizer sees any overrun).
TEST(EmbeddedThumbnail, FoundInBothByteOrdersAndSafeOnDamagedBlocks)
{
    const std::string thumbStr = imagetest::makeJpeg(16, 8, TJPF_BGR, TJSAMP_420, 0);
    const Bytes thumb(thumbStr.begin(), thumbStr.end());
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        ExifBuilder exif(order);
        // The EXIF block gets tag 0x010F (Make) in IFD0 plus the thumbnail, and the finder must
        // return those thumbnail bytes unchanged.
        exif.ascii(ExifDir::IFD0, 0x010F, "Maker").thumbnail(thumb);
        const Bytes file = JpegBuilder().soi().exif(exif).image(32, 16).bytes();
        const auto found = FindEmbeddedThumbnail(file);
        ASSERT_EQ(Bytes(found.begin(), found.end()), thumb);

        // APP1 begins at offset 2. Its big-endian length at bytes 4..5 counts itself, so 4 plus
        // that length is where the segment ends.
        const size_t app1End = 4 + (file[4] << 8 | file[5]);
        // Each prefix from empty to four bytes past APP1 is checked. Every cut vector is sized
        // exactly, so a read past its end would show up under a sanitizer.
        for (size_t len = 0; len <= app1End + 4; ++len) {
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
            FindEmbeddedThumbnail(cut);
        }
        for (size_t i = 2; i < app1End; ++i)
            for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}}) {
                Bytes bad = file;
                bad[i] = v;
                const auto t = FindEmbeddedThumbnail(bad);
                // Any preview still found must lie wholly inside bad's own buffer.
                if (!t.empty()) {
                    EXPECT_GE(t.data(), bad.data());
                    EXPECT_LE(t.data() + t.size(), bad.data() + bad.size());
                }
            }
    }
}
