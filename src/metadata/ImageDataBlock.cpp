/*
 * Finds, checks and splices EXIF or APP12 segments between JPEG files. walkSegments steps through
 * the marker segments after the start-of-image bytes and hands each whole segment to a visitor.
 * findImageDataSegments collects the last data block and every comment, while imageDataMarker
 * stops at the first data block. carryImageData uses both to copy a photo's block into a new JPEG
 * that has none.
 */
#include "metadata/ImageDataBlock.h"

#include "common/FileFunctions.h"
#include "common/MappedFile.h"
#include "metadata/JpegSegments.h"

#include <cstring>

namespace {

using Bytes = std::span<const uint8_t>;

bool isApp(uint8_t code) { return code >= 0xE0 && code <= 0xEF; }

struct Segment {
    uint8_t code = 0;
    Bytes whole;   // 0xFF, code, length and payload
};

// Calls visit(segment) for each whole segment from position 2 while keepGoing(code) holds
// and visit returns true; a truncated or malformed segment ends the walk.
template <class KeepGoing, class Visit>
void walkSegments(Bytes file, KeepGoing keepGoing, Visit visit)
{
    size_t p = 2;
    while (p + 4 <= file.size() && file[p] == 0xFF && keepGoing(file[p + 1])) {
        // The two length bytes count themselves but not the marker, so a segment spans len + 2
        // bytes; e.g. length bytes 00 10 give an 18-byte segment. A length under 2, or one
        // reaching past the data, stops the walk.
        const size_t len = static_cast<size_t>(file[p + 2] << 8 | file[p + 3]);
        if (len < 2 || len > file.size() - p - 2) return;
        if (!visit(Segment{file[p + 1], file.subspan(p, len + 2)})) return;
        p += len + 2;
    }
}

bool isExif(const Segment& s)
{
    return s.code == 0xE1 && s.whole.size() >= 8 && std::memcmp(s.whole.data() + 4, "Exif", 4) == 0;
}

std::string text(Bytes b) { return std::string(reinterpret_cast<const char*>(b.data()), b.size()); }

} // namespace

ImageDataSegments findImageDataSegments(Bytes jpeg)
{
    ImageDataSegments found;
    walkSegments(
        jpeg, [](uint8_t c) { return isApp(c) || c == 0xFE || c == 0xDB || c == 0xC4; },
        [&](const Segment& s) {
            if (isExif(s) || s.code == 0xEC) found.block = text(s.whole);   // a later one wins
            else if (s.code == 0xFE) found.comments.push_back(text(s.whole));
            return true;
        });
    return found;
}

int imageDataMarker(Bytes jpeg)
{
    int marker = 0;
    walkSegments(
        jpeg, [](uint8_t c) { return isApp(c) || c == 0xFE; },
        [&](const Segment& s) {
            if (s.code == 0xEC) marker = 0xEC;
            else if (isExif(s)) marker = 0xE1;
            // Returning false stops the walk at the first APP12 or EXIF segment.
            return marker == 0;
        });
    return marker;
}

std::string checkImageDataBlock(std::string_view block)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(block[i]); };
    const bool exif = block.size() >= 10 && byte(0) == 0xFF && byte(1) == 0xE1 &&
                      block.substr(4, 6) == std::string_view("Exif\0\0", 6);
    const bool app12 = block.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xEC;
    if (!exif && !app12) return "does not begin with an EXIF or APP12 segment";
    // The length field must equal the block size minus 2; e.g. a stored 16 passes only for an
    // 18-byte block.
    const size_t stored = static_cast<size_t>(byte(2) << 8 | byte(3));
    if (stored + 2 != block.size())
        return "holds " + std::to_string(block.size()) + " bytes, but its segment says " +
               std::to_string(stored + 2);
    return {};
}

std::string withImageDataBlock(std::string jpeg, std::string_view block, std::string_view comment)
{
    if (jpeg.size() < 2) return jpeg;
    // The comment is inserted first and the block then at the same place, so the block ends up
    // before the comment.
    jpeg.insert(2, comment);
    jpeg.insert(2, block);
    return jpeg;
}

std::string dataFileName(const std::string& path)
{
    if (path.empty() || !fileExists(path)) return {};
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory name, so then the whole path is kept.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + "Data.bin";
}

bool carryImageData(const std::string& originalPath, std::string& jpeg)
{
    // A JPEG that already holds an APP12 or EXIF segment is left unchanged.
    if (imageDataMarker(AsBytes(jpeg)) != 0) return false;
    MappedFile original(originalPath);
    const ImageDataSegments found = findImageDataSegments(original.bytes());
    if (found.block.empty()) return false;
    jpeg = withImageDataBlock(std::move(jpeg), found.block,
                              found.comments.empty() ? std::string_view() : found.comments.front());
    return true;
}
