/*
 * Tests the transfer job, which copies or moves files whose extensions are listed from a source
 * folder into a destination. It asks the scripted host before creating folders or replacing files
 * and returns a report with counts, planned lines and summary text. A DCIM source is read through
 * its camera folders, and their files are put flat into the destination. Injected faults stop a
 * copy part way, and the checks confirm that no source is lost and no half file is left. Skipping
 * already transferred files compares name, size and time, so an interrupted run can be resumed.
 */
#include "common/AtomicFile.h"
#include "fileops/Transfer.h"

#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

using testsupport::folderContents;

// Each test gets a card/ and a pictures/ folder under a scratch root. The trailing slashes let the
// expected paths be built by appending names.
class TransferJob : public ::testing::Test {
protected:
    TempDir root;
    ScriptedJobHost host;
    TransferOptions options;
    std::string card, dest;

    void SetUp() override
    {
        card = root.file("card/");
        dest = root.file("pictures/");
        fs::create_directories(card);
        fs::create_directories(dest);
    }
    // Parent folders are made so that DCIM paths work. Empty bytes means "use the default", which
    // gives each file distinct contents, so an empty file cannot be made through this helper.
    void onCard(const std::string& name, const std::string& bytes = {})
    {
        fs::create_directories(fs::path(card + name).parent_path());
        writeFile(card + name, bytes.empty() ? "picture " + name : bytes);
    }
};

TEST_F(TransferJob, TypeFilterOrderAndSummary)
{
    // With the default options only the two JPG files are copied. The TIF and TXT files, the
    // hidden file and the folder named sub.jpg are passed over, and IMG1 is copied before IMG2.
    for (const char* n : {"IMG2.JPG", "IMG1.JPG", "a.tif", "NOTES.TXT", ".hidden.jpg"}) onCard(n);
    fs::create_directory(card + "sub.jpg");   // a folder is no file
    TransferReport r = transferImages(host, card, dest, options);
    EXPECT_EQ(folderContents(dest), (std::map<std::string, std::string>{
                                  {"IMG1.JPG", "picture IMG1.JPG"}, {"IMG2.JPG", "picture IMG2.JPG"}}));
    EXPECT_EQ(r.status.substr(0, r.status.find("\r\nTotal")),
              "Transferred: 2 of 2\r\nMerged: 0\r\nNot Transferred: 0 of 2");
    // log[0] is the first status update, for file 1 of 2. Total KB is still blank there because
    // nothing has been copied yet.
    EXPECT_NE(host.log[0].find("status File: 1 of 2\r\nTransferring: IMG1.JPG\r\nSource: " + card +
                               "\r\nDestination: " + dest + "\r\nTotal KB: \r\nTime: "),
              std::string::npos);
    // The five files plus the sub.jpg folder are all still on the card.
    EXPECT_EQ(folderContents(card).size(), 6u);   // copies leave the card alone

    std::vector<std::string> names;
    // MakeFileArray returns 0 on success. Names come out in case-insensitive order, so a.tif comes
    // before IMG1.JPG, and the hidden file is left out.
    ASSERT_EQ(MakeFileArray(card, transferExtensions("TIF|JPG"), names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"a.tif", "IMG1.JPG", "IMG2.JPG"}));
    ASSERT_EQ(MakeFileArray(card, transferExtensions("All Files"), names), 0);
    // "All Files" takes every visible regular file: the two JPGs, the TIF and the TXT.
    EXPECT_EQ(names.size(), 4u);

    options.extensions = {"WAV"};
    r = transferImages(host, card, dest, options);
    EXPECT_EQ(r.status, "No files found in source directory.");
}

