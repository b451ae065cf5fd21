// Adding, appending and removing the JPEG comment: the byte splice, the questions and
// messages, write failures, and every camera sample (checked segment by segment and against
// exiftool).
#include "common/AtomicFile.h"
#include "fileops/CommentJobs.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegComment.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <sstream>
#include <memory>
#include <sys/stat.h>
#include <utime.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Options whose first field is true. KeepFileDateKeepsTheTimes shows that this field decides
// whether the modification time survives a write.
const CommentOptions kKeep{true};

// A minimal JPEG with a start marker, a JFIF segment and a 16 by 8 image, and no comment segment.
std::string plainFile()
{
    return JpegBuilder().soi().jfif().image(16, 8).str();
}

// Identical to plainFile apart from one comment segment between JFIF and the image. Whole-file
// comparisons after a replace or remove therefore test the splice alone.
std::string commentedFile(const std::string& comment)
{
    return JpegBuilder().soi().jfif().comment(comment).image(16, 8).str();
}

// Joins each message as "title|text" with a newline, so a whole run of questions and messages
// compares as one string.
std::string boxes(const ScriptedJobHost& h)
{
    std::string s;
    for (const UserMessage& m : h.boxes) s += m.title + "|" + m.text + "\n";
    return s;
}

// The segments of a file as (code, bytes), the first comment segment left out when asked,
// then everything from the start of frame on: what a comment change must leave alone.
std::vector<std::pair<int, std::string>> otherSegments(const std::string& file, bool skipComment = true)
{
    std::vector<std::pair<int, std::string>> out;
    // If the markers cannot be scanned, the result is empty. Two unreadable files would then
    // compare equal.
    auto markers = ScanForMarkers(AsBytes(file));
    if (!markers) return out;
    bool firstComment = skipComment;
    // Starting at 2 makes a file with no listed segments yield everything after the two-byte start
    // marker as its tail.
    size_t end = 2;
    for (const SegmentRow& r : markers->filled()) {
        // position counts from the byte after 0xFF, so the segment begins one byte earlier. The
        // stored length leaves out the two marker bytes, which are added back.
        const size_t at = static_cast<size_t>(r.position) - 1, len = static_cast<size_t>(r.length) + 2;
        end = at + len;
        // 0xFE is the JPEG comment marker. Only its first occurrence is skipped, so a second
        // comment still has to match.
        if (r.code == 0xFE && firstComment) {
            firstComment = false;
            continue;
        }
        out.emplace_back(r.code, file.substr(at, len));
    }
    // The tail after the last listed segment, including the image data, is tagged -1.
    out.emplace_back(-1, file.substr(end));
    return out;
}

} // namespace

TEST(CommentSplice, InsertsReplacesAndRemovesOnlyTheFirstComment)
{
    const std::string plain = plainFile();
    CommentBlock at = FindCommentBlock(AsBytes(plain));
    ASSERT_GT(at.start, 0);
    // With no comment, the block is an insertion point: end is start - 1, an empty range placed
    // before the start of frame.
    EXPECT_EQ(at.end, at.start - 1);
    // Inserted right before the start of frame; everything else stays.
    auto added = SpliceComment(AsBytes(plain), at, "hello");
    ASSERT_TRUE(added);
    // Each new segment is FF FE, then a big-endian length of 7 (two length bytes plus the five
    // letters of "hello"), then the text: nine bytes in all.
    EXPECT_EQ(*added, plain.substr(0, size_t(at.start) - 1) + std::string("\xFF\xFE\x00\x07hello", 9) +
                          plain.substr(size_t(at.start) - 1));

    // Two comments: the first is replaced or removed, the second stays.
    const std::string two = JpegBuilder().soi().jfif().comment("one").comment("two").image(16, 8).str();
    CommentBlock first = FindCommentBlock(AsBytes(two));
    EXPECT_EQ(first.comment, "one");
    auto replaced = SpliceComment(AsBytes(two), first, "uno");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, JpegBuilder().soi().jfif().comment("uno").comment("two").image(16, 8).str());
    // Passing nullopt drops the whole first comment segment, marker and length included, rather
    // than leaving an empty comment.
    auto removed = SpliceComment(AsBytes(two), first, std::nullopt);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, JpegBuilder().soi().jfif().comment("two").image(16, 8).str());
}

