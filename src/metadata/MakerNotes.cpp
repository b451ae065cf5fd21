/*
 * Names and decodes camera maker-note entries. makerNoteGroup maps the exact EXIF model text to a
 * group through kModels, and MakerNoteTagName looks up a group and tag in kNames. FindMakerNoteIFD
 * checks that the bytes at a position look like a directory before a reader walks it.
 * DecodeMakerNote turns the value lists of tags 1 and 4 of MakerNoteGroup::Canon into ordered
 * name/value pairs. Every pair goes through addPair, which keeps the first non-empty value given
 * for a key, so the order of the decoding steps decides which value wins.
 */
#include "metadata/MakerNotes.h"

#include "common/CheckedNumber.h"
#include "metadata/ByteCursor.h"
#include "metadata/EXIFNumbers.h"
#include "metadata/EXIFReader.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

struct ModelRow {
    const char* model;
    MakerNoteGroup group;
};

// Searched front to back with a case-sensitive whole-text comparison; a model that is not listed
// gets MakerNoteGroup::None.
constexpr ModelRow kModels[] = {
    {"E950", MakerNoteGroup::Nikon1},
    {"E700", MakerNoteGroup::Nikon1},
    {"E800", MakerNoteGroup::Nikon1},
    {"E900", MakerNoteGroup::Nikon1},
    {"E900S", MakerNoteGroup::Nikon1},
    {"E910", MakerNoteGroup::Nikon1},
    {"E995", MakerNoteGroup::Nikon2},
    {"E990", MakerNoteGroup::Nikon2},
    {"E880", MakerNoteGroup::Nikon2},
    {"QV-3000EX", MakerNoteGroup::Casio},
    {"QV-2000EX", MakerNoteGroup::Casio},
    {"C920Z,D450Z", MakerNoteGroup::Olympus},
    {"C2000", MakerNoteGroup::Olympus},
    {"C2020Z", MakerNoteGroup::Olympus},
    {"C3030Z", MakerNoteGroup::Olympus},
    {"E-10", MakerNoteGroup::Olympus},
    {"E-20", MakerNoteGroup::Olympus},
    {"Canon PowerShot G1", MakerNoteGroup::Canon},
    {"Canon PowerShot Pro90 IS", MakerNoteGroup::Canon},
    {"Canon PowerShot A50", MakerNoteGroup::Canon},
    {"Canon PowerShot S10", MakerNoteGroup::Canon},
    {"Canon PowerShot S20", MakerNoteGroup::Canon},
    {"Canon IXY DIGITAL", MakerNoteGroup::Canon},
    {"Canon DIGITAL IXUS", MakerNoteGroup::Canon},
    {"Canon EOS D60", MakerNoteGroup::Canon},
    {"Canon EOS D30", MakerNoteGroup::Canon},
    {"DiMAGE 7", MakerNoteGroup::Minolta},
    {"DiMAGE 5", MakerNoteGroup::Minolta},
};

struct NameRow {
    MakerNoteGroup group;
    uint32_t tag;
    const char* name;
};

