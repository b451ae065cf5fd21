/*
 * Checks the test fixture's builders against independent readers. Built pictures must decode
 * through libjpeg-turbo at the requested size and colour. EXIF blocks must have directories that
 * can be walked in both byte orders. Segments must be found by the program's marker scanner and
 * dimension reader where expected. decode reads pixels through the library, and readIfd walks TIFF
 * directories entry by entry without using the builder. Each test builds its bytes first and then
 * reads them back.
 */
#include "metadata/ByteCursor.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"

#include <gtest/gtest.h>
#include <map>
#include <turbojpeg.h>

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Decoded decode(const Bytes& jpeg)
{
    Decoded d;
    // The header call fills in width and height. When it fails they stay 0 and rgb stays empty, so
    // the size asserts fail instead of anything being decoded.
    tjhandle tj = tjInitDecompress();
    int subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &d.width, &d.height, &subsamp,
                            &colorspace) == 0) {
        d.rgb.resize(size_t(d.width) * size_t(d.height) * 3);
        // Pitch 0 means rows packed at width × 3 bytes, which matches the buffer size.
        if (tjDecompress2(tj, jpeg.data(), jpeg.size(), d.rgb.data(), d.width, 0, d.height,
                          TJPF_RGB, 0) != 0)
            ADD_FAILURE() << tjGetErrorStr2(tj);
    }
    tjDestroy(tj);
    return d;
}

// A directory as a reader sees it: tag -> (type, count, value or offset field).
struct Field {
    uint16_t type;
    uint32_t count, value;
};
std::map<uint16_t, Field> readIfd(ByteCursor& c, uint32_t at, ByteOrder o, uint32_t* next)
{
    std::map<uint16_t, Field> out;
    // A TIFF directory is a 16-bit entry count, then 12-byte entries of tag, type, count and a
    // four-byte value-or-offset field, then the next directory's offset after the last entry. The
    // field is kept raw, so a short inside it sits in either half depending on byte order.
    uint16_t n = c.u16(at, o);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t e = at + 2 + 12 * i;
        out[c.u16(e, o)] = {c.u16(e + 2, o), c.u32(e + 4, o), c.u32(e + 8, o)};
    }
    *next = c.u32(at + 2 + 12 * n, o);
    return out;
}

} // namespace

