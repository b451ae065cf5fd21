/*
 * Finds the capture date and time of a JPEG without building the full record. It walks the marker
 * segments up to the start of scan. In the first APP1 segment that carries an Exif header, it
 * reads the TIFF byte order, follows IFD0's Exif pointer, and passes the digitized and original
 * date tags to CaptureTextsFromEXIF. Any irregularity returns nothing, so the caller falls back to
 * the full reader.
 */
#include "fileops/QuickCaptureTime.h"

#include "metadata/ByteCursor.h"
#include "metadata/CaptureTime.h"

#include <cstring>

namespace {

constexpr uint16_t kExifPointer = 0x8769;
constexpr uint16_t kDateTimeOriginal = 36867;
constexpr uint16_t kDateTimeDigitized = 36868;
// Caps the entries read from one directory, so a corrupt count cannot make a scan run long.
constexpr size_t kMaxEntries = 1000;
constexpr size_t kRecordReadsBytes = 65537;

struct Tiff {
    ByteCursor c;
    ByteOrder order = ByteOrder::Big;
};

// The ASCII value of a tag in the directory at `ifd` (an offset into the TIFF block).
std::optional<std::string> asciiValue(Tiff& t, uint32_t ifd, uint16_t tag)
{
    const uint16_t count = t.c.u16(ifd, t.order);
    if (!t.c.ok()) return std::nullopt;
    for (size_t i = 0; i < count && i < kMaxEntries; ++i) {
        // Each directory is a 2-byte entry count followed by 12-byte entries: tag, type, count,
        // then the value or its offset.
        const size_t e = ifd + 2 + 12 * i;
        if (t.c.u16(e, t.order) != tag || !t.c.ok()) continue;
        const uint16_t type = t.c.u16(e + 2, t.order);
        const uint32_t n = t.c.u32(e + 4, t.order);
        // Type 2 is ASCII; the first entry with the tag decides, so a wrong type ends the search
        // instead of looking further.
        if (type != 2 || !t.c.ok()) return std::nullopt;
        // Up to 4 bytes sit in the entry itself; a longer string, such as a 20-byte date, lies at
        // an offset into the TIFF block.
        const size_t at = n <= 4 ? e + 8 : t.c.u32(e + 8, t.order);
        std::span<const uint8_t> v = t.c.sub(at, n);
        if (!t.c.ok()) return std::nullopt;
        return std::string(v.begin(), v.end());
    }
    return std::nullopt;
}

std::optional<uint32_t> longValue(Tiff& t, uint32_t ifd, uint16_t tag)
{
    const uint16_t count = t.c.u16(ifd, t.order);
    for (size_t i = 0; t.c.ok() && i < count && i < kMaxEntries; ++i) {
        const size_t e = ifd + 2 + 12 * i;
        if (t.c.u16(e, t.order) == tag) {
            // Only the plain form; anything odd is left to the record's reader.
            const uint16_t type = t.c.u16(e + 2, t.order);
            const uint32_t n = t.c.u32(e + 4, t.order);
            const uint32_t v = t.c.u32(e + 8, t.order);
            // Only type 4 (LONG) or 13 (IFD) with a count of one is accepted; the value itself is
            // then the sub-directory's offset.
            if (!t.c.ok() || (type != 4 && type != 13) || n != 1) return std::nullopt;
            return v;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CaptureTexts> QuickCaptureTexts(std::span<const uint8_t> file, bool time24Hour)
{
    ByteCursor c(file);
    if (c.u8(0) != 0xFF || c.u8(1) != 0xD8 || !c.ok()) return std::nullopt;
    size_t off = 2;
    // A segment is 0xFF, a marker byte, then a length that counts its own two bytes; the walk ends
    // at start of scan (DA) or end of image (D9).
    while (c.has(off, 4) && c.u8(off) == 0xFF) {
        const uint8_t marker = c.u8(off + 1);
        if (marker == 0xDA || marker == 0xD9) break;
        const size_t len = c.u16(off + 2);
        if (len < 2 || !c.has(off + 2, len)) break;
        // The record reads EXIF data from the first 64 KB only; beyond, leave it to the record.
        if (off + 2 + len > kRecordReadsBytes) return std::nullopt;
        if (marker == 0xE1 && len >= 16 && std::memcmp(file.data() + off + 4, "Exif\0\0", 6) == 0) {
            // The TIFF block starts after the marker, the length and the 6-byte Exif header (off +
            // 10), and is len - 8 bytes long: the length minus its own 2 bytes and the header.
            Tiff t{ByteCursor(file.subspan(off + 10, len - 8))};
            const uint16_t bo = t.c.u16(0);
            // II marks little-endian and MM big-endian TIFF data; anything else returns nothing.
            if (bo != 0x4949 && bo != 0x4D4D) return std::nullopt;
            t.order = bo == 0x4949 ? ByteOrder::Little : ByteOrder::Big;
            const uint32_t ifd0 = t.c.u32(4, t.order);
            if (!t.c.ok()) return std::nullopt;
            const std::optional<uint32_t> exif = longValue(t, ifd0, kExifPointer);
            if (!exif) return std::nullopt;
            // The record's rule: the original date wins; the digitized one stands in when
            // that is missing or no date.
            CaptureTexts out;
            // The digitized tag is read first, so the original one, read last, can replace what it
            // set.
            for (uint16_t tag : {kDateTimeDigitized, kDateTimeOriginal})
                if (auto v = asciiValue(t, *exif, tag))
                    CaptureTextsFromEXIF(*v, time24Hour, out.date, out.time);
            // Both texts are required; a partial result falls back to the full record.
            if (out.date.empty() || out.time.empty()) return std::nullopt;
            return out;
        }
        off += 2 + len;
    }
    return std::nullopt;
}
