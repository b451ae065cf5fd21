// The whole-file byte services: reading, replacing, and the messages their failures give.
#include "common/AtomicFile.h"
#include "common/cTraceLog.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"
#include "settings/cPrefs.h"
#include "support/TestSupport.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

const std::string kJpeg = "\xFF\xD8\xFF\xFE\x00\x05hi!\xFF\xC0\x00\x11\x08\x00\x10\x00\x20";

} // namespace

TEST(ReadFileToString, ReadsEveryByte)
{
    testsupport::TempDir dir;
    std::string bytes(70000, '\0');
    // Casting i * 7 to char keeps only the value mod 256, and since 7 and 256 share no factor the
    // bytes cover every value from 0 to 255; for example i = 37 gives 259, which is stored as 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeFile(dir.file("a.jpg"), bytes);
    UserMessage msg;
    EXPECT_EQ(ReadFileToString(dir.file("a.jpg"), &msg), bytes);
    EXPECT_TRUE(msg.empty());
}

// Three files that cannot be read: one missing, one empty and one that is a directory. Each must
// give an empty string, a numbered title, and a text made of the description, a fixed line and the
// path.
TEST(ReadFileToString, FailuresGiveTheOpenMessage)
{
    testsupport::TempDir dir;
    writeFile(dir.file("empty.jpg"), "");
    struct Case {
        std::string path, title, description;
    } cases[] = {
        {dir.file("missing.jpg"), "Error # 53", "File not found"},
        {dir.file("empty.jpg"), "Error # 9", "Subscript out of range (the file is empty)"},
        {dir.path(), "Error # 75", "Path/File access error"},
    };
    for (const Case& c : cases) {
        UserMessage msg;
        EXPECT_EQ(ReadFileToString(c.path, &msg), "");
        EXPECT_EQ(msg.title, c.title);
        EXPECT_EQ(msg.text, c.description + "\nAn error occurred trying to open:\n" + c.path);
        // The scanner and the dimension reader report a failed read the same way.
        UserMessage scanMsg;
        EXPECT_FALSE(ScanForMarkers(c.path, &scanMsg).has_value());
        EXPECT_EQ(scanMsg, msg);
        // Both outputs start at 1 so that the zero checks below prove the failing call wrote them.
        int16_t w = 1, h = 1;
        UserMessage dimMsg;
        EXPECT_FALSE(GetJPEGFileDimensions(c.path, w, h, &dimMsg));
        EXPECT_EQ(dimMsg, msg);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
}

// Empty data returns false before anything is written: the existing file keeps its bytes and the
// missing one is never created.
TEST(WriteStringToFile, EmptyDataTouchesNothing)
{
    testsupport::TempDir dir;
    writeFile(dir.file("a.jpg"), kJpeg);
    EXPECT_FALSE(WriteStringToFile("", dir.file("a.jpg"), FileTimes::Keep));
    EXPECT_FALSE(WriteStringToFile("", dir.file("new.jpg"), FileTimes::Keep));
    EXPECT_EQ(readFile(dir.file("a.jpg")), kJpeg);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.jpg")));
}

TEST(WriteStringToFile, FileTimesDecideTheWriteTime)
{
    testsupport::TempDir dir;
    std::string path = dir.file("a.jpg");
    // Both the access time and the modification time are set to 1000000000 seconds, well before
    // any fresh write, so a later time shows that a write kept its own time.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    // The result of stat is not checked, so a failed stat would give 0 from the zeroed struct.
    auto mtime = [&] {
        struct stat st{};
        ::stat(path.c_str(), &st);
        return st.st_mtim.tv_sec;
    };
    writeFile(path, kJpeg);
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);

    EXPECT_TRUE(WriteStringToFile(kJpeg + "1", path, FileTimes::Keep));
    EXPECT_EQ(mtime(), old[1].tv_sec);
    EXPECT_TRUE(WriteStringToFileNewDate(kJpeg + "2", path));
    EXPECT_GT(mtime(), old[1].tv_sec);

    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    EXPECT_TRUE(WriteStringToFile(kJpeg + "3", path, FileTimes::New));
    EXPECT_GT(mtime(), old[1].tv_sec);
    EXPECT_EQ(readFile(path), kJpeg + "3");
}

