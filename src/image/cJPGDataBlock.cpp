// cJPG's image data blocks: copying a file's EXIF or APP12 segment (and its comments)
// out, and splicing them into a file that lost them.
#include "image/cJPG.h"

#include "metadata/JpegSegments.h"

#include <cstring>

namespace {

using Bytes = std::span<const uint8_t>;

bool isApp(uint8_t code) { return code >= 0xE0 && code <= 0xEF; }

// One step of the walk over the segments after the start-of-image marker.
struct Segment {
    size_t pos = 0;      // 0-based position of its 0xFF
    uint8_t code = 0;
    size_t length = 0;   // the length field: payload + 2
    Bytes whole;         // 0xFF, code, length and payload
};

// Calls visit(segment) for each whole segment from position 2 while keepGoing(code) holds;
// a truncated or malformed segment ends the walk.
template <class KeepGoing, class Visit>
void walkSegments(Bytes file, KeepGoing keepGoing, Visit visit)
{
    size_t p = 2;
    while (p + 4 <= file.size() && file[p] == 0xFF && keepGoing(file[p + 1])) {
        const size_t len = static_cast<size_t>(file[p + 2] << 8 | file[p + 3]);
        if (len < 2 || len > file.size() - p - 2) return;
        Segment s{p, file[p + 1], len, file.subspan(p, len + 2)};
        if (!visit(s)) return;
        p += len + 2;
    }
}

bool isExif(const Segment& s) { return s.code == 0xE1 && s.whole.size() >= 8 && std::memcmp(s.whole.data() + 4, "Exif", 4) == 0; }

std::string text(Bytes b) { return std::string(reinterpret_cast<const char*>(b.data()), b.size()); }

} // namespace

bool cJPG::ExtractImageDataBlock()
{
    CommentBlocks_.assign(1, std::string());
    ImageDataBlock_.clear();
    UserMessage msg;
    const std::string file = ReadFileToString(FileName_, &msg);
    if (file.empty()) {
        if (!msg.empty()) message(msg.text, msg.title);
        return false;
    }
    bool found = false;
    walkSegments(
        AsBytes(file), [](uint8_t c) { return isApp(c) || c == 0xFE || c == 0xDB || c == 0xC4; },
        [&](const Segment& s) {
            if (isExif(s) || s.code == 0xEC) {   // a later one replaces an earlier one
                ImageDataBlock_ = text(s.whole);
                found = true;
            } else if (s.code == 0xFE) {
                CommentBlocks_.push_back(text(s.whole));
            }
            return true;
        });
    return found;
}

int cJPG::FindImageDataMarker() const
{
    MappedFile file(FileName_);
    int marker = 0;
    walkSegments(
        file.bytes(), [](uint8_t c) { return isApp(c) || c == 0xFE; },
        [&](const Segment& s) {
            if (s.code == 0xEC) marker = 0xEC;
            else if (isExif(s)) marker = 0xE1;
            return marker == 0;
        });
    return marker;
}

std::string cJPG::withImageDataBlock(std::string jpeg) const
{
    if (ImageDataBlock_.empty() || jpeg.size() < 2) return jpeg;
    // Right after the start-of-image marker: the data block, then the first comment.
    if (CommentBlocks_.size() >= 2) jpeg.insert(2, CommentBlocks_[1]);
    jpeg.insert(2, ImageDataBlock_);
    return jpeg;
}

bool cJPG::InsertImageDataBlock()
{
    if (FileName_.empty() || ImageDataBlock_.empty()) return false;
    if (FindImageDataMarker() != 0) {
        message(FileName_ + " already contains data.  Cannot insert any more!");
        return false;
    }
    std::string bytes;
    {
        MappedFile file(FileName_);
        const Bytes b = file.bytes();
        if (b.size() < 3 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) {
            message(FileName_ + " does not appear to be a correct JPG file.  Cannot insert data!");
            return false;
        }
        bytes = text(b);
    }
    bytes = withImageDataBlock(std::move(bytes));
    UserMessage msg;
    const bool written = WriteStringToFile(
        bytes, FileName_, KeepFileDate_ ? FileTimes::Keep : FileTimes::New, &msg);
    if (!written && !msg.empty()) message(msg.text, msg.title);
    return written;
}
