/*
 * Adds, appends or removes a JPEG comment while a file lock is held. Each file is read once by
 * load, which also locates the comment block and runs the splice check. The new bytes come from
 * SpliceComment. write then sends them straight to disk, or into a WriteGroup whose callback
 * reports the outcome later. The single-file entry points write directly, while MultipleCommentAdd
 * runs every file in quiet mode through one group and warns once at the end.
 */
#include "fileops/CommentJobs.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "common/FileLock.h"
#include "common/JobHost.h"
#include "metadata/JpegComment.h"
#include "metadata/SpliceCheck.h"

namespace {

// The file and the place of its comment, read once so that the positions checked are the
// positions of the bytes that get spliced.
struct LoadedFile {
    std::string bytes;
    UserMessage readError;
    CommentBlock block;
    bool usable = false;   // read, and the comment positions fit the bytes
    std::string why;       // why the comment cannot go where the positions say
};

LoadedFile load(const std::string& path)
{
    LoadedFile f;
    f.bytes = ReadFileToString(path, &f.readError);
    // An unreadable or empty file returns with usable false and an empty why; unusable then
    // reports readError.
    if (f.bytes.empty()) return f;
    f.block = FindCommentBlock(AsBytes(f.bytes));
    f.usable = CommentBlockFits(f.block, AsBytes(f.bytes));
    // The splice check runs only when the block fits the bytes. It is given the position one
    // before block.start.
    if (f.usable) f.why = spliceRefusal(AsBytes(f.bytes), static_cast<size_t>(f.block.start) - 1);
    f.usable = f.usable && f.why.empty();
    return f;
}

const UserMessage kCantInsert{"Comment Error", "Can't insert a comment into this file"};
const UserMessage kNoComment{"Comment Error", "Can't find any comment to remove!"};
const UserMessage kTooLong{"Comment", "Comment is too long to add to image file.  Shorten comment and retry"};

// A result with ok false and no boxText, so the comment box is left as it is.
CommentResult failed(UserMessage why)
{
    CommentResult r;
    r.error = std::move(why);
    return r;
}

// Another program kept the file locked for too long.
CommentResult busy(JobHost& host, const FileLock& lock, bool quiet)
{
    const UserMessage why{"Comment Error", lock.message()};
    if (!quiet) host.messageBox(why.title, why.text, MsgButtons::OK, MsgIcon::Exclamation);
    return failed(why);
}

// A file that could not be read or whose comment positions do not fit its bytes.
UserMessage unusable(const LoadedFile& f)
{
    // An empty file means the read failed, so the reader's own error is reported. A refusal from
    // the splice check gets its reason appended to the standard text.
    if (f.bytes.empty()) return f.readError;
    return f.why.empty() ? kCantInsert : UserMessage{kCantInsert.title, kCantInsert.text + ": " + f.why + "."};
}

// Where a changed file goes: to disk at once, or into the job's group, which reports its
// outcome through `done` once the group ends.
struct Destination {
    WriteGroup* group = nullptr;
    WriteGroup::Done done;
};

bool write(JobHost& host, const std::string& content, const std::string& path, bool quiet,
           const CommentOptions& options, UserMessage& error, const Destination& to)
{
    // In a group, the content is only staged and true is returned at once; error stays untouched
    // and the outcome arrives later through done.
    if (to.group) {
        AtomicFile f(path, options.faults);
        f.write(content);
        CommitOptions commit;
        commit.keepTimes = options.keepFileDate;
        to.group->add(std::move(f), commit, to.done);
        return true;
    }
    // keepFileDate chooses whether the file keeps its old times or gets new ones.
    if (WriteStringToFile(content, path, options.keepFileDate ? FileTimes::Keep : FileTimes::New,
                          &error, options.faults))
        return true;
    // The writer's error is already in the result, so quiet mode only skips showing it.
    if (!quiet) host.showMessage(error, MsgIcon::Critical);
    return false;
}

CommentResult addComment(JobHost& host, const std::string& path, const std::string& boxText,
                         bool quiet, bool append, const CommentOptions& options,
                         const Destination& to)
{
    // Held from the read to the replacement: an append made meanwhile elsewhere is kept.
    const FileLock lock(path);
    if (!lock.locked()) return busy(host, lock, quiet);
    LoadedFile f = load(path);
    if (!f.usable) {
        // A file refused by the splice check says why; others keep the classic box.
        const UserMessage box = f.why.empty() ? kCantInsert : unusable(f);
        if (!quiet) host.messageBox(box.title, box.text, MsgButtons::OK, MsgIcon::Exclamation);
        return failed(unusable(f));
    }
    // The question is asked only when a comment exists, the mode is not quiet and the text
    // replaces rather than appends. Quiet mode replaces without asking.
    if (f.block.length > 0 && !quiet && !append &&
        !host.askYesNo("Add comment",
                       "This file already has a comment.\r\nDo you want to replace it?\r\n\r\n"
                       "Note: The original file will be replaced.",
                       MsgIcon::Question))
        return failed({"Add comment", "The comment was not replaced"});

    // Appending joins the old comment and the box text with no separator. For example, "abc" plus
    // "def" gives "abcdef".
    const std::string text = (append ? f.block.comment : std::string()) + boxText;
    // The limit applies to the combined text, so an append can fail even when the box text alone
    // would fit.
    if (text.size() > kMaxCommentBytes) {
        if (!quiet) host.messageBox(kTooLong.title, kTooLong.text, MsgButtons::OK, MsgIcon::Information);
        return failed(kTooLong);
    }
    std::optional<std::string> content = SpliceComment(AsBytes(f.bytes), f.block, text);
    // A splice that produces no content counts as a failure with the standard insert message.
    if (!content) return failed(kCantInsert);
    CommentResult r;
    // On a write failure, ok stays false and r.error holds the writer's message.
    if (!write(host, *content, path, quiet, options, r.error, to)) return r;
    r.ok = true;
    // In quiet mode boxText stays empty, so the caller leaves the comment box as it is.
    if (!quiet) r.boxText = text;
    return r;
}

CommentResult removeComment(JobHost& host, const std::string& path, bool quiet,
                            const CommentOptions& options, const Destination& to)
{
    const FileLock lock(path);
    if (!lock.locked()) return busy(host, lock, quiet);
    LoadedFile f = load(path);
    // Outside quiet mode, a usable file with no comment is refused with a message. Quiet mode goes
    // on and rewrites the file.
    if (f.usable && f.block.length == 0 && !quiet) {
        host.messageBox(kNoComment.title, kNoComment.text, MsgButtons::OK, MsgIcon::Exclamation);
        return failed(kNoComment);
    }
    if (!f.usable) return failed(unusable(f));
    std::optional<std::string> content = SpliceComment(AsBytes(f.bytes), f.block, std::nullopt);
    if (!content) return failed(kCantInsert);
    CommentResult r;
    if (!write(host, *content, path, quiet, options, r.error, to)) return r;
    r.ok = true;
    // After a removal the box is cleared, even in quiet mode.
    r.boxText = std::string();
    return r;
}

} // namespace

