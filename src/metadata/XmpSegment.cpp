/*
 * Walks a JPEG's segments through a bounds-checked cursor, keeping the first APP1 that carries the
 * XMP signature, or else the spot after the leading APP0/APP1 run; the walk stops at the image
 * data, which must end with FF D9. SpliceXmp then rebuilds the file around that place: the head, a
 * new APP1 and the tail.
 */
#include "metadata/XmpSegment.h"

#include "metadata/ByteCursor.h"

#include <algorithm>

namespace {

constexpr uint8_t kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kAPP0 = 0xE0, kAPP1 = 0xE1;

bool startsImageData(uint8_t code)
{
    // C4, C8 and CC fall inside the C0 to CF range but are table or reserved codes, not frame
    // headers.
    const bool startOfFrame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    return startOfFrame || code == kSOS;
}

bool headsSegment(uint8_t code)
{
    // Rules out 00, FF, the restarts D0 to D7, a second start of image and the end of image.
    return code != 0x00 && code != 0xFF && !(code >= 0xD0 && code <= kEOI);
}

// The packet found before the fault stays in the returned place.
XmpPlace refuse(XmpPlace& place, std::string why)
{
    place.refusal = std::move(why);
    return place;
}

// The entropy-coded data runs to the end of the file, where FF D9 stands (cameras may pad
// after it, so look back from the end rather than forward through the picture).
bool endsWithEndOfImage(std::span<const uint8_t> bytes, size_t from)
{
    // If fewer than two bytes follow `from`, the loop does not run and the answer is false.
    for (size_t i = bytes.size(); i >= from + 2; --i)
        if (bytes[i - 2] == 0xFF && bytes[i - 1] == kEOI) return true;
    return false;
}

} // namespace

XmpPlace LocateXmp(std::span<const uint8_t> bytes)
{
    XmpPlace place;
    ByteCursor c(bytes);
    uint16_t soi = 0;
    if (!c.get16(0, ByteOrder::Big, soi) || soi != (0xFF00 | kSOI)) return refuse(place, "it is not a JPEG file");

    // Without leading APP segments, a new packet goes right after the start-of-image marker.
    place.start = 2;
    bool leadingApps = true;
    size_t at = 2;
    for (;;) {
        uint8_t ff = 0, code = 0;
        if (!c.get8(at, ff) || !c.get8(at + 1, code))
            return refuse(place, "it ends at byte " + std::to_string(bytes.size()) + " before its image data");
        if (ff != 0xFF || !headsSegment(code))
            return refuse(place, "its segments are damaged at byte " + std::to_string(at + 1));
        if (startsImageData(code)) {
            return endsWithEndOfImage(bytes, at) ? place : refuse(place, "its image data is cut short");
        }
        uint16_t length = 0;
        const std::string segment = "its segment at byte " + std::to_string(at + 1);
        if (c.get16(at + 2, ByteOrder::Big, length) && length < 2)
            return refuse(place, segment + " has a length of " + std::to_string(length));
        // The checked range begins at the length field and spans `length` bytes, which is the
        // length field plus the payload.
        if (!c.ok() || !c.has(at + 2, length)) return refuse(place, segment + " runs past the end of the file");
        const size_t next = at + 2 + length;
        // Once any other segment is seen, this stays false, so the insertion point stops moving.
        if (code != kAPP0 && code != kAPP1) leadingApps = false;
        const std::span<const uint8_t> payload = bytes.subspan(at + 4, length - 2u);
        if (code == kAPP1 && !place.hasPacket() && payload.size() >= kXmpSignature.size() &&
            std::equal(kXmpSignature.begin(), kXmpSignature.end(), payload.begin())) {
            place.start = at;
            place.size = next - at;
            place.packet = {reinterpret_cast<const char*>(payload.data()) + kXmpSignature.size(),
                            payload.size() - kXmpSignature.size()};
        } else if (leadingApps && !place.hasPacket()) {
            place.start = next;
        }
        at = next;
    }
}

std::optional<std::string> SpliceXmp(std::span<const uint8_t> bytes, const XmpPlace& at,
                                     std::string_view packet)
{
    // These bounds stop a place found in some other buffer from reading past this one.
    if (!at.usable() || packet.size() > kMaxXmpPacketBytes || at.start > bytes.size() ||
        at.size > bytes.size() - at.start)
        return std::nullopt;
    // With the largest allowed packet, 2 + 29 + 65504 is 65535, so the value still fits the two
    // length bytes.
    const size_t length = 2 + kXmpSignature.size() + packet.size();
    std::string out;
    out.reserve(bytes.size() - at.size + 2 + length);
    const auto* head = reinterpret_cast<const char*>(bytes.data());
    out.append(head, at.start);
    out += '\xFF';
    out += '\xE1';
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    out += kXmpSignature;
    out += packet;
    // When inserting, at.size is 0 and the tail starts at at.start, so no byte is dropped.
    out.append(head + at.start + at.size, bytes.size() - at.start - at.size);
    return out;
}
