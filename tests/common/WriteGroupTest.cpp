/*
 * Exercises AtomicFile, which writes new content beside a target and replaces the target only when
 * committed, and WriteGroup, which gathers written AtomicFiles and commits them on flush, when a
 * limit is reached, or when the group is destroyed. A WriteFaults object can make the write, sync
 * or rename step fail for one chosen path. Each add takes a callback, which receives the path once
 * with 0 or an errno. The tests check that an original survives any failure, that mode and, when
 * asked, times are carried over, that a second content for one path first commits the earlier one,
 * and that no temporary names remain.
 */
#include "common/AtomicFile.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The names are sorted so comparisons do not depend on directory iteration order. Any leftover
// temporary name shows up in the list.
std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the file uncommitted. The target on disk is untouched until the file is committed
// directly or through a group.
AtomicFile written(const std::string& path, const std::string& bytes, WriteFaults* faults = nullptr)
{
    AtomicFile f(path, faults);
    f.write(bytes);
    return f;
}

// Fails one file at one step.
struct FailOne : WriteFaults {
    std::string victim;
    enum Step { Write, Sync, Rename } step;
    FailOne(std::string v, Step s) : victim(std::move(v)), step(s) {}
    // For the victim in Write mode this grants 1 byte per call below offset 3 and 0 bytes from
    // offset 3 on, so its write stalls after three bytes. The test then expects the failure as
    // ENOSPC. Every other file gets all it asks for.
    size_t writable(const std::string& t, uint64_t offset, size_t wanted) override
    {
        return step == Write && t == victim && offset >= 3 ? 0 : (step == Write && t == victim ? 1 : wanted);
    }
    // A nonzero return is the errno the sync or rename step reports for the victim.
    int syncError(const std::string& t) override { return step == Sync && t == victim ? EIO : 0; }
    int renameError(const std::string& t) override { return step == Rename && t == victim ? EROFS : 0; }
};

} // namespace