CommentResult AddComment(JobHost& host, const std::string& path, const std::string& boxText,
                         bool quiet, bool append, const CommentOptions& options)
{
    return addComment(host, path, boxText, quiet, append, options, {});
}

CommentResult RemoveComment(JobHost& host, const std::string& path, bool quiet,
                            const CommentOptions& options)
{
    return removeComment(host, path, quiet, options, {});
}

std::string MultipleCommentTitle(CommentMode mode)
{
    switch (mode) {
    case CommentMode::Add: return "Add comments to file";
    case CommentMode::Append: return "Append comments to file";
    case CommentMode::Remove: return "Remove comments from file";
    }
    // Reached only for a value outside the three enumerators; it gives an empty title.
    return {};
}

MultipleCommentResult MultipleCommentAdd(JobHost& host, const std::vector<std::string>& paths,
                                         CommentMode mode, const std::string& boxText,
                                         const CommentOptions& options)
{
    MultipleCommentResult result;
    // With no paths, nothing is shown, not even the final warning.
    if (paths.empty()) return result;
    const char* verb = mode == CommentMode::Add      ? "Adding"
                       : mode == CommentMode::Append ? "Appending"
                                                     : "Removing";
    {
        JobProgress progress(host, JobStyle{}, "");
        WriteGroup group;
        // Each staged file is counted here once it is in place. Any other error code adds the path
        // and a write-failure message to the failed lists.
        const Destination to{&group, [&result](const std::string& path, int err) {
                                 if (err == 0) {
                                     ++result.done;
                                     return;
                                 }
                                 result.failed.push_back(path);
                                 result.reasons.push_back(WriteFailedMessage(err, path));
                             }};
        for (const std::string& path : paths) {
            progress.status(std::string(verb) + " comment:\r\n" + fileNamePart(path));
            const CommentResult r =
                mode == CommentMode::Remove
                    ? removeComment(host, path, true, options, to)
                    : addComment(host, path, boxText, true, mode == CommentMode::Append, options, to);
            if (!r.ok) {   // a file handed to the group is counted when it is in place
                result.failed.push_back(path);
                result.reasons.push_back(r.error);
            }
        }
    }
    // One warning covers any number of failures, from the preparation step or from the group's
    // writes.
    if (!result.failed.empty())
        host.messageBox("Warning!",
                        "In at least one instance, this operation failed.  "
                        "Click reload to update the currently displayed comment.",
                        MsgButtons::OK, MsgIcon::Information);
    return result;
}
