// The EXIF branch of the information record over built camera files: the standard entries,
// a Nikon E995 maker note with its converter lens, and the thumbnail.
#include "metadata/GGInfo.h"
#include "metadata/InfoPanelText.h"
#include "metadata/JpegBuilder.h"

#include <gtest/gtest.h>

namespace {

// Both helpers write little-endian: put16 writes the low byte first, and put32 writes the low 16
// bits before the high 16 bits.
void put16(Bytes& b, uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); }
void put32(Bytes& b, uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

// "Nikon\0\1\0" and a little-endian directory whose values lie behind it; value offsets
// count from the TIFF header, as this maker note's do.
Bytes nikonNote(uint32_t at, const std::string& lens)
{
    struct E { uint16_t tag, type; uint32_t count; Bytes value; };
    std::string lensZ = lens + '\0';
    std::vector<E> entries = {
        {6, 2, 5, Bytes{'H', 'I', 'G', 'H', 0}},
        {128, 2, 5, Bytes{'A', 'U', 'T', 'O', 0}},
        {130, 2, static_cast<uint32_t>(lensZ.size()), Bytes(lensZ.begin(), lensZ.end())},
        {133, 5, 1, Bytes{1, 0, 0, 0, 0, 0, 0, 0}},
        {136, 7, 4, Bytes{0, 1, 0, 0}},
    };
    Bytes b = {'N', 'i', 'k', 'o', 'n', 0, 1, 0};
    // Values that don't fit in 4 bytes go after the 8-byte header, the 2-byte count, 12 bytes per
    // entry and the 4-byte link; with these 5 entries that is at + 74.
    uint32_t data = at + 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    Bytes area;
    put16(b, static_cast<uint16_t>(entries.size()));
    for (const E& e : entries) {
        put16(b, e.tag);
        put16(b, e.type);
        put32(b, e.count);
        // A value of up to 4 bytes sits in the entry itself, padded with zeros to fill the whole
        // field.
        if (e.value.size() <= 4) {
            Bytes v = e.value;
            v.resize(4, 0);
            b.insert(b.end(), v.begin(), v.end());
        } else {
            // A longer value gets the offset of the current end of the area, and the area grows in
            // entry order, so every offset matches where its bytes land.
            put32(b, data + static_cast<uint32_t>(area.size()));
            area.insert(area.end(), e.value.begin(), e.value.end());
        }
    }
    // A link of zero means there is no next directory.
    put32(b, 0);
    b.insert(b.end(), area.begin(), area.end());
    return b;
}

std::string e995File(const std::string& lens, ByteOrder order = ByteOrder::Little)
{
    ExifBuilder exif(order);
    exif.ascii(ExifDir::IFD0, 271, "NIKON")
        .ascii(ExifDir::IFD0, 272, "E995")
        .ascii(ExifDir::IFD0, 305, "E995v1.6")
        .rationals(ExifDir::IFD0, 282, {{300, 1}})
        .rationals(ExifDir::IFD0, 283, {{301, 2}})
        .rationals(ExifDir::Exif, 33434, {{10, 2500}})
        .rationals(ExifDir::Exif, 33437, {{28, 10}})
        .shorts(ExifDir::Exif, 34850, {2})
        .shorts(ExifDir::Exif, 34855, {100})
        .ascii(ExifDir::Exif, 36867, "2001:03:07 14:05:09")
        .rationals(ExifDir::Exif, 37122, {{2, 1}})
        .srationals(ExifDir::Exif, 37380, {{3, 10}})
        .rationals(ExifDir::Exif, 37382, {{250, 100}})
        .shorts(ExifDir::Exif, 37383, {5})
        .shorts(ExifDir::Exif, 37384, {32768 + 5000})
        .shorts(ExifDir::Exif, 37385, {25})
        .rationals(ExifDir::Exif, 37386, {{8, 1}})
        .thumbnail(JpegBuilder().soi().image(16, 8).bytes());
    // nikonNote writes only little-endian, so a big-endian file gets no maker note.
    if (order == ByteOrder::Little)
        exif.makerNote([lens](uint32_t at) { return nikonNote(at, lens); });
    return JpegBuilder().soi().exif(exif).comment("a comment").image(64, 48).str();
}

// Two rows: E995 with an actual/equivalent focal length of 8/38, and the [unknown] fallback with
// 6/36.
const CameraDatabase kCameras = CameraDatabase::FromText(
    "[unknown]\nActual Focal Length=6\nEquivalent Focal Length=36\n"
    "[E995]\nActual Focal Length=8\nEquivalent Focal Length=38\n");

ImageInfo read(const std::string& file, InfoOptions o = InfoOptions{})
{
    // 24-hour time is forced so that capture times read like "14:05:09".
    o.Time24Hour = true;
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    std::vector<UserMessage> msgs;
    ImageInfo info = GGInfoFromBytes(bytes, o, kCameras, &msgs);
    // gtest evaluates the streamed text only when the check fails, so msgs[0] is read only when
    // msgs is not empty.
    EXPECT_TRUE(msgs.empty()) << msgs[0].title << ": " << msgs[0].text;
    return info;
}

TEST(MapEXIFToInfo, NikonE995WithTeleconverter)
{
    // The TELEPHOTO 1 lens doubles the 8 mm focal length to 16.0mm and the database's 38 to
    // 76.0mm; 76 / 38 gives the 2.0x zoom.
    std::string file = e995File("TELEPHOTO 1");
    ImageInfo i = read(file);
    EXPECT_EQ(i.make, "NIKON");
    EXPECT_EQ(i.model, "E995");
    EXPECT_EQ(i.software, "E995v1.6");
    EXPECT_EQ(i.xResolution, 300);
    // 301/2 is 150.5.
    EXPECT_EQ(i.yResolution, 150);   // 150.5 rounds to the even neighbour
    EXPECT_EQ(i.imageWidth, 64);
    EXPECT_EQ(i.imageHeight, 48);
    // The exposure time of 10/2500 s reads as "1/ 250", with the space.
    EXPECT_EQ(i.shutter, "1/ 250");
    EXPECT_EQ(i.aperture, "F2.8");
    EXPECT_EQ(i.programMode, "Auto");
    EXPECT_EQ(i.iso, "100");
    EXPECT_EQ(i.captureDate, "Mar 7 2001");
    EXPECT_EQ(i.captureTime, "14:05:09");
    EXPECT_EQ(i.resolutionMode, "2 bpp (1:12)");
    // 3/10 becomes "+0.30 ev", and 250/100 below becomes "2.50 M".
    EXPECT_EQ(i.evBias, "+0.30 ev");
    EXPECT_EQ(i.subjectDistance, "2.50 M");
    EXPECT_EQ(i.metering, "Matrix");
    // The stored 37768 is 32768 + 5000, and the record shows 5000 Kelvin.
    EXPECT_EQ(i.whiteBalance, " 5000 Kelvin");
    EXPECT_EQ(i.flash, "");   // 25: fired in automatic mode is not named
    EXPECT_EQ(i.focalLength, "16.0mm");
    EXPECT_EQ(i.focalLength35, "76.0mm");
    EXPECT_EQ(i.zoom, "2.0x");
    EXPECT_EQ(i.fovHorizontal, "26.6");
    EXPECT_EQ(i.fovVertical, "17.9");
    EXPECT_EQ(i.sharpening, "HIGH");
    EXPECT_EQ(i.imageAdjustment, "AUTO");
    EXPECT_EQ(i.manualFocusDistance, "Inf");
    EXPECT_EQ(i.afPoint, "Top");
    EXPECT_EQ(i.macro, "--");
    // 10.9 agrees with log2(2.8² × 250) = log2(1960) ≈ 10.94.
    EXPECT_EQ(i.exposureValue, "10.9");
    EXPECT_EQ(i.brightnessValue, "11.2");
    EXPECT_EQ(i.comment, "a comment");
    EXPECT_TRUE(i.hasThumbnail);
    Bytes thumb = JpegBuilder().soi().image(16, 8).bytes();
    // The thumbnail size must equal the byte count of the very thumbnail built for the file.
    EXPECT_EQ(i.thumbnailSize, static_cast<int32_t>(thumb.size()));
    EXPECT_GE(i.exifText.size(), 20u);
    EXPECT_EQ(i.app12Position, 0);

    // The panel is built with default options and must show the manual-focus line; since the flash
    // text is empty, no "Flash: " line appears.
    InfoPanelTexts panel = ShowInfoPanelText(i, InfoOptions{});
    EXPECT_NE(panel.right.find("\r\nMan. Foc: Inf\r\n"), std::string::npos);
    EXPECT_EQ(panel.right.find("Flash: "), std::string::npos);
}

TEST(MapEXIFToInfo, ConverterLensesAndByteOrders)
{
    // WIDE ADAPTER makes the 8 mm read 5.1mm, while a lens name of "none" leaves it at 8.0mm.
    EXPECT_EQ(read(e995File("WIDE ADAPTER")).focalLength, "5.1mm");
    EXPECT_EQ(read(e995File("none")).focalLength, "8.0mm");
    // The same entries big-endian (without the maker note) read the same.
    ImageInfo big = read(e995File("", ByteOrder::Big));
    ImageInfo little = read(e995File("none"));
    EXPECT_EQ(big.shutter, little.shutter);
    EXPECT_EQ(big.captureDate, little.captureDate);
    EXPECT_EQ(big.focalLength35, little.focalLength35);
    EXPECT_EQ(big.evBias, little.evBias);
}

TEST(MapEXIFToInfo, APEXValuesWhenTheDirectValuesAreMissing)
{
    // Only the APEX entries 37377 and 37378 are given, with no direct shutter or aperture. With
    // smart decoding, 2^7.966 ≈ 250 gives "1/ 250" and √2³ ≈ 2.83 gives "F2.8"; without it the
    // aperture reads "F 2.8".
    ExifBuilder exif;
    exif.ascii(ExifDir::IFD0, 272, "Mystery 1")
        .srationals(ExifDir::Exif, 37377, {{7966, 1000}})
        .rationals(ExifDir::Exif, 37378, {{3, 1}})
        .rationals(ExifDir::Exif, 37386, {{12, 1}});
    std::string file = JpegBuilder().soi().exif(exif).image(48, 64).str();
    InfoOptions smart;
    smart.APEXSmartDecode = true;
    ImageInfo i = read(file, smart);
    EXPECT_EQ(i.shutter, "1/ 250");
    EXPECT_EQ(i.aperture, "F2.8");
    EXPECT_EQ(read(file).aperture, "F 2.8");
    // Not in the database: the [unknown] pair, marked as estimated; portrait fields of view.
    EXPECT_EQ(i.focalLength35, "*72.0mm");
    EXPECT_EQ(i.zoom, "2.0x");
    EXPECT_EQ(i.fovHorizontal, "18.9");
    EXPECT_EQ(i.fovVertical, "28.1");
}

} // namespace

