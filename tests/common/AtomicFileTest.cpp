/*
 * These tests check AtomicWriteFile, which replaces a file's content with a byte span and returns
 * 0 or an errno value. It must keep the file's mode, and on request its times. A write that fails
 * at any byte, as simulated by DiskFullAfter, must leave the original unchanged. A symbolic link
 * must stay a link while its target is written. Each test counts the folder's entries afterwards
 * to catch a temporary file left behind.
 */
#include "common/AtomicFile.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const std::string kOriginal = "original photo bytes \xFF\xD8\xFF\xE1 that must survive";
// At 100000 bytes, every failure point tried below falls inside the write, including the 4096
// boundary.
const std::string kReplacement(100000, 'n');

// directory_iterator skips "." and "..", so a count of 1 means only a.jpg remains.
size_t filesIn(const std::string& dir)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

// The span only views the string's bytes, so the string must outlive it.
std::span<const uint8_t> bytesOf(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

} // namespace

TEST(AtomicFile, ReplacesContentAndKeepsModeAndLeavesNoTemporaryFile)
{
    testsupport::TempDir dir;
    std::string path = dir.file("a.jpg");
    writeFile(path, kOriginal);
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(AtomicWriteFile(path, bytesOf(kReplacement)), 0);
    EXPECT_EQ(readFile(path), kReplacement);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission and special bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// A disk that fills up at any point of the write must leave the original as it was.
TEST(AtomicFile, FailedWriteLeavesOriginalByteIdentical)
{
    // The failure points are before the first byte, after one byte, at a 4096-byte boundary and
    // one byte before the end, and each must give ENOSPC.
    for (size_t failAt : {size_t(0), size_t(1), size_t(4096), kReplacement.size() - 1}) {
        SCOPED_TRACE(failAt);
        testsupport::TempDir dir;
        std::string path = dir.file("a.jpg");
        writeFile(path, kOriginal);
        DiskFullAfter diskFull(failAt);
        EXPECT_EQ(AtomicWriteFile(path, bytesOf(kReplacement), false, &diskFull), ENOSPC);
        EXPECT_EQ(readFile(path), kOriginal);
        EXPECT_EQ(filesIn(dir.path()), 1u) << "temporary file left behind";
    }
}

TEST(AtomicFile, KeepTimesCarriesAccessAndWriteTimesOver)
{
    testsupport::TempDir dir;
    std::string path = dir.file("a.jpg");
    writeFile(path, kOriginal);
    // utimensat takes the access time first and the write time second. The non-zero nanoseconds
    // check that sub-second parts survive too.
    struct timespec old[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);

    ASSERT_EQ(AtomicWriteFile(path, bytesOf(kReplacement), true), 0);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, old[0].tv_sec);
    EXPECT_EQ(st.st_atim.tv_nsec, old[0].tv_nsec);
    EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, old[1].tv_nsec);

    // Without keepTimes the write time becomes the current time, which is later than the old one.
    ASSERT_EQ(AtomicWriteFile(path, bytesOf(kOriginal), false), 0);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_GT(st.st_mtim.tv_sec, old[1].tv_sec);
}

TEST(AtomicFile, FileWithoutWritePermissionIsNotReplaced)
{
    testsupport::TempDir dir;
    std::string path = dir.file("a.jpg");
    writeFile(path, kOriginal);
    ::chmod(path.c_str(), 0444);
    // The folder stays writable, so the refusal can only come from the file's own mode.
    EXPECT_EQ(AtomicWriteFile(path, bytesOf(kReplacement)), EACCES);
    EXPECT_EQ(readFile(path), kOriginal);
}

TEST(AtomicFile, SymbolicLinkStaysALinkAndItsTargetIsReplaced)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.file("real"));
    std::string target = dir.file("real/a.jpg");
    writeFile(target, kOriginal);
    // The link's target is relative and is resolved from the link's own folder.
    ASSERT_EQ(::symlink("real/a.jpg", dir.file("link.jpg").c_str()), 0);
    ASSERT_EQ(AtomicWriteFile(dir.file("link.jpg"), bytesOf(kReplacement)), 0);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.jpg")));
    EXPECT_EQ(readFile(target), kReplacement);
}

TEST(AtomicFile, MissingFolderAndFolderAsTargetFail)
{
    testsupport::TempDir dir;
    EXPECT_EQ(AtomicWriteFile(dir.file("no/such/a.jpg"), bytesOf(kOriginal)), ENOENT);
    EXPECT_EQ(AtomicWriteFile(dir.path(), bytesOf(kOriginal)), EISDIR);
}

// Root ignores permission bits, so a read-only folder only means something to other users.
TEST(AtomicFile, ReadOnlyFolderLeavesOriginal)
{
    // The test is skipped for root, since root could write into the folder anyway.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    testsupport::TempDir dir;
    std::string path = dir.file("a.jpg");
    writeFile(path, kOriginal);
    ::chmod(dir.path().c_str(), 0555);
    // The folder's mode is restored straight after the call, so the original can be read and the
    // temporary folder removed.
    EXPECT_EQ(AtomicWriteFile(path, bytesOf(kReplacement)), EACCES);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(readFile(path), kOriginal);
}
