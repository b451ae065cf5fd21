/*
 * Tests GetEXIFData on files built with JpegBuilder and ExifBuilder and on the sample files:
 * byte-order independence, formatting of each field type, maker-note placement and model-dependent
 * names, the 64 KiB read window, looping and oversized directories, files without EXIF, and
 * identical results on two threads. The helpers read row cells, single lines of the text dump and
 * row counts per directory name.
 */
#include "metadata/EXIFReader.h"

#include "metadata/JpegBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

EXIFData read(const Bytes& bytes)
{
    // Wraps the bytes in a span so the in-memory overload is used.
    return GetEXIFData(std::span<const uint8_t>(bytes));
}

Bytes jpegWith(const ExifBuilder& exif)
{
    // The 64x48 image size is what BothByteOrdersGiveTheSameTable expects back in Table().width
    // and height.
    return JpegBuilder().soi().exif(exif).image(64, 48).bytes();
}

// A directory as raw bytes (a maker note): `prefix`, the entry count, entries whose values
// fit in their four bytes (or are given as offsets), and a zero next-link.
struct RawEntry {
    uint16_t tag, type;
    uint32_t count, value;
};

Bytes directoryBytes(ByteOrder order, std::string_view prefix, const std::vector<RawEntry>& es)
{
    Bytes out(prefix.begin(), prefix.end());
    auto put = [&](uint32_t v, int len) {
        for (int i = 0; i < len; ++i)
            out.push_back(uint8_t(v >> (8 * (order == ByteOrder::Big ? len - 1 - i : i))));
    };
    put(uint32_t(es.size()), 2);
    for (const RawEntry& e : es) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        // A single SHORT is written into the first two bytes of the value field and followed by
        // two zero bytes; every other value is a 4-byte number in the given order.
        if (e.type == kExifShort && e.count == 1) {   // a SHORT sits in the first half
            put(e.value, 2);
            put(0, 2);
        } else {
            put(e.value, 4);
        }
    }
    put(0, 4);
    return out;
}

// One entry of each field type with values the formatting tests check; the maker-note SHORT pair
// 0x00070007 reads as 7, 7 in either byte order, so only its raw bytes differ between orders.
ExifBuilder typicalExif(ByteOrder order, const std::string& model)
{
    ExifBuilder b(order);
    b.ascii(ExifDir::IFD0, 271, "Maker")
        .ascii(ExifDir::IFD0, 272, model)
        .shorts(ExifDir::IFD0, 274, {6})
        .rationals(ExifDir::IFD0, 282, {{72, 1}})
        .shorts(ExifDir::IFD1, 259, {6})
        .rationals(ExifDir::Exif, 33437, {{28, 10}})
        .shorts(ExifDir::Exif, 34855, {100})
        .undefined(ExifDir::Exif, 36864, "0210")
        .srationals(ExifDir::Exif, 37380, {{0, 10}, {-3, 10}})
        .bytes(ExifDir::Exif, 37381, {0xFE, 0x05}, kExifSByte)
        .sshorts(ExifDir::Exif, 37382, {-2})
        .slongs(ExifDir::Exif, 37383, {-1})
        .floats(ExifDir::Exif, 37384, {1.0f})
        .doubles(ExifDir::Exif, 37385, {1.0})
        .ascii(ExifDir::Interop, 1, "R98")
        .makerNote(directoryBytes(order, "",
                                  {{1, kExifShort, 2, 0x00070007}, {2, kExifShort, 1, 9}}))
        .thumbnail(JpegBuilder().soi().dqt().sof0(16, 8).sos().eoi().bytes());
    return b;
}

std::vector<std::string> rowCells(const EXIFData& d)
{
    std::vector<std::string> out;
    // Rows 1 through upperRow, columns 0 to 9, each cell followed by '|'.
    for (size_t r = 1; r <= d.Table().upperRow(); ++r) {
        std::string line;
        for (int c = 0; c <= 9; ++c) line += d.Table().Cell(r, c) + "|";
        out.push_back(line);
    }
    return out;
}

