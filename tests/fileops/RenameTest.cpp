/*
 * Tests the rename job and its undo journal against real files in a scratch folder, with a
 * scripted host that records boxes and status text, answers questions from a queue and can stop a
 * run. RenameFiles takes a list whose first entry is the folder and whose other entries are file
 * names in it. renameDirectories takes a base folder plus subfolder names, where "" is the base
 * itself. Each run that renames something adds one job to the journal. undoLastRename reverses the
 * newest job and then drops it. The journal also keeps a bounded history and stores paths
 * containing any characters.
 */
#include "fileops/Rename.h"
#include "fileops/RenameFile.h"
#include "fileops/RenameJournal.h"

#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

using testsupport::folderContents;

// Each test gets a fresh scratch folder with an empty pics folder, a host with no queued answers,
// and options that rename to Image%C.jpg without asking first.
class RenameJob : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedJobHost host;
    RenameOptions options;

    void SetUp() override
    {
        options.mask = "Image%C.jpg";
        options.askFirst = false;
        // The journal lives in the scratch folder, so undo and journal reads see only this test's
        // runs.
        options.journalPath = dir.file("journal.txt");
        fs::create_directory(dir.file("pics"));
    }
    std::string pics() const { return dir.file("pics/"); }
    void make(const std::string& name) { writeFile(pics() + name, "bytes of " + name); }
};

TEST_F(RenameJob, MultipleFilesThenUndoRestoresEveryName)
{
    // The extensions .JPG, .jpeg and .jpg are all taken, and the fixed ".jpg" in the mask replaces
    // each one. The counter follows the list order given below: a.JPG to 001, b.jpeg to 002, c.jpg
    // to 003.
    for (const char* n : {"c.jpg", "a.JPG", "b.jpeg"}) make(n);
    const auto before = folderContents(pics());
    // The single Yes answers the "about to rename 3 files" question. Without it, the run would
    // meet a question with no scripted answer.
    host.answers = {MsgAnswer::Yes};
    options.askFirst = true;
    const RenameSummary s = RenameFiles(host, {pics(), "a.JPG", "b.jpeg", "c.jpg"}, options);
    EXPECT_EQ(host.boxes.front().text, "Glimmet is about to rename 3 files.  Continue?");
    EXPECT_EQ((std::map<std::string, std::string>{{"Image001.jpg", "bytes of a.JPG"},
                                                  {"Image002.jpg", "bytes of b.jpeg"},
                                                  {"Image003.jpg", "bytes of c.jpg"}}),
              folderContents(pics()));
    EXPECT_EQ(s.succeeded, 3);
    EXPECT_EQ(host.boxes.back().title, "Finished");
    // The status shows the file being renamed and the elapsed time; c.jpg is the last one, so its
    // line must be in the accumulated status text.
    EXPECT_NE(host.status.find("Renaming: " + pics() + "c.jpg\r\nElapsed Time: "), std::string::npos);

    const auto jobs = readRenameJournal(options.journalPath);
    ASSERT_EQ(jobs.size(), 1u);
    // followRenames traces an old path through the journal's jobs to the name it ended up with.
    EXPECT_EQ(followRenames(jobs, pics() + "b.jpeg"), pics() + "Image002.jpg");

    // The undo restores all three names and removes the job, so the journal ends empty and a
    // second undo reports that it had no job to undo.
    const RenameUndoResult undo = undoLastRename(options.journalPath);
    EXPECT_EQ(undo.restored, 3);
    EXPECT_TRUE(undo.failed.empty());
    EXPECT_EQ(folderContents(pics()), before);
    EXPECT_TRUE(readRenameJournal(options.journalPath).empty());
    EXPECT_FALSE(undoLastRename(options.journalPath).hadJob);
}

TEST_F(RenameJob, CollisionLeavesBothFilesAndCountsAsFailed)
{
    make("a.jpg");
    make("b.jpg");
    // a.jpg still becomes Image001.jpg. b.jpg aims at Image002.jpg, which already exists, so it is
    // neither replaced nor renamed.
    make("Image002.jpg");   // in the way of b.jpg
    const auto before = folderContents(pics());
    const RenameSummary s = RenameFiles(host, {pics(), "a.jpg", "b.jpg"}, options);
    EXPECT_EQ(s.succeeded, 1);
    EXPECT_EQ(s.failed(), 1);
    // outcomes keeps the input order, so index 1 is b.jpg; its reason names the path that blocked
    // it.
    EXPECT_EQ(s.outcomes[1].reason, pics() + "Image002.jpg exists");
    auto after = folderContents(pics());
    EXPECT_EQ(after["Image002.jpg"], before.at("Image002.jpg"));
    EXPECT_EQ(after["b.jpg"], before.at("b.jpg"));
    EXPECT_EQ(after["Image001.jpg"], before.at("a.jpg"));
    // Reported only in the summary: the one box is "Finished".
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("Renames failed: 1\r\n"), std::string::npos);
}