namespace {

TEST(MapEXIFToInfo, OriginalDateWinsOverDigitized)
{
    // IFD 0 comes before the EXIF directory, so the first case has the digitized date in an
    // earlier row than the original one and the second in a later row.
    struct Case {
        const char* what;
        ExifDir digitizedDir;
        const char* original;   // nullptr: no entry
        const char* digitized;
        const char* date;
        const char* time;
    } cases[] = {
        {"digitized first", ExifDir::IFD0, "2003:11:27 10:31:34", "2004:03:19 17:48:51",
         "Nov 27 2003", "10:31:34"},
        {"digitized after", ExifDir::Exif, "2003:11:27 10:31:34", "2004:03:19 17:48:51",
         "Nov 27 2003", "10:31:34"},
        {"only digitized", ExifDir::Exif, nullptr, "2004:03:19 17:48:51", "Mar 19 2004",
         "17:48:51"},
        {"blank original", ExifDir::Exif, "0000:00:00 00:00:00", "2004:03:19 17:48:51",
         "Mar 19 2004", "17:48:51"},
    };
    // The digitized date goes in the case's directory, and the original date is added only when
    // given; the all-zero original counts as missing.
    for (const Case& c : cases) {
        ExifBuilder exif;
        exif.ascii(ExifDir::IFD0, 272, "SIGMA SD10").ascii(c.digitizedDir, 36868, c.digitized);
        if (c.original) exif.ascii(ExifDir::Exif, 36867, c.original);
        ImageInfo i = read(JpegBuilder().soi().exif(exif).image(8, 8).str());
        EXPECT_EQ(i.captureDate, c.date) << c.what;
        EXPECT_EQ(i.captureTime, c.time) << c.what;
    }
}

TEST(MapEXIFToInfo, StoredEquivalentFocalLengthForCamerasNotInTheDatabase)
{
    const CameraDatabase onlyUnknown = CameraDatabase::FromText("[unknown]\nActual Focal Length=6\n");
    struct Case {
        const char* what;
        const CameraDatabase& cameras;
        const char* model;
        uint32_t focal;
        uint16_t stored35;   // 0: no entry 41989
        const char* lens;    // Nikon maker note with this converter lens, or nullptr
        const char* focalLength;
        const char* focal35;
        const char* zoom;
        const char* fovH;
        const char* fovV;
    } cases[] = {
        // 157 mm from the file; zoom 157 / 36 against the "unknown" reference.
        {"not in the database", kCameras, "NIKON D300", 105, 157, nullptr, "105.0mm", "157.0mm",
         "4.4x", "13.1", "8.7"},
        {"stored 0", kCameras, "NIKON D300", 105, 0, nullptr, "105.0mm", "*630.0mm", "17.5x",
         "3.3", "2.2"},
        // A camera of the database keeps its own pair (38 / 8).
        {"in the database", kCameras, "E995", 8, 157, nullptr, "8.0mm", "38.0mm", "1.0x",
         "50.7", "35.1"},
        // A converter lens multiplies the stored figure as it does the focal length.
        {"converter", onlyUnknown, "E995", 8, 38, "TELEPHOTO 1", "16.0mm", "76.0mm", "2.1x",
         "26.6", "17.9"},
    };
    for (const Case& c : cases) {
        ExifBuilder exif;
        exif.ascii(ExifDir::IFD0, 272, c.model).rationals(ExifDir::Exif, 37386, {{c.focal, 1}});
        // A stored35 of 0 adds no entry 41989, so the [unknown] pair is used: 105 × 36 / 6 = 630,
        // marked "*", and 630 / 36 gives 17.5x.
        if (c.stored35) exif.shorts(ExifDir::Exif, 41989, {c.stored35});
        // In the converter case the stored 38 is doubled to 76 along with 8 becoming 16.
        if (c.lens) exif.makerNote([&c](uint32_t at) { return nikonNote(at, c.lens); });
        const std::string file = JpegBuilder().soi().exif(exif).image(64, 48).str();
        // This call passes no message vector, unlike read(), and uses the default options.
        ImageInfo i = GGInfoFromBytes(AsBytes(file), InfoOptions{}, c.cameras);
        EXPECT_EQ(i.focalLength, c.focalLength) << c.what;
        EXPECT_EQ(i.focalLength35, c.focal35) << c.what;
        EXPECT_EQ(i.zoom, c.zoom) << c.what;
        EXPECT_EQ(i.fovHorizontal, c.fovH) << c.what;
        EXPECT_EQ(i.fovVertical, c.fovV) << c.what;
    }
}

} // namespace
