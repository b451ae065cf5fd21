// Two processes changing one photo take turns: neither loses the other's change.
#include "common/FileLock.h"
#include "common/JobHost.h"
#include "fileops/CommentJobs.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegComment.h"
#include "metadata/JpegSegments.h"

#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFile;

namespace {

// Runs `work` in a child process; returns its pid.
template <class Work> pid_t inChild(Work work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = work();
        ::_exit(ok ? 0 : 1);
    }
    return pid;
}

int exitStatus(pid_t pid) {
    int st = 0;
    return ::waitpid(pid, &st, 0) == pid && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

} // namespace

TEST(FileLock, SecondProcessWaitsAndGivesUpOnlyAfterItsPatience) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("a.jpg"), "x");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = inChild([&] {
        const FileLock lock(dir.file("a.jpg"));
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) return false;
        ::usleep(300 * 1000);
        return lock.locked();
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    const FileLock impatient(dir.file("a.jpg"), std::chrono::milliseconds(20));
    EXPECT_FALSE(impatient.locked());
    EXPECT_EQ(impatient.message(),
              dir.file("a.jpg") + " is being changed by another program; it was left as it is.");
    const FileLock patient(dir.file("a.jpg"), std::chrono::seconds(10));
    EXPECT_TRUE(patient.locked());
    EXPECT_EQ(exitStatus(child), 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // Nothing to lock is no reason to refuse: the job reports its own reading error.
    EXPECT_TRUE(FileLock(dir.file("missing.jpg")).locked());
}

// The fault this guards against: each process read the photo, added its comment, and
// renamed its version over the other's.
TEST(FileLock, TwoProcessesAppendingCommentsKeepEveryAppend) {
    testsupport::TempDir dir;
    const std::string photo = dir.file("a.jpg");
    ASSERT_EQ(JpegBuilder().soi().jfif().image(8, 8).save(photo), 0);
    constexpr int kEach = 60;
    auto appendAll = [&](char who) {
        ScriptedJobHost host;
        for (int i = 0; i < kEach; ++i)
            if (!AddComment(host, photo, std::string(1, who), true, true, CommentOptions{}).ok)
                return false;
        return true;
    };
    const pid_t child = inChild([&] { return appendAll('c'); });
    EXPECT_TRUE(appendAll('p'));
    EXPECT_EQ(exitStatus(child), 0);

    const std::string comment = FindCommentBlock(AsBytes(readFile(photo))).comment;
    EXPECT_EQ(std::count(comment.begin(), comment.end(), 'c'), kEach);
    EXPECT_EQ(std::count(comment.begin(), comment.end(), 'p'), kEach);
}