TEST(CommentSplice, PositionsThatDoNotFitTheBytesAreRefused)
{
    const std::string file = commentedFile("abc");
    const CommentBlock good = FindCommentBlock(AsBytes(file));
    ASSERT_TRUE(CommentBlockFits(good, AsBytes(file)));
    struct Case {
        const char* what;
        int32_t start, end, length;
    } cases[] = {
        {"no place", 0, 0, 0},
        {"inside the start marker", 2, 1, 0},
        {"end before start", good.start, good.start - 2, 0},
        {"beyond the data", good.start, int32_t(file.size()) + 1, int32_t(file.size()) - good.start},
        {"length does not match the range", good.start, good.end, good.length + 1},
        {"not at a comment marker", good.start + 1, good.end + 1, good.length},
        {"insertion with a length", good.start, good.start - 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fields are start, end, length and comment, in that order. Every shape listed must be
        // refused by the fit check and by the splice alike.
        CommentBlock b{c.start, c.end, c.length, ""};
        EXPECT_FALSE(CommentBlockFits(b, AsBytes(file)));
        EXPECT_FALSE(SpliceComment(AsBytes(file), b, "x"));
    }
    // A comment segment whose length runs past the end of the file.
    std::string cut = file.substr(0, size_t(good.start) + 4);
    EXPECT_FALSE(CommentBlockFits(FindCommentBlock(AsBytes(cut)), AsBytes(cut)));
}

TEST(CommentJobs, LongestCommentIsWrittenAndOneByteMoreIsRefused)
{
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    writeFile(path, plainFile());
    ScriptedJobHost host;
    std::string text(kMaxCommentBytes, 'x');
    text.front() = 'A';
    // Different first and last letters make any loss or shift at either end of the longest comment
    // visible.
    text.back() = 'Z';
    CommentResult r = AddComment(host, path, text, false, false, kKeep);
    ASSERT_TRUE(r.ok) << boxes(host);
    EXPECT_EQ(r.boxText, text);
    const std::string written = readFile(path);
    EXPECT_EQ(FindCommentBlock(AsBytes(written)).comment, text);
    // The comment block's length for the longest accepted text.
    EXPECT_EQ(FindCommentBlock(AsBytes(written)).length, 64516);

    // Appending one byte makes it too long, and the file stays as it was.
    host.answers = {};
    r = AddComment(host, path, "!", false, true, kKeep);
    EXPECT_FALSE(r.ok);
    // The refusal comes before any write, so the file keeps the bytes just checked.
    EXPECT_EQ(boxes(host), "Comment|Comment is too long to add to image file.  Shorten comment and retry\n");
    EXPECT_EQ(readFile(path), written);
}

TEST(CommentJobs, CurrentImageQuestionsAndMessages)
{
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    writeFile(path, commentedFile("abc"));
    const std::string replaceQuestion =
        "Add comment|This file already has a comment.\r\nDo you want to replace it?\r\n\r\n"
        "Note: The original file will be replaced.\n";

    ScriptedJobHost no;
    no.answers = {MsgAnswer::No};
    // Answering No to the replace question writes nothing, and the old comment stays byte for
    // byte.
    EXPECT_FALSE(AddComment(no, path, "new", false, false, kKeep).ok);
    EXPECT_EQ(boxes(no), replaceQuestion);
    EXPECT_EQ(readFile(path), commentedFile("abc"));

    ScriptedJobHost yes;
    yes.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(AddComment(yes, path, "new", false, false, kKeep).ok);
    EXPECT_EQ(readFile(path), commentedFile("new"));

    // "Append" asks nothing and runs the texts together; the box shows the result.
    ScriptedJobHost quiet;
    // The fifth argument true means append. No question is asked, and boxText reports the joined
    // text.
    CommentResult r = AddComment(quiet, path, "def", false, true, kKeep);
    EXPECT_EQ(boxes(quiet), "");
    EXPECT_EQ(r.boxText, "newdef");
    EXPECT_EQ(readFile(path), commentedFile("newdef"));

    r = RemoveComment(quiet, path, false, kKeep);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.boxText, "");
    EXPECT_EQ(readFile(path), plainFile());
    // A second remove finds nothing. It fails with the only message quiet ever receives, as the
    // next line checks.
    EXPECT_FALSE(RemoveComment(quiet, path, false, kKeep).ok);
    EXPECT_EQ(boxes(quiet), "Comment Error|Can't find any comment to remove!\n");

    // A file whose segments cannot be read gets no comment.
    const std::string bad = dir.file("bad.jpg");
    // The start marker is followed by an FF E0 segment whose length field claims far more bytes
    // than the file holds.
    writeFile(bad, std::string("\xFF\xD8\xFF\xE0\x40\x00", 6));
    ScriptedJobHost h;
    EXPECT_FALSE(AddComment(h, bad, "x", false, false, kKeep).ok);
    EXPECT_EQ(boxes(h), "Comment Error|Can't insert a comment into this file:\n" + bad +
                            "\nIts JPEG segments are cut short or damaged.\n");
}

