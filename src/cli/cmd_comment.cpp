/*
 * Implements the comment command, which takes exactly one of three modes and applies it to every
 * listed JPEG file in one MultipleCommentAdd call, keeping file times when the Keep file date
 * control is on. Each failed file is then named on stderr with its reason flattened to a single
 * line. The exit status is 0 when all files changed, 1 when any file failed or a folder listing
 * failed, and 2 when no file was given.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "fileops/CommentJobs.h"
#include "settings/ControlState.h"

#include <cstdio>

namespace {

// Replaces every CR and LF with a space so that a reason stays on one stderr line; "a\r\nb"
// becomes "a  b", with two spaces.
std::string oneLine(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

int runComment(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const std::optional<std::string> add = a.value("--add");
    const std::optional<std::string> append = a.value("--append");
    const bool remove = a.flag("--remove");
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();
    // Counts the modes given, so giving none, or two such as --add with --remove, is a usage
    // error.
    if (int(add.has_value()) + int(append.has_value()) + int(remove) != 1)
        return cli().usageError("give one of --add TEXT, --append TEXT or --remove");
    // A failed folder listing already makes the status 1, but the files that were found are still
    // changed.
    int status = a.listingFailed() ? 1 : 0;
    if (files.empty()) {
        cli().error("no JPEG file to change");
        return 2;
    }

    // At most one of the three is set here, so the order of the tests only picks the one that was
    // given.
    const CommentMode mode = add ? CommentMode::Add : append ? CommentMode::Append : CommentMode::Remove;
    // Remove has no text to pass, so it gets an empty string.
    const MultipleCommentResult r = MultipleCommentAdd(cli().host(), files, mode,
                                                       add ? *add : append ? *append : "",
                                                       {cli().controls().mnuKeepFileDate});
    // failed and reasons are paired by index: reasons[i] explains failed[i].
    for (size_t i = 0; i < r.failed.size(); ++i)
        cli().error(r.failed[i] + ": " + oneLine(r.reasons[i].text));
    if (!r.failed.empty()) status = 1;
    return status;
}

CliRegistrar reg{{"comment", "comment --add TEXT | --append TEXT | --remove FILE...   change the JPEG comment",
                  runComment,
                  "Writes TEXT as the first JPEG comment of each file (replacing one that is\n"
                  "there), appends it to the file's comment, or removes the first comment. Other\n"
                  "segments stay byte for byte; the file times stay when \"Keep file time/date\"\n"
                  "is on. A comment holds at most 64,514 bytes. A file that could not be changed\n"
                  "is named on stderr with the reason (exit status 1).\n"
                  "  --add TEXT      write TEXT as the comment\n"
                  "  --append TEXT   add TEXT after the file's comment (no separator)\n"
                  "  --remove        remove the first comment\n"
                  "example:\n"
                  "  glimmet-cli comment --add 'Lake shore, morning' ~/Pictures/holiday/dscn0012.jpg\n"}};

} // namespace