TEST_F(TransferJob, MissingDestinationAskedOnceAndMadeWithItsParents)
{
    onCard("a.jpg");
    onCard("b.jpg");
    const std::string deep = root.file("new/2026/");
    // With No to creating the destination, the run ends and nothing is made. With Yes, both
    // missing levels are created.
    host.answers = {MsgAnswer::No};
    TransferReport r = transferImages(host, card, deep, options);
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(fs::exists(deep));
    host.answers = {MsgAnswer::Yes};
    r = transferImages(host, card, deep, options);
    EXPECT_EQ(host.boxes.back(), (UserMessage{"Create Directory?",
                                              deep + " does not exist.\r\nCreate the directory and continue?"}));
    EXPECT_EQ(r.transferred, 2);
    EXPECT_EQ(folderContents(deep).size(), 2u);
}

TEST_F(TransferJob, MoveKeepsDeclinedSourcesAndMergesText)
{
    onCard("a.jpg");
    onCard("b.jpg");
    onCard("info.txt", "card line\n");
    writeFile(dest + "b.jpg", "older b");
    writeFile(dest + "info.txt", "first line\r\n");
    options.move = true;
    options.verify = true;
    options.mergeTextFiles = true;
    options.extensions = {"JPG", "TXT"};
    // The one No refuses to overwrite b.jpg. a.jpg is moved, b.jpg stays on both sides as it was,
    // and info.txt is appended to the existing text with its line end written as \r\n, then leaves
    // the card. That gives 1 transferred, 1 merged and 1 not transferred, out of 3.
    host.answers = {MsgAnswer::No};
    const TransferReport r = transferImages(host, card, dest, options);
    EXPECT_EQ(host.boxes.at(0).text, "b.jpg already exists.  Overwrite?");
    EXPECT_EQ(folderContents(card), (std::map<std::string, std::string>{{"b.jpg", "picture b.jpg"}}));
    EXPECT_EQ(readFile(dest + "b.jpg"), "older b");
    EXPECT_EQ(readFile(dest + "a.jpg"), "picture a.jpg");
    EXPECT_EQ(readFile(dest + "info.txt"), "first line\r\ncard line\r\n");
    EXPECT_EQ(r.status.substr(0, r.status.find("\r\nTotal")),
              "Transferred: 1 of 3\r\nMerged: 1\r\nNot Transferred: 1 of 3");
}

TEST_F(TransferJob, StopAfterThreeOfTen)
{
    for (int i = 0; i < 10; ++i) onCard("p" + std::to_string(i) + ".jpg");
    host.stopAtEvents = {3};   // the third file's "let events run" carries the click
    // Only the three files reached before the stop are counted, so the totals read 3 of 3, not 3
    // of 10.
    const TransferReport r = transferImages(host, card, dest, options);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status.substr(0, r.status.find("\r\nTotal")),
              "Transferred: 3 of 3\r\nMerged: 0\r\nNot Transferred: 0 of 3");
    EXPECT_EQ(folderContents(dest).size(), 3u);
}

TEST_F(TransferJob, CopyFailingHalfWayLeavesEverySourceAndNoHalfFile)
{
    // a.jpg is small and fits under the 100000-byte fault; b.jpg and c.jpg are 300000 bytes. The
    // dest already has a b.jpg, which must survive the failed replace whole.
    const std::string big(300000, 'x');
    onCard("a.jpg", "small a");   // fits under the failure point
    for (const char* n : {"b.jpg", "c.jpg"}) onCard(n, big + n);
    writeFile(dest + "b.jpg", "the old b");
    const auto cardBefore = folderContents(card);
    options.overwriteWithoutPrompting = true;
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        options.move = move;
        // A new fault object is made for each pass, so the second pass also fails inside b.jpg. On
        // that pass, a.jpg from the first pass is replaced without a question.
        DiskFullAfter diskFull(100000);   // b.jpg dies a third of the way
        options.faults = &diskFull;
        const TransferReport r = transferImages(host, card, dest, options);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(r.transferred, 1);
        // The first failure ends the job with one error box, so c.jpg is never tried. Only a.jpg,
        // which was copied whole, is removed from the card on the move pass.
        EXPECT_EQ(host.boxes.back(), (UserMessage{"TransferError #61", "Disk full"}));
        auto expectedCard = cardBefore;
        if (move) expectedCard.erase("a.jpg");   // copied whole, so moved
        EXPECT_EQ(folderContents(card), expectedCard);
        EXPECT_EQ(folderContents(dest), (std::map<std::string, std::string>{{"a.jpg", "small a"},
                                                                      {"b.jpg", "the old b"}}));
    }
}

