/*
 * Follows the JPEG segment chain from byte 2, one marker and length at a time, up to a frame
 * header or start of scan. It refuses at the first break.
 */
#include "metadata/SpliceCheck.h"

#include "metadata/JpegSegments.h"

bool isSegmentMarker(uint8_t code) {
    return code != 0x00 && code != 0x01 && code != 0xFF && code != 0xD8 && code != 0xD9 &&
           !(code >= 0xD0 && code <= 0xD7);
}

std::string spliceRefusal(std::span<const uint8_t> bytes, size_t offset) {
    const size_t size = bytes.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return "it does not begin as a JPEG file does";
    bool atBoundary = false;
    for (size_t p = 2;;) {
        // Stays true once the walk has passed offset, so an offset at the frame header itself also
        // passes.
        atBoundary = atBoundary || p == offset;
        const std::string where = " at byte " + std::to_string(p);
        if (size - p < 2) return "its segments end before its image data";
        if (bytes[p] != 0xFF) return "there is no segment marker" + where;
        const uint8_t code = bytes[p + 1];
        if (IsStartOfFrame(code) || code == 0xDA) {
            if (!atBoundary)
                return "byte " + std::to_string(offset) + " is not where a segment begins";
            return {};
        }
        if (!isSegmentMarker(code)) return "it has a misplaced marker" + where;
        if (size - p < 4) return "its segments end before its image data";
        // The length counts its own two bytes but not the marker: length 16 at byte 2 puts the
        // next marker at 20.
        const size_t length = size_t(bytes[p + 2]) << 8 | bytes[p + 3];
        if (length < 2) return "it has a segment of length " + std::to_string(length) + where;
        if (length > size - p - 2) return "it has a segment running past its end" + where;
        p += 2 + length;
    }
}
