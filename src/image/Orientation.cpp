/*
 * Puts pictures upright by their EXIF orientation 1..8 in three forms. For decoded bottom-up BGR
 * pixels, UprightPicture copies into a new buffer and UprightInPlace handles the unswapped turns
 * 2..4 in place. For the EXIF block of a JPEG head, ResetExifOrientation finds the TIFF structure
 * and rewrites the Orientation entry to 1 in the same bytes. It then follows IFD0's link to IFD1
 * and either transforms the thumbnail in its own slot or unlinks it. UprightTransformOp gives the
 * lossless TurboJPEG operation used both for those thumbnails and for whole previews.
 */
#include "image/Orientation.h"

#include "image/JpegCodec.h"
#include "image/cDIBSection.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <turbojpeg.h>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kThumbnailOffsetTag = 0x0201;
constexpr uint16_t kThumbnailLengthTag = 0x0202;
// For TIFF type SHORT the value sits in the first two bytes of the entry's four-byte value field,
// hence put16 there.
constexpr uint16_t kShort = 3;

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

// Exact when the picture's size allows it, else trimmed: a preview a few pixels smaller
// beats one re-encoded or left the wrong way round.
bool transformLossless(std::span<const uint8_t> jpeg, int op, std::string& out, std::string& error,
                       bool keepMarkers = true)
{
    // The trimmed transform runs only when the perfect one fails, as with pictures whose edges are
    // not whole blocks.
    return jpegcodec::transform(jpeg, op, true, out, error, keepMarkers) ||
           jpegcodec::transform(jpeg, op, false, out, error, keepMarkers);
}

// The new thumbnail in place of the old one, when it fits; the rest of the slot is zeroed.
bool transformThumbnail(std::span<uint8_t> head, ByteCursor& c, const ExifTiffPlace& t, uint32_t ifd1,
                        int op, std::string& note)
{
    const size_t offEntry = FindIfdEntry(c, t, ifd1, kThumbnailOffsetTag);
    const size_t lenEntry = FindIfdEntry(c, t, ifd1, kThumbnailLengthTag);
    if (!offEntry || !lenEntry) return false;
    // An IFD entry is 12 bytes (tag, type, count, then the value at +8), and the thumbnail offset
    // counts from the start of the TIFF header.
    const size_t start = t.tiff + c.u32(offEntry + 8, t.order);
    const size_t len = c.u32(lenEntry + 8, t.order);
    // The check is written as len > end - start so that start + len cannot overflow.
    if (!c.ok() || start > t.end || len > t.end - start || len < 4) {
        note = "the thumbnail lies outside its EXIF segment";
        return false;
    }
    std::string out, error;
    if (!transformLossless(head.subspan(start, len), op, out, error)) {
        note = "the thumbnail could not be transformed: " + error;
        return false;
    }
    // The turned blocks may code a few bytes longer; the thumbnail's own APPn segments are
    // what it can best do without.
    if (out.size() > len) transformLossless(head.subspan(start, len), op, out, error, false);
    if (out.size() > len) {
        note = "the transformed thumbnail does not fit in the old one's place";
        return false;
    }
    // The slot keeps its size and place, so nothing after it in the segment moves; only the length
    // entry changes.
    std::memcpy(head.data() + start, out.data(), out.size());
    std::memset(head.data() + start + out.size(), 0, len - out.size());
    put32(head.data() + lenEntry + 8, t.order, static_cast<uint32_t>(out.size()));
    return true;
}

// ---- turning pixels -----------------------------------------------------------------------

// Rows are kept bottom-up; these address them top-down, as the orientation counts them.
inline const uint8_t* rowOf(const cDIBSection& pic, int y)
{
    // Example: in a 100-row picture, y = 0 is stored row 99, the last one in memory.
    return pic.DIBSectionBitsPtr() +
           static_cast<size_t>(pic.Height() - 1 - y) * static_cast<size_t>(pic.BytesPerScanLine());
}

inline uint8_t* rowOf(cDIBSection& pic, int y)
{
    return const_cast<uint8_t*>(rowOf(static_cast<const cDIBSection&>(pic), y));
}