// The pictures must be real: a decoder reads them at their size and colour.
TEST(JpegBuilder, FlatPicturesDecode)
{
    struct Case {
        uint16_t w, h;
        uint8_t r, g, b;
        // For gray, r is the level, and g and b are set to the same number so the RGB comparison
        // still applies.
        bool gray;
    } cases[] = {{1, 1, 128, 128, 128, false}, {17, 9, 200, 30, 30, false},
                 {64, 48, 0, 0, 0, false},     {33, 15, 255, 255, 255, false},
                 {640, 480, 10, 120, 250, false}, {23, 7, 77, 77, 77, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        JpegBuilder b;
        b.soi();
        if (c.gray)
            b.grayImage(c.w, c.h, c.r);
        else
            b.image(c.w, c.h, c.r, c.g, c.b);
        Decoded d = decode(b.bytes());
        ASSERT_EQ(d.width, c.w);
        ASSERT_EQ(d.height, c.h);
        for (size_t i = 0; i < d.rgb.size(); i += 3) {
            // Lossy coding is allowed a difference of up to 2 per channel.
            ASSERT_NEAR(d.rgb[i], c.r, 2);
            ASSERT_NEAR(d.rgb[i + 1], c.g, 2);
            ASSERT_NEAR(d.rgb[i + 2], c.b, 2);
        }
    }
}

TEST(ExifBuilder, DirectoriesAndValuesInBothByteOrders)
{
    for (ByteOrder o : {ByteOrder::Little, ByteOrder::Big}) {
        SCOPED_TRACE(o == ByteOrder::Big ? "MM" : "II");
        Bytes thumb = JpegBuilder().soi().image(16, 8).bytes();
        uint32_t noteOffset = 0;
        ExifBuilder exif(o);
        // One entry goes in each directory, plus a maker note and a thumbnail, so every pointer
        // the builder writes is followed below.
        exif.ascii(ExifDir::IFD0, 0x010F, "Maker")
            .shorts(ExifDir::IFD0, 0x0112, {6})
            .rationals(ExifDir::Exif, 0x829A, {{1, 250}})
            .makerNote([&](uint32_t at) {
                noteOffset = at;
                return Bytes{'N', 'o', 't', 'e', 0, 0, 0};
            })
            .shorts(ExifDir::Interop, 0x0002, {0x0100})
            .longs(ExifDir::GPS, 0x0000, {0x02020000})
            .shorts(ExifDir::IFD1, 0x0103, {6})
            .thumbnail(thumb);
        Bytes tiff = exif.tiff();
        ByteCursor c(tiff);
        EXPECT_EQ(c.u16(0), o == ByteOrder::Big ? 0x4D4D : 0x4949);
        EXPECT_EQ(c.u16(2, o), 42);
        uint32_t next = 0;
        auto ifd0 = readIfd(c, c.u32(4, o), o, &next);
        auto ifd1 = readIfd(c, next, o, &next);
        // IFD1 has no successor, so its next offset of 0 ends the chain.
        EXPECT_EQ(next, 0u);
        auto exifDir = readIfd(c, ifd0.at(0x8769).value, o, &next);
        auto interop = readIfd(c, exifDir.at(0xA005).value, o, &next);
        auto gps = readIfd(c, ifd0.at(0x8825).value, o, &next);
        // Checked once after the whole walk, before any value is used.
        ASSERT_TRUE(c.ok());

        // Six bytes are "Maker" and its NUL, too long for the four-byte field, so the value is an
        // offset.
        EXPECT_EQ(ifd0.at(0x010F).count, 6u);
        auto make = c.sub(ifd0.at(0x010F).value, 6);
        EXPECT_EQ(std::string(make.begin(), make.end()), std::string("Maker\0", 6));
        EXPECT_EQ(ifd0.at(0x0112).type, kExifShort);
        // A single short fills the first two bytes of the field: the high half of the u32 in
        // big-endian, the low half in little-endian.
        EXPECT_EQ(ifd0.at(0x0112).value >> (o == ByteOrder::Big ? 16 : 0) & 0xFFFF, 6u);
        uint32_t r = exifDir.at(0x829A).value;
        EXPECT_EQ(c.u32(r, o), 1u);
        EXPECT_EQ(c.u32(r + 4, o), 250u);
        EXPECT_EQ(exifDir.at(0x927C).value, noteOffset);
        EXPECT_EQ(c.u32(noteOffset, ByteOrder::Big), 0x4E6F7465u);   // "Note"
        EXPECT_EQ(interop.at(0x0002).type, kExifShort);
        EXPECT_EQ(gps.at(0x0000).value, 0x02020000u);
        // 0x0201 and 0x0202 give the thumbnail's offset and length, and those bytes must equal the
        // built thumbnail exactly.
        auto t = c.sub(ifd1.at(0x0201).value, ifd1.at(0x0202).value);
        EXPECT_EQ(Bytes(t.begin(), t.end()), thumb);
        EXPECT_EQ(ifd1.at(0x0103).count, 1u);
    }
}

TEST(JpegBuilder, SegmentsLandWhereTheScannerFindsThem)
{
    JpegBuilder b;
    b.soi().jfif().exif(ExifBuilder().ascii(ExifDir::IFD0, 0x0110, "Model")).comment("hi");
    // Three identical APP12 segments check that the scanner lists repeats.
    for (int i = 0; i < 3; ++i) b.app(12, "Pentax");
    b.image(320, 200);
    auto list = ScanForMarkers(AsBytes(b.str()));
    ASSERT_TRUE(list);
    // JFIF, EXIF, comment, three APP12 segments and the DQT make seven rows.
    ASSERT_EQ(list->count(), 7);
    EXPECT_EQ((*list)[0], (SegmentRow{3, 0xE0, 16}));
    EXPECT_EQ((*list)[1].code, 0xE1);
    EXPECT_EQ((*list)[2].code, 0xFE);
    EXPECT_EQ((*list)[5].code, 0xEC);
    EXPECT_EQ((*list)[6].code, 0xDB);   // DQT, then the frame header ends the scan
    // The row after the last one compares equal to an empty SegmentRow.
    EXPECT_EQ((*list)[7], SegmentRow{});
    int16_t w, h;
    // The size is read from the frame header of the built image.
    EXPECT_TRUE(GetJPEGDimensions(AsBytes(b.str()), w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
}
