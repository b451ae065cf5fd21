#include "metadata/EXIFReader.h"

#include "EXIFFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace exiffixture;

namespace {

EXIFData read(const std::vector<uint8_t>& bytes)
{
    return GetEXIFData(std::span<const uint8_t>(bytes));
}

// IFD 0 (Make, Model, ExifOffset) -> EXIF sub-IFD (values of several types, a MakerNote,
// InteroperabilityOffset) -> Interoperability IFD; IFD 1 chained behind IFD 0.
std::vector<Directory> typicalFile(const std::string& model, std::vector<uint8_t> makerNote)
{
    Directory ifd0{{ascii(271, "Maker"), ascii(272, model), shorts(274, {6}),
                    rational(282, 72, 1), link(34665, 2)},
                   1};
    Directory ifd1{{shorts(259, {6}), longs(513, {4000}), longs(514, {1234})}};
    Directory exif{{rational(33437, 28, 10), shorts(34855, {100}),
                    undefined(36864, {'0', '2', '1', '0'}), entry(37380, 10, {0, 10}),
                    entry(37381, 6, {}, {0xFE, 0x05}), entry(37382, 8, {0xFFFE}),
                    entry(37383, 9, {0xFFFFFFFF}), entry(37384, 11, {7}),
                    entry(37385, 12, {0x3FF00000, 0}),
                    undefined(37500, std::move(makerNote)), link(40965, 3)}};
    Directory interop{{ascii(1, "R98"), undefined(2, {'0', '1', '0', '0'})}};
    return {ifd0, ifd1, exif, interop};
}

std::vector<std::string> rowCells(const EXIFData& d)
{
    std::vector<std::string> out;
    for (size_t r = 1; r <= d.Table().upperRow(); ++r) {
        std::string line;
        for (int c = 0; c <= 9; ++c) line += d.Table().Cell(r, c) + "|";
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(EXIFReader, BothByteOrdersGiveTheSameTable)
{
    std::vector<uint8_t> noteII =
        makerNoteBytes(false, "", {shorts(1, {7, 8}), ascii(2, "ab"), shorts(3, {9, 10})});
    std::vector<uint8_t> noteMM =
        makerNoteBytes(true, "", {shorts(1, {7, 8}), ascii(2, "ab"), shorts(3, {9, 10})});
    EXIFData ii = read(buildExifJpeg(false, typicalFile("X1", noteII)));
    EXIFData mm = read(buildExifJpeg(true, typicalFile("X1", noteMM)));
    ASSERT_TRUE(ii.isEXIF());
    ASSERT_TRUE(mm.isEXIF());
    EXPECT_EQ(ii.ByteOrder(), "II");
    EXPECT_EQ(mm.ByteOrder(), "MM");
    // Only the MakerNote's own bytes differ (they are copied as they are), so compare all
    // rows but that one's value.
    auto ci = rowCells(ii), cm = rowCells(mm);
    ASSERT_EQ(ci.size(), cm.size());
    ASSERT_EQ(ci.size(), 5u + 3u + 11u + 2u + 3u);
    for (size_t i = 0; i < ci.size(); ++i) {
        if (ii.Table().rows[i].tag != 37500) {
            EXPECT_EQ(ci[i], cm[i]) << "row " << i + 1;
        }
    }

    std::string dumpII = ii.Table().dump, dumpMM = mm.Table().dump;
    // Beside the MakerNote bytes, only the byte orders named in the header and in the
    // maker-note note differ.
    auto cut = [](std::string s) {
        size_t a = s.find("MakerNote = "), b = s.find("\r\n", a);
        s = s.substr(0, a) + s.substr(b);
        for (const std::string mark : {"Value (", "EXIF-like format ("}) {
            size_t n = s.find(mark);
            if (n != std::string::npos) s.erase(n + mark.size(), 2);
        }
        return s;
    };
    EXPECT_EQ(cut(dumpII), cut(dumpMM));
    EXPECT_EQ(dumpMM.substr(0, 52), " Tag     Pos   Data Pos     Description = Value (MM)");
    EXPECT_EQ(ii.CameraModel(), "X1");
    EXPECT_EQ(ii.MakerNoteByteOrder(), "II");
    EXPECT_EQ(mm.MakerNoteByteOrder(), "MM");
}

TEST(EXIFReader, FormatsEachFieldType)
{
    EXIFData d = read(buildExifJpeg(true, typicalFile("X1", {1, 2, 3})));
    const struct {
        uint32_t tag;
        std::string value;
    } cases[] = {
        {272, std::string("X1\0", 3)},   // ASCII keeps its NUL
        {1, std::string("R98\0", 4)},
        {33437, "28/10"},
        {34855, "100"},
        {36864, "48"},
        {37380, " 0/ 10"},                // signed rational: leading-sign texts
        {37381, "-2"},                    // SBYTE 0xFE
        {37382, "-2"},                    // SSHORT 0xFFFE
        {37383, "-1"},                    // SLONG
        {37384, "7"},                     // FLOAT: the raw 32-bit number
        {37385, "4.60718241880002E+18"},  // DOUBLE: the raw 64-bit number as a real
    };
    for (const auto& c : cases) EXPECT_EQ(d.GetTagString(c.tag), c.value) << c.tag;
    EXPECT_EQ(d.CameraModel(), "X1");
    TagValues v;
    ASSERT_TRUE(d.GetTagValues(37381, v));
    EXPECT_EQ(v[2], "5");
    EXPECT_EQ(v[3], "");
    int64_t pos = 0;
    EXPECT_TRUE(d.FindTagPosition(34855, pos));
    EXPECT_FALSE(d.FindTagPosition(99, pos));
    EXPECT_EQ(d.GetTagString(99), "");
}