inline void copyPixel(uint8_t* d, const uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// One output row of an unswapped turn (1-4): the source row, mirrored or not.
void copyRow(uint8_t* dst, const uint8_t* src, int width, bool mirror)
{
    if (!mirror) {
        std::memcpy(dst, src, static_cast<size_t>(width) * 3);
        return;
    }
    const uint8_t* s = src + static_cast<size_t>(width - 1) * 3;
    // Reading backward from the last pixel writes the row mirrored.
    for (int x = 0; x < width; ++x, dst += 3, s -= 3) copyPixel(dst, s);
}

// One stretch of an output row of a swapped turn (5-8): `count` pixels down (or up) a
// column of the source, `step` bytes apart.
void copyColumn(uint8_t* dst, const uint8_t* src, ptrdiff_t step, int count)
{
    for (int i = 0; i < count; ++i, dst += 3, src += step) copyPixel(dst, src);
}

} // namespace

int UprightTransformOp(int orientation)
{
    switch (orientation) {
    case 2: return TJXOP_HFLIP;
    case 3: return TJXOP_ROT180;
    case 4: return TJXOP_VFLIP;
    case 5: return TJXOP_TRANSPOSE;
    case 6: return TJXOP_ROT90;
    case 7: return TJXOP_TRANSVERSE;
    case 8: return TJXOP_ROT270;
    default: return TJXOP_NONE;
    }
}

bool UprightInPlace(cDIBSection& picture, int orientation)
{
    // Orientations 5..8 need a buffer with the sides swapped, so they are refused here and left to
    // UprightPicture.
    if (picture.empty() || orientation < 2 || orientation > 4) return false;
    const int w = picture.Width(), h = picture.Height();
    // Orientation 2 mirrors each row, 4 swaps the rows top to bottom, and 3 does both (a half
    // turn).
    const bool mirror = orientation == 2 || orientation == 3;
    const bool flip = orientation == 3 || orientation == 4;
    auto reverse = [w](uint8_t* row) {
        for (uint8_t *a = row, *b = row + static_cast<size_t>(w - 1) * 3; a < b; a += 3, b -= 3)
            std::swap_ranges(a, a + 3, b);
    };
    if (!flip) {
        for (int y = 0; y < h; ++y) reverse(rowOf(picture, y));
        return true;
    }
    std::vector<uint8_t> spare(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* top = rowOf(picture, y);
        uint8_t* bottom = rowOf(picture, h - 1 - y);
        std::memcpy(spare.data(), top, spare.size());
        std::memcpy(top, bottom, spare.size());
        std::memcpy(bottom, spare.data(), spare.size());
        if (mirror) {
            reverse(top);
            reverse(bottom);
        }
    }
    // With an odd height the middle row has no partner in the loop, so for orientation 3 it is
    // mirrored here on its own.
    if (mirror && h % 2 == 1) reverse(rowOf(picture, h / 2));
    return true;
}

PixelBlock UprightBlock(const PixelBlock& stored, int orientation, int sensorWidth, int sensorHeight)
{
    const int w = sensorWidth, h = sensorHeight;
    // Where stored (x, y) lands upright.
    auto place = [&](int x, int y) -> std::pair<int, int> {
        switch (orientation) {
        case 2: return {w - 1 - x, y};
        case 3: return {w - 1 - x, h - 1 - y};
        case 4: return {x, h - 1 - y};
        case 5: return {y, x};
        case 6: return {h - 1 - y, x};
        case 7: return {h - 1 - y, w - 1 - x};
        case 8: return {y, w - 1 - x};
        default: return {x, y};
        }
    };
    // Only two corners are mapped; min and max rebuild the rectangle because a turn can change
    // which corner is left or top.
    const auto [x1, y1] = place(stored.left, stored.top);
    const auto [x2, y2] = place(stored.right, stored.bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), stored.distance};
}

