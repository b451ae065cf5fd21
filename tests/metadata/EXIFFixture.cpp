/*
 * Builds byte-exact EXIF JPEG files for the reader tests from Entry and Directory descriptions.
 * buildExifJpeg writes the TIFF header and then each directory in list order through
 * writeDirectory, which keeps values of up to four bytes inside their entries and appends longer
 * ones right behind the directory. Next-links and link entries are first written as zero and
 * patched once every directory's start is known, so a link may point forward. The entry helpers
 * only fill Entry fields, and makerNoteBytes emits a standalone directory whose values are all
 * inline.
 */
#include "EXIFFixture.h"

namespace exiffixture {

namespace {

// Byte size of one element of a TIFF field type: 2 for SHORT/SSHORT, 4 for LONG/SLONG/FLOAT, 8 for
// RATIONAL/SRATIONAL/DOUBLE, and 1 for every other type.
unsigned unit(uint16_t type)
{
    switch (type) {
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 1;
    }
}

// Appends the low len bytes of v, most significant first when big is set; e.g. v=0x0102 with len 2
// gives 01 02 big-endian and 02 01 little-endian.
void put(std::vector<uint8_t>& out, uint64_t v, int len, bool big)
{
    for (int i = 0; i < len; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * (big ? len - 1 - i : i))));
}

// Same byte order as put, but overwrites out[at, at+len) in place, so that range must already
// exist.
void patch(std::vector<uint8_t>& out, size_t at, uint64_t v, int len, bool big)
{
    for (int i = 0; i < len; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * (big ? len - 1 - i : i)));
}

std::vector<uint8_t> encodeValue(const Entry& e, bool big)
{
    // Raw bytes go out exactly as given, with no byte-order swap.
    if (!e.raw.empty()) return e.raw;
    std::vector<uint8_t> v;
    // Each (high, low) pair forms one 8-byte number; an odd trailing number is dropped.
    if (e.type == 12) {   // numbers are (high, low) halves
        for (size_t i = 0; i + 1 < e.numbers.size(); i += 2)
            put(v, (uint64_t{e.numbers[i]} << 32) | e.numbers[i + 1], 8, big);
        return v;
    }
    // A rational is written as two 4-byte numbers, numerator then denominator, each in the file's
    // byte order.
    const unsigned u = e.type == 5 || e.type == 10 ? 4 : unit(e.type);
    for (uint32_t n : e.numbers) put(v, n, static_cast<int>(u), big);
    return v;
}

uint32_t countOf(const Entry& e)
{
    // An explicit count wins even when it disagrees with the values.
    if (e.count) return e.count;
    // E.g. six raw bytes of type SHORT give a count of 3.
    if (!e.raw.empty()) return static_cast<uint32_t>(e.raw.size() / unit(e.type));
    // Two numbers per value, so RATIONAL {28, 10} gives a count of 1.
    if (e.type == 5 || e.type == 10 || e.type == 12) return static_cast<uint32_t>(e.numbers.size() / 2);
    return static_cast<uint32_t>(e.numbers.size());
}

// Writes one directory at the end of tiff; returns where its next-pointer sits and
// records the entries whose value is a link.
size_t writeDirectory(std::vector<uint8_t>& tiff, const Directory& d, bool big,
                      std::vector<std::pair<size_t, int>>& links)
{
    const size_t start = tiff.size();
    put(tiff, d.entries.size(), 2, big);
    // The data area starts after the 2-byte count, 12 bytes per entry and the 4-byte next pointer;
    // offsets are absolute within tiff because tiff begins at the TIFF header.
    const size_t dataStart = start + 2 + 12 * d.entries.size() + 4;
    std::vector<uint8_t> data;
    for (const Entry& e : d.entries) {
        put(tiff, e.tag, 2, big);
        put(tiff, e.type, 2, big);
        put(tiff, countOf(e), 4, big);
        std::vector<uint8_t> v = encodeValue(e, big);
        // Placeholder; its position is recorded so buildExifJpeg can write the target directory's
        // start there.
        if (e.linkTo >= 0) {
            links.emplace_back(tiff.size(), e.linkTo);
            put(tiff, 0, 4, big);
        } else if (e.offsetOverride >= 0) {
            put(tiff, static_cast<uint64_t>(e.offsetOverride), 4, big);
        } else if (v.size() <= 4 && e.type != 5 && e.type != 10 && e.type != 12) {
            v.resize(4, 0);
            tiff.insert(tiff.end(), v.begin(), v.end());
        } else {
            put(tiff, dataStart + data.size(), 4, big);
            data.insert(data.end(), v.begin(), v.end());
            // Keeps every following value at an even offset.
            if (data.size() % 2) data.push_back(0);
        }
    }
    const size_t nextAt = tiff.size();
    put(tiff, d.nextOverride >= 0 ? static_cast<uint64_t>(d.nextOverride) : 0, 4, big);
    tiff.insert(tiff.end(), data.begin(), data.end());
    return nextAt;
}

} // namespace

