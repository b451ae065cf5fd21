// cJPG's image data blocks: copying a file's EXIF or APP12 segment (and its comments)
// out, and splicing them into a file that lost them.
#include "image/cJPG.h"

#include "common/FileLock.h"

#include "metadata/ImageDataBlock.h"
#include "metadata/JpegSegments.h"
#include "metadata/SpliceCheck.h"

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
    ImageDataSegments found = findImageDataSegments(AsBytes(file));
    ImageDataBlock_ = std::move(found.block);
    for (std::string& c : found.comments) CommentBlocks_.push_back(std::move(c));
    return !ImageDataBlock_.empty();
}

int cJPG::FindImageDataMarker() const
{
    MappedFile file(FileName_);
    return imageDataMarker(file.bytes());
}

std::string cJPG::withImageDataBlock(std::string jpeg) const
{
    if (ImageDataBlock_.empty()) return jpeg;
    return ::withImageDataBlock(std::move(jpeg), ImageDataBlock_,
                                CommentBlocks_.size() >= 2 ? CommentBlocks_[1] : std::string());
}

bool cJPG::InsertImageDataBlock()
{
    if (FileName_.empty() || ImageDataBlock_.empty()) return false;
    // Held from the read to the replacement, so a change made meanwhile elsewhere is kept.
    const FileLock lock(FileName_);
    if (!lock.locked()) {
        message(lock.message());
        return false;
    }
    if (FindImageDataMarker() != 0) {
        message(FileName_ + " already contains data.  Cannot insert any more!");
        return false;
    }
    std::string bytes;
    {
        MappedFile file(FileName_);
        const std::span<const uint8_t> b = file.bytes();
        if (b.size() < 3 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) {
            message(FileName_ + " does not appear to be a correct JPG file.  Cannot insert data!");
            return false;
        }
        // The block goes right after the start-of-image marker, before a chain of segments
        // that must lead to the picture, or the photo would no longer decode.
        if (const std::string why = spliceRefusal(b, 2); !why.empty()) {
            message(FileName_ + " does not appear to be a correct JPG file (" + why + ").  Cannot insert data!");
            return false;
        }
        bytes.assign(reinterpret_cast<const char*>(b.data()), b.size());
    }
    bytes = withImageDataBlock(std::move(bytes));
    UserMessage msg;
    const bool written = WriteStringToFile(
        bytes, FileName_, KeepFileDate_ ? FileTimes::Keep : FileTimes::New, &msg);
    if (!written && !msg.empty()) message(msg.text, msg.title);
    return written;
}
