/*
 * Walks the marker segments of a JPEG file up to the first scan, looking for a camera's preview.
 * An EXIF APP1 segment is parsed as TIFF to find IFD1's thumbnail offset and length. The first
 * APP0 JFXX JPEG thumbnail serves as the fallback. Every returned span is a view into the caller's
 * bytes.
 */
#include "image/EmbeddedThumbnail.h"

#include <cstring>

namespace {

using Bytes = std::span<const uint8_t>;

// Does no bounds check; each caller checks the offset first.
uint16_t get16(Bytes b, size_t off, bool bigEndian)
{
    return bigEndian ? static_cast<uint16_t>(b[off] << 8 | b[off + 1])
                     : static_cast<uint16_t>(b[off + 1] << 8 | b[off]);
}

uint32_t get32(Bytes b, size_t off, bool bigEndian)
{
    const uint32_t hi = get16(b, off, bigEndian), lo = get16(b, off + 2, bigEndian);
    // Bytes 01 02 03 04 read big-endian give 0x01020304; little-endian the halves are 0x0201 and
    // 0x0403, giving 0x04030201.
    return bigEndian ? (hi << 16 | lo) : (lo << 16 | hi);
}

bool looksLikeJpeg(Bytes b) { return b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// `tiff` is the TIFF structure after "Exif\0\0". IFD1 carries the thumbnail's offset
// (tag 0x0201, from the TIFF header) and length (tag 0x0202).
Bytes exifThumbnail(Bytes tiff)
{
    if (tiff.size() < 8) return {};
    bool be;
    if (tiff[0] == 'M' && tiff[1] == 'M') be = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I') be = false;
    else return {};
    uint32_t ifd0 = get32(tiff, 4, be);
    // The directory must lie after the 8-byte header and leave room for its 2-byte entry count.
    if (ifd0 < 8 || ifd0 > tiff.size() - 2) return {};
    const uint32_t n0 = get16(tiff, ifd0, be);
    // Each entry is 12 bytes, counted in 64 bits so a huge count cannot wrap: IFD0 at 8 with 10
    // entries puts the IFD1 pointer at 130.
    const uint64_t nextAt = uint64_t{ifd0} + 2 + uint64_t{n0} * 12;
    if (nextAt > tiff.size() - 4) return {};
    const uint32_t ifd1 = get32(tiff, static_cast<size_t>(nextAt), be);
    if (ifd1 < 8 || ifd1 == ifd0 || ifd1 > tiff.size() - 2) return {};
    const uint32_t n1 = get16(tiff, ifd1, be);
    uint32_t offset = 0, length = 0;
    for (uint32_t i = 0; i < n1; ++i) {
        const uint64_t e = uint64_t{ifd1} + 2 + uint64_t{i} * 12;
        if (e > tiff.size() - 12) break;
        const size_t at = static_cast<size_t>(e);
        const uint16_t tag = get16(tiff, at, be), type = get16(tiff, at + 2, be);
        // LONG as written, SHORT as some cameras write it.
        const uint32_t value = type == 3 ? get16(tiff, at + 8, be) : get32(tiff, at + 8, be);
        if (tag == 0x0201) offset = value;
        else if (tag == 0x0202) length = value;
    }
    // Written as length > size - offset so the sum cannot overflow.
    if (offset == 0 || length == 0 || offset > tiff.size() || length > tiff.size() - offset) return {};
    Bytes thumb = tiff.subspan(offset, length);
    return looksLikeJpeg(thumb) ? thumb : Bytes{};
}

// JFXX APP0: "JFXX\0", extension code 0x10 = thumbnail stored as a JPEG stream.
Bytes jfxxThumbnail(Bytes payload)
{
    if (payload.size() < 6 || std::memcmp(payload.data(), "JFXX\0", 5) != 0 || payload[5] != 0x10)
        return {};
    Bytes thumb = payload.subspan(6);
    return looksLikeJpeg(thumb) ? thumb : Bytes{};
}

} // namespace

std::span<const uint8_t> FindEmbeddedThumbnail(std::span<const uint8_t> file)
{
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return {};
    Bytes jfxx;
    size_t p = 2;
    // Keeps p+3 inside the file so the marker and its 2-byte length can be read.
    while (p < file.size() - 3) {
        if (file[p] != 0xFF) break;
        const uint8_t marker = file[p + 1];
        if (marker == 0xFF) {   // fill byte
            ++p;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;   // scan or end: no more metadata
        const size_t len = static_cast<size_t>(file[p + 2] << 8 | file[p + 3]);
        // The length counts its own two bytes; one shorter than that, or reaching past the file,
        // ends the walk.
        if (len < 2 || len > file.size() - p - 2) break;
        Bytes payload = file.subspan(p + 4, len - 2);
        if (marker == 0xE1 && payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0) {
            Bytes t = exifThumbnail(payload.subspan(6));
            if (!t.empty()) return t;
        } else if (marker == 0xE0 && jfxx.empty()) {
            jfxx = jfxxThumbnail(payload);
        }
        p += 2 + len;
    }
    return jfxx;
}
