// Inputs that once broke a reader, each run through the same reader function its fuzz
// target uses. Every fuzzer finding is added here as a row, with the smallest bytes that
// show it; run under the sanitizers (scripts/test) a row fails on the undefined behaviour
// itself, and its check says what the sound result is.
#include "fuzz/FuzzReaders.h"
#include "metadata/JpegBuilder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Input = std::span<const uint8_t>;

Bytes asBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes withExif(const ExifBuilder& exif) { return JpegBuilder().soi().exif(exif).eoi().bytes(); }

// A Canon maker note holding one entry whose eight-byte values are all FF.
Bytes canonNoteOfDoubles(uint16_t tag, uint32_t count)
{
    ExifBuilder b(ByteOrder::Little);
    b.ascii(ExifDir::IFD0, 272, "Canon PowerShot G1").makerNote([=](uint32_t at) {
        Bytes out;
        auto put = [&](uint32_t v, int len) {
            for (int i = 0; i < len; ++i) out.push_back(uint8_t(v >> (8 * i)));
        };
        put(1, 2);
        put(tag, 2), put(kExifDouble, 2), put(count, 4), put(at + 2 + 12 + 4, 4);
        put(0, 4);
        out.insert(out.end(), size_t(count) * 8, 0xFF);
        return out;
    });
    return withExif(b);
}

struct Row {
    const char* finding;
    void (*reader)(Input);
    Bytes input;
    std::function<void(Input)> sound;   // what the reader should make of it (may be empty)
};

const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {"MakerNote of type DOUBLE, all FF: 1.8e19 was cast to long long in the hex dump",
         fuzzreaders::exifTable,
         withExif(ExifBuilder(ByteOrder::Big)
                      .ascii(ExifDir::IFD0, 272, "Model")
                      .entry(ExifDir::Exif, 37500, kExifDouble, 2, Bytes(16, 0xFF))),
         [](Input in) {
             const std::string dump = GetEXIFData(in).Table().dump;
             EXPECT_NE(dump.find("(HEX) 1.84467440737096E+19 1.84467440737096E+19"),
                       std::string::npos)
                 << dump;
         }},
        {"Canon camera settings of type DOUBLE, all FF: decoded codes cast 1.8e19",
         fuzzreaders::exifTable, canonNoteOfDoubles(1, 33),
         [](Input in) {
             const EXIFData d = GetEXIFData(in);
             EXPECT_EQ(d.GetMakerNoteValue("Macro Mode"), "");   // no code is that number
             EXPECT_EQ(d.GetMakerNoteValue("Flash"), "");
         }},
        {"Canon shot information of type DOUBLE, all FF", fuzzreaders::exifTable,
         canonNoteOfDoubles(4, 20), {}},
        {"the same file through the whole information record", fuzzreaders::imageInformation,
         canonNoteOfDoubles(1, 33), {}},
        {"settings round trip: in a file of LF lines a line ending in CR CR LF lost a CR at "
         "every save, so a save of the settings read back did not read the same",
         fuzzreaders::profile, asBytes("[Options]\nLogCode=0\n[x\r\r\nKey=1\r\n"),
         [](Input in) {
             const std::string text(in.begin(), in.end());
             EXPECT_EQ(ProfileFile::FromText(text).text(), text);
         }},
        {"settings round trip: a value with a blank at its end (or in quotes) was saved bare "
         "and read back without the blank (or the quotes)",
         fuzzreaders::profile, asBytes("[FTP]\nServer=\"x \"\n"),
         [](Input) {
             for (const std::string value : {"x ", "x\t", "\"x\"", "'x'", "x", "\"", "a \"b\""}) {
                 ProfileFile f = ProfileFile::FromText("[FTP]\nServer=old\n");
                 f.set("FTP", "Server", value);
                 EXPECT_EQ(ProfileFile::FromText(f.text()).get("FTP", "Server"), value) << value;
             }
         }},
        {"tables only (start, quantisation table, end): the codec read a 0 x 0 picture",
         fuzzreaders::codec, JpegBuilder().soi().dqt().eoi().bytes(),
         [](Input in) {
             jpegcodec::Codec codec(jpegcodec::Codec::Kind::Decompress);
             jpegcodec::Header h;
             EXPECT_FALSE(codec.readHeader(in, h));
             EXPECT_NE(codec.errorText(), "");
         }},
    };
    return table;
}

} // namespace

TEST(ReaderRegression, EveryFindingStaysFixed)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.finding);
        row.reader(Input(row.input));   // aborts, or trips a sanitizer, when the fault is back
        if (row.sound) row.sound(Input(row.input));
    }
}
