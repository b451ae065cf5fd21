/*
 * Puts the EXIF orientation and thumbnail right after a lossless transform, either over bytes in
 * memory or in a file. The file versions read the head of the file into a buffer and let
 * ResetExifOrientation edit it there. They then write back only the span of bytes that changed, so
 * the file keeps its length and layout.
 */
#include "fileops/ExifOrientation.h"

#include <cstring>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

// 2 × 65536 + 4096 = 135168 bytes; a shorter file is read whole.
constexpr size_t kHeadBytes = 2 * 65536 + 4096;   // room for APP0 and a full APP1 after it

int tjOperation(TransformKind kind)
{
    switch (kind) {
    case TransformKind::Rotate90: return TJXOP_ROT90;
    case TransformKind::Rotate180: return TJXOP_ROT180;
    case TransformKind::Rotate270: return TJXOP_ROT270;
    case TransformKind::FlipHorizontal: return TJXOP_HFLIP;
    case TransformKind::FlipVertical: return TJXOP_VFLIP;
    case TransformKind::Transpose: return TJXOP_TRANSPOSE;
    case TransformKind::Transverse: return TJXOP_TRANSVERSE;
    // Any kind not listed maps to no operation.
    default: return TJXOP_NONE;
    }
}

} // namespace

ExifFixResult fixExifAfterTransform(std::vector<uint8_t>& head, TransformKind kind)
{
    if (!isGeometric(kind)) return {};
    return ResetExifOrientation(head, tjOperation(kind), false);
}

namespace {

// `fix` over the head of the file at `path`, in place.
template <class Fix>
ExifFixResult fixFileHead(const std::string& path, Fix fix)
{
    ExifFixResult r;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // A file that cannot be opened gives an empty result with no note.
    if (fd < 0) return r;
    std::vector<uint8_t> head(kHeadBytes);
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    if (got > 0) {
        head.resize(static_cast<size_t>(got));
        const std::vector<uint8_t> before = head;
        // The comparison below runs over head against its copy, so fix must leave head's length
        // unchanged.
        r = fix(head);
        // Only the bytes that changed are written back; nothing else of the file moves.
        size_t first = 0, last = head.size();
        while (first < head.size() && head[first] == before[first]) ++first;
        while (last > first && head[last - 1] == before[last - 1]) --last;
        if (first < last &&
            ::pwrite(fd, head.data() + first, last - first, static_cast<off_t>(first)) !=
                static_cast<ssize_t>(last - first))
            r = ExifFixResult{.note = "the EXIF data could not be written"};
    }
    ::close(fd);
    return r;
}

} // namespace

ExifFixResult fixExifAfterTransform(const std::string& path, TransformKind kind)
{
    if (!isGeometric(kind)) return {};
    return fixFileHead(path, [kind](std::vector<uint8_t>& head) { return fixExifAfterTransform(head, kind); });
}

ExifFixResult resetExifOrientation(const std::string& path)
{
    return fixFileHead(path, [](std::vector<uint8_t>& head) {
        return ResetExifOrientation(head, kLeaveThumbnail, false);
    });
}