// Searched linearly for the first row matching both group and tag, so row order within a group
// does not matter; several tags may share a name such as "Unknown".
constexpr NameRow kNames[] = {
    {MakerNoteGroup::Nikon1, 1, "Nikon Unknown"},
    {MakerNoteGroup::Nikon1, 2, "Nikon Unknown"},
    {MakerNoteGroup::Nikon1, 3, "Size/Quality Mode"},
    {MakerNoteGroup::Nikon1, 4, "Color Mode"},
    {MakerNoteGroup::Nikon1, 5, "Image Adjustment"},
    {MakerNoteGroup::Nikon1, 6, "Film Speed"},
    {MakerNoteGroup::Nikon1, 7, "White Balance"},
    {MakerNoteGroup::Nikon1, 8, "Focus"},
    {MakerNoteGroup::Nikon1, 9, "Nikon Unknown"},
    {MakerNoteGroup::Nikon1, 10, "Digital Zoom"},
    {MakerNoteGroup::Nikon1, 11, "Additional Lens"},
    {MakerNoteGroup::Nikon1, 3840, "DataDump"},

    {MakerNoteGroup::Nikon2, 1, "Unknown"},
    {MakerNoteGroup::Nikon2, 2, "ISO Setting"},
    {MakerNoteGroup::Nikon2, 3, "Color Mode"},
    {MakerNoteGroup::Nikon2, 4, "Quality"},
    {MakerNoteGroup::Nikon2, 5, "White Balance"},
    {MakerNoteGroup::Nikon2, 6, "Image Sharpening"},
    {MakerNoteGroup::Nikon2, 7, "Focus Mode"},
    {MakerNoteGroup::Nikon2, 8, "Flash Setting"},
    {MakerNoteGroup::Nikon2, 10, "Nikon Unknown"},
    {MakerNoteGroup::Nikon2, 15, "ISO Selection"},
    {MakerNoteGroup::Nikon2, 16, "Unknown"},
    {MakerNoteGroup::Nikon2, 128, "Image Adjustment"},
    {MakerNoteGroup::Nikon2, 130, "Additional Lens"},
    {MakerNoteGroup::Nikon2, 133, "Manual Focus Distance"},
    {MakerNoteGroup::Nikon2, 134, "Digital Zoom"},
    {MakerNoteGroup::Nikon2, 136, "AF Focus Position"},

    {MakerNoteGroup::Casio, 1, "Recording Mode"},
    {MakerNoteGroup::Casio, 2, "Quality"},
    {MakerNoteGroup::Casio, 3, "Focusing Mode"},
    {MakerNoteGroup::Casio, 4, "Flash Mode"},
    {MakerNoteGroup::Casio, 5, "Flash Intensity"},
    {MakerNoteGroup::Casio, 6, "Subject Distance"},
    {MakerNoteGroup::Casio, 7, "White Balance"},
    {MakerNoteGroup::Casio, 8, "Unknown"},
    {MakerNoteGroup::Casio, 9, "Unknown"},
    {MakerNoteGroup::Casio, 10, "Digital Zoom"},
    {MakerNoteGroup::Casio, 11, "Sharpness"},
    {MakerNoteGroup::Casio, 12, "Contrast"},
    {MakerNoteGroup::Casio, 13, "Saturation"},
    {MakerNoteGroup::Casio, 14, "Unknown"},
    {MakerNoteGroup::Casio, 15, "Unknown"},
    {MakerNoteGroup::Casio, 16, "Unknown"},
    {MakerNoteGroup::Casio, 17, "Unknown"},
    {MakerNoteGroup::Casio, 18, "Unknown"},
    {MakerNoteGroup::Casio, 19, "Unknown"},
    {MakerNoteGroup::Casio, 20, "ISO Sensitivity"},

    {MakerNoteGroup::Olympus, 512, "SpecialMode"},
    {MakerNoteGroup::Olympus, 513, "JpegQual"},
    {MakerNoteGroup::Olympus, 514, "Macro"},
    {MakerNoteGroup::Olympus, 515, "Unknown"},
    {MakerNoteGroup::Olympus, 516, "DigitalZoom"},
    {MakerNoteGroup::Olympus, 517, "Unknown"},
    {MakerNoteGroup::Olympus, 518, "Unknown"},
    {MakerNoteGroup::Olympus, 519, "Software Release"},
    {MakerNoteGroup::Olympus, 520, "PictInfo"},
    {MakerNoteGroup::Olympus, 521, "CameraID"},
    {MakerNoteGroup::Olympus, 4107, "Focus Mode"},
    {MakerNoteGroup::Olympus, 4111, "Sharpness"},
    {MakerNoteGroup::Olympus, 4117, "Whitebalance"},
    {MakerNoteGroup::Olympus, 4122, "Serial Number"},
    {MakerNoteGroup::Olympus, 4131, "Flash EV Bias"},
    {MakerNoteGroup::Olympus, 4137, "Contrast"},
    {MakerNoteGroup::Olympus, 4142, "Image Width"},
    {MakerNoteGroup::Olympus, 4143, "Image Height"},
    {MakerNoteGroup::Olympus, 4148, "Compression Factor"},

    {MakerNoteGroup::Canon, 1, "Detailed Image Properties"},
    {MakerNoteGroup::Canon, 4, "Detailed Image Properties"},
    {MakerNoteGroup::Canon, 6, "Image Format"},
    {MakerNoteGroup::Canon, 7, "Firmware Version"},
    {MakerNoteGroup::Canon, 8, "Image Number"},
    {MakerNoteGroup::Canon, 9, "Owner"},
    {MakerNoteGroup::Canon, 12, "Camera Serial Number"},
    {MakerNoteGroup::Canon, 15, "Custom Functions"},

    {MakerNoteGroup::Minolta, 1, "Unknown"},
    {MakerNoteGroup::Minolta, 16, "Unknown"},
    {MakerNoteGroup::Minolta, 32, "Unknown"},
    {MakerNoteGroup::Minolta, 3584, "Unknown"},
    {MakerNoteGroup::Minolta, 64, "Image Data Size"},
    {MakerNoteGroup::Minolta, 129, "Thumbnail Image"},
};

