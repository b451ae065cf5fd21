/*
 * Drives transformFile into failure and checks that the image stays byte-identical and its folder
 * listing unchanged. The failures come from a scripted shell tool found through
 * TransformOptions.toolDirs, from a tool that cannot be found at all, and from a folder or file
 * that cannot be written. Each case works in a fresh TempDir and copies a sample image into it. It
 * runs one transform through a ScriptedJobHost, which records the message boxes. It then reads
 * back the bytes, the directory entries, the report's failed list and the single box's title and
 * text. ImmutableFolder must be destroyed before the folder is listed or the TempDir removed, so
 * it lives in an inner block.
 */
#include "fileops/Transform.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::copySample;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A stand-in for jpegtran: the body runs with $out set to the -outfile argument and $in to
// the file to read.
std::string writeStubTool(const TempDir& dir, const std::string& body, mode_t mode = 0755)
{
    // The script gets its own "tool" subfolder, so the photos folder holds nothing but the image.
    // The returned folder path ends in "/", the same form the missing-tool test passes in
    // toolDirs.
    fs::create_directories(dir.file("tool"));
    const std::string path = dir.file("tool/jpegtran");
    // The loop walks the arguments until one is left, remembering the word after -outfile, and
    // that last argument becomes $in. For "-rotate 90 -outfile T A" this gives out=T and in=A;
    // each case's body then decides what lands in $out and how the script exits.
    writeFile(path, "#!/bin/sh\nout=\nwhile [ $# -gt 1 ]; do\n  [ \"$1\" = -outfile ] && out=$2\n"
                    "  shift\ndone\nin=$1\n" + body + "\n");
    ::chmod(path.c_str(), mode);
    return dir.file("tool/");
}

// The names are sorted so the comparison does not depend on directory order. A temporary file left
// behind makes the vector longer than {"a.jpg"}.
std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// Makes a folder refuse new entries, for root too (whom permission bits don't stop): the
// file system's immutable flag, undone on every exit path.
class ImmutableFolder {
public:
    // chmod 0555 alone stops an ordinary user. For root the directory is opened and the immutable
    // flag is added through ioctl, and set_ records whether that worked so the destructor undoes
    // only what was done here.
    explicit ImmutableFolder(const std::string& path)
    {
        ::chmod(path.c_str(), 0555);
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The flags are read first and the bit is ORed in, so the folder's other attribute bits
        // stay as they were. Where the file system lacks these ioctls, GETFLAGS fails and set_
        // stays false, which effective() then reports for root.
        if (::geteuid() == 0 && fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
        path_ = path;
    }
    // The cleanup clears only the immutable bit, through the descriptor opened in the constructor,
    // then closes it. It sets the mode to 0755, not to whatever mode the folder had before.
    ~ImmutableFolder()
    {
        int flags = 0;
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
        ::chmod(path_.c_str(), 0755);
    }
    // True when a new file really cannot be made there.
    bool effective() const { return ::geteuid() != 0 || set_; }

private:
    std::string path_;
    // Stays -1 when open fails. Otherwise it stays open for the object's whole life because the
    // destructor needs it for the second ioctl.
    int fd_ = -1;
    bool set_ = false;
};

} // namespace

// Whatever goes wrong with the tool, the image stays byte-identical, no temporary file is
// left beside it, and the user is told what really happened.
TEST(TransformFailure, BrokenToolLeavesTheImageAsItWas)
{
    // mode is the script's permission bits, and 0644 leaves it not executable for the "cannot be
    // started" case. title is compared exactly, while each text piece is only searched for as a
    // substring, so the order of the pieces is not checked.
    struct Case {
        const char* name;
        std::string body;
        mode_t mode;
        const char* title;
        std::vector<const char*> text;   // pieces the message holds
    } cases[] = {
        {"exits 1 without output", "echo 'jpegtran: broken' >&2; exit 1", 0755, "TransformError # 513",
         {"JPEGTRAN failed to rotate ", " after two attempts.",
          "\r\njpegtran ended with exit status 1: jpegtran: broken\r\n", "Debug Code = 4.5"}},
        {"exits 1 after writing", "cp \"$in\" \"$out\"; exit 1", 0755, "Transform error",
         {"Something didn't work!\r\nOriginal image has not been modified",
          "jpegtran ended with exit status 1"}},
        {"writes garbage", "echo garbage > \"$out\"", 0755, "Transform error",
         {"Something didn't work!", "The result of jpegtran is not a JPEG image."}},
        {"writes one byte", "printf x > \"$out\"", 0755, "Transform error",
         {"Something didn't work!\r\nOriginal image has not been modified"}},
        {"cuts the result short", "head -c 20000 \"$in\" > \"$out\"", 0755, "Transform error",
         {"The result of jpegtran is cut short."}},
        {"does not rotate", "cp \"$in\" \"$out\"", 0755, "Transform error",
         {"The result of jpegtran is 640 x 480 pixels, not 480 x 640."}},
        {"cannot be started", "exit 0", 0644, "TransformError # 513",
         {" after two attempts.", "\r\njpegtran could not be started: ", "Permission denied"}},
        {"runs past WAIT_TIME", "sleep 30", 0755, "TransformError # 513",
         {"Batch command returned: 258", "Debug Code = 4.2"}},
    };
    // Each case builds its own TempDir and tool, so output left by one case cannot make another
    // pass or fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir.file("photos"));
        const std::string image = copySample(dir, "DSCN0010.jpg", "photos/a.jpg");
        const std::string before = readFile(image);
        TransformOptions o;
        o.toolDirs = {writeStubTool(dir, c.body, c.mode)};
        // With 300 ms to wait, the "sleep 30" case is cut off long before the script would end.
        // The other bodies finish at once.
        o.waitMs = 300;
        ScriptedJobHost host;
        TransformReport report;
        EXPECT_FALSE(transformFile(host, image, TransformKind::Rotate90, o, report));
        EXPECT_EQ(readFile(image), before);
        // The tool lives in dir/tool, so "a.jpg" alone here shows that no output or temporary file
        // was left beside the image.
        EXPECT_EQ(namesIn(dir.file("photos")), std::vector<std::string>{"a.jpg"});
        EXPECT_EQ(report.failed, std::vector<std::string>{image});
        // ASSERT ends the case before boxes[0] is read when no box, or more than one, was shown.
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, c.title);
        for (const char* piece : c.text)
            EXPECT_NE(host.boxes[0].text.find(piece), std::string::npos) << piece << "\n"
                                                                         << host.boxes[0].text;
    }
}

