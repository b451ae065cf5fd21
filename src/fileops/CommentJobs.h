#pragma once
#include "common/UserMessage.h"

#include <optional>
#include <string>
#include <vector>

class JobHost;

// Adding, appending and removing the JPEG comment of one file or of many files, with the
// questions and messages of the "Comments" tab. The window (or glimmet-cli) passes in the
// text of txtComments and the options, and puts the returned text back into the box.

class WriteFaults;

struct CommentOptions {
    bool keepFileDate = true;   // the file keeps its access and write times
    WriteFaults* faults = nullptr;   // tests: make the writes fail
};

enum class CommentMode { Add, Append, Remove };

struct CommentResult {
    bool ok = false;
    UserMessage error;   // why it failed (also when quiet mode showed nothing)
    // The new text of txtComments (the comment as written, or "" after a removal); nothing
    // when the box stays as it is (quiet mode, or no change made).
    std::optional<std::string> boxText;
};

// Writes boxText (after the file's own comment when `append`) as the file's first comment.
// Not quiet: asks before replacing a comment and shows every message. Quiet (many files):
// replaces without asking and shows nothing. A failed write returns false (the writer's
// message is shown when not quiet) and leaves the file as it was.
CommentResult AddComment(JobHost& host, const std::string& path, const std::string& boxText,
                         bool quiet, bool append, const CommentOptions& options);

// Removes the file's first comment. Quiet mode rewrites a file without comment unchanged
// and counts that as success.
CommentResult RemoveComment(JobHost& host, const std::string& path, bool quiet,
                            const CommentOptions& options);

struct MultipleCommentResult {
    int done = 0;
    std::vector<std::string> failed;     // full paths of the files whose change failed
    std::vector<UserMessage> reasons;    // why, one per failed file
};

// The job over chosen files (full paths): the status window names each file, every file is
// changed without asking, and one warning at the end says whether any of them failed. The
// files are made durable in groups (WriteGroup); each is either as it was or changed.
MultipleCommentResult MultipleCommentAdd(JobHost& host, const std::vector<std::string>& paths,
                                         CommentMode mode, const std::string& boxText,
                                         const CommentOptions& options);

// The multiple-file dialog titles: "Add comments to file", "Append comments to file",
// "Remove comments from file".
std::string MultipleCommentTitle(CommentMode mode);