std::unique_ptr<cDIBSection> UprightPicture(const cDIBSection& stored, int orientation)
{
    if (stored.empty()) return nullptr;
    // Values outside 1..8 are treated as 1, which makes the result a straight copy.
    if (orientation < 1 || orientation > 8) orientation = 1;
    const int w = stored.Width(), h = stored.Height();
    int uw = w, uh = h;
    UprightSize(orientation, uw, uh);
    auto out = std::make_unique<cDIBSection>();
    if (!out->Create(uw, uh)) return nullptr;

    if (!OrientationSwapsSides(orientation)) {
        const bool mirror = orientation == 2 || orientation == 3;
        const bool flip = orientation == 3 || orientation == 4;
        // Unswapped turns copy whole rows: a flip reads the rows in reverse order, and a mirror
        // reverses each row.
        for (int y = 0; y < uh; ++y) copyRow(rowOf(*out, y), rowOf(stored, flip ? h - 1 - y : y), w, mirror);
        return out;
    }
    // Upright (x, y) comes from stored (sx, sy) with sx = y or w-1-y and sy = x or h-1-x.
    // Tiles keep the source rows a stretch of output reads in the cache.
    const bool reverseX = orientation == 7 || orientation == 8;
    const bool reverseY = orientation == 6 || orientation == 7;
    const ptrdiff_t stride = stored.BytesPerScanLine();
    const ptrdiff_t step = reverseY ? stride : -stride;   // one stored row further down
    // A 32 × 32 tile reads at most 32 stored rows, so they stay cached while 32 output rows are
    // filled.
    constexpr int kTile = 32;
    for (int ty = 0; ty < uh; ty += kTile) {
        const int yEnd = std::min(uh, ty + kTile);
        for (int tx = 0; tx < uw; tx += kTile) {
            const int count = std::min(uw, tx + kTile) - tx;
            // Output column x reads stored row x, or h-1-x when reversed; along an output row each
            // pixel moves one stored row, which is the step. For orientation 6, upright (x, y)
            // comes from stored (y, h-1-x).
            const int sy = reverseY ? h - 1 - tx : tx;
            for (int y = ty; y < yEnd; ++y) {
                const int sx = reverseX ? w - 1 - y : y;
                copyColumn(rowOf(*out, y) + static_cast<size_t>(tx) * 3,
                           rowOf(stored, sy) + static_cast<size_t>(sx) * 3, step, count);
            }
        }
    }
    return out;
}

ExifFixResult ResetExifOrientation(std::span<uint8_t> head, int tjOp, bool dropUnturned)
{
    ExifFixResult r;
    const auto t = FindExifTiff(head);
    if (!t) return r;
    ByteCursor c(std::span<const uint8_t>(head).first(t->end));
    if (const size_t e = FindIfdEntry(c, *t, t->ifd0, kOrientationTag)) {
        const uint32_t v = OrientationEntryValue(c, e, t->order);
        // Entries already at 1, or read as 0, are left untouched, and the result reports no reset.
        if (v != 0 && v != 1) {
            const uint16_t type = c.u16(e + 2, t->order);
            if (type == kShort) put16(head.data() + e + 8, t->order, 1);
            else put32(head.data() + e + 8, t->order, 1);
            r.orientationReset = true;
        }
    }
    if (tjOp == kLeaveThumbnail) return r;
    const uint16_t n0 = c.u16(t->tiff + t->ifd0, t->order);
    // IFD0 holds a 2-byte count, then 12 bytes per entry, then the 4-byte offset of IFD1; for
    // example, 10 entries put the link at ifd0 + 122.
    const size_t nextAt = t->tiff + t->ifd0 + 2 + 12 * size_t(n0);
    const uint32_t ifd1 = c.u32(nextAt, t->order);
    // A zero link means there is no IFD1, and a link at or past the segment's end is ignored.
    if (!c.ok() || ifd1 == 0 || ifd1 >= t->end - t->tiff) return r;
    r.thumbnailTransformed = transformThumbnail(head, c, *t, ifd1, tjOp, r.note);
    // The thumbnail is dropped only when a transform was attempted and failed with a note; a
    // missing offset or length entry leaves the note empty and the thumbnail linked.
    if (!r.thumbnailTransformed && !r.note.empty() && dropUnturned) {
        // Zeroing IFD1's link unlinks the thumbnail without moving any bytes.
        put32(head.data() + nextAt, t->order, 0);
        r.thumbnailDropped = true;
    }
    return r;
}

ExifFixResult MarkExifUpright(std::span<uint8_t> jpeg)
{
    const int orientation = ExifOrientation(jpeg);
    // Already upright: nothing is changed, and an empty result comes back.
    if (orientation == 1) return {};
    return ResetExifOrientation(jpeg, UprightTransformOp(orientation), true);
}

bool UprightJpeg(std::span<const uint8_t> jpeg, int orientation, std::string& out, std::string& error)
{
    // Orientation 1 and values outside 2..8 give TJXOP_NONE, so the bytes are copied unchanged.
    if (UprightTransformOp(orientation) == TJXOP_NONE) {
        out.assign(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
        return true;
    }
    return transformLossless(jpeg, UprightTransformOp(orientation), out, error);
}
