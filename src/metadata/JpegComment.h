#pragma once
#include "metadata/JpegSegments.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The JPEG comment (the first COM segment, marker 0xFE) and the byte splice that adds,
// replaces or removes it. Only the first COM segment is ever touched; later ones stay.

// The stored length of a COM segment may not exceed 254 x 254, so a comment holds at most
// this many bytes (the length counts its own two bytes).
inline constexpr size_t kMaxCommentBytes = 64514;

// Where the comment is, as the information record keeps it (1-based file positions).
// With a comment, start..end frame its whole segment (marker to last payload byte). Without
// one, start is the insertion point right after the last segment before the start of frame
// and end = start - 1, so the same splice inserts instead of replacing. start = 0 means the
// segments could not be read, so there is no place for a comment.
struct CommentBlock {
    int32_t start = 0;
    int32_t end = 0;
    int32_t length = 0;   // the segment's stored length; 0 without a comment
    std::string comment;  // its payload, byte for byte
};

// The block of the file whose segments are `markers` (rows 0..98 are looked at, as the
// record does). A comment segment whose stored length runs past the data gives the
// payload up to the end of the data.
CommentBlock FindCommentBlock(const SegmentList& markers, std::span<const uint8_t> bytes);
// Scans the bytes first.
CommentBlock FindCommentBlock(std::span<const uint8_t> bytes);

// True when the block's positions fit these bytes: a replacement range that lies inside
// them and, for an existing comment, starts at an FF FE marker whose stored length matches.
bool CommentBlockFits(const CommentBlock& at, std::span<const uint8_t> bytes);

// The new file content: the bytes before the block, a COM segment holding `comment` (or
// nothing, to remove it), the bytes after the block. Nothing when the block does not fit
// the bytes or the comment is longer than kMaxCommentBytes.
std::optional<std::string> SpliceComment(std::span<const uint8_t> bytes, const CommentBlock& at,
                                         std::optional<std::string_view> comment);
