/*
 * Finds the frame header of a JPEG and checks a lossless transformation against it. readJpegFrame
 * walks the marker segments from the start-of-image marker up to the first start-of-scan or
 * end-of-image marker, taking size, component count and MCU size from the first frame header.
 * isPerfectTransform and expectedSize compare the image size with that MCU to predict edge
 * trimming. checkTransformOutput reads jpegtran's result the same way and compares it with the
 * expected size.
 */
#include "fileops/JpegFrame.h"

#include "metadata/ByteCursor.h"

#include <algorithm>

namespace {

bool isFrameMarker(uint8_t m)
{
    // Start-of-frame markers C0–CF, excluding C4 (Huffman tables), C8 (reserved) and CC
    // (arithmetic conditioning).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

} // namespace

bool readJpegFrame(std::span<const uint8_t> file, JpegFrame& frame)
{
    frame = JpegFrame{};
    ByteCursor c(file);
    if (c.u8(0) != 0xFF || c.u8(1) != 0xD8 || !c.ok()) return false;
    // Worked out from the last two bytes alone, independently of the marker walk.
    frame.endsWithEOI = file.size() >= 4 && file[file.size() - 2] == 0xFF && file.back() == 0xD9;
    bool haveFrame = false;
    size_t off = 2;
    // Each step needs a marker and a two-byte length; a shorter remainder ends the walk.
    while (c.has(off, 4)) {
        if (c.u8(off) != 0xFF) return false;
        const uint8_t marker = c.u8(off + 1);
        // In FF FF, the first FF is fill; stepping one byte makes the second FF the marker's
        // start.
        if (marker == 0xFF) {   // fill byte
            ++off;
            continue;
        }
        // SOI, RST0–RST7 and TEM have no length field.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            off += 2;
            continue;
        }
        if (marker == 0xD9) break;
        const size_t len = c.u16(off + 2);
        // The length counts its own two bytes, and the whole segment must lie inside the file.
        if (len < 2 || !c.has(off + 2, len)) return false;
        if (isFrameMarker(marker) && !haveFrame) {
            // Each component entry after the count is three bytes: id, sampling (high nibble
            // horizontal, low nibble vertical), table.
            const size_t p = off + 4;   // precision, height, width, component count
            frame.height = c.u16(p + 1);
            frame.width = c.u16(p + 3);
            frame.components = c.u8(p + 5);
            int maxH = 1, maxV = 1;
            for (int i = 0; i < frame.components; ++i) {
                const uint8_t sampling = c.u8(p + 6 + 3 * static_cast<size_t>(i) + 1);
                maxH = std::max(maxH, sampling >> 4);
                maxV = std::max(maxV, sampling & 15);
            }
            if (!c.ok() || frame.components == 0) return false;
            // A single component is coded without interleaving, in blocks of 8 x 8.
            frame.blockWidth = frame.components == 1 ? 8 : 8 * maxH;
            frame.blockHeight = frame.components == 1 ? 8 : 8 * maxV;
            haveFrame = true;
        }
        // A scan reached before any frame header leaves haveFrame false, so the function returns
        // false.
        if (marker == 0xDA) {
            frame.hasScan = true;
            break;
        }
        off += 2 + len;
    }
    return haveFrame && frame.width > 0 && frame.height > 0;
}

bool isPerfectTransform(const JpegFrame& frame, TransformKind kind)
{
    // Example: width 1000 with a 16-pixel block leaves 8 pixels over, so the transformation is not
    // perfect.
    if (needsWholeWidth(kind) && frame.width % frame.blockWidth != 0) return false;
    if (needsWholeHeight(kind) && frame.height % frame.blockHeight != 0) return false;
    return true;
}

void expectedSize(const JpegFrame& frame, TransformKind kind, bool trim, int& width, int& height)
{
    width = frame.width;
    height = frame.height;
    if (trim && needsWholeWidth(kind) && width >= frame.blockWidth)
        width -= width % frame.blockWidth;
    if (trim && needsWholeHeight(kind) && height >= frame.blockHeight)
        height -= height % frame.blockHeight;
    // The swap happens after trimming, so a rotated result's height is the trimmed width.
    if (swapsSides(kind)) std::swap(width, height);
}

std::string checkTransformOutput(std::span<const uint8_t> output, int width, int height)
{
    JpegFrame out;
    // The output must contain a scan, not just a frame header.
    if (!readJpegFrame(output, out) || !out.hasScan)
        return "The result of jpegtran is not a JPEG image.";
    if (!out.endsWithEOI) return "The result of jpegtran is cut short.";
    if (out.width != width || out.height != height)
        return "The result of jpegtran is " + std::to_string(out.width) + " x " +
               std::to_string(out.height) + " pixels, not " + std::to_string(width) + " x " +
               std::to_string(height) + ".";
    return {};
}