TEST_F(RenameJob, SameNameUnattemptedAndCaseOnlyChangeByScope)
{
    fs::create_directory(pics() + "sub");
    writeFile(pics() + "sub/IMG.JPG", "x");
    make("keep.jpg");
    // A new name equal to the old one counts as unattempted, not as failed, so nothing is touched
    // and nothing is reported as an error.
    options.mask = "%O";   // the name it has
    RenameSummary s = RenameFiles(host, {pics(), "keep.jpg"}, options);
    EXPECT_EQ(s.unattempted, 1);
    EXPECT_EQ(s.failed(), 0);

    options.mask = "img.jpg";
    // IMG.JPG to img.jpg differs only in letter case; a directory run counts that as unattempted
    // and leaves the file, while the explicit file run below renames it.
    s = renameDirectories(host, pics(), {"", "sub"}, options);   // letter case only: left alone
    EXPECT_EQ(s.unattempted, 1);
    EXPECT_TRUE(fs::exists(pics() + "sub/IMG.JPG"));
    s = RenameFiles(host, {pics() + "sub/", "IMG.JPG"}, options);   // attempted here
    EXPECT_EQ(s.succeeded, 1);
    EXPECT_EQ(readFile(pics() + "sub/img.jpg"), "x");
}

TEST_F(RenameJob, DirectoriesRestartTheCounterAndLeaveTheParentAlone)
{
    make("top.jpg");
    for (const char* d : {"one", "two"}) {
        fs::create_directory(pics() + d);
        writeFile(pics() + d + "/x.jpg", d);
        writeFile(pics() + d + "/y.jpg", d);
    }
    host.answers = {MsgAnswer::Yes};
    options.askFirst = true;
    // The "" entry stands for pics itself. It is not counted and top.jpg keeps its name, so
    // directories is 2. The counter starts again in each folder, so both get Image001 and
    // Image002.
    const RenameSummary s = renameDirectories(host, pics(), {"", "one", "two"}, options);
    EXPECT_EQ(host.boxes.front().text, "Glimmet is about to rename all images in 2 directories.\r\n"
                                       "This could take a while.  Do you want to continue?");
    EXPECT_EQ(s.directories, 2);
    EXPECT_EQ(s.succeeded, 4);
    for (const char* d : {"one", "two"})
        EXPECT_EQ(folderContents(pics() + d), (std::map<std::string, std::string>{
                                            {"Image001.jpg", d}, {"Image002.jpg", d}}));
    EXPECT_TRUE(fs::exists(pics() + "top.jpg"));
    // The status names each folder by its position out of the total, here the last of two.
    EXPECT_NE(host.status.find("Processing directory: 2/2 -- two\r\nRenaming: "), std::string::npos);
}

TEST_F(RenameJob, StopEndsWithoutSummaryAndKeepsDoneRenames)
{
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) make(n);
    host.stopAtEvents = {3};   // after the second file's status
    // The stop ends the run before c.jpg, and no Finished box is shown. The two renames already
    // made stay on disk and in the journal's newest job.
    const RenameSummary s = RenameFiles(host, {pics(), "a.jpg", "b.jpg", "c.jpg"}, options);
    EXPECT_TRUE(s.stopped);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(folderContents(pics()).count("c.jpg"), 1u);
    EXPECT_EQ(s.succeeded, 2);
    EXPECT_EQ(readRenameJournal(options.journalPath).back().renames.size(), 2u);
}

