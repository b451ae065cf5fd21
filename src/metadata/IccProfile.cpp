/*
 * Collects the data ranges of an ICC profile split across APP2 segments. Each segment starting
 * with the identifier carries a sequence number and a chunk count, and FindIccProfile puts its
 * data in the slot for its number. Any inconsistency makes it return empty. IccProfileBytes joins
 * the ranges after checking them again against the bytes.
 */
#include "metadata/IccProfile.h"

#include "metadata/JpegSegments.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kIdentifier[] = "ICC_PROFILE";   // with its NUL: 12 bytes
constexpr size_t kIdentifierSize = sizeof kIdentifier;
constexpr size_t kChunkHeader = kIdentifierSize + 2;   // + sequence number + chunk count
constexpr int64_t kIccHeaderSize = 128;

bool inside(std::span<const uint8_t> bytes, int64_t offset, int64_t length)
{
    return offset >= 0 && length >= 0 && uint64_t(offset) <= bytes.size() &&
           uint64_t(length) <= bytes.size() - uint64_t(offset);
}

} // namespace

std::vector<ByteRange> FindIccProfile(std::span<const uint8_t> bytes, const SegmentList& markers)
{
    std::vector<ByteRange> chunks;
    int count = 0;
    for (const SegmentRow& r : markers.filled()) {
        if (r.code != 0xE2) continue;
        // The row's 1-based position points at the 0xFF, so position - 1 + 4 is the 0-based start
        // of the payload. The payload size is the length field minus its own two bytes.
        const int64_t payload = int64_t(r.position) - 1 + 4;
        const int64_t size = int64_t(r.length) - 2;
        if (size < int64_t(kChunkHeader) || !inside(bytes, payload, size)) continue;
        const uint8_t* p = bytes.data() + payload;
        if (std::memcmp(p, kIdentifier, kIdentifierSize) != 0) continue;
        const int seq = p[kIdentifierSize], n = p[kIdentifierSize + 1];
        // The first valid chunk fixes the count and sizes the slot list, with offset -1 marking an
        // unfilled slot; e.g. count 3 gives three -1 slots, and chunk 2 of 3 fills slot index 1.
        if (n == 0 || seq == 0 || seq > n || (count != 0 && n != count)) return {};
        if (count == 0) {
            count = n;
            chunks.assign(size_t(n), ByteRange{-1, 0});
        }
        ByteRange& slot = chunks[size_t(seq - 1)];
        if (slot.offset >= 0) return {};   // the same number twice
        slot = {payload + int64_t(kChunkHeader), size - int64_t(kChunkHeader)};
    }
    int64_t total = 0;
    for (const ByteRange& c : chunks) {
        if (c.offset < 0) return {};   // a number missing
        total += c.length;
    }
    // Less than the 128-byte ICC header in all is not a profile.
    if (total < kIccHeaderSize) return {};
    return chunks;
}

std::string IccProfileBytes(std::span<const uint8_t> bytes, const std::vector<ByteRange>& chunks)
{
    std::string out;
    for (const ByteRange& c : chunks) {
        if (!inside(bytes, c.offset, c.length)) return "";
        out.append(reinterpret_cast<const char*>(bytes.data() + c.offset), size_t(c.length));
    }
    return out;
}