TEST_F(TransferJob, SameFolderRefused)
{
    onCard("a.jpg");
    options.move = true;
    // card/../card resolves to the source itself; the move is refused with a box titled Transfer
    // and the file stays.
    const TransferReport r = transferImages(host, card, root.file("card/../card"), options);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(host.boxes.back().title, "Transfer");
    EXPECT_EQ(readFile(card + "a.jpg"), "picture a.jpg");
}

TEST_F(TransferJob, DryRunChangesNothing)
{
    onCard("a.jpg");
    onCard("b.jpg");
    writeFile(dest + "b.jpg", "older b");
    options.move = true;
    options.dryRun = true;
    // The missing sub folder is only listed as "(created)", followed by each planned copy. No
    // question is asked and nothing is created, moved or copied.
    const TransferReport r = transferImages(host, card, dest + "sub", options);
    EXPECT_EQ(r.lines, (std::vector<std::string>{dest + "sub/ (created)", card + "a.jpg -> " + dest + "sub/a.jpg",
                                                 card + "b.jpg -> " + dest + "sub/b.jpg"}));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(folderContents(card).size(), 2u);
    EXPECT_FALSE(fs::exists(dest + "sub"));
}

// A card as cameras lay it out: two camera folders under DCIM, raw, video and side files
// beside the JPEGs, and things no camera folder holds.
class CardTransfer : public TransferJob {
protected:
    // The DCIM folder under the card is the source in most CardTransfer tests.
    std::string dcim;
    std::vector<std::string> picked;   // what "JPG|RAW|VIDEO" copies, in the order it copies

    void SetUp() override
    {
        TransferJob::SetUp();
        dcim = card + "DCIM/";
        // The first camera folder's files are written out of order, with a raw file, a video, an
        // XMP and a TXT beside the JPEGs. picked gives the expected order: JPEGs first, then raw,
        // video and XMP, one camera folder after the other.
        const char* first[] = {"DSC_0002.JPG", "DSC_0001.JPG", "DSC_0001.CR2", "DSC_0002.ARW",
                               "DSC_0003.MOV", "DSC_0001.XMP", "NOTES.TXT"};
        const char* second[] = {"DSC_0004.jpg", "DSC_0004.cr2", "DSC_0005.MOV"};
        for (const char* n : first) onCard("DCIM/100NIKON/" + std::string(n));
        for (const char* n : second) onCard("DCIM/101NIKON/" + std::string(n));
        fs::create_directories(dcim + "MISC");   // not a camera folder: not read
        onCard("DCIM/MISC/DSC_0009.JPG");
        picked = {"100NIKON/DSC_0001.JPG", "100NIKON/DSC_0002.JPG", "100NIKON/DSC_0001.CR2",
                  "100NIKON/DSC_0002.ARW", "100NIKON/DSC_0003.MOV", "100NIKON/DSC_0001.XMP",
                  "101NIKON/DSC_0004.jpg", "101NIKON/DSC_0004.cr2", "101NIKON/DSC_0005.MOV"};
        // The last type preset is the one the picked list is drawn up for; NOTES.TXT falls outside
        // it.
        options.extensions = transferExtensions(kTransferTypes[kTransferTypeCount - 1]);
    }
    // Lines marked " (skipped)" are dropped, leaving only what was actually copied or replaced.
    std::vector<std::string> copiedLines(const TransferReport& r) const
    {
        std::vector<std::string> out;
        for (const std::string& l : r.lines)
            if (l.find(" (skipped)") == std::string::npos) out.push_back(l);
        return out;
    }
    std::vector<std::string> linesFor(const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        // A file from any camera folder lands straight in dest under its own name, with no camera
        // folder in between.
        for (const std::string& n : names) out.push_back(dcim + n + " -> " + dest + fs::path(n).filename().string());
        return out;
    }
};