TEST(WriteStringToFile, FailuresKeepTheOriginalAndGiveTheWriteMessage)
{
    testsupport::TempDir dir;
    std::string path = dir.file("a.jpg");
    writeFile(path, kJpeg);
    UserMessage msg;
    // DiskFullAfter(3) is passed as the last argument, and with it the 5000-byte write fails with
    // the disk-full message; the file must still hold kJpeg afterwards.
    DiskFullAfter diskFull(3);
    EXPECT_FALSE(WriteStringToFile(std::string(5000, 'x'), path, FileTimes::Keep, &msg, &diskFull));
    EXPECT_EQ(readFile(path), kJpeg);
    EXPECT_EQ(msg, (UserMessage{"WriteToDiskError #61", "Disk full"}));

    ::chmod(path.c_str(), 0444);
    // msg still holds the disk-full message from the previous call, so the checks below also show
    // that it gets overwritten.
    EXPECT_FALSE(WriteStringToFile("x", path, FileTimes::Keep, &msg));
    EXPECT_EQ(readFile(path), kJpeg);
    EXPECT_EQ(msg.title, "WriteToDiskError");
    EXPECT_EQ(msg.text,
              "There was an error trying to write a file to disk. This error can occur for a "
              "number of reasons.  Sometimes this happens when you have the image file open in "
              "another application, or if you are trying to modify a \"read-only\"file, or "
              "there has been an error in this or another application. If this error persists, "
              "try rebooting your machine.");

    // The directory "gone" does not exist inside the temporary directory, so the path cannot be
    // found.
    EXPECT_FALSE(WriteStringToFile("x", dir.file("gone/a.jpg"), FileTimes::Keep, &msg));
    EXPECT_EQ(msg, (UserMessage{"WriteToDiskError #76", "Path not found"}));
}

// The first byte is the high half and the last byte the low half. A single byte is both, so "\x02"
// gives 2 × 256 + 2 = 514.
TEST(WordFromBytes, BigEndianOfFirstAndLastByte)
{
    EXPECT_EQ(WordFromBytes("\x12\x34"), 0x1234);
    EXPECT_EQ(WordFromBytes("\xFF\xFE"), 0xFFFE);
    EXPECT_EQ(WordFromBytes("\x02"), 257 * 2);
    UserMessage msg;
    EXPECT_EQ(WordFromBytes("", &msg), 0);
    EXPECT_EQ(msg, (UserMessage{"5", "Invalid procedure call or argument"}));
}

// With log code 32 the scan is traced: the head of the file, then one line per segment.
TEST(ScanForMarkers, TracesTheWalkUnderLogCode32)
{
    testsupport::TempDir dir;
    // The log settings and the log file name are saved here and restored below, before any EXPECT,
    // so that later tests run with their old values.
    bool keep = Prefs().KeepLogFile();
    int16_t code = Prefs().LogCode();
    std::string oldLog = TraceLog().FileName();
    Prefs().setKeepLogFile(true);
    Prefs().setLogCode(32);
    TraceLog().setFileName(dir.file("Glimmet.log"));

    // The comment has 40 bytes, so its length field is 42 (the 40 bytes plus the 2 length bytes),
    // which is 0x2A in the log head.
    std::string file = JpegBuilder().soi().comment(std::string(40, 'c')).image(8, 8).str();
    writeFile(dir.file("a.jpg"), file);
    ASSERT_TRUE(ScanForMarkers(dir.file("a.jpg")).has_value());
    std::string log = readFile(dir.file("Glimmet.log"));

    Prefs().setKeepLogFile(keep);
    Prefs().setLogCode(code);
    TraceLog().setFileName(oldLog);

    // Bytes are logged in hex without a leading zero, so 00 appears as "0", and each is followed
    // by a space. The head is 6 bytes plus 34 of 0x63, 40 in all; the byte-array line has one more
    // 0x63 than the string line.
    std::string head = "FF D8 FF FE 0 2A ";
    for (int i = 0; i < 34; ++i) head += "63 ";
    EXPECT_NE(log.find(" -- Start of Byte array: " + head + "63 \r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find(" -- Start of unicode file string: " + head + "\r\n"), std::string::npos);
    // The first number is the row's position, one past the segment's FF byte: 2 + 1 = 3 for the
    // comment. The next row is at 3 + 42 + 2 = 47, the DQT that image() adds.
    EXPECT_NE(log.find(" -- Markers: Start, Tag, Len:3, 0xFE, 42\r\n"), std::string::npos);
    EXPECT_NE(log.find(" -- Markers: Start, Tag, Len:47, 0xDB, 67\r\n"), std::string::npos);
}