TEST(CommentJobs, ManyFilesAreChangedWithoutAskingAndFailuresAreNamed)
{
    TempDir dir;
    const std::vector<std::string> paths = {dir.file("a.jpg"), dir.file("b.jpg"), dir.file("c.jpg")};
    writeFile(paths[0], commentedFile("old"));
    writeFile(paths[1], plainFile());
    writeFile(paths[2], "not a jpeg");
    ScriptedJobHost host;
    // In the many-file job, files are changed without any question. The file that is not a JPEG
    // fails and the other two are counted as done.
    MultipleCommentResult r = MultipleCommentAdd(host, paths, CommentMode::Add, "new", kKeep);
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(r.failed, std::vector<std::string>{paths[2]});
    EXPECT_EQ(readFile(paths[0]), commentedFile("new"));
    EXPECT_EQ(FindCommentBlock(AsBytes(readFile(paths[1]))).comment, "new");
    // The status line names only the last file handled, after the action word and a CRLF.
    EXPECT_EQ(host.status, "Adding comment:\r\nc.jpg");
    EXPECT_FALSE(host.visible);
    // One summary warning is shown for all failures, not one box per failed file.
    EXPECT_EQ(boxes(host), "Warning!|In at least one instance, this operation failed.  "
                           "Click reload to update the currently displayed comment.\n");

    // Removing from a file without a comment rewrites it unchanged and counts as done.
    ScriptedJobHost again;
    writeFile(paths[1], plainFile());
    // b.jpg has no comment. Removing from it rewrites it unchanged and still counts as done, so
    // done is 2.
    r = MultipleCommentAdd(again, {paths[0], paths[1]}, CommentMode::Remove, "", kKeep);
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(boxes(again), "");
    EXPECT_EQ(again.status, "Removing comment:\r\nb.jpg");
    EXPECT_EQ(readFile(paths[0]), plainFile());
    EXPECT_EQ(readFile(paths[1]), plainFile());
}

TEST(CommentJobs, FailedWriteLeavesTheFileAndIsReported)
{
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    writeFile(path, commentedFile("keep me"));
    DiskFullAfter diskFull(10);
    CommentOptions failing = kKeep;
    // The fault object goes through the options, so both the single and the many-file jobs write
    // through it.
    failing.faults = &diskFull;
    ScriptedJobHost one;
    CommentResult single = AddComment(one, path, "lost", false, true, failing);
    ScriptedJobHost many;
    MultipleCommentResult multiple = MultipleCommentAdd(many, {path}, CommentMode::Remove, "", failing);

    EXPECT_FALSE(single.ok);
    // On a failed write boxText is empty, so there is no comment text to show.
    EXPECT_FALSE(single.boxText);
    ASSERT_EQ(one.boxes.size(), 1u);
    // rfind(..., 0) == 0 is a prefix test: the title must begin with WriteToDiskError.
    EXPECT_EQ(one.boxes[0].title.rfind("WriteToDiskError", 0), 0u) << boxes(one);
    EXPECT_EQ(multiple.failed, std::vector<std::string>{path});
    EXPECT_EQ(many.boxes.size(), 1u);
    EXPECT_EQ(readFile(path), commentedFile("keep me"));
}

// The many-file job writes in groups: a file whose group fails at the sync is named with
// the write error and keeps its bytes, and only the files really changed are counted.
TEST(CommentJobs, AFileFailingAtTheGroupSyncIsNamedAndKeptWhileTheOthersChange)
{
    TempDir dir;
    const std::vector<std::string> paths = {dir.file("a.jpg"), dir.file("b.jpg")};
    for (const auto& p : paths) writeFile(p, commentedFile("old"));
    struct SyncFails : WriteFaults {
        std::string victim;
        // Only the victim path gets EIO from the sync step. Every other target returns 0 and is
        // written normally.
        int syncError(const std::string& t) override { return t == victim ? EIO : 0; }
    } faults;
    faults.victim = paths[1];
    CommentOptions options = kKeep;
    options.faults = &faults;
    ScriptedJobHost host;
    const MultipleCommentResult r = MultipleCommentAdd(host, paths, CommentMode::Add, "new", options);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.failed, std::vector<std::string>{paths[1]});
    // The write error for the failed file is recorded in r.reasons, so the test reads it from
    // there rather than from the boxes.
    ASSERT_EQ(r.reasons.size(), 1u);
    EXPECT_EQ(r.reasons[0].title.rfind("WriteToDiskError", 0), 0u) << r.reasons[0].title;
    EXPECT_EQ(readFile(paths[0]), commentedFile("new"));
    EXPECT_EQ(readFile(paths[1]), commentedFile("old"));
}