TEST(WriteGroup, ReplacesEveryFileOfSeveralFoldersAndReportsEachOnce)
{
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    const std::vector<std::string> paths = {dir.file("a.jpg"), dir.file("sub/b.jpg"), dir.file("c.jpg")};
    for (const auto& p : paths) writeFile(p, "old " + p);
    ::chmod(paths[1].c_str(), 0600);
    // With utimensat, element 0 is the access time and element 1 the modification time. The
    // nonzero nanoseconds check that keepTimes copies the times exactly.
    struct timespec old[2] = {{1000000000, 5}, {1100000000, 7}};
    ASSERT_EQ(::utimensat(AT_FDCWD, paths[0].c_str(), old, 0), 0);

    std::map<std::string, int> done;
    {
        WriteGroup group;
        for (const auto& p : paths) {
            CommitOptions o;
            o.keepTimes = p == paths[0];
            // Each call adds 100 + err, so a total of exactly 100 means one call with error 0. A
            // second call would give 200.
            group.add(written(p, "new " + p), o, [&](const std::string& t, int err) { done[t] += 100 + err; });
        }
        EXPECT_EQ(group.pending(), 3u);
        EXPECT_EQ(readFile(paths[0]), "old " + paths[0]) << "nothing replaced before the group ends";
        EXPECT_EQ(group.flush(), 0u);
        EXPECT_EQ(group.pending(), 0u);
    }
    for (const auto& p : paths) {
        EXPECT_EQ(readFile(p), "new " + p);
        EXPECT_EQ(done[p], 100) << p;
    }
    struct stat st{};
    ASSERT_EQ(::stat(paths[1].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(paths[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, old[1].tv_nsec);
    // Both folders hold only the final names, so no temporary file was left in either.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.jpg", "c.jpg", "sub"}));
    EXPECT_EQ(namesIn(dir.file("sub")), std::vector<std::string>{"b.jpg"});
}

// Whatever step fails for one file, that file keeps its original, the others of the group are
// replaced, the failure is reported with its errno and nothing temporary stays behind.
TEST(WriteGroup, AFailureAtWriteSyncOrRenameLeavesThatOriginalIntact)
{
    const struct {
        FailOne::Step step;
        int error;
    } cases[] = {{FailOne::Write, ENOSPC}, {FailOne::Sync, EIO}, {FailOne::Rename, EROFS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        std::vector<std::string> paths;
        for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) {
            paths.push_back(dir.file(n));
            writeFile(paths.back(), std::string("old ") + n);
        }
        // faults is declared before the group, so it is still alive whenever the group commits or
        // drops its files.
        FailOne faults(paths[1], c.step);
        std::map<std::string, int> errors;
        WriteGroup group;
        for (const auto& p : paths)
            group.add(written(p, std::string(5000, 'n'), &faults), {},
                      [&](const std::string& t, int err) { errors[t] = err; });
        group.flush();
        EXPECT_EQ(group.failed(), 1u);
        EXPECT_EQ(readFile(paths[1]), "old b.jpg");
        EXPECT_EQ(errors[paths[1]], c.error);
        // The other two files are replaced even though the middle one failed.
        for (size_t i : {0u, 2u}) {
            EXPECT_EQ(readFile(paths[i]), std::string(5000, 'n'));
            EXPECT_EQ(errors[paths[i]], 0);
        }
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    }
}

TEST(WriteGroup, EndsAtItsLimitsAndALaterContentForTheSameFileWins)
{
    TempDir dir;
    WriteGroup::Limits limits;
    limits.files = 2;
    WriteGroup group(limits);
    std::vector<std::string> order;
    auto note = [&](const std::string& t, int) { order.push_back(fs::path(t).filename().string()); };
    group.add(written(dir.file("a"), "1"), {}, note);
    // A second content for a pending path commits the first one at once, so the later content is
    // the one left on disk.
    group.add(written(dir.file("a"), "2"), {}, note);   // flushes "1" first
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    EXPECT_EQ(readFile(dir.file("a")), "1");
    // b is the second distinct file, which reaches limits.files = 2 and commits the group,
    // including a's "2".
    group.add(written(dir.file("b"), "3"), {}, note);   // the second file ends the group
    EXPECT_EQ(group.pending(), 0u);
    EXPECT_EQ(readFile(dir.file("a")), "2");
    EXPECT_EQ(readFile(dir.file("b")), "3");
}

// A lock taken before reading the original must be held until the new file is in place.
TEST(WriteGroup, TheHoldIsReleasedOnlyAfterTheRename)
{
    TempDir dir;
    writeFile(dir.file("a"), "old");
    std::string seenAtRelease;
    {
        WriteGroup group;
        // A shared_ptr made from nullptr with a deleter still runs the deleter when its last owner
        // goes away. Here that records what the file held at the moment the hold was released.
        std::shared_ptr<void> lock(nullptr, [&](void*) { seenAtRelease = readFile(dir.file("a")); });
        // The fourth argument hands the hold to the group. The completion callback is left empty.
        group.add(written(dir.file("a"), "new"), {}, {}, std::move(lock));
        EXPECT_TRUE(seenAtRelease.empty());
    }
    // The deleter saw "new", so the hold was released only after the rename, when the group went
    // out of scope.
    EXPECT_EQ(seenAtRelease, "new");
}

TEST(AtomicFile, AdoptsAFileAnotherProgramWroteAndRemovesItOnFailure)
{
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    writeFile(path, "old");
    ::chmod(path.c_str(), 0640);
    // adopt expects a file already written under the name temporaryNameFor gives. Another program
    // can write there and the commit still replaces the target in one rename.
    std::string temp = AtomicFile::temporaryNameFor(path);
    writeFile(temp, "made by jpegtran");
    AtomicFile f = AtomicFile::adopt(path, temp);
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(readFile(path), "made by jpegtran");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    FailOne faults(path, FailOne::Rename);
    temp = AtomicFile::temporaryNameFor(path);
    writeFile(temp, "second");
    {
        // The failed commit and g's destruction at the end of the block must leave no adopted
        // temporary behind, as the folder listing below checks.
        AtomicFile g = AtomicFile::adopt(path, temp, &faults);
        EXPECT_FALSE(g.commit());
    }
    EXPECT_EQ(readFile(path), "made by jpegtran");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.jpg"});
}

TEST(AtomicFile, WithoutReplaceAnExistingFileStaysAndANewOneIsMade)
{
    TempDir dir;
    writeFile(dir.file("a"), "old");
    CommitOptions keep;
    // With replace off, commit refuses an existing target with EEXIST but creates a missing one,
    // and setTimes then applies times.
    keep.replace = false;
    keep.setTimes = true;
    keep.times[0] = keep.times[1] = {1200000000, 0};
    AtomicFile f = written(dir.file("a"), "new");
    EXPECT_FALSE(f.commit(keep));
    EXPECT_EQ(f.error(), EEXIST);
    AtomicFile g = written(dir.file("b"), "new");
    EXPECT_TRUE(g.commit(keep));
    struct stat st{};
    ASSERT_EQ(::stat(dir.file("b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(readFile(dir.file("a")), "old");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a", "b"}));
}

// While it is written, the new content has no name where the file system allows that, so a
// crash leaves nothing; a name of ours left by a dead process is removed by the next job.
TEST(AtomicFile, NoTemporaryNameWhileWritingAndStaleOnesAreRemoved)
{
    TempDir dir;
    writeFile(dir.file("a.jpg"), "old");
    // Checks whether this folder accepts unnamed O_TMPFILE files. The no-name check below runs
    // only where it does.
    const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0) {
        ::close(probe);
        // f is still uncommitted here, yet the folder holds only the original name.
        AtomicFile f = written(dir.file("a.jpg"), "new");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.jpg"});
    }

    // The child exits at once and is reaped, giving a process number with no live process behind
    // it.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string deadName = ".a.jpg.glimmet-" + std::to_string(dead) + "-0123abcd.tmp";
    // The test's parent is alive, so a name carrying its number must be left alone.
    const std::string liveName = ".a.jpg.glimmet-" + std::to_string(::getppid()) + "-0123abcd.tmp";
    const std::string youngName = ".b.jpg.glimmet-" + std::to_string(dead) + "-89abcdef.tmp";
    // Names of earlier versions, without a process number: removed after an hour.
    const std::string earlierOld = ".a.jpg.0123456789ab.tmp", earlierYoung = ".tmpSrcAb12Cd";
    for (const std::string& n : {deadName, liveName, youngName, std::string(".a.jpg.tmp"),
                                 earlierOld, earlierYoung, std::string(".tmpDst0000")})
        writeFile(dir.file(n), "x");
    // Two minutes old: old enough for a dead process's name to be removed, too young for the hour
    // rule.
    struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    for (const std::string& n : {deadName, liveName, std::string(".a.jpg.tmp"), earlierYoung,
                                 std::string(".tmpDst0000")})
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(n).c_str(), old, 0), 0);
    struct timespec older[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(earlierOld).c_str(), older, 0), 0);

    {
        WriteGroup group;
        group.add(written(dir.file("a.jpg"), "new"));
    }
    // Only deadName and earlierOld are gone. youngName carries the same dead process but has fresh
    // times and another file's name, and it stays, as do the live process's name, the plain
    // ".a.jpg.tmp" and the two-minute-old names without a process number.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{liveName, ".a.jpg.tmp", youngName,
                                                             ".tmpDst0000", earlierYoung, "a.jpg"}));
    EXPECT_EQ(readFile(dir.file("a.jpg")), "new");
}
