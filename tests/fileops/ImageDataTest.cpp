// Image data blocks: the byte-level routines, the save and merge jobs, and their commands.
#include "fileops/ImageDataFiles.h"
#include "image/ImageTestSupport.h"
#include "metadata/ImageDataBlock.h"
#include "metadata/JpegSegments.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <sstream>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Builds a JPEG marker segment: 0xFF, the code, then a big-endian two-byte length that counts
// itself plus the payload. For payload "one" the length is 5, giving FF FE 00 05 'o' 'n' 'e'.
std::string segment(uint8_t code, const std::string& payload)
{
    const size_t len = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(code), static_cast<char>(len >> 8),
                       static_cast<char>(len & 0xFF)} + payload;
}

// The explicit length of 16 keeps the embedded NUL bytes. The payload is "Exif\0\0" followed by a
// big-endian TIFF header with first-IFD offset 8, and a zero entry count. Its length field is 18
// (0x12).
const std::string kExifBlock = segment(0xE1, std::string("Exif\0\0MM\0\x2A\0\0\0\x08\0\0", 16));
// Built from a plain literal, the string stops at its first NUL, so the payload is the five
// letters "Ducky" and the length field is 7.
const std::string kApp12Block = segment(0xEC, "Ducky\0\x01\x02");

// A small JPEG with `segments` right after its start-of-image marker.
std::string jpegWith(const std::string& segments)
{
    // withImageDataBlock places `segments` right after the start-of-image marker of a freshly
    // encoded 16x8 JPEG.
    return withImageDataBlock(imagetest::makeJpeg(16, 8, TJPF_BGR, TJSAMP_444, 0), segments);
}

// Single-quotes an argument so that the shell passes a temporary path as one word.
std::string q(const std::string& s) { return "'" + s + "'"; }

} // namespace

TEST(ImageDataBytes, FindsTheLastBlockAndEveryComment)
{
    const std::string com1 = segment(0xFE, "one"), com2 = segment(0xFE, "two");
    // An APP12 segment after an EXIF one is the block; the comments come in file order.
    const ImageDataSegments s = findImageDataSegments(AsBytes(jpegWith(kExifBlock + com1 + kApp12Block + com2)));
    EXPECT_EQ(s.block, kApp12Block);
    EXPECT_EQ(s.comments, (std::vector<std::string>{com1, com2}));
    // With both blocks present the marker reported is 0xE1, although findImageDataSegments picks
    // the APP12 segment. A file holding only a comment gives 0.
    EXPECT_EQ(imageDataMarker(AsBytes(jpegWith(kExifBlock + kApp12Block))), 0xE1);
    EXPECT_EQ(imageDataMarker(AsBytes(jpegWith(com1))), 0);
    // An APP1 that is not EXIF (XMP) is no data block; a segment running past the end stops the walk.
    EXPECT_EQ(findImageDataSegments(AsBytes(jpegWith(segment(0xE1, "http://ns.adobe.com/xap/1.0/")))).block, "");
    // The start-of-image marker plus the EXIF segment, minus its last byte, so the length field
    // points one byte past the end of the data.
    std::string cut = "\xFF\xD8" + kExifBlock;
    cut.resize(cut.size() - 1);
    EXPECT_EQ(findImageDataSegments(AsBytes(cut)).block, "");
}

TEST(ImageDataBytes, ChecksWhatASideFileHolds)
{
    std::string longer = kExifBlock + "x";
    std::string shortLength = kExifBlock;
    // Lowers the length byte from 0x12 to 0x11, so the field claims one byte less than the segment
    // holds.
    shortLength[3] = static_cast<char>(shortLength[3] - 1);
    const struct {
        std::string block;
        bool ok;
    } cases[] = {
        {kExifBlock, true},
        {kApp12Block, true},
        {"", false},
        {"\xFF\xE1", false},
        {segment(0xE1, "Exif-not"), false},                  // APP1 without "Exif\0\0"
        {segment(0xE0, std::string("JFIF\0\1", 6)), false},  // another segment
        {"hello world, not a segment", false},
        {longer, false},                                     // bytes after the segment
        {shortLength, false},                                // length field says less
    };
    // An empty result from checkImageDataBlock means the block is accepted. Streaming the size
    // identifies which case failed.
    for (const auto& c : cases) EXPECT_EQ(checkImageDataBlock(c.block).empty(), c.ok) << c.block.size();
}

