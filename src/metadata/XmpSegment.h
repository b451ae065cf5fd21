#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The standard XMP packet of a JPEG: the first APP1 segment whose payload starts with the
// namespace "http://ns.adobe.com/xap/1.0/" and a NUL. Finding it and putting a new packet in
// its place are byte work only; reading and writing the packet's properties is the caller's
// (fileops/Culling, with Exempi). Every other byte of the file stays where and as it was.

inline constexpr std::string_view kXmpSignature{"http://ns.adobe.com/xap/1.0/\0", 29};
// A segment's length field counts itself and is 16 bits wide.
inline constexpr size_t kMaxXmpPacketBytes = 65535 - 2 - kXmpSignature.size();

struct XmpPlace {
    // Why the file cannot take a packet, as the end of a sentence ("it is not a JPEG file");
    // empty when it can. A packet met before the fault is still given, for reading.
    std::string refusal;
    // The whole segment (from its FF E1) when the file has a packet; otherwise `start` is
    // where a new one goes (after a leading run of APP0/APP1 segments, so a JFIF header stays
    // first and the EXIF block comes before the packet) and `size` is 0.
    size_t start = 0;
    size_t size = 0;
    std::string_view packet;   // the packet's bytes inside the file's bytes; empty without one

    bool usable() const { return refusal.empty(); }
    bool hasPacket() const { return size > 0; }
};

// Walks the segments from the start of image to the image data with checked reads: each a
// marker that can head a segment, a length of at least 2 that ends inside the file; then the
// image data must end with an end-of-image marker (a file cut short is refused too).
XmpPlace LocateXmp(std::span<const uint8_t> bytes);

// The file with `packet` as its XMP segment (replacing the one at `at`, or inserted there).
// Nothing when `at` is not usable or the packet is larger than kMaxXmpPacketBytes.
std::optional<std::string> SpliceXmp(std::span<const uint8_t> bytes, const XmpPlace& at,
                                     std::string_view packet);
