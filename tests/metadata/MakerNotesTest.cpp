#include "metadata/EXIFReader.h"
#include "metadata/JpegBuilder.h"
#include "metadata/MakerNotes.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Values 1..n of an entry; a key given in `set` replaces the default "0".
TagValues values(size_t n, std::map<size_t, std::string> set)
{
    // Slots are numbered from 1, so key k fills items[k-1]; values(3, {{2, "5"}}) gives {"0", "5",
    // "0"}.
    TagValues v;
    for (size_t k = 1; k <= n; ++k) v.items.push_back(set.count(k) ? set[k] : "0");
    return v;
}

std::string pairValue(const MakerNotePairs& pairs, const std::string& key)
{
    // The first pair with the key wins, so a duplicate name further on is never seen by these
    // checks.
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return "<none>";
}

} // namespace

TEST(MakerNotes, DecodesCanonSettings)
{
    const struct {
        const char* what;
        uint32_t tag;
        TagValues values;
        std::map<std::string, std::string> expected;   // "<none>": no pair
    } cases[] = {
        {"camera settings", 1,
         values(33, {{2, "2"}, {3, "25"}, {6, "1"}, {8, "2"}, {11, "1"}, {14, "65535"},
                     {15, "1"}, {16, "7"}, {17, "17"}, {20, "12291"}, {21, "0"}, {12, "5"},
                     {24, "21300"}, {25, "7100"}, {26, "1000"}, {30, "8208"}, {32, "1"}}),
         {{"Self Timer", "2 seconds"},   // 2.5 rounds to even
          {"Macro Mode", "Normal"},
          {"Shooting Mode", "Continuous"},
          {"AI Focus Mode", "AI Focus"},
          {"Image Dimensions", "Medium"},
          {"Contrast", "Low"},
          {"Saturation", "High"},
          {"Sharpness", "Unknown"},
          {"ISO", "100"},
          {"AF Point", "Center"},
          {"Program Mode", "Night Scene"},
          {"Long focal length", "21.3 mm"},
          {"Short focal length", "7.1 mm"},
          {"Flash", "FP Sync Enabled"},   // bits 4 and 13: the first one wins
          {"Auto Focus Mode", "Continuous"}}},
        {"codes without a pair, program by value 21", 1,
         values(21, {{6, "7"}, {8, "9"}, {11, "3"}, {17, "20"}, {21, "5"}, {25, "0"}}),
         {{"Shooting Mode", "<none>"},
          {"AI Focus Mode", "<none>"},
          {"Image Dimensions", "<none>"},
          {"ISO", "<none>"},
          {"Program Mode", "A-DEP"},
          {"Long focal length", "<none>"},
          {"Flash", "<none>"},
          {"Auto Focus Mode", "<none>"}}},
        {"shot information", 4,
         values(30, {{8, "4"}, {10, "3"}, {16, "65533"}, {20, "1500"}, {30, "6"}}),
         {{"White Balance", "Flourescent"},
          {"Sequence Number", "3"},
          {"Flash Exposure Compensation", "-0.100000003973643"},
          {"Subject Distance", "1500mm"},
          {"AF Point Used (bitfield)", "6"},
          {"AF Point", "Left"}}},
        {"short shot information", 4, values(9, {{8, "9"}}),
         {{"White Balance", "Unknown"},
          {"Sequence Number", "<none>"},
          {"Flash Exposure Compensation", "<none>"},
          {"AF Point", "<none>"}}},
        {"other tags", 6, values(40, {}), {{"Macro Mode", "<none>"}}},
    };
    // Each case starts with a "stale" pair, which must be gone after decoding, so the decoder must
    // not keep what the caller passed in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakerNotePairs pairs{{"stale", "x"}};
        DecodeMakerNote(MakerNoteGroup::Canon, c.values, c.tag, pairs);
        for (const auto& [key, value] : c.expected) EXPECT_EQ(pairValue(pairs, key), value) << key;
        EXPECT_EQ(pairValue(pairs, "stale"), "<none>");
    }
    MakerNotePairs none;
    // The same values under the Nikon1 group give a return of 0 and no pairs at all.
    EXPECT_EQ(DecodeMakerNote(MakerNoteGroup::Nikon1, cases[0].values, 1, none), 0);
    EXPECT_TRUE(none.empty());
}

TEST(MakerNotes, CanonNoteInTheDumpAndValues)
{
    // A Canon note whose entries keep their values behind the directory, at offsets from
    // the TIFF header, as Canon writes them.
    auto note = [](uint32_t at) {
        // The at argument is the note's own offset from the TIFF header, so the value offsets
        // below point past this directory in the file's numbering.
        Bytes out;
        auto put = [&](uint32_t v, int len) {
            for (int i = 0; i < len; ++i) out.push_back(uint8_t(v >> (8 * i)));
        };
        // The directory has two entries, each 12 bytes long.
        put(2, 2);
        // The 33 shorts start after the 2-byte count, the two 12-byte entries and the 4-byte
        // next-directory link: at + 2 + 24 + 4.
        put(1, 2), put(kExifShort, 2), put(33, 4), put(at + 2 + 24 + 4, 4);
        // The first list takes 33 × 2 = 66 bytes, so the 20 shorts of tag 4 begin 66 bytes further
        // on.
        put(4, 2), put(kExifShort, 2), put(20, 4), put(at + 2 + 24 + 4 + 66, 4);
        put(0, 4);
        // Every slot is 0 except slot 2, which holds 2, and slot 17, which holds 17.
        for (int k = 1; k <= 33; ++k) put(k == 2 ? 2 : k == 17 ? 17 : 0, 2);
        // Only slot 8 is set, to 1; the test below expects White Balance to read "Daylight".
        for (int k = 1; k <= 20; ++k) put(k == 8 ? 1 : 0, 2);
        return out;
    };
    // The two spellings differ only in case, and only the exact "Canon PowerShot G1" gets Canon
    // decoding; the other must give no Canon lines and empty maker-note values.
    for (const char* model : {"Canon PowerShot G1", "Canon Powershot G1"}) {
        ExifBuilder b(ByteOrder::Little);
        b.ascii(ExifDir::IFD0, 272, model).makerNote(note);
        Bytes file = JpegBuilder().soi().exif(b).image(8, 8).bytes();
        EXIFData d = GetEXIFData(std::span<const uint8_t>(file));
        ASSERT_TRUE(d.isEXIF());
        const std::string& dump = d.Table().dump;
        // This flag decides whether each check below expects the Canon output or its absence.
        const bool canon = std::string(model) == "Canon PowerShot G1";
        SCOPED_TRACE(model);
        EXPECT_EQ(dump.find("\tDetailed Image Properties = 0, 2, 0") != std::string::npos,
                  canon);
        EXPECT_EQ(dump.find("\r\n\t\t\tMacro Mode = Normal\r\n") != std::string::npos, canon);
        EXPECT_EQ(dump.find("\r\n\t\t\tISO = 100\r\n") != std::string::npos, canon);
        EXPECT_EQ(d.GetMakerNoteValue("ISO"), canon ? "100" : "");
        EXPECT_EQ(d.GetMakerNoteValue("White Balance"), canon ? "Daylight" : "");
        // The entry's own name was stored first, so the second entry does not replace it.
        EXPECT_EQ(d.GetMakerNoteValue(canon ? "Detailed Image Properties" : "Unknown"), "0");
    }
}
