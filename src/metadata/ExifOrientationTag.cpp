/*
 * Reads a JPEG's EXIF orientation. FindExifTiff walks the segments to the first EXIF APP1 and
 * checks its TIFF header, FindIfdEntry scans IFD0 for tag 0x0112, and OrientationEntryValue reads
 * it. ExifOrientation chains them over bytes cut at that segment's end and gives 1 at any failure.
 */
#include "metadata/ExifOrientationTag.h"

#include "metadata/SpliceCheck.h"

#include <cstring>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShort = 3, kLong = 4;

bool isStartOfFrameOrScan(uint8_t m)
{
    // 0xC4, 0xC8 and 0xCC lie in the C0–CF range but are not frame headers, so they are walked as
    // ordinary segments.
    return m == 0xDA || m == 0xD9 || (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC);
}

} // namespace

std::optional<ExifTiffPlace> FindExifTiff(std::span<const uint8_t> bytes)
{
    ByteCursor c(bytes);
    if (c.u8(0) != 0xFF || c.u8(1) != 0xD8 || !c.ok()) return std::nullopt;
    size_t off = 2;
    while (c.has(off, 4) && c.u8(off) == 0xFF) {
        const uint8_t marker = c.u8(off + 1);
        if (marker == 0xFF) {   // fill byte
            ++off;
            continue;
        }
        // A code that cannot head a segment means the walk has lost its way: no tag is
        // looked for (or edited in place) beyond it.
        if (isStartOfFrameOrScan(marker) || !isSegmentMarker(marker)) break;
        const size_t len = c.u16(off + 2);
        if (len < 2 || !c.has(off + 2, len)) break;
        // len counts its own two bytes, so 16 covers those, the six identifier bytes and the
        // 8-byte TIFF header. A segment at offset 2 with length 4096 gives tiff 12 and end 4100.
        if (marker == 0xE1 && len >= 16 && std::memcmp(bytes.data() + off + 4, "Exif\0\0", 6) == 0) {
            ExifTiffPlace t;
            t.tiff = off + 10;
            t.end = off + 2 + len;
            ByteCursor b(bytes.first(t.end));
            const uint16_t bo = b.u16(t.tiff);
            if (bo != 0x4949 && bo != 0x4D4D) return std::nullopt;
            t.order = bo == 0x4949 ? ByteOrder::Little : ByteOrder::Big;
            t.ifd0 = b.u32(t.tiff + 4, t.order);
            if (!b.ok() || t.ifd0 < 8 || t.ifd0 >= t.end - t.tiff) return std::nullopt;
            return t;
        }
        off += 2 + len;
    }
    return std::nullopt;
}

size_t FindIfdEntry(ByteCursor& c, const ExifTiffPlace& place, size_t ifd, uint16_t tag)
{
    const uint16_t count = c.u16(place.tiff + ifd, place.order);
    if (!c.ok()) return 0;
    // At most 1000 entries are scanned, whatever the count says. 0 means not found, which no real
    // entry offset can be.
    for (size_t i = 0; i < count && i < 1000; ++i) {
        const size_t e = place.tiff + ifd + 2 + 12 * i;
        if (!c.has(e, 12)) return 0;
        if (c.u16(e, place.order) == tag) return e;
    }
    return 0;
}

uint32_t OrientationEntryValue(ByteCursor& c, size_t entry, ByteOrder order)
{
    const uint16_t type = c.u16(entry + 2, order);
    const uint32_t count = c.u32(entry + 4, order);
    if (!c.ok() || count < 1) return 0;
    if (type == kShort) return c.u16(entry + 8, order);
    if (type == kLong) return c.u32(entry + 8, order);
    return 0;
}

int ExifOrientation(std::span<const uint8_t> file)
{
    const auto t = FindExifTiff(file);
    if (!t) return 1;
    ByteCursor c(file.first(t->end));
    const size_t e = FindIfdEntry(c, *t, t->ifd0, kOrientationTag);
    if (!e) return 1;
    const uint32_t v = OrientationEntryValue(c, e, t->order);
    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
}