TEST(TransformFailure, MissingToolIsNamed)
{
    TempDir dir;
    const std::string image = copySample(dir, "DSCN0010.jpg", "a.jpg");
    const std::string before = readFile(image);
    // PATH is pointed at the temp folder, which holds only the image, so an installed jpegtran
    // cannot be found that way. It is put back right after the call, before the ASSERT below could
    // leave the test early.
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", dir.path().c_str(), 1);
    TransformOptions o;
    o.toolDirs = {dir.file("nowhere/")};
    ScriptedJobHost host;
    TransformReport report;
    EXPECT_FALSE(transformFile(host, image, TransformKind::Rotate90, o, report));
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(readFile(image), before);
    ASSERT_EQ(host.boxes.size(), 1u);
    // rfind(..., 0) == 0 is a starts-with test. The text must open with the configured folder,
    // then "Found: " and a line break.
    EXPECT_EQ(host.boxes[0].text.rfind("Glimmet cannot find JPEGTRAN in this location: " +
                                           dir.file("nowhere/") + "Found: \r\njpegtran is neither",
                                       0),
              0u)
        << host.boxes[0].text;
    EXPECT_NE(host.boxes[0].text.find("Debug Code = 3.2"), std::string::npos);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.jpg"});
}

// A folder where nothing new can be made, and a file its owner marked read-only: nothing
// changes, and the message says why.
TEST(TransformFailure, UnwritableFolderOrFileLeavesEverythingAsItWas)
{
    TempDir dir;
    const std::string inLocked = copySample(dir, "DSCN0010.jpg", "locked/a.jpg");
    const std::string readOnly = copySample(dir, "DSCN0010.jpg", "b.jpg");
    ::chmod(readOnly.c_str(), 0444);
    // One snapshot serves both files, since both are copies of the same sample.
    const std::string before = readFile(inLocked);
    {
        // The lock is scoped to this block, so the flag and mode are lifted before the folder is
        // listed below. The destructor also runs when GTEST_SKIP returns from the test.
        ImmutableFolder lock(dir.file("locked"));
        if (!lock.effective()) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
        ScriptedJobHost host;
        TransformReport report;
        EXPECT_FALSE(transformFile(host, inLocked, TransformKind::Rotate90, TransformOptions{}, report));
        ASSERT_EQ(host.boxes.size(), 1u);
        // Only the prefix of the title is fixed; the number after "# " is not checked for this
        // case.
        EXPECT_EQ(host.boxes[0].title.rfind("TransformError # ", 0), 0u);
        EXPECT_NE(host.boxes[0].text.find("Debug Code = 1"), std::string::npos) << host.boxes[0].text;
    }
    EXPECT_EQ(readFile(inLocked), before);
    EXPECT_EQ(namesIn(dir.file("locked")), std::vector<std::string>{"a.jpg"});

    ScriptedJobHost host;
    TransformReport report;
    // This file sits directly in dir, which stays writable, so this failure comes from the file's
    // own 0444 mode and not from its folder.
    EXPECT_FALSE(transformFile(host, readOnly, TransformKind::Rotate90, TransformOptions{}, report));
    EXPECT_EQ(readFile(readOnly), before);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "TransformError # 75");
    EXPECT_NE(host.boxes[0].text.find("can occur when trying to transform a read-only file."),
              std::string::npos);
}
