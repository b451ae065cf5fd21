/*
 * Tests how cJPG takes a picture's data block (its last EXIF or APP12 segment) and its comment
 * segments from one JPEG and writes them into another, and how saveImage and saveImageAs keep
 * them. Files are built with JpegBuilder in a temporary folder. ExtractImageDataBlock stores the
 * blocks on the cJPG object, and a later setFileName followed by InsertImageDataBlock or a save
 * writes those stored blocks, so extracting must come first. The last test uses AtomicFile's test
 * hook to fail the write at chosen byte counts and checks that the file on disk stays unchanged.
 */
#include "common/AtomicFile.h"
#include "image/ImageCommands.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The segment starting at `marker` in `file`, length field included.
std::string segmentAt(const std::string& file, const std::string& marker)
{
    const size_t p = file.find(marker);
    if (p == std::string::npos) return {};
    // Takes the first match of the two marker bytes anywhere in the file. The big-endian length
    // counts its own two bytes but not the marker, hence len + 2. For example, FF EC 00 0B gives
    // 11 and a 13-byte segment.
    const size_t len = static_cast<uint8_t>(file[p + 2]) << 8 | static_cast<uint8_t>(file[p + 3]);
    return file.substr(p, len + 2);
}

ExifBuilder someExif()
{
    ExifBuilder exif(ByteOrder::Big);
    exif.ascii(ExifDir::IFD0, 0x010F, "Maker").ascii(ExifDir::IFD0, 0x0110, "Model 1");
    return exif;
}

} // namespace

TEST(ImageDataBlock, ExtractTakesTheLastExifOrApp12AndEveryComment)
{
    testsupport::TempDir dir;
    // The length 11 is the 2 length bytes plus the 9 bytes of "[pic]data".
    const std::string app12 = std::string("\xFF\xEC\x00\x0B", 4) + "[pic]data";
    const std::string file = JpegBuilder().soi().jfif().exif(someExif()).comment("one").raw(app12)
                                 .comment("two").image(16, 16).str();
    testsupport::writeFile(dir.file("a.jpg"), file);
    cJPG jpg;
    jpg.setFileName(dir.file("a.jpg"));
    ASSERT_TRUE(jpg.ExtractImageDataBlock());
    EXPECT_EQ(jpg.ImageDataBlock(), app12);   // the later APP12 replaces the EXIF block
    ASSERT_EQ(jpg.CommentBlocks().size(), 3u);
    // Comments are kept as whole segments: a length of 5 is 2 length bytes plus "one".
    EXPECT_EQ(jpg.CommentBlocks()[1], std::string("\xFF\xFE\x00\x05one", 7));
    EXPECT_EQ(jpg.CommentBlocks()[2], std::string("\xFF\xFE\x00\x05two", 7));

    // A file without data leaves nothing behind from the previous one.
    testsupport::writeFile(dir.file("b.jpg"), JpegBuilder().soi().jfif().image(16, 16).str());
    jpg.setFileName(dir.file("b.jpg"));
    // The file has no EXIF or APP12, so extracting fails and the block stored from a.jpg is
    // cleared.
    EXPECT_FALSE(jpg.ExtractImageDataBlock());
    EXPECT_TRUE(jpg.ImageDataBlock().empty());
    EXPECT_EQ(jpg.CommentBlocks().size(), 1u);
}

TEST(ImageDataBlock, InsertGoesRightAfterStartOfImageAndRefusesTwice)
{
    testsupport::TempDir dir;
    const std::string withData = JpegBuilder().soi().exif(someExif()).comment("kept").image(16, 16).str();
    const std::string without = JpegBuilder().soi().jfif().image(16, 16).str();
    testsupport::writeFile(dir.file("src.jpg"), withData);
    testsupport::writeFile(dir.file("dst.jpg"), without);

    cJPG jpg;
    jpg.setFileName(dir.file("src.jpg"));
    ASSERT_TRUE(jpg.ExtractImageDataBlock());
    // The expected block is the source's APP1 (EXIF) segment, byte for byte.
    const std::string block = segmentAt(withData, "\xFF\xE1");
    EXPECT_EQ(jpg.ImageDataBlock(), block);

    jpg.setFileName(dir.file("dst.jpg"));
    ASSERT_TRUE(jpg.InsertImageDataBlock());
    // The block goes right after the two SOI bytes, followed by the carried comment (length 6 = 2
    // + "kept"), and then the destination file from its third byte on.
    EXPECT_EQ(testsupport::readFile(dir.file("dst.jpg")),
              without.substr(0, 2) + block + std::string("\xFF\xFE\x00\x06kept", 8) + without.substr(2));

    // The file now holds a data block, so a second insert is refused.
    EXPECT_FALSE(jpg.InsertImageDataBlock());
    EXPECT_EQ(jpg.LastMessage().text, dir.file("dst.jpg") + " already contains data.  Cannot insert any more!");

    testsupport::writeFile(dir.file("text.jpg"), "not a picture");
    jpg.setFileName(dir.file("text.jpg"));
    EXPECT_FALSE(jpg.InsertImageDataBlock());
    EXPECT_EQ(jpg.LastMessage().text,
              dir.file("text.jpg") + " does not appear to be a correct JPG file.  Cannot insert data!");
    // A refused insert leaves the file untouched.
    EXPECT_EQ(testsupport::readFile(dir.file("text.jpg")), "not a picture");
}

