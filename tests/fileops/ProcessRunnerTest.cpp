#include "fileops/ProcessRunner.h"

#include <cerrno>
#include <gtest/gtest.h>

// Exit status and what the program said are kept; a program that outlives its time is ended
// even when it ignores the polite request; one that cannot start says why.
TEST(ProcessRunner, EndsRunsAndReportsHowTheyEnded)
{
    using S = ProcessResult::State;
    struct Case {
        std::vector<std::string> argv;
        long waitMs;
        S state;
        int exitStatus;
        std::string errorOutput;
        int startError;
    } cases[] = {
        {{"/bin/sh", "-c", "echo said >&2; exit 3"}, 20000, S::Ended, 3, "said\n", 0},
        {{"/bin/sh", "-c", "exit 0"}, 20000, S::Ended, 0, "", 0},
        {{"/bin/sh", "-c", "trap '' TERM; sleep 30; exit 0"}, 100, S::TimedOut, -1, "", 0},
        {{"/nonexistent/jpegtran"}, 20000, S::NotStarted, -1, "", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        ProcessResult r = cProcessRunner().RunProcess(c.argv, c.waitMs, 100);
        EXPECT_EQ(r.state, c.state);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        EXPECT_EQ(r.errorOutput, c.errorOutput);
        EXPECT_EQ(r.startError, c.startError);
        EXPECT_EQ(r.waitResult(), c.state == S::TimedOut ? 258 : 0);
        EXPECT_EQ(r.succeeded(), c.state == S::Ended && c.exitStatus == 0);
    }
    EXPECT_EQ(commandLineText({"jpegtran", "-rotate", "90", "/a b/c.jpg"}),
              "jpegtran -rotate 90 \"/a b/c.jpg\"");
}