std::vector<uint8_t> buildExifJpeg(bool big, const std::vector<Directory>& dirs)
{
    std::vector<uint8_t> tiff;
    tiff.push_back(big ? 'M' : 'I');
    tiff.push_back(big ? 'M' : 'I');
    put(tiff, 42, 2, big);
    // The first directory offset is 8, exactly where the loop below writes the first directory.
    put(tiff, 8, 4, big);
    std::vector<size_t> starts, nextAts;
    std::vector<std::pair<size_t, int>> links;
    for (const Directory& d : dirs) {
        starts.push_back(tiff.size());
        nextAts.push_back(writeDirectory(tiff, d, big, links));
    }
    // Patching waits until all directories are written, because a next index may name a later
    // directory.
    for (size_t i = 0; i < dirs.size(); ++i)
        if (dirs[i].next >= 0) patch(tiff, nextAts[i], starts[dirs[i].next], 4, big);
    for (auto [at, dir] : links) patch(tiff, at, starts[dir], 4, big);

    std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0xE1};
    // The APP1 length counts its own two bytes plus the six identifier bytes; it is capped at
    // 0xFFFF.
    put(file, std::min<size_t>(tiff.size() + 8, 0xFFFF), 2, true);
    // Built with an explicit length so that both NUL bytes are kept.
    for (char c : std::string("Exif\0\0", 6)) file.push_back(static_cast<uint8_t>(c));
    file.insert(file.end(), tiff.begin(), tiff.end());
    file.push_back(0xFF);
    file.push_back(0xD9);
    return file;
}

Entry entry(uint16_t tag, uint16_t type, std::vector<uint32_t> numbers,
            std::vector<uint8_t> raw, uint32_t count)
{
    Entry e;
    e.tag = tag;
    e.type = type;
    e.count = count;
    e.numbers = std::move(numbers);
    e.raw = std::move(raw);
    return e;
}

Entry ascii(uint16_t tag, const std::string& text)
{
    Entry e = entry(tag, 2);
    e.raw.assign(text.begin(), text.end());
    e.raw.push_back(0);
    return e;
}

Entry shorts(uint16_t tag, std::vector<uint32_t> v) { return entry(tag, 3, std::move(v)); }
Entry longs(uint16_t tag, std::vector<uint32_t> v) { return entry(tag, 4, std::move(v)); }
Entry rational(uint16_t tag, uint32_t num, uint32_t den) { return entry(tag, 5, {num, den}); }

Entry undefined(uint16_t tag, std::vector<uint8_t> bytes)
{
    return entry(tag, 7, {}, std::move(bytes));
}

Entry link(uint16_t tag, int dir)
{
    // Always one LONG; the value is replaced by the target directory's start.
    Entry e = entry(tag, 4, {}, {}, 1);
    e.linkTo = dir;
    return e;
}

std::vector<uint8_t> makerNoteBytes(bool big, const std::string& prefix,
                                    const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out(prefix.begin(), prefix.end());
    put(out, entries.size(), 2, big);
    for (const Entry& e : entries) {
        put(out, e.tag, 2, big);
        put(out, e.type, 2, big);
        put(out, countOf(e), 4, big);
        std::vector<uint8_t> v = encodeValue(e, big);
        // No data area here: each value is padded or cut to exactly four bytes.
        v.resize(4, 0);
        out.insert(out.end(), v.begin(), v.begin() + 4);
    }
    put(out, 0, 4, big);
    return out;
}

} // namespace exiffixture