// Reads a 1-, 2- or 4-byte number at a 0-based offset; any len other than 1 or 2 reads four bytes.
// Returns false for a negative offset or when ByteCursor's ok() reports the read ran past the
// bytes.
bool readNumber(std::span<const uint8_t> b, int64_t off, int len, bool big, uint32_t& out)
{
    if (off < 0) return false;
    ByteCursor c(b);
    const ByteOrder order = big ? ByteOrder::Big : ByteOrder::Little;
    const size_t at = static_cast<size_t>(off);
    out = len == 1 ? c.u8(at) : len == 2 ? c.u16(at, order) : c.u32(at, order);
    return c.ok();
}

// A value as a whole number; missing or non-numeric values leave their setting out.
bool intValue(const TagValues& values, size_t k, long long& out)
{
    double d;
    // The text at index k must parse as a number and wholePart must give a whole value; otherwise
    // the caller adds nothing.
    if (!numberFromText(values[k], d)) return false;
    std::optional<long long> whole = wholePart<long long>(d);
    if (!whole) return false;
    out = *whole;
    return true;
}

struct Code {
    long long value;
    const char* text;
};

// Adds key = the text coded by value k; `other` is the text for unlisted codes (or nullptr:
// no pair).
void coded(MakerNotePairs& pairs, const TagValues& values, size_t k, const char* key,
           std::initializer_list<Code> codes, const char* other)
{
    long long v;
    if (!intValue(values, k, v)) return;
    // The first listed code equal to the value gives the text; an unlisted value gets `other`, and
    // with nullptr no pair is added.
    for (const Code& c : codes)
        if (c.value == v) return addPair(pairs, key, c.text);
    if (other) addPair(pairs, key, other);
}