TEST_F(RenameJob, DryRunPlansWithoutTouchingAnything)
{
    for (const char* n : {"a.jpg", "b.jpg", "Image003.jpg"}) make(n);
    // A mask with no extension keeps the old one, so b.jpg is planned as Image002.jpg.
    // Image003.jpg maps to its own name and is unattempted.
    options.mask = "Image%C";
    const auto before = folderContents(pics());
    // a -> 001, b -> 002, Image003 -> 003 (unattempted); then a name planned twice.
    RenameSummary s = RenameFiles(host, {pics(), "a.jpg", "b.jpg", "Image003.jpg"}, options = [&] {
        RenameOptions o = options;
        o.dryRun = true;
        return o;
    }());
    EXPECT_EQ(folderContents(pics()), before);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(s.outcomes[0].result, RenameOutcome::Result::Planned);
    EXPECT_EQ(s.outcomes[1].newPath, pics() + "Image002.jpg");
    EXPECT_EQ(s.outcomes[2].result, RenameOutcome::Result::Unattempted);
    options.mask = "same";
    s = RenameFiles(host, {pics(), "a.jpg", "b.jpg"}, options);
    EXPECT_EQ(s.outcomes[0].result, RenameOutcome::Result::Planned);
    // In a dry run a planned name counts as taken. a.jpg is planned as same.jpg, so b.jpg's plan
    // for the same name is reported as existing, although nothing is on disk.
    EXPECT_EQ(s.outcomes[1].reason, pics() + "same.jpg exists");
    EXPECT_FALSE(fs::exists(options.journalPath));
}

// Streamed: each outcome is handed on while the run goes (a renamed file is already renamed
// and journalled when its line comes), and the summary keeps the counts only.
TEST_F(RenameJob, OutcomesStreamAsEachFileIsDone)
{
    // Image003.jpg is made but not selected, so it sits on disk in the way of c.jpg, the third
    // file. a.jpg is renamed, Image002.jpg keeps its own name (unattempted), and c.jpg fails with
    // an "exists" reason.
    for (const char* n : {"a.jpg", "Image002.jpg", "c.jpg", "Image003.jpg"}) make(n);
    std::vector<std::string> lines;
    options.onOutcome = [&](const RenameOutcome& o) {
        // This is checked inside the callback, so "done" shows that the file was already moved
        // when its outcome was handed on.
        const bool onDisk = fs::exists(o.newPath) && !fs::exists(o.oldPath);
        lines.push_back(fs::path(o.oldPath).filename().string() + (onDisk ? " done" : " not") +
                        (o.reason.empty() ? "" : " exists"));
    };
    const RenameSummary s = RenameFiles(host, {pics(), "a.jpg", "Image002.jpg", "c.jpg"}, options);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.jpg done", "Image002.jpg not", "c.jpg not exists"}));
    // With onOutcome set, outcomes are not collected in the summary; only the counts are kept.
    EXPECT_TRUE(s.outcomes.empty());
    EXPECT_EQ(s.files, 3);
    EXPECT_EQ(s.succeeded, 1);
    EXPECT_EQ(s.unattempted, 1);
}

TEST_F(RenameJob, CurrentImageAsksAndRefusesWithoutImage)
{
    make("DSC1.jpg");
    // An empty path means no image is loaded; the job shows an error box and renames nothing.
    RenameSummary s = renameCurrentImage(host, "", options);
    EXPECT_EQ(host.boxes.back(), (UserMessage{"Error", "There is no imaged currently loaded.  Load "
                                                       "the image you want to rename and try again."}));
    options.askFirst = true;
    // The first call takes the No, so the file keeps its name; the second call takes the Yes and
    // renames it.
    host.answers = {MsgAnswer::No, MsgAnswer::Yes};
    s = renameCurrentImage(host, pics() + "DSC1.jpg", options);
    EXPECT_EQ(host.boxes.back(), (UserMessage{"Rename?", "Rename " + pics() + "DSC1.jpg to Image001.jpg"}));
    EXPECT_TRUE(fs::exists(pics() + "DSC1.jpg"));
    s = renameCurrentImage(host, pics() + "DSC1.jpg", options);
    ASSERT_EQ(s.outcomes.size(), 1u);
    EXPECT_EQ(s.outcomes[0].newPath, pics() + "Image001.jpg");
    EXPECT_TRUE(fs::exists(pics() + "Image001.jpg"));
    // A mask with a folder is refused before anything happens.
    options.mask = "../%C";
    s = renameCurrentImage(host, pics() + "Image001.jpg", options);
    // started stays false because the mask is checked before any question or rename, and the error
    // box is titled after the mask.
    EXPECT_FALSE(s.started);
    EXPECT_EQ(host.boxes.back().title, "File Mask");
}