TEST_F(CardTransfer, DcimIsReadThroughItsCameraFoldersInNameOrder)
{
    const TransferReport r = transferImages(host, dcim, dest, options);
    EXPECT_EQ(r.lines, linesFor(picked));
    EXPECT_EQ(folderContents(dest).size(), picked.size());
    EXPECT_EQ(r.status.substr(0, r.status.find("\r\nTotal")),
              "Transferred: 9 of 9\r\nMerged: 0\r\nNot Transferred: 0 of 9");
    // For DCIM sources, the status names the camera folder being read as the source, not DCIM.
    EXPECT_TRUE(std::any_of(host.log.begin(), host.log.end(), [&](const std::string& l) {
        return l.find("Transferring: DSC_0005.MOV\r\nSource: " + dcim + "101NIKON/\r\n") != std::string::npos;
    }));

    // The same card again: nothing is copied, every file is counted as skipped.
    options.skipAlreadyTransferred = true;
    host.log.clear();
    const TransferReport again = transferImages(host, dcim, dest, options);
    EXPECT_TRUE(copiedLines(again).empty());
    EXPECT_EQ(again.skipped, 9);
    EXPECT_TRUE(host.boxes.empty()) << "a skipped file asks nothing";
    EXPECT_EQ(again.status.substr(0, again.status.find("\r\nTotal")),
              "Transferred: 0 of 9\r\nMerged: 0\r\nNot Transferred: 0 of 9\r\nSkipped: 9");

    // A file of the same name but another size or time is no copy of it.
    writeFile(dest + "DSC_0001.JPG", "edited elsewhere");
    // DSC_0001.JPG now differs in size and DSC_0002.JPG is an hour older, so neither counts as
    // already transferred. With overwriting allowed, both are replaced and marked "(replace)".
    fs::last_write_time(dest + "DSC_0002.JPG", fs::last_write_time(dest + "DSC_0002.JPG") - std::chrono::hours(1));
    options.overwriteWithoutPrompting = true;
    const TransferReport third = transferImages(host, dcim, dest, options);
    EXPECT_EQ(copiedLines(third), (std::vector<std::string>{
                                      dcim + "100NIKON/DSC_0001.JPG -> " + dest + "DSC_0001.JPG (replace)",
                                      dcim + "100NIKON/DSC_0002.JPG -> " + dest + "DSC_0002.JPG (replace)"}));
    EXPECT_EQ(readFile(dest + "DSC_0001.JPG"), "picture DCIM/100NIKON/DSC_0001.JPG");
}

TEST_F(CardTransfer, InterruptedRunThenSkipCopiesExactlyTheMissingFiles)
{
    // The ARW is made 300000 bytes, so the 100000-byte fault strikes during the fourth file. The
    // three JPG and CR2 files before it are copied whole.
    onCard("DCIM/100NIKON/DSC_0002.ARW", std::string(300000, 'r'));   // the copy dies in here
    DiskFullAfter diskFull(100000);
    options.faults = &diskFull;
    const TransferReport first = transferImages(host, dcim, dest, options);
    EXPECT_TRUE(first.ended);
    EXPECT_EQ(first.transferred, 3);
    options.faults = nullptr;

    options.skipAlreadyTransferred = true;
    const TransferReport second = transferImages(host, dcim, dest, options);
    // The three whole copies are skipped, and every later file is copied, the ARW in full. No
    // partial ARW was left that could pass as already transferred.
    EXPECT_EQ(copiedLines(second), linesFor({picked.begin() + 3, picked.end()}));
    EXPECT_EQ(second.skipped, 3);
    EXPECT_EQ(folderContents(dest).size(), picked.size());
    EXPECT_EQ(readFile(dest + "DSC_0002.ARW"), std::string(300000, 'r'));
}