void decodeCameraSettings(const TagValues& values, MakerNotePairs& pairs)
{
    double d;
    // Value 3 holds tenths of a second, so 100 gives 10 seconds; nearbyint rounds halves to even
    // under the default rounding mode, so 25 gives 2.
    if (numberFromText(values[3], d))
        addPair(pairs, "Self Timer", realText(std::nearbyint(d / 10)) + " seconds");

    double v24, v25, v26;
    // Values 24 and 25 are divided by value 26. All three must be positive, which also keeps a
    // zero divisor out: 213, 65 and 10 give 21.3 mm and 6.5 mm.
    if (numberFromText(values[24], v24) && numberFromText(values[25], v25) &&
        numberFromText(values[26], v26) && v24 > 0 && v25 > 0 && v26 > 0) {
        addPair(pairs, "Long focal length", realText(v24 / v26) + " mm");
        addPair(pairs, "Short focal length", realText(v25 / v26) + " mm");
    }

    long long flash;
    // Several bits can be set, but addPair keeps only the first non-empty "Flash" value, so 16 +
    // 8192 shows just "FP Sync Enabled".
    if (intValue(values, 30, flash)) {
        if (flash & 16) addPair(pairs, "Flash", "FP Sync Enabled");
        if (flash & 2048) addPair(pairs, "Flash", "FP Sync Used");
        if (flash & 8192) addPair(pairs, "Flash", "Internal");
        if (flash & 16384) addPair(pairs, "Flash", "External E-TTL");
    }

    // Values 2, 14, 15, 16 and 20 fall back to "Unknown" for unlisted codes; the other coded
    // values add nothing for them.
    coded(pairs, values, 2, "Macro Mode", {{1, "Macro"}, {2, "Normal"}}, "Unknown");
    coded(pairs, values, 6, "Shooting Mode", {{0, "Single"}, {1, "Continuous"}}, nullptr);
    coded(pairs, values, 8, "AI Focus Mode",
          {{0, "One-Shot"}, {1, "AI Servo"}, {2, "AI Focus"}, {3, "MF"}, {4, "Single"},
           {5, "Continuous"}, {6, "MF"}},
          nullptr);
    coded(pairs, values, 11, "Image Dimensions", {{0, "Large"}, {1, "Medium"}, {2, "Small"}},
          nullptr);
    // One code list serves contrast, saturation and sharpness.
    const std::initializer_list<Code> level = {{0, "Normal"}, {1, "High"}, {65535, "Low"}};
    coded(pairs, values, 14, "Contrast", level, "Unknown");
    coded(pairs, values, 15, "Saturation", level, "Unknown");
    coded(pairs, values, 16, "Sharpness", level, "Unknown");
    coded(pairs, values, 17, "ISO",
          {{15, "Auto"}, {16, "50"}, {17, "100"}, {18, "200"}, {19, "400"}}, nullptr);
    coded(pairs, values, 20, "AF Point",
          {{12289, "Auto Selected"}, {12290, "Right"}, {12291, "Center"}, {12292, "Left"}},
          "Unknown");

    long long mode;
    // Value 21 picks the source. A value of 0 decodes value 12 with the scene list, and any other
    // whole number decodes value 21 itself; a non-number in value 21 adds no Program Mode at all.
    if (intValue(values, 21, mode)) {
        if (mode == 0)
            coded(pairs, values, 12, "Program Mode",
                  {{0, "Auto"}, {1, "Manual"}, {2, "Landscape"}, {3, "Fast Shutter"},
                   {4, "Slow Shutter"}, {5, "Night Scene"}, {6, "Black and White"},
                   {7, "Sepia"}, {8, "Portrait"}, {9, "Sports"}, {10, "Close-up"},
                   {11, "Pan Focus"}},
                  "Unknown");
        else
            coded(pairs, values, 21, "Program Mode",
                  {{1, "Program"}, {2, "Shutter"}, {3, "Aperture"}, {4, "Manual"},
                   {5, "A-DEP"}},
                  "Unknown");
    }

    // Only 0 reads as Single; every other whole number reads as Continuous.
    coded(pairs, values, 32, "Auto Focus Mode", {{0, "Single"}}, "Continuous");
}

void decodeShotInfo(const TagValues& values, MakerNotePairs& pairs)
{
    coded(pairs, values, 8, "White Balance",
          {{0, "Auto"}, {1, "Daylight"}, {2, "Cloudy"}, {3, "Tungsten"}, {4, "Flourescent"},
           {5, "Flash"}, {6, "Custom"}},
          "Unknown");
    // Values 10 and 20 are passed through as text, without a numeric check.
    if (!values[10].empty()) addPair(pairs, "Sequence Number", values[10]);

    double v;
    if (numberFromText(values[16], v)) {
        // Values above 32768 are read as negative 16-bit numbers: 65533 becomes -3, giving -0.3
        // before the division by 3. Exactly 32768 stays positive.
        if (v > 32768) v -= 65536;
        // The tenth is taken in single precision, so its residue shows in the text
        // (-3 gives -0.100000003973643).
        float tenth = static_cast<float>(v / 10);
        addPair(pairs, "Flash Exposure Compensation", realText(static_cast<double>(tenth) / 3));
    }
    if (!values[20].empty()) addPair(pairs, "Subject Distance", values[20] + "mm");

    long long af;
    // The raw number is always added. Of the point names, only the first set bit in the order 4,
    // 2, 1 survives addPair, so 6 gives "AF Point Used (bitfield)" = 6 and "AF Point" = Left.
    if (intValue(values, 30, af)) {
        addPair(pairs, "AF Point Used (bitfield)", std::to_string(af));
        if (af & 4) addPair(pairs, "AF Point", "Left");
        if (af & 2) addPair(pairs, "AF Point", "Center");
        if (af & 1) addPair(pairs, "AF Point", "Right");
    }
}

} // namespace

