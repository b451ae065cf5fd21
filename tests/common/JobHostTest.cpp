/*
 * Tests JobProgress, the guard each long job creates, against a scripted host and against the
 * console host. The guard clears a stale stop request, shows a status window and hides it again on
 * destruction, even when an exception unwinds. Each status call runs the host's events, which is
 * where a stop request is noticed. shouldStop then either ends the job or, for styles with
 * askBeforeAbort, asks first. ConsoleJobHost prints statuses as lines, takes answers from a stream
 * or from --yes/--no flags, and turns SIGINT into a stop request.
 */
#include "common/JobHost.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include "support/ScriptedJobHost.h"

namespace {

using Log = std::vector<std::string>;

// A dummy job over `items`: the protocol every long job follows. Returns the items done.
int runDummyJob(JobHost& host, const JobStyle& style, int items)
{
    JobProgress job(host, style, "Starting");
    int done = 0;
    for (int i = 1; i <= items; ++i) {
        job.status("Item " + std::to_string(i));
        ++done;
        // Checked after the item is counted, so a stop noticed during an item's status still
        // counts that item.
        if (job.shouldStop())
            break;
    }
    return done;
}

TEST(JobProgress, ANormalRunClearsShowsAndHides)
{
    ScriptedJobHost host;
    host.stop = true;   // left set by an earlier job: must not stop this one
    EXPECT_EQ(runDummyJob(host, JobStyle{}, 2), 2);
    // The constructor clears the stop, sets caption and first status, shows the window and runs
    // events. Each later status runs events once more, and the destructor hides the window.
    EXPECT_EQ(host.log, (Log{"stop off", "caption Status", "status Starting", "show", "events",
                             "status Item 1", "events", "status Item 2", "events", "hide"}));
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(host.status, "Item 2");   // the last text stays for the next showing
}

TEST(JobProgress, StopEndsAJobWithoutPartialResultsAtOnce)
{
    ScriptedJobHost host;
    host.stopAtEvents = {3};   // clicked while item 2 is shown
    // Events run first in the constructor, then in Item 1's status, then in Item 2's. The third
    // call stops the job with 2 items counted and no question asked.
    EXPECT_EQ(runDummyJob(host, JobStyle{}, 5), 2);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(host.visible);
}

TEST(JobProgress, PartialResultJobsAskBeforeAborting)
{
    JobStyle style;
    style.askBeforeAbort = true;

    ScriptedJobHost goOn;   // No: the request is cleared and the next item runs
    goOn.stopAtEvents = {2};
    goOn.answers = {MsgAnswer::No};
    // Event 2 comes in Item 1's status, so the question follows that item. No lets items 2 and 3
    // run.
    EXPECT_EQ(runDummyJob(goOn, style, 3), 3);
    ASSERT_EQ(goOn.boxes.size(), 1u);
    EXPECT_EQ(goOn.boxes[0], (UserMessage{"Glimmet", "Are you sure you want to abort?"}));
    EXPECT_FALSE(goOn.stop);

    ScriptedJobHost stop;   // Yes: the job ends as aborted
    stop.stopAtEvents = {2};
    stop.answers = {MsgAnswer::Yes};
    {
        JobProgress job(stop, style, "Starting");
        int done = 0;
        // This loop checks before each item, so the stop raised in Item 1's status ends it with
        // one item done and the job marked as aborted.
        for (int i = 1; i <= 3 && !job.shouldStop(); ++i) {
            job.status("Item " + std::to_string(i));
            ++done;
        }
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(job.aborted());
    }
    // Hidden once the guard's scope has closed.
    EXPECT_FALSE(stop.visible);
}

TEST(JobProgress, AnErrorInsideTheJobStillHidesTheWindow)
{
    ScriptedJobHost host;
    // The guard's destructor runs during unwinding, so hiding is the last host call even when the
    // job throws.
    try {
        JobProgress job(host, JobStyle{}, "x");
        throw std::runtime_error("disk gone");
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(host.log.back(), "hide");
}

TEST(JobHost, MessageShorthands)
{
    ScriptedJobHost host;
    // An empty caption is replaced by the default caption in the log.
    host.showMessage({"", "Done."});
    host.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(host.askYesNo("Confirm", "Overwrite?"));
    // confirm takes its answers from confirmAnswers, apart from the message-box answers.
    host.confirmAnswers = {MsgAnswer::No};
    EXPECT_EQ(host.confirm("Delete originals?"), MsgAnswer::No);
    EXPECT_EQ(host.log, (Log{"box Glimmet|Done.", "box Confirm|Overwrite?",
                             "confirm Delete originals?"}));
}

} // namespace

#include <csignal>
#include <sstream>

#include "common/ConsoleJobHost.h"

TEST(ConsoleJobHost, PrintsStatusAndAnswersFromTheTerminalOrFlags)
{
    // "maybe" is rejected and asked again, "y" answers yes and "N" no; after that the input has
    // ended.
    std::istringstream in("maybe\ny\nN\n");
    std::ostringstream out;
    ConsoleJobHost host(in, out);
    {
        // The CR LF becomes one space, which gives two spaces after "from: ".
        JobProgress job(host, JobStyle{}, "Extracting thumbnail from: \r\n/p/a.jpg");
        job.status("Renaming: /p/b.jpg");
    }
    EXPECT_TRUE(host.askYesNo("Confirm", "/p/x.htm already exists.  Overwrite?"));
    EXPECT_EQ(host.confirm("Delete?"), MsgAnswer::No);
    EXPECT_EQ(host.confirm("Again?"), MsgAnswer::No);   // end of input: the careful answer
    // A rejected reply prints the prompt again on the same line. An accepted one prints nothing
    // more, and end of input adds the final newline.
    EXPECT_EQ(out.str(), "Extracting thumbnail from:  /p/a.jpg\n"
                         "Renaming: /p/b.jpg\n"
                         "Confirm: /p/x.htm already exists.  Overwrite?\n"
                         "[y/n] [y/n] Delete?\n[y/n] Again?\n[y/n] \n");

    std::istringstream none;
    std::ostringstream quiet;
    // AlwaysYes answers every question without reading input.
    ConsoleJobHost yes(none, quiet, ConsoleJobHost::Answers::AlwaysYes);
    EXPECT_TRUE(yes.askYesNo("Confirm", "Overwrite?"));
    EXPECT_EQ(yes.confirm("Delete?"), MsgAnswer::Yes);
}

TEST(ConsoleJobHost, WithoutAnyoneToAnswerAQuestionStopsTheJob)
{
    std::istringstream in("y\n");   // input that is not a terminal is never taken as an answer
    std::ostringstream out;
    ConsoleJobHost host(in, out, ConsoleJobHost::Answers::Refuse);
    // With status lines off, the job's status prints nothing.
    host.setStatusLines(false);
    JobProgress job(host, JobStyle{}, "Renaming: /p/a.jpg");
    EXPECT_FALSE(host.unanswered());
    // Without a terminal, a question is answered no, the host is marked unanswered and a stop is
    // requested on the running job.
    EXPECT_FALSE(host.askYesNo("Confirm", "Overwrite?"));
    EXPECT_TRUE(host.unanswered());
    EXPECT_TRUE(job.stopRequested());
    EXPECT_EQ(out.str(), "Confirm: Overwrite?\n(no answer without a terminal: give --yes or --no)\n");
}

TEST(ConsoleJobHost, AnswerFlagsAreTakenOutOfTheArguments)
{
    // Both flags are taken out and the later one, -n, decides; with no flags left, the mode is
    // Ask.
    std::vector<std::string> args{"/p", "--yes", "-n", "x.jpg"};
    EXPECT_EQ(ConsoleJobHost::takeAnswerFlags(args), ConsoleJobHost::Answers::AlwaysNo);
    EXPECT_EQ(args, (std::vector<std::string>{"/p", "x.jpg"}));
    EXPECT_EQ(ConsoleJobHost::takeAnswerFlags(args), ConsoleJobHost::Answers::Ask);
}

TEST(ConsoleJobHost, InterruptPressesStop)
{
    std::istringstream in;
    std::ostringstream out;
    ConsoleJobHost host(in, out);
    // A SIGINT handler is installed here and reset to the default at the end, so later tests are
    // not affected.
    ConsoleJobHost::watchInterrupt();
    JobProgress job(host, JobStyle{}, "x");
    std::raise(SIGINT);
    EXPECT_FALSE(job.stopRequested());   // seen only when events run
    job.status("next");
    EXPECT_TRUE(job.shouldStop());
    std::signal(SIGINT, SIG_DFL);
}