std::string dumpLine(const EXIFData& d, const std::string& containing)
{
    const std::string& dump = d.Table().dump;
    size_t at = dump.find(containing);
    if (at == std::string::npos) return "";
    // Returns the whole CRLF-delimited line around the first match, or an empty string if the text
    // is absent.
    size_t start = dump.rfind("\r\n", at);
    start = start == std::string::npos ? 0 : start + 2;
    return dump.substr(start, dump.find("\r\n", at) - start);
}

size_t rowsNamed(const EXIFData& d, const std::string& ifdName)
{
    size_t n = 0;
    for (const TagRow& r : d.Table().rows) n += r.ifdName == ifdName;
    return n;
}

} // namespace

TEST(EXIFReader, BothByteOrdersGiveTheSameTable)
{
    EXIFData ii = read(jpegWith(typicalExif(ByteOrder::Little, "X1")));
    EXIFData mm = read(jpegWith(typicalExif(ByteOrder::Big, "X1")));
    ASSERT_TRUE(ii.isEXIF());
    ASSERT_TRUE(mm.isEXIF());
    EXPECT_TRUE(ii.messages().empty());
    EXPECT_EQ(ii.ByteOrder(), "II");
    EXPECT_EQ(mm.ByteOrder(), "MM");
    EXPECT_EQ(ii.MakerNoteByteOrder(), "II");
    EXPECT_EQ(mm.MakerNoteByteOrder(), "MM");
    EXPECT_EQ(rowsNamed(ii, "Maker Note IFD"), 2u);

    // The MakerNote's own bytes are shown as they are, so its row value differs.
    auto ci = rowCells(ii), cm = rowCells(mm);
    ASSERT_EQ(ci.size(), cm.size());
    for (size_t i = 0; i < ci.size(); ++i) {
        // Rows for tag 37500 (MakerNote) show the note's raw bytes, which differ between the two
        // files.
        if (ii.Table().rows[i].tag != 37500) {
            EXPECT_EQ(ci[i], cm[i]) << "row " << i + 1;
        }
    }
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(ii.Table().Cell(r, 6), mm.Table().Cell(r, 6));
    EXPECT_EQ(ii.Table().width, 64);
    EXPECT_EQ(ii.Table().height, 48);
    EXPECT_GT(ii.Table().thumbnailStart, 0);

    // Beside the MakerNote bytes, only the byte orders named in the header and in the
    // maker-note note differ.
    auto cut = [](std::string s) {
        // cut removes the MakerNote line, then the two characters after "Value (" and after
        // "EXIF-like format (", which hold the byte-order marks.
        size_t a = s.find("MakerNote = "), b = s.find("\r\n", a);
        s = s.substr(0, a) + s.substr(b);
        for (const std::string mark : {"Value (", "EXIF-like format ("}) {
            size_t n = s.find(mark);
            if (n != std::string::npos) s.erase(n + mark.size(), 2);
        }
        return s;
    };
    EXPECT_EQ(cut(ii.Table().dump), cut(mm.Table().dump));
    // The first 53 characters are the dump's header line, which names the byte order.
    EXPECT_EQ(mm.Table().dump.substr(0, 53),
              " Tag     Pos   Data Pos     Description = Value (MM)\r");
}

