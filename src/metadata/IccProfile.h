#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SegmentList;

// A run of bytes in a file: 0-based offset and length.
struct ByteRange {
    int64_t offset = 0;
    int64_t length = 0;
    bool operator==(const ByteRange&) const = default;
};

// Where a picture's embedded colour profile lies: the data of its APP2 "ICC_PROFILE" chunks
// in their sequence order (a profile larger than one segment is split over several). Empty
// when there is none, or when the chunks do not make one whole profile: a number missing,
// repeated or out of range, counts that disagree, a chunk reaching past the data, or less
// than an ICC header in all.
std::vector<ByteRange> FindIccProfile(std::span<const uint8_t> bytes, const SegmentList& markers);

// The profile's bytes, joined from the ranges (checked again against the data); "" when a
// range lies outside it.
std::string IccProfileBytes(std::span<const uint8_t> bytes, const std::vector<ByteRange>& chunks);