TEST_F(CardTransfer, SameNameInALaterCameraFolderAsksBeforeReplacing)
{
    // The later camera folder holds a file with a name already copied from the first, so that file
    // meets an existing one in dest and asks. The No keeps the first copy and counts one declined.
    onCard("DCIM/101NIKON/DSC_0001.JPG", "after the counter wrapped");
    host.answers = {MsgAnswer::No};
    const TransferReport r = transferImages(host, dcim, dest, options);
    EXPECT_EQ(host.boxes.at(0).text, "DSC_0001.JPG already exists.  Overwrite?");
    EXPECT_EQ(r.declined, 1);
    EXPECT_EQ(readFile(dest + "DSC_0001.JPG"), "picture DCIM/100NIKON/DSC_0001.JPG");
}

TEST_F(CardTransfer, WhichFoldersASourceStandsFor)
{
    fs::create_directories(root.file("only/100CANON"));
    fs::create_directories(root.file("only/102_PANA"));
    fs::create_directories(root.file("mixed/100CANON"));
    writeFile(root.file("mixed/IMG_0001.JPG"), "x");
    fs::create_directories(root.file("empty/DCIM"));
    fs::create_directories(root.file("short/10CANON"));
    // A DCIM folder, or a folder holding only camera-style folders, stands for those folders. A
    // folder with a loose file, an empty DCIM, a folder whose subfolder has a two-digit prefix, or
    // a folder that does not exist stands for itself, with a trailing slash added.
    const struct {
        std::string source;
        std::vector<std::string> folders;
    } cases[] = {
        {dcim, {dcim + "100NIKON/", dcim + "101NIKON/"}},
        {root.file("only"), {root.file("only/100CANON/"), root.file("only/102_PANA/")}},
        {root.file("mixed"), {root.file("mixed/")}},
        {root.file("empty/DCIM/"), {root.file("empty/DCIM/")}},
        {root.file("short"), {root.file("short/")}},
        {root.file("missing"), {root.file("missing/")}},
    };
    for (const auto& c : cases) EXPECT_EQ(transferSourceFolders(c.source), c.folders) << c.source;
}

// The speed counts the copying, not the minutes a question stood open.
TEST_F(TransferJob, RateLeavesOutTheTimeQuestionsStoodOpen)
{
    // Each answer is delayed by 1.5 seconds. The missing new/ folder forces one question, so a
    // time under a second shows that the open question was not counted.
    struct SlowToAnswer : ScriptedJobHost {
        MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons b,
                             MsgIcon i) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            return ScriptedJobHost::messageBox(title, text, b, i);
        }
    } slow;
    onCard("a.jpg");
    slow.answers = {MsgAnswer::Yes};
    const TransferReport r = transferImages(slow, card, root.file("new/"), options);
    EXPECT_EQ(r.transferred, 1);
    EXPECT_LT(r.seconds, 1.0);
}

TEST(TransferText, DateFolderAndSpeed)
{
    const VBDateTime day{2026, 12, 11, 9, 30, 0};
    EXPECT_EQ(transferDateFolder("yyyy-mm-dd", day), "2026-12-11");
    EXPECT_EQ(transferDateFolder("mmm dd, yyyy", day), "Dec 11, 2026");
    // The slashes become dashes, so the date makes a single folder name.
    EXPECT_EQ(transferDateFolder("mm/dd/yy", day), "12-11-26");   // one folder, not three
    EXPECT_EQ(transferDateFolder("", day), "");
    TransferReport r;
    r.reached = 1;
    r.transferred = 1;
    r.bytes = 2048 * 1024;
    r.seconds = 0;   // a copy faster than the clock: the speed divides by 0.1 s
    // 2048*1024 bytes is 2,048 KB; divided by the 0.1-second floor, this gives 20,480 KB/Sec,
    // while the time shown stays 0.0.
    EXPECT_EQ(transferSummaryText(r), "Transferred: 1 of 1\r\nMerged: 0\r\nNot Transferred: 0 of 1\r\n"
                                      "Total KB: 2,048\r\nTime: 0.0 Seconds (20,480 KB/Sec)");
}

} // namespace