TEST(EXIFReader, FormatsEachFieldType)
{
    EXIFData d = read(jpegWith(typicalExif(ByteOrder::Big, " X1  ")));
    const struct {
        uint32_t tag;
        std::string value;
    } cases[] = {
        {272, std::string(" X1  \0", 6)},  // ASCII keeps its NUL
        {1, std::string("R98\0", 4)},
        {33437, "28/10"},
        {34855, "100"},
        {36864, "48"},
        {37380, " 0/ 10"},                 // signed rational: leading-sign texts
        {37381, "-2"},                     // SBYTE 0xFE
        {37382, "-2"},                     // SSHORT 0xFFFE
        {37383, "-1"},                     // SLONG
        {37384, "1065353216"},             // FLOAT: the raw 32-bit number
        {37385, "4.60718241880002E+18"},   // DOUBLE: the raw 64-bit number as a real
    };
    for (const auto& c : cases) EXPECT_EQ(d.GetTagString(c.tag), c.value) << c.tag;
    EXPECT_EQ(d.CameraModel(), "X1");
    TagValues v;
    ASSERT_TRUE(d.GetTagValues(37380, v));
    // v[2] is the second rational and v[3], past the count of 2, reads as empty.
    EXPECT_EQ(v[2], "-3/ 10");
    EXPECT_EQ(v[3], "");
    // Skips the first 22 characters of the line.
    EXPECT_EQ(dumpLine(d, "ExposureBiasValue").substr(22), "\tExposureBiasValue =  0/ 10, -3/ 10");
    int64_t pos = 0;
    EXPECT_TRUE(d.FindTagPosition(34855, pos));
    EXPECT_FALSE(d.FindTagPosition(99, pos));
    EXPECT_EQ(d.GetTagString(99), "");
}