TEST(ImageDataBytes, SideFileNamesAndCarryingDataIntoACopy)
{
    testsupport::TempDir dir;
    writeFile(dir.file("IMG_7.JPG"), "x");
    writeFile(dir.file("noext"), "x");
    // The side file name is the photo's path without its extension, plus "Data.bin". A photo that
    // does not exist gets an empty name.
    EXPECT_EQ(dataFileName(dir.file("IMG_7.JPG")), dir.file("IMG_7Data.bin"));
    EXPECT_EQ(dataFileName(dir.file("noext")), dir.file("noextData.bin"));
    EXPECT_EQ(dataFileName(dir.file("missing.jpg")), "");

    const std::string com = segment(0xFE, "c");
    writeFile(dir.file("orig.jpg"), jpegWith(kExifBlock + com));
    const std::string plain = imagetest::makeJpeg(16, 8, TJPF_BGR, TJSAMP_444, 0);
    std::string copy = plain;
    ASSERT_TRUE(carryImageData(dir.file("orig.jpg"), copy));
    // The original's EXIF segment and comment are inserted right after the copy's own
    // start-of-image marker, in their original order.
    EXPECT_EQ(copy, "\xFF\xD8" + kExifBlock + com + plain.substr(2));
    EXPECT_FALSE(carryImageData(dir.file("orig.jpg"), copy));   // holds data already
    std::string other = plain;
    EXPECT_FALSE(carryImageData(dir.file("missing.jpg"), other));
    // A failed carry leaves the buffer byte for byte as it was.
    EXPECT_EQ(other, plain);
}

TEST(ImageDataFiles, SaveAsksBeforeReplacingASideFile)
{
    testsupport::TempDir dir;
    writeFile(dir.file("a.jpg"), jpegWith(kExifBlock));
    writeFile(dir.file("b.jpg"), imagetest::makeJpeg(16, 8, TJPF_BGR, TJSAMP_444, 0));
    writeFile(dir.file("aData.bin"), "the only copy");
    ScriptedJobHost host;
    // The scripted No answers the question about replacing aData.bin. b.jpg holds no data, so both
    // files count as failures.
    host.answers = {MsgAnswer::No};
    ImageDataRunResult r = saveImageData(host, {dir.file("a.jpg"), dir.file("b.jpg")}, FileTimes::New);
    EXPECT_EQ(readFile(dir.file("aData.bin")), "the only copy");
    EXPECT_TRUE(r.done.empty());
    EXPECT_EQ(r.failed.size(), 2u);
    EXPECT_EQ(host.boxes.back().text, "Could not find any EXIF or APP12 image data");

    // With Yes the existing side file is replaced by the photo's EXIF segment.
    host.answers = {MsgAnswer::Yes};
    r = saveImageData(host, {dir.file("a.jpg"), dir.file("b.jpg")}, FileTimes::New);
    EXPECT_EQ(readFile(dir.file("aData.bin")), kExifBlock);
    EXPECT_EQ(r.done, std::vector<std::string>{dir.file("aData.bin")});
    // rfind at position 0 is a prefix test: the summary must start with this text, and anything
    // may follow the final line break.
    EXPECT_EQ(host.boxes.back().text.rfind("Glimmet has saved the (EXIF or APP12) image data from 1 files in the "
                                           "same directory as the image(s).  The data files are named as "
                                           "\"[FILENAME]Data.bin\".  (Failed to find valid data in 1 file(s).)\r\n",
                                           0),
              0u)
        << host.boxes.back().text;
}