MakerNoteGroup makerNoteGroup(const std::string& cameraModel)
{
    // The comparison is exact and case-sensitive, unlike the case-insensitive model checks in
    // MapEXIFToInfo.
    for (const ModelRow& r : kModels)
        if (cameraModel == r.model) return r.group;
    return MakerNoteGroup::None;
}

const char* MakerNoteTagName(MakerNoteGroup group, uint32_t tag)
{
    // A model outside every group never gets a name, whatever the tag.
    if (group == MakerNoteGroup::None) return nullptr;
    for (const NameRow& r : kNames)
        if (r.group == group && r.tag == tag) return r.name;
    return nullptr;
}

void addPair(MakerNotePairs& pairs, const std::string& key, const std::string& value)
{
    // Only the first pair with the key is checked. A non-empty value blocks the new one, while an
    // empty one stays in place and a second pair with the same key is appended.
    for (auto& p : pairs)
        if (p.first == key) {
            if (!p.second.empty()) return;
            break;
        }
    pairs.emplace_back(key, value);
}

int64_t FindMakerNoteIFD(std::span<const uint8_t> bytes, int64_t p, bool big)
{
    // Every byte read is bounds-checked through readNumber; byte order does not matter for single
    // bytes.
    auto byteAt = [&](int64_t off, uint32_t& v) { return readNumber(bytes, off, 1, big, v); };
    uint32_t a, b, c;
    // The three bytes at p+5..p+7 must exist whatever the layout, so a value shorter than eight
    // bytes is never accepted.
    if (!byteAt(p + 5, a) || !byteAt(p + 6, b) || !byteAt(p + 7, c)) return -99;
    int64_t start = p;
    // Bytes 0, 1, 0 at p+5..p+7 mean eight bytes of header before the directory. Failing that,
    // "FUJI" at p..p+3 means twelve; otherwise the directory starts at p itself.
    if (a == 0 && b == 1 && c == 0) {
        start = p + 8;
    } else {
        uint32_t f, u, j, i;
        if (byteAt(p, f) && byteAt(p + 1, u) && byteAt(p + 2, j) && byteAt(p + 3, i) &&
            f == 'F' && u == 'U' && j == 'J' && i == 'I')
            start = p + 12;
    }
    uint32_t count;
    // The entry count is read in the given byte order and must be 1..99.
    if (!readNumber(bytes, start, 2, big, count) || count < 1 || count > 99) return -99;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t type;
        // Each entry is twelve bytes after the two-byte count, with its type two bytes in. From
        // start 100, entry 1's type is read at 100 + 2 + 12 + 2 = 116; it must be 1..12, or the
        // whole guess fails.
        if (!readNumber(bytes, start + 2 + 12 * static_cast<int64_t>(k) + 2, 2, big, type) ||
            type < 1 || type > 12)
            return -99;
    }
    return start;
}

int DecodeMakerNote(MakerNoteGroup group, const TagValues& values, uint32_t tag,
                    MakerNotePairs& pairs)
{
    // Cleared first, so a group other than Canon, or a Canon tag other than 1 and 4, returns 0
    // with no pairs.
    pairs.clear();
    if (group != MakerNoteGroup::Canon) return 0;
    if (tag == 1) decodeCameraSettings(values, pairs);
    else if (tag == 4) decodeShotInfo(values, pairs);
    return static_cast<int>(pairs.size());
}
