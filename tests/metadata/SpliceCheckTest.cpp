// Splices (the comment, a merged data block) go only between whole segments of a file whose
// segments lead soundly to its picture; any other file is refused and left as it was.
#include "metadata/SpliceCheck.h"
#include "fileops/CommentJobs.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegComment.h"

#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Builds a sound picture without a start-of-image marker, so each caller puts its own in front;
// that is why the faults in malformedFiles() sit at byte 2, right after the caller's SOI.
std::string picture() {
    return JpegBuilder().dqt().dht().sof0(8, 8).sos().raw("\x12\x34").eoi().str();
}

// The explicit size of 14 keeps the embedded zero bytes; the char-pointer constructor alone would
// stop at the first one.
const std::string kExifBlock = std::string("\xFF\xE1\x00\x0E"
                                           "Exif\0\0"
                                           "MM\0\x2A",
                                           14);

// name labels the trace, bytes is the whole file, and why is a fragment the refusal text must
// contain.
struct Malformed {
    const char* name;
    std::string bytes;
    const char* why;
};

// Offsets in each why count from the start of the file: byte 2 follows the SOI, and byte 20
// follows the SOI plus the builder's JFIF segment, as the last two cases show.
std::vector<Malformed> malformedFiles() {
    const std::string soi("\xFF\xD8", 2);
    return {
        {"segment length 0", soi + std::string("\xFF\xE0\x00\x00", 4) + picture(),
         "segment of length 0 at byte 2"},
        {"segment length 1", soi + std::string("\xFF\xE0\x00\x01", 4) + picture(),
         "segment of length 1 at byte 2"},
        {"two start-of-image markers", soi + soi + JpegBuilder().jfif().str() + picture(),
         "misplaced marker at byte 2"},
        {"segment past the end",
         soi + JpegBuilder().segmentWithLength(0xE0, 4000, "JFIF").str() + picture(),
         "segment running past its end at byte 2"},
        {"no marker after a segment", soi + JpegBuilder().jfif().str() + "xx" + picture(),
         "no segment marker at byte 20"},
        {"no image data", soi + JpegBuilder().jfif().eoi().str(), "misplaced marker at byte 20"},
    };
}

} // namespace

// For each broken file the check must name the fault at offset 2, and both splicing jobs, the
// comment job and the data-block insert, must fail and leave the file byte for byte as written.
TEST(SpliceCheck, CommentIsRefusedOnFilesWhoseSegmentsDoNotLeadToThePicture) {
    testsupport::TempDir dir;
    for (const Malformed& m : malformedFiles()) {
        SCOPED_TRACE(m.name);
        // The failure message repeats the whole refusal text, so a mismatch shows what was
        // actually found.
        EXPECT_NE(spliceRefusal(AsBytes(m.bytes), 2).find(m.why), std::string::npos)
            << spliceRefusal(AsBytes(m.bytes), 2);
        const std::string path = dir.file("a.jpg");
        writeFile(path, m.bytes);
        ScriptedJobHost host;
        const CommentResult r = AddComment(host, path, "hello", true, false, CommentOptions{});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.text.find("Can't insert a comment into this file"), std::string::npos)
            << r.error.text;
        EXPECT_TRUE(readFile(path) == m.bytes);

        // The sink collects every message text, so the refusal wording from the data-block insert
        // can be checked.
        cJPG jpg;
        std::string said;
        jpg.setMessageSink([&](const UserMessage& u, MsgIcon) { said += u.text; });
        jpg.setFileName(path);
        jpg.setImageDataBlock(kExifBlock);
        EXPECT_FALSE(jpg.InsertImageDataBlock());
        EXPECT_NE(said.find("Cannot insert data"), std::string::npos) << said;
        EXPECT_TRUE(readFile(path) == m.bytes);
    }
}

// In this file the JFIF segment ends at byte 20 and the comment "old" (2 marker, 2 length, 3 text
// bytes) ends at 27; byte 22 lies inside the comment's length field, so it is refused.
TEST(SpliceCheck, SoundFilesTakeTheirSplicesAtSegmentBoundariesOnly) {
    const std::string good = JpegBuilder().soi().jfif().comment("old").str() + picture();
    EXPECT_EQ(spliceRefusal(AsBytes(good), 2), "");
    EXPECT_EQ(spliceRefusal(AsBytes(good), 20), ""); // the comment
    EXPECT_EQ(spliceRefusal(AsBytes(good), 27), ""); // the first table
    EXPECT_EQ(spliceRefusal(AsBytes(good), 22), "byte 22 is not where a segment begins");

    testsupport::TempDir dir;
    const std::string path = dir.file("a.jpg");
    writeFile(path, good);
    ScriptedJobHost host;
    ASSERT_TRUE(AddComment(host, path, "new", true, false, CommentOptions{}).ok);
    cJPG jpg;
    jpg.setFileName(path);
    jpg.setImageDataBlock(kExifBlock);
    ASSERT_TRUE(jpg.InsertImageDataBlock());
    // The data block lands right after the SOI, ahead of JFIF, and the comment job has replaced
    // "old" with "new" in place.
    EXPECT_TRUE(readFile(path) == JpegBuilder().soi().str() + kExifBlock +
                                      JpegBuilder().jfif().comment("new").str() + picture());
}

// Every sample the comment job could change before can still be changed.
TEST(SpliceCheck, NoCameraFileIsRefused) {
    // Only samples whose comment block fits are counted, and the count must pass 20, so the test
    // cannot pass by skipping every file.
    size_t checked = 0;
    for (const std::string& path : testsupport::sampleJpegs()) {
        const std::string bytes = readFile(path);
        const CommentBlock at = FindCommentBlock(AsBytes(bytes));
        if (!CommentBlockFits(at, AsBytes(bytes))) continue;
        ++checked;
        // The splice offset is one before the block's start as FindCommentBlock reports it.
        EXPECT_EQ(spliceRefusal(AsBytes(bytes), static_cast<size_t>(at.start) - 1), "") << path;
    }
    EXPECT_GT(checked, 20u);
}
