#include "fileops/ExifOrientation.h"

#include "metadata/SpliceCheck.h"
#include "metadata/ByteCursor.h"

#include <cstring>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kThumbnailOffsetTag = 0x0201;
constexpr uint16_t kThumbnailLengthTag = 0x0202;
constexpr size_t kHeadBytes = 2 * 65536 + 4096;   // room for APP0 and a full APP1 after it

void put16(uint8_t* p, ByteOrder o, uint16_t v)
{
    if (o == ByteOrder::Big) {
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
    } else {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
}

void put32(uint8_t* p, ByteOrder o, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = o == ByteOrder::Big ? 24 - 8 * i : 8 * i;
        p[i] = static_cast<uint8_t>(v >> shift);
    }
}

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
    default: return TJXOP_NONE;
    }
}

// Where an IFD entry with this tag is, or 0.
size_t findEntry(ByteCursor& c, size_t tiff, size_t ifd, ByteOrder o, uint16_t tag)
{
    const uint16_t count = c.u16(tiff + ifd, o);
    if (!c.ok()) return 0;
    for (size_t i = 0; i < count && i < 1000; ++i) {
        const size_t e = tiff + ifd + 2 + 12 * i;
        if (!c.has(e, 12)) return 0;
        if (c.u16(e, o) == tag) return e;
    }
    return 0;
}

// The new thumbnail in place of the old one, when it fits; the rest of the slot is zeroed.
bool transformThumbnail(std::vector<uint8_t>& head, ByteCursor& c, size_t tiff, size_t app1End,
                        ByteOrder o, uint32_t ifd1, TransformKind kind, std::string& note)
{
    const size_t offEntry = findEntry(c, tiff, ifd1, o, kThumbnailOffsetTag);
    const size_t lenEntry = findEntry(c, tiff, ifd1, o, kThumbnailLengthTag);
    if (!offEntry || !lenEntry) return false;
    const size_t start = tiff + c.u32(offEntry + 8, o);
    const size_t len = c.u32(lenEntry + 8, o);
    if (!c.ok() || start > app1End || len > app1End - start || len < 4) {
        note = "the thumbnail lies outside its EXIF segment";
        return false;
    }
    tjhandle tj = tjInitTransform();
    if (!tj) return false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    tjtransform xf{};
    xf.op = tjOperation(kind);
    xf.options = TJXOPT_TRIM;
    bool done = false;
    if (tjTransform(tj, head.data() + start, len, 1, &out, &outSize, &xf, 0) != 0) {
        note = std::string("the thumbnail could not be transformed: ") + tjGetErrorStr2(tj);
    } else if (outSize > len) {
        note = "the transformed thumbnail does not fit in the old one's place";
    } else {
        std::memcpy(head.data() + start, out, outSize);
        std::memset(head.data() + start + outSize, 0, len - outSize);
        put32(head.data() + lenEntry + 8, o, static_cast<uint32_t>(outSize));
        done = true;
    }
    tjFree(out);
    tjDestroy(tj);
    return done;
}

} // namespace

ExifFixResult fixExifAfterTransform(std::vector<uint8_t>& head, TransformKind kind)
{
    ExifFixResult r;
    if (!isGeometric(kind)) return r;
    ByteCursor c(head);
    if (c.u8(0) != 0xFF || c.u8(1) != 0xD8) return r;
    size_t off = 2;
    while (c.has(off, 4) && c.u8(off) == 0xFF) {
        const uint8_t marker = c.u8(off + 1);
        if (marker == 0xDA || !isSegmentMarker(marker) || (marker >= 0xC0 && marker <= 0xCF)) break;
        const size_t len = c.u16(off + 2);
        if (len < 2 || !c.has(off + 2, len)) break;
        if (marker == 0xE1 && len >= 16 && std::memcmp(head.data() + off + 4, "Exif\0\0", 6) == 0) {
            const size_t tiff = off + 10, end = off + 2 + len;
            ByteCursor t(std::span<const uint8_t>(head).first(end));
            const uint16_t bo = t.u16(tiff);
            if (bo != 0x4949 && bo != 0x4D4D) return r;
            const ByteOrder o = bo == 0x4949 ? ByteOrder::Little : ByteOrder::Big;
            const uint32_t ifd0 = t.u32(tiff + 4, o);
            if (!t.ok() || ifd0 >= end - tiff) return r;
            if (size_t e = findEntry(t, tiff, ifd0, o, kOrientationTag)) {
                const uint16_t type = t.u16(e + 2, o);
                const uint32_t count = t.u32(e + 4, o);
                if (t.ok() && type == 3 && count == 1 && t.u16(e + 8, o) != 1) {
                    put16(head.data() + e + 8, o, 1);
                    r.orientationReset = true;
                }
            }
            const uint16_t n0 = t.u16(tiff + ifd0, o);
            const uint32_t ifd1 = t.u32(tiff + ifd0 + 2 + 12 * size_t(n0), o);
            if (t.ok() && ifd1 != 0 && ifd1 < end - tiff)
                r.thumbnailTransformed = transformThumbnail(head, t, tiff, end, o, ifd1, kind, r.note);
            return r;
        }
        off += 2 + len;
    }
    return r;
}

ExifFixResult fixExifAfterTransform(const std::string& path, TransformKind kind)
{
    ExifFixResult r;
    if (!isGeometric(kind)) return r;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return r;
    std::vector<uint8_t> head(kHeadBytes);
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    if (got > 0) {
        head.resize(static_cast<size_t>(got));
        const std::vector<uint8_t> before = head;
        r = fixExifAfterTransform(head, kind);
        // Only the bytes that changed are written back; nothing else of the file moves.
        size_t first = 0, last = head.size();
        while (first < head.size() && head[first] == before[first]) ++first;
        while (last > first && head[last - 1] == before[last - 1]) --last;
        if (first < last &&
            ::pwrite(fd, head.data() + first, last - first, static_cast<off_t>(first)) !=
                static_cast<ssize_t>(last - first))
            r = ExifFixResult{false, false, "the EXIF data could not be written"};
    }
    ::close(fd);
    return r;
}
