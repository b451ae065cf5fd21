/*
 * Locates, checks and rewrites a JPEG COM segment, using 1-based byte positions from the marker
 * scan. FindCommentBlock yields the first COM or, failing that, an empty range after the last
 * listed segment. CommentBlockFits checks such a block against the bytes, and SpliceComment
 * replaces its range with a new COM or with nothing.
 */
#include "metadata/JpegComment.h"

#include <algorithm>

CommentBlock FindCommentBlock(const SegmentList& markers, std::span<const uint8_t> bytes)
{
    CommentBlock b;
    int r = 0;
    // Rows are read up to index 98 and stop at the first COM or at a row with code 0.
    for (; r <= 98; ++r)
        if (markers[r].code == 0xFE || markers[r].code == 0) break;
    if (r <= 98 && markers[r].code == 0xFE) {
        const SegmentRow& c = markers[r];
        b.start = c.position;
        b.length = c.length;
        // end is the 1-based last byte of the segment: a COM at 21 with length 7 has its marker at
        // 21..22, length at 23..24 and payload at 25..29.
        b.end = c.position + c.length + 1;
        // Payload: 1-based position + 4 onwards, i.e. 0-based position + 3.
        const size_t from = static_cast<size_t>(c.position) + 3;
        if (c.length > 2 && from < bytes.size())
            b.comment.assign(reinterpret_cast<const char*>(bytes.data()) + from,
                             std::min<size_t>(static_cast<size_t>(c.length) - 2, bytes.size() - from));
        return b;
    }
    if (r == 0) return b;   // no segment at all: no place for a comment either
    const SegmentRow& last = markers[r - 1];
    // Without a COM, the result is an empty range right after the last listed segment, where a new
    // comment would be inserted.
    b.start = last.position + 2 + last.length;
    b.end = b.start - 1;
    return b;
}

CommentBlock FindCommentBlock(std::span<const uint8_t> bytes)
{
    std::optional<SegmentList> markers = ScanForMarkers(bytes);
    return markers ? FindCommentBlock(*markers, bytes) : CommentBlock{};
}

bool CommentBlockFits(const CommentBlock& at, std::span<const uint8_t> bytes)
{
    // Positions are 1-based; the replaced range is start..end, empty when end = start - 1.
    const int64_t size = static_cast<int64_t>(bytes.size());
    const int64_t start = at.start, end = at.end;
    // start must leave bytes 1..2 for SOI. A block with a length must also match that length and
    // have FF FE at start.
    if (start < 3 || end < start - 1 || end > size) return false;
    if (at.length == 0) return end == start - 1;
    return at.length >= 2 && end == start + at.length + 1 && end >= start + 3 &&
           bytes[static_cast<size_t>(start - 1)] == 0xFF && bytes[static_cast<size_t>(start)] == 0xFE;
}

std::optional<std::string> SpliceComment(std::span<const uint8_t> bytes, const CommentBlock& at,
                                         std::optional<std::string_view> comment)
{
    if (!CommentBlockFits(at, bytes)) return std::nullopt;
    if (comment && comment->size() > kMaxCommentBytes) return std::nullopt;
    const size_t head = static_cast<size_t>(at.start) - 1;
    const size_t tail = static_cast<size_t>(at.end);   // 0-based index of the first byte kept
    const char* data = reinterpret_cast<const char*>(bytes.data());
    std::string out;
    out.reserve(bytes.size() + (comment ? comment->size() + 4 : 0));
    // Keeps bytes 1..start-1, then everything after end. With no comment, the range is simply
    // dropped, and an empty insertion range returns the input unchanged.
    out.append(data, head);
    if (comment) {
        const size_t length = comment->size() + 2;
        out += static_cast<char>(0xFF);
        out += static_cast<char>(0xFE);
        out += static_cast<char>(length / 256);
        out += static_cast<char>(length % 256);
        out.append(*comment);
    }
    out.append(data + tail, bytes.size() - tail);
    return out;
}
