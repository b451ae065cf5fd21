// glimmet-cli touch and transform, run as the program it is.
#include "support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs glimmet-cli through the shell with TZ=UTC, so capture times turn into fixed epoch seconds
// whatever the machine's zone is. Standard error is thrown away and standard input is /dev/null,
// so any prompt reads end of file. Returns the exit status, or -1 when popen fails or the child
// does not exit normally.
int cli(const std::string& args, std::string* out = nullptr)
{
    const std::string cmd = "TZ=UTC " + std::string(GLIMMET_BIN_DIR) + "/glimmet-cli " + args +
                            " 2>/dev/null </dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::string text;
    // All of standard output is read before pclose, which waits for the child to finish. The loop
    // ends at end of file or on a read error.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    if (out) *out = text;
    const int st = ::pclose(p);
    // A child ended by a signal has no exit status, so it gets -1, which matches none of the
    // expected statuses.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Returns 0 when stat fails, so a missing file just fails to match the expected time instead of
// stopping the test.
time_t mtimeOf(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

} // namespace

// Exit status: 0 all done, 1 a file failed, 2 a usage error or nothing done.
TEST(FileOpsCli, ExitStatusTellsWhatHappened)
{
    if (::access((std::string(GLIMMET_BIN_DIR) + "/glimmet-cli").c_str(), X_OK) != 0)
        GTEST_SKIP() << "glimmet-cli is not built";
    testsupport::TempDir dir;
    for (const char* name : {"DSCN0010.jpg", "11-tests.jpg"}) testsupport::copySample(dir, name);
    // The third argument gives the copy's name inside the folder, here in a subfolder, for the
    // recursive touch.
    testsupport::copySample(dir, "22-canon_tags.jpg", "sub/c.jpg");
    testsupport::copySample(dir, "AFCP.jpg", "none.jpg");
    const std::string d = dir.path();

    EXPECT_EQ(cli("touch " + d + "DSCN0010.jpg"), 0);
    EXPECT_EQ(mtimeOf(d + "DSCN0010.jpg"), 1224692919);   // 2008-10-22 16:28:39 UTC
    EXPECT_EQ(cli("touch --recursive " + d), 0);           // only sub/
    EXPECT_EQ(mtimeOf(d + "sub/c.jpg"), 1196352981);       // 2007-11-29 16:16:21 UTC
    // none.jpg makes the run report one failed file, so the status is 1 even though the other
    // photos succeed.
    EXPECT_EQ(cli("touch " + d), 1);                       // none.jpg has no capture time
    EXPECT_EQ(cli("touch --later " + d), 2);
    EXPECT_EQ(cli("touch"), 2);

    std::string out;
    EXPECT_EQ(cli("transform -rotate 270 " + d + "DSCN0010.jpg", &out), 0);
    EXPECT_EQ(out, d + "DSCN0010.jpg\n");
    // Partial blocks at the bottom: skipped when told so (nothing done), trimmed when told so.
    EXPECT_EQ(cli("transform --skip-imperfect -flip vertical " + d + "11-tests.jpg"), 2);
    // Answering no to the partial-block question does nothing to the one file, which gives status
    // 2, the same as skipping it.
    EXPECT_EQ(cli("transform --no -flip vertical " + d + "11-tests.jpg"), 2);
    EXPECT_EQ(cli("transform --trim-edges -flip vertical " + d + "11-tests.jpg"), 0);
    // The missing file raises the status to 1, but DSCN0010.jpg is still transformed, and only
    // that path is printed.
    EXPECT_EQ(cli("transform --yes -grayscale " + d + "missing.jpg " + d + "DSCN0010.jpg", &out), 1);
    EXPECT_EQ(out, d + "DSCN0010.jpg\n");
    // Each of these argument lists must be refused as a usage error. The empty one has no
    // operation at all. Streaming `bad` names the case that fails.
    for (const char* bad : {"-rotate 45", "-flip sideways", "-spin", "-rotate 90 -transpose", ""})
        EXPECT_EQ(cli(std::string("transform ") + bad + " " + d + "DSCN0010.jpg"), 2) << bad;
}