TEST(CommentJobs, KeepFileDateKeepsTheTimes)
{
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    for (bool keep : {true, false}) {
        writeFile(path, plainFile());
        // Both access and modification time are set to one fixed value, so a rewrite that does not
        // restore it shows a different mtime.
        struct utimbuf old{1000000000, 1000000000};
        ASSERT_EQ(::utime(path.c_str(), &old), 0);
        ScriptedJobHost host;
        ASSERT_TRUE(AddComment(host, path, "x", true, false, CommentOptions{keep}).ok);
        struct stat st{};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // With keep true the old mtime survives the rewrite. With keep false the write leaves a
        // new time.
        EXPECT_EQ(st.st_mtime == 1000000000, keep);
    }
}

TEST(CommentJobs, EverySampleKeepsItsOtherSegmentsAndExiftoolReadsTheComment)
{
    const std::vector<std::string> samples = testsupport::sampleJpegs();
    if (samples.empty()) GTEST_SKIP() << "no sample files";
    TempDir dir, added;
    std::map<std::string, std::string> written;   // copy name -> its comment
    for (const std::string& sample : samples) {
        const std::string name = sample.substr(sample.rfind('/') + 1);
        SCOPED_TRACE(name);
        const std::string original = readFile(sample);
        const std::string path = dir.file("copy.jpg");
        writeFile(path, original);
        const CommentBlock before = FindCommentBlock(AsBytes(original));
        ScriptedJobHost host;
        // A sample without a usable comment place must fail both to add and to remove, and its
        // copy must stay byte-identical.
        if (!CommentBlockFits(before, AsBytes(original))) {
            // No place for a comment: every change fails and the copy stays as it was.
            EXPECT_FALSE(AddComment(host, path, "x", true, false, kKeep).ok);
            EXPECT_FALSE(RemoveComment(host, path, true, kKeep).ok);
            EXPECT_EQ(readFile(path), original);
            continue;
        }
        const std::string text = "Glimmet test: " + name;
        ASSERT_TRUE(AddComment(host, path, text, true, false, kKeep).ok);
        std::string now = readFile(path);
        // Skipping only the first comment, everything else in the file, including a second comment
        // and the image data, must match the original.
        EXPECT_EQ(otherSegments(now), otherSegments(original));
        EXPECT_EQ(FindCommentBlock(AsBytes(now)).comment, text);
        // A copy under the sample's own name is kept for the single exiftool run at the end.
        writeFile(added.file(name), now);
        written[name] = text;

        ASSERT_TRUE(AddComment(host, path, " appended", true, true, kKeep).ok);
        now = readFile(path);
        EXPECT_EQ(otherSegments(now), otherSegments(original));
        EXPECT_EQ(FindCommentBlock(AsBytes(now)).comment, text + " appended");

        ASSERT_TRUE(RemoveComment(host, path, true, kKeep).ok);
        now = readFile(path);
        // The first comment is gone; a second one (if any) stays.
        EXPECT_EQ(otherSegments(now, false), otherSegments(original));
        // A sample that had no comment must come back byte for byte after the add, append and
        // remove.
        if (before.length == 0) { EXPECT_EQ(now, original); }
        EXPECT_EQ(boxes(host), "");
    }
    ASSERT_FALSE(written.empty());

    // exiftool finds what was written among the file's comments (it also names comments
    // kept in other segments), all files in one run.
    if (testsupport::commandOutput("command -v exiftool").empty()) GTEST_SKIP() << "exiftool is not installed";
    std::map<std::string, std::vector<std::string>> found;
    // -a keeps duplicate tags, so every comment of a file is listed. -s prints short tag names.
    // stderr is discarded, so only tag lines and file headers are parsed.
    std::istringstream out(testsupport::commandOutput("exiftool -a -s -Comment '" + added.path() + "' 2>/dev/null"));
    std::string current;
    for (std::string line; std::getline(out, line);) {
        // Lines starting with "======== " open each file's block. The name after the last slash
        // becomes the key for the comments that follow.
        if (line.rfind("======== ", 0) == 0) current = line.substr(line.rfind('/') + 1);
        else if (line.rfind("Comment", 0) == 0 && line.find(": ") != std::string::npos)
            found[current].push_back(line.substr(line.find(": ") + 2));
    }
    for (const auto& [name, text] : written) {
        const std::vector<std::string>& got = found[name];
        // The written text only has to be among a file's comments, because exiftool also reports
        // comments held in other segments.
        EXPECT_NE(std::find(got.begin(), got.end(), text), got.end()) << name;
    }
}