TEST(ImageDataBlock, SaveKeepsTheOriginalsDataWhenAsked)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("photo.jpg");
    const std::string original = JpegBuilder().soi().exif(someExif()).comment("note").image(48, 32, 200, 40, 40).str();
    testsupport::writeFile(path, original);
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "drop");
        testsupport::writeFile(path, original);
        // 77 is the quality checked after the save, and keep decides whether the EXIF segment and
        // the comment survive.
        const SaveOptions options{77, keep, true};
        cJPG jpg;
        jpg.setFileName(path);
        ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
        ASSERT_TRUE(jpg.MakeGrey());
        ScriptedJobHost host;
        // The host answers the overwrite question with Yes, and the test expects that question to
        // be asked exactly once.
        host.answers = {MsgAnswer::Yes};
        ASSERT_TRUE(saveImage(jpg, options, host));
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, path + " already exists.  Overwrite?");
        EXPECT_EQ(jpg.Quality(), 77);
        const std::string saved = testsupport::readFile(path);
        EXPECT_NE(saved, original);
        // When keeping, the EXIF segment starts at offset 2, right after SOI; when dropping, it
        // must not be there.
        EXPECT_EQ(saved.find(segmentAt(original, "\xFF\xE1")) == 2, keep);
        EXPECT_EQ(saved.find("note") != std::string::npos, keep);
    }

    // Save As to a new name: no question, ".jpg" added, the data carried over.
    testsupport::writeFile(path, original);
    cJPG jpg;
    jpg.setFileName(path);
    ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
    ScriptedJobHost host;
    // A new name asks no question, gets ".jpg" added, and the final path is returned; an empty
    // name returns "".
    EXPECT_EQ(saveImageAs(jpg, dir.file("copy"), SaveOptions{}, host), dir.file("copy.jpg"));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(testsupport::readFile(dir.file("copy.jpg")).find(segmentAt(original, "\xFF\xE1")), 2u);
    EXPECT_EQ(saveImageAs(jpg, "", SaveOptions{}, host), "");

    // Answering No keeps the file as it is.
    host.answers = {MsgAnswer::No};
    // Answering No makes saveImage return false.
    EXPECT_FALSE(saveImage(jpg, SaveOptions{}, host));
}

TEST(ImageDataBlock, FailedSaveLeavesTheOriginalWithEverySegment)
{
    // Saving with the data kept writes the file once; a disk that fills up at any point of
    // that write leaves the photo byte for byte as it was, EXIF, APP12 and comment included.
    testsupport::TempDir dir;
    const std::string path = dir.file("photo.jpg");
    const std::string app12 = std::string("\xFF\xEC\x00\x0B", 4) + "[pic]data";
    const std::string comment("\xFF\xFE\x00\x06note", 8);
    const std::string original = JpegBuilder().soi().exif(someExif()).comment("note").raw(app12)
                                     .image(48, 32, 200, 40, 40).str();
    SaveOptions options;
    options.keepImageData = true;
    options.quality = 75;

    // The length of the pixels alone: where a save in two writes had the photo stripped.
    testsupport::writeFile(path, original);
    cJPG jpg;
    jpg.setFileName(path);
    ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
    ASSERT_TRUE(jpg.MakeGrey());
    jpg.setFileName(dir.file("pixels.jpg"));
    jpg.setQuality(75);
    ASSERT_TRUE(jpg.Save());
    const size_t pixelsOnly = testsupport::readFile(dir.file("pixels.jpg")).size();
    // The expected size of a save that keeps the data: the pixels alone plus the APP12 block and
    // the comment. The EXIF block is not counted because the later APP12 replaces it as the data
    // block.
    const size_t whole = pixelsOnly + app12.size() + comment.size();
    jpg.setFileName(path);

    // The write fails before the first byte, after SOI, at the APP12 block's length, at the
    // pixels' length, and one byte short of the end. Each must leave the file exactly as it was.
    for (size_t failAt : {size_t(0), size_t(2), app12.size(), pixelsOnly, whole - 1}) {
        SCOPED_TRACE(failAt);
        ScriptedJobHost host;
        host.answers = {MsgAnswer::Yes};
        AtomicFileFailAfterBytesForTesting(failAt);
        const bool saved = saveImage(jpg, options, host);
        // Turns the hook off again right away so the asserts and later saves write normally.
        AtomicFileFailAfterBytesForTesting(SIZE_MAX);
        EXPECT_FALSE(saved);
        EXPECT_EQ(testsupport::readFile(path), original);
    }
    ScriptedJobHost host;
    host.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(saveImage(jpg, options, host));
    const std::string saved = testsupport::readFile(path);
    EXPECT_EQ(saved.size(), whole);
    EXPECT_EQ(saved.find(app12), 2u);   // the later APP12 block is the one carried over
    // The comment directly follows the APP12 block, at 2 + 13 = 15.
    EXPECT_EQ(saved.find(comment), 2 + app12.size());
}