TEST(RenameSummaryText, Wording)
{
    // failed is not set here: 5 files minus 3 succeeded minus 1 unattempted gives the 1 failed in
    // the text. The 0.5 seconds is written as ".5".
    RenameSummary s;
    s.files = 5;
    s.directories = 1;
    s.succeeded = 3;
    s.unattempted = 1;
    s.seconds = 0.5;
    EXPECT_EQ(renameSummaryText(s), "Renaming complete.\r\n\r\nFiles processed: 5\r\n"
                                    "Directories processed: 1\r\n\r\nRenames succeeded: 3\r\n"
                                    "Renames failed: 1\r\nRenames unattempted: 1\r\n\r\n"
                                    "Elapsed time: .5 seconds");
}

TEST(RenameNoReplace, NeverReplacesEvenTheSameFileUnderAnotherName)
{
    TempDir d;
    writeFile(d.file("IMG.JPG"), "one");
    // A hard link makes both names one file. renameNoReplace still returns EEXIST instead of
    // treating the target as the same file, so neither name goes away.
    ASSERT_EQ(::link(d.file("IMG.JPG").c_str(), d.file("img.jpg").c_str()), 0);   // one inode
    EXPECT_EQ(renameNoReplace(d.file("IMG.JPG"), d.file("img.jpg")), EEXIST);
    EXPECT_TRUE(fs::exists(d.file("IMG.JPG")));
    EXPECT_TRUE(fs::exists(d.file("img.jpg")));
    // An empty source path fails without a message argument.
    EXPECT_FALSE(renameFile("", d.file("IMG.JPG")));
    UserMessage m;
    // For a source that does not exist, the call fails and fills the message, whose title names
    // the second path given.
    EXPECT_FALSE(renameFile(d.file("x.jpg"), d.file("missing.jpg"), &m));
    EXPECT_EQ(m.title, "An error occurred renaming " + d.file("missing.jpg"));
}

TEST(RenameJournal, PathsWithTabsAndNewlinesAndANameTakenAgain)
{
    TempDir d;
    const std::string journal = d.file("j.txt");
    // The name holds a tab, a literal backslash followed by n, and a real newline. The journal
    // must write and read these so that the backslash-n and the newline come back as two different
    // things.
    const std::string odd = d.file("a\tb\\n\nc.jpg");
    writeFile(odd, "odd");
    {
        RenameJournalWriter w(journal);
        ASSERT_EQ(renameNoReplace(odd, d.file("new.jpg")), 0);
        ASSERT_TRUE(w.add(odd, d.file("new.jpg")));
        writeFile(d.file("x.jpg"), "x");
        ASSERT_EQ(renameNoReplace(d.file("x.jpg"), d.file("y.jpg")), 0);
        ASSERT_TRUE(w.add(d.file("x.jpg"), d.file("y.jpg")));
    }
    const auto jobs = readRenameJournal(journal);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].renames[0], (RenamePair{odd, d.file("new.jpg")}));
    // Undo restores the odd name, but it will not replace the new x.jpg. That pair is listed as
    // failed, and y.jpg keeps its bytes.
    writeFile(d.file("x.jpg"), "newcomer");   // the old name was taken since
    const RenameUndoResult r = undoLastRename(journal);
    EXPECT_EQ(r.restored, 1);
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(readFile(odd), "odd");
    EXPECT_EQ(readFile(d.file("x.jpg")), "newcomer");
    EXPECT_EQ(readFile(d.file("y.jpg")), "x");
}

} // namespace

namespace {

TEST(RenameJournal, KeepsOnlyTheLastJobs)
{
    TempDir d;
    const std::string journal = d.file("j.txt");
    // This makes 2*kMaxJobs+1 writers, each writing one job. Only the last kMaxJobs jobs are kept:
    // the numbers kMaxJobs+1 through 2*kMaxJobs, so the oldest survivor is kMaxJobs+1.
    for (int i = 0; i <= 2 * RenameJournalWriter::kMaxJobs; ++i) {
        RenameJournalWriter w(journal);
        ASSERT_TRUE(w.add("/a" + std::to_string(i), "/b" + std::to_string(i)));
    }
    const auto jobs = readRenameJournal(journal);
    ASSERT_EQ(jobs.size(), size_t(RenameJournalWriter::kMaxJobs));
    EXPECT_EQ(jobs.front().renames[0].from, "/a" + std::to_string(RenameJournalWriter::kMaxJobs + 1));
    EXPECT_EQ(jobs.back().renames[0].from, "/a" + std::to_string(2 * RenameJournalWriter::kMaxJobs));
}

} // namespace