// Names and maker-note directories that depend on the camera model and the note's layout.
TEST(EXIFReader, MakerNoteLayoutsAndModelNames)
{
    const std::vector<RawEntry> entries = {{0x0201, kExifShort, 1, 2}};
    const struct {
        const char* what;
        std::string model;
        Bytes note;
        size_t makerRows;
        int64_t firstEntryFromNote;   // entry position - MakerNote data position
        // For the Olympus-prefixed note the first entry is 8 + 2 bytes into the note: the 8-byte
        // prefix, then the 2-byte entry count.
        const char* ifd1Tag513;
    } cases[] = {
        {"Olympus group names IFD 1 tag 513", "C2000",
         directoryBytes(ByteOrder::Little, std::string("OLYMP\0\1\0", 8), entries), 1, 8 + 2,
         "\tJpegQual = "},
        {"a model spelled otherwise keeps the standard name", "C2000Z",
         directoryBytes(ByteOrder::Little, std::string("OLYMP\0\1\0", 8), entries), 1, 8 + 2,
         "\tJPEGInterchangeFormat = "},
        {"FUJI notes start 12 bytes on", "X1",
         directoryBytes(ByteOrder::Little, std::string("FUJIFILM\x0C\0\0\0", 12), entries), 1,
         12 + 2, "\tJPEGInterchangeFormat = "},
        {"big-endian note in a little-endian file", "X1",
         directoryBytes(ByteOrder::Big, "", {{0x0201, kExifShort, 1, 9}}), 1, 2,
         "\tJPEGInterchangeFormat = "},
        {"a first entry of type 13 is not read", "X1",
         directoryBytes(ByteOrder::Little, "", {{1, 13, 1, 0}, {2, kExifShort, 1, 0}}), 0, 0,
         "\tJPEGInterchangeFormat = "},
        {"more than 99 entries is not a directory", "X1",
         directoryBytes(ByteOrder::Little, "", std::vector<RawEntry>(100, {1, 3, 1, 0})), 0,
         0, "\tJPEGInterchangeFormat = "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExifBuilder b(ByteOrder::Little);
        b.ascii(ExifDir::IFD0, 272, c.model)
            .makerNote(c.note)
            .thumbnail(JpegBuilder().soi().eoi().bytes());
        EXIFData d = read(jpegWith(b));
        ASSERT_TRUE(d.isEXIF());
        EXPECT_NE(dumpLine(d, c.ifd1Tag513), "");
        ASSERT_EQ(rowsNamed(d, "Maker Note IFD"), c.makerRows);
        EXPECT_EQ(d.Table().dump.find("Note: There is no official") != std::string::npos,
                  c.makerRows > 0);
        // Rejected notes leave no rows and no note line in the dump, so there is no entry position
        // to check.
        if (c.makerRows == 0) continue;
        int64_t notePos = 0;
        ASSERT_TRUE(d.FindTagPosition(37500, notePos));
        // Maker-note rows come last in the table, so the last row is the note's only entry.
        const TagRow& first = d.Table().rows.back();
        EXPECT_EQ(first.entryPos - notePos, c.firstEntryFromNote);
        EXPECT_EQ(first.tag, 0x0201u);
        // The entries are valued in the byte order their directory was found in.
        EXPECT_EQ(first.value, d.MakerNoteByteOrder() == "MM" ? "9" : "2");
    }
}

TEST(EXIFReader, MakerNoteDumpStopsAt512Values)
{
    const struct {
        size_t size;
        bool truncated;
    } cases[] = {{511, false}, {512, true}, {513, true}, {3000, true}};
    for (const auto& c : cases) {
        ExifBuilder b(ByteOrder::Little);
        b.makerNote(Bytes(c.size, 0xAB));
        EXIFData d = read(jpegWith(b));
        const std::string line = dumpLine(d, "MakerNote = (HEX)");
        // Counts the 3-character " XX" groups after "(HEX)"; the 12-character " (truncated)" adds
        // 4 groups, hence the +4 below.
        const size_t shown = (line.size() - line.find("(HEX)") - 5) / 3;
        EXPECT_EQ(line.ends_with(" AB (truncated)"), c.truncated) << c.size;
        EXPECT_EQ(shown, std::min<size_t>(c.size, 512) + (c.truncated ? 4 : 0)) << c.size;
    }
}

TEST(EXIFReader, OffsetsBeyondTheFirst64KiB)
{
    // A sub-IFD out of reach: the rows read so far, no message.
    ExifBuilder sub(ByteOrder::Big);
    // omitPointer drops the builder's own EXIF pointer, so the rawEntry pointing to offset 70000
    // is the only one.
    sub.ascii(ExifDir::IFD0, 272, "X1").omitPointer(ExifDir::Exif).rawEntry(
        ExifDir::IFD0, 34665, kExifLong, 1, 70000);
    EXIFData d = read(jpegWith(sub));
    EXPECT_TRUE(d.isEXIF());
    EXPECT_TRUE(d.messages().empty());
    // Two rows: the model and the out-of-reach pointer itself.
    EXPECT_EQ(d.Table().rows.size(), 2u);

    // A link of the IFD-0 chain out of reach: no table, the reader's message box.
    ExifBuilder chain(ByteOrder::Little);
    chain.ascii(ExifDir::IFD0, 272, "X1").nextIfd(ExifDir::IFD0, 70000);
    EXIFData e = read(jpegWith(chain));
    EXPECT_FALSE(e.ok());
    ASSERT_EQ(e.messages().size(), 1u);
    EXPECT_EQ(e.messages()[0],
              (UserMessage{"GetEXIFdata-2147221503",
                           "Failed to read IFD Headers: the EXIF block is cut short or damaged."}));

    // The same directory placed past 64 KiB in a longer file is out of reach too.
    ExifBuilder far(ByteOrder::Little);
    far.ascii(ExifDir::IFD0, 272, "X1").undefined(ExifDir::IFD0, 700, std::string(70000, 'x'))
        .shorts(ExifDir::Exif, 34855, {100});
    Bytes file = jpegWith(far);
    EXIFData f = read(file);
    EXPECT_TRUE(f.isEXIF());
    // Only 65537 bytes are kept, so the long value and the EXIF directory behind it are cut off.
    EXPECT_EQ(f.EXIFBytes().size(), 65537u);
    EXPECT_EQ(f.GetTagString(700), "Read Error");
    EXPECT_EQ(rowsNamed(f, "EXIF sub-IFD"), 0u) << "the EXIF directory lies behind the data";
}

TEST(EXIFReader, HostileDirectoriesEndQuietly)
{
    // IFD 1 links back to IFD 0, and the EXIF pointer names IFD 0 itself.
    ExifBuilder loop(ByteOrder::Little);
    loop.ascii(ExifDir::IFD0, 272, "X1")
        .shorts(ExifDir::IFD1, 259, {6})
        .nextIfd(ExifDir::IFD1, 8)
        .omitPointer(ExifDir::Exif)
        .rawEntry(ExifDir::IFD0, 34665, kExifLong, 1, 8);
    EXIFData d = read(jpegWith(loop));
    ASSERT_TRUE(d.isEXIF());
    // Three rows, 272, 34665 and 259: each directory is read only once despite both loops.
    EXPECT_EQ(d.Table().rows.size(), 3u);

    // Counts of four billion read as missing values, without allocating for them.
    ExifBuilder huge(ByteOrder::Big);
    huge.rawEntry(ExifDir::IFD0, 273, kExifLong, 0xFFFFFFFF, 8)
        .rawEntry(ExifDir::IFD0, 37510, kExifUndefined, 0xFFFFFFF0, 8)
        .rawEntry(ExifDir::IFD0, 37500, kExifByte, 0xFFFFFFFF, 8);
    EXIFData h = read(jpegWith(huge));
    ASSERT_TRUE(h.isEXIF());
    EXPECT_EQ(h.GetTagString(273), "Read Error");
    EXPECT_NE(dumpLine(h, "\tUserComment = Read Error"), "");
    EXPECT_NE(dumpLine(h, "\tMakerNote = (HEX) Read Error"), "");
    // 12 bytes of SOI, APP1 marker, length and "Exif\0\0" put the TIFF start at file position 12,
    // so value offset 8 lies at 20.
    EXPECT_EQ(h.Table().rows[0].dataPos, 12 + 8);
}

TEST(EXIFReader, FilesWithoutExif)
{
    const Bytes cases[] = {
        JpegBuilder().soi().jfif().image(8, 8).bytes(),
        Bytes{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0},   // found too early
        Bytes{},
    };
    for (const Bytes& b : cases) {
        EXIFData d = read(b);
        EXPECT_TRUE(d.ok());
        EXPECT_FALSE(d.isEXIF());
        EXPECT_EQ(d.Table().upperRow(), 1u);
        // The single row's first cell begins with "Not" for each of these inputs.
        EXPECT_EQ(d.Table().Cell(1, 1).substr(0, 3), "Not");
    }
    EXIFData missing = GetEXIFData(std::string("/nonexistent/file.jpg"));
    ASSERT_EQ(missing.messages().size(), 1u);
    EXPECT_EQ(missing.messages()[0].title, "ReadIntoArrayError");
    EXPECT_FALSE(missing.isEXIF());
}

TEST(EXIFReader, ReadsTheSamplesTheSameOnTwoThreads)
{
    const std::vector<std::string> files = testsupport::sampleJpegs();
    ASSERT_FALSE(files.empty());
    std::vector<std::string> serial;
    for (const std::string& f : files) {
        EXIFData d = GetEXIFData(f);
        EXPECT_TRUE(d.ok()) << f;
        EXPECT_TRUE(d.messages().empty()) << f;
        serial.push_back(d.Table().dump);
    }
    std::vector<std::string> a(files.size()), b(files.size());
    // The threads walk the files in opposite orders, so different files are read concurrently;
    // each must reproduce the serial dump.
    std::thread t1([&] {
        for (size_t i = 0; i < files.size(); ++i) a[i] = GetEXIFData(files[i]).Table().dump;
    });
    std::thread t2([&] {
        for (size_t i = files.size(); i-- > 0;) b[i] = GetEXIFData(files[i]).Table().dump;
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a, serial);
    EXPECT_EQ(b, serial);
}