// Only a side file holding one whole EXIF or APP12 segment goes in; anything else leaves
// the photo byte for byte as it was.
TEST(ImageDataFiles, MergeRefusesWhatWouldCorruptThePhoto)
{
    testsupport::TempDir dir;
    const std::string photo = imagetest::makeJpeg(16, 8, TJPF_BGR, TJSAMP_444, 0);
    std::string wrongLength = kExifBlock;
    // Raises the length byte by 4, from 0x12 to 0x16, so the field claims four bytes more than the
    // file holds.
    wrongLength[3] = static_cast<char>(wrongLength[3] + 4);
    const std::string sides[] = {"not a segment at all", wrongLength, kExifBlock + "trailing"};
    for (const std::string& side : sides) {
        // Both files are rewritten on each pass, so every case starts from the same photo and its
        // own side file.
        writeFile(dir.file("p.jpg"), photo);
        writeFile(dir.file("pData.bin"), side);
        ScriptedJobHost host;
        // FileTimes::Keep asks for the photo's times to be left as they were.
        const ImageDataRunResult r = mergeImageData(host, {dir.file("p.jpg")}, FileTimes::Keep);
        EXPECT_EQ(readFile(dir.file("p.jpg")), photo);
        EXPECT_TRUE(r.done.empty());
        // The reason is the run's list; the summary is the one box.
        ASSERT_EQ(host.boxes.size(), 1u);
        ASSERT_EQ(host.problemLists.size(), 1u);
        ASSERT_EQ(host.problemLists[0].size(), 1u);
        EXPECT_EQ(host.problemLists[0][0].file, dir.file("p.jpg"));
        EXPECT_NE(host.problemLists[0][0].reason.find("Cannot insert data into"), std::string::npos);
        EXPECT_EQ(host.boxes[0].text, "Inserted image data into 0 files. \r\n\r\nFailed to insert data for 1 files.");
    }
    // A photo that still has data, and one without a side file, count as failures.
    writeFile(dir.file("p.jpg"), jpegWith(kApp12Block));
    writeFile(dir.file("pData.bin"), kExifBlock);
    writeFile(dir.file("q.jpg"), photo);
    ScriptedJobHost host;
    const ImageDataRunResult r = mergeImageData(host, {dir.file("p.jpg"), dir.file("q.jpg")}, FileTimes::Keep);
    EXPECT_EQ(r.failed.size(), 2u);
    ASSERT_EQ(host.problemLists.size(), 1u);
    ASSERT_EQ(host.problemLists[0].size(), 2u);
    EXPECT_EQ(host.problemLists[0][0].reason, "already contains data.  Cannot insert any more!");
    EXPECT_EQ(host.problemLists[0][1].file, dir.file("q.jpg"));
}

namespace {
// `glimmet-cli tags` without the file name and data position columns.
std::string tagsWithoutPositions(const std::string& home, const std::string& file)
{
    // Each tab-separated line keeps fields 1 to 5 and 7, dropping field 0 (the file name) and
    // field 6 (the data position). This lets listings of different files compare equal. A line
    // with fewer than 8 fields returns a marker text that makes any comparison fail.
    const auto r = testsupport::runCli("--home " + q(home) + " tags " + q(file));
    std::istringstream in(r.out);
    std::string line, out;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        if (f.size() < 8) return "bad line: " + line;
        out += f[1] + '\t' + f[2] + '\t' + f[3] + '\t' + f[4] + '\t' + f[5] + '\t' + f[7] + '\n';
    }
    return out;
}
} // namespace

// A photo re-saved without its metadata gets every EXIF entry back from its side file.
TEST(ImageDataFiles, SaveThenMergeRestoresEveryExifEntry)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    if (std::system("command -v jpegtran >/dev/null 2>&1") != 0) GTEST_SKIP() << "jpegtran is missing";
    testsupport::TempDir home, dir;
    const std::string original = testsupport::samplesDir() + "Apple.jpg";
    writeFile(dir.file("photo.jpg"), readFile(original));
    const std::string before = tagsWithoutPositions(home.path(), dir.file("photo.jpg"));
    // The sample must give a sizable listing, so that matching it after the round trip means
    // something.
    ASSERT_GT(before.size(), 200u);

    auto r = testsupport::runCli("--home " + q(home.path()) + " save-data " + q(dir.file("photo.jpg")));
    ASSERT_EQ(r.status, 0) << r.err;
    // save-data prints the path of each side file it writes.
    EXPECT_EQ(r.out, dir.file("photoData.bin") + "\n");
    // jpegtran -copy none re-encodes the photo with no metadata markers, and the next line checks
    // that no tags survive.
    ASSERT_EQ(std::system(("jpegtran -copy none " + q(dir.file("photo.jpg")) + " > " + q(dir.file("edited.jpg")))
                              .c_str()),
              0);
    ASSERT_EQ(tagsWithoutPositions(home.path(), dir.file("edited.jpg")), "");
    // The side file is copied under the name dataFileName gives edited.jpg, since the merge looks
    // it up by the photo's own name.
    writeFile(dir.file("editedData.bin"), readFile(dir.file("photoData.bin")));

    r = testsupport::runCli("--home " + q(home.path()) + " merge-data " + q(dir.file("edited.jpg")) + " " +
                            q(dir.file("other.jpg")));
    EXPECT_EQ(r.status, 1) << r.err;   // other.jpg does not exist
    // Only the photo that received data is printed.
    EXPECT_EQ(r.out, dir.file("edited.jpg") + "\n");
    // Apart from file names and positions, the tags read back match the original listing line for
    // line.
    EXPECT_EQ(tagsWithoutPositions(home.path(), dir.file("edited.jpg")), before);
}
