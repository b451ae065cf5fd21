/*
 * Runs the three rename jobs through one per-job object. Each entry point checks the file mask and
 * may ask the user. It then feeds files one by one to RenameRun::renameOne, which expands the mask
 * into a new name, renames the file (or only plans the rename in a dry run) and counts the outcome
 * in the caller's RenameSummary. RenameRun holds the state that lives for one job: the optional
 * undo journal, a one-time journal warning, and the names taken and freed by planned renames. The
 * batch jobs show progress, honour a stop request after each file, then time the run and show the
 * summary box.
 */
#include "fileops/Rename.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/Formats.h"
#include "common/JobHost.h"
#include "common/TextFunctions.h"
#include "common/VBError.h"
#include "fileops/RenameFile.h"
#include "fileops/RenameJournal.h"

#include <chrono>
#include <optional>
#include <unordered_set>
#include <sys/stat.h>

const char* const kRenameDirInstruction =
    "Select a directory and Glimmet will rename all image files contained "
    "in subdirectories of the selected directory."
    "  Glimmet will only process files for which it finds image information and will only look in "
    "sub-directories one level deep.";

namespace {

using Clock = std::chrono::steady_clock;
using Result = RenameOutcome::Result;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string elapsedText(Clock::time_point start)
{
    return "Elapsed Time: " + formatNumber(secondsSince(start), "###.0") + " seconds";
}

// The state one job carries from file to file.
class RenameRun {
public:
    // The journal is opened only for a real run with a journal path, so a dry run never writes
    // one. Host, options and summary are held by reference and must outlive the run.
    RenameRun(JobHost& host, const RenameOptions& options, RenameSummary& summary)
        : host_(host), options_(options), summary_(summary)
    {
        if (!options.dryRun && !options.journalPath.empty()) journal_.emplace(options.journalPath);
    }

    // One file; `ignoreCase`: a name that changes only in letter case is left alone.
    void renameOne(const std::string& dir, const std::string& name, int position, bool ignoreCase)
    {
        // o.result starts as Failed. Each branch below either sets another result or leaves Failed
        // with a reason, and the summary's failed() counts it as files minus succeeded minus
        // unattempted.
        RenameOutcome o;
        o.oldPath = dir + name;
        std::string why;
        const std::string newName =
            expandFileMask(o.oldPath, options_.mask, position, options_.maskOptions, &why);
        if (!newName.empty()) o.newPath = dir + newName;
        ++summary_.files;
        if (newName.empty()) {
            // The mask gave no name: why holds expandFileMask's explanation, and the file counts
            // as failed.
            o.reason = why;
        } else if (ignoreCase ? equalsIgnoreCase(o.newPath, o.oldPath) : o.newPath == o.oldPath) {
            // Same name, or in the folder job the same name in other letter case: nothing to do,
            // so it is counted as unattempted rather than failed.
            o.result = Result::Unattempted;
            ++summary_.unattempted;
        } else if (options_.dryRun) {
            plan(o);
        } else {
            UserMessage m;
            // renameFile takes the new path first and never replaces an existing file.
            if (renameFile(o.newPath, o.oldPath, &m)) {
                o.result = Result::Renamed;
                ++summary_.succeeded;
                // A journal write failure warns once per run; later failures stay silent, and
                // those renames still count as succeeded.
                if (journal_ && !journal_->add(o.oldPath, o.newPath) && !journalWarned_) {
                    journalWarned_ = true;
                    host_.messageBox("Undo Last Rename",
                                     "The undo journal " + options_.journalPath +
                                         " could not be written (" +
                                         vbErrorFromErrno(journal_->error()).description +
                                         "); these renames cannot be undone.",
                                     MsgButtons::OK, MsgIcon::Exclamation);
                }
            } else if (m.empty()) {
                // renameFile leaves the message empty only when a file of the new name exists, so
                // an empty message means a collision; other errors are also shown in a box.
                o.reason = o.newPath + " exists";
            } else {
                o.reason = m.text;
                host_.messageBox(m.title, m.text, MsgButtons::OK, MsgIcon::Critical);
            }
        }
        // With a callback each outcome is handed over and dropped, so outcomes stays empty and
        // memory does not grow with the number of files.
        if (options_.onOutcome) options_.onOutcome(o);
        else summary_.outcomes.push_back(std::move(o));
    }

private:
    // What the rename would do, judged against the files there now and the renames planned
    // before it in this run.
    void plan(RenameOutcome& o)
    {
        struct stat st{};
        // A name on disk counts as free when an earlier planned rename moved its file away.
        // Example: after planning a.jpg to b.jpg, planning c.jpg to a.jpg also succeeds; two files
        // both mapping to x.jpg fail on the second, because taken_ already holds x.jpg.
        const bool existsNow = ::lstat(o.newPath.c_str(), &st) == 0 && !freed_.count(o.newPath);
        // A case-only change whose new spelling finds the same file, as on a case-insensitive
        // disk, is no collision, matching what renameNoReplace does.
        const bool caseOnly = equalsIgnoreCase(o.newPath, o.oldPath) && sameFile(o.newPath, o.oldPath);
        if (taken_.count(o.newPath) || (existsNow && !caseOnly)) {
            o.reason = o.newPath + " exists";
            return;
        }
        // Records the move, so later plans see the directory as it would be after this rename: the
        // new name occupied, the old one vacated.
        taken_.insert(o.newPath);
        taken_.erase(o.oldPath);
        freed_.insert(o.oldPath);
        freed_.erase(o.newPath);
        o.result = Result::Planned;
        ++summary_.succeeded;
    }

    JobHost& host_;
    const RenameOptions& options_;
    RenameSummary& summary_;
    std::optional<RenameJournalWriter> journal_;
    bool journalWarned_ = false;
    // Paths claimed and vacated by planned renames in this run; only plan touches them.
    std::unordered_set<std::string> taken_, freed_;
};

bool maskUsable(JobHost& host, const RenameOptions& options)
{
    // checkFileMask gives an empty text for a usable mask; otherwise its text is shown and the job
    // does nothing.
    const std::string why = checkFileMask(options.mask);
    if (why.empty()) return true;
    host.messageBox("File Mask", why, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
}

void showSummary(JobHost& host, const RenameOptions& options, const RenameSummary& s)
{
    // No box for a dry run, a stopped job, or a caller that prints its own summary.
    if (options.showSummary && !options.dryRun && !s.stopped)
        host.messageBox("Finished", renameSummaryText(s), MsgButtons::OK, MsgIcon::None);
}

} // namespace

std::string renameSummaryText(const RenameSummary& s)
{
    return "Renaming complete.\r\n\r\nFiles processed: " + std::to_string(s.files) +
           "\r\nDirectories processed: " + std::to_string(s.directories) +
           "\r\n\r\nRenames succeeded: " + std::to_string(s.succeeded) +
           "\r\nRenames failed: " + std::to_string(s.failed()) +
           "\r\nRenames unattempted: " + std::to_string(s.unattempted) +
           "\r\n\r\nElapsed time: " + formatNumber(s.seconds, "###.0") + " seconds";
}

RenameSummary renameCurrentImage(JobHost& host, const std::string& path, const RenameOptions& options)
{
    RenameSummary summary;
    // An empty path means no image is loaded; the summary returns with started still false.
    if (path.empty()) {
        host.messageBox("Error",
                        "There is no imaged currently loaded.  Load the image you want to rename "
                        "and try again.",
                        MsgButtons::OK, MsgIcon::Information);
        return summary;
    }
    if (!maskUsable(host, options)) return summary;
    std::string why;
    const std::string newName = expandFileMask(path, options.mask, 1, options.maskOptions, &why);
    if (newName.empty()) {
        host.messageBox("Rename?", "The file mask " + options.mask + " gives no name for " + path +
                                       ": " + why,
                        MsgButtons::OK, MsgIcon::Exclamation);
        return summary;
    }
    // A dry run never asks; otherwise the question shows the new name before anything changes.
    if (!options.dryRun && options.askFirst &&
        !host.askYesNo("Rename?", "Rename " + path + " to " + newName, MsgIcon::Question))
        return summary;
    summary.started = true;
    const auto start = Clock::now();
    RenameRun run(host, options, summary);
    // The path is split back into its folder (with separator added) and bare name, the form
    // renameOne joins; ignoreCase false lets a case-only change be attempted.
    run.renameOne(addBackslash(directoryPart(path)), fileNamePart(path), 1, false);
    summary.directories = 1;
    summary.seconds = secondsSince(start);
    return summary;
}

RenameSummary RenameFiles(JobHost& host, const std::vector<std::string>& files,
                          const RenameOptions& options)
{
    RenameSummary summary;
    size_t count = 0;
    // Element 0 is the folder, so counting starts at 1 and skips empty names. For {"/p/", "a.jpg",
    // "", "b.jpg"} this gives 2, and the positions handed to the mask are 1 and 2.
    for (size_t i = 1; i < files.size(); ++i) count += files[i].empty() ? 0 : 1;
    if (files.empty() || count == 0 || !maskUsable(host, options)) return summary;
    if (!options.dryRun && options.askFirst &&
        !host.askYesNo("Confirmation", std::string(kProgramTitle) + " is about to rename " +
                                           std::to_string(count) + " files.  Continue?"))
        return summary;
    summary.started = true;
    const auto start = Clock::now();
    const std::string dir = addBackslash(files[0]);
    {
        // The block destroys the progress object and the run, with its journal writer, before the
        // summary is computed and shown.
        JobProgress progress(host, JobStyle{}, "");
        RenameRun run(host, options, summary);
        int position = 0;
        for (size_t i = 1; i < files.size(); ++i) {
            if (files[i].empty()) continue;
            progress.status("Renaming: " + dir + files[i] + "\r\n" + elapsedText(start));
            run.renameOne(dir, files[i], ++position, false);
            // The stop request is checked after each file, so the file in hand is finished first;
            // stopped also suppresses the summary box.
            if (progress.shouldStop()) {
                summary.stopped = true;
                break;
            }
        }
    }
    summary.directories = 1;
    summary.seconds = secondsSince(start);
    showSummary(host, options, summary);
    return summary;
}

RenameSummary renameDirectories(JobHost& host, const std::string& parent,
                                const std::vector<std::string>& subdirectories,
                                const RenameOptions& options)
{
    RenameSummary summary;
    // Empty names are dropped first, so the confirmation count and the "j/count" progress cover
    // only real folders.
    std::vector<std::string> dirs;
    for (const std::string& d : subdirectories)
        if (!d.empty()) dirs.push_back(d);
    if (!maskUsable(host, options)) return summary;
    const std::string count = std::to_string(dirs.size());
    if (!options.dryRun && options.askFirst &&
        !host.askYesNo("Confirmation", "Glimmet is about to rename all images in " + count +
                                           " directories.\r\nThis could take a while.  "
                                           "Do you want to continue?"))
        return summary;
    summary.started = true;
    const auto start = Clock::now();
    const std::string base = addBackslash(parent);
    {
        JobProgress progress(host, JobStyle{}, "");
        RenameRun run(host, options, summary);
        // The outer loop also ends once a stop was requested inside a folder.
        for (size_t j = 0; j < dirs.size() && !summary.stopped; ++j) {
            const std::string dir = base + dirs[j] + "/";
            std::vector<std::string> names;
            // A folder that cannot be listed is reported and skipped, and it is not counted in
            // directories.
            if (const int err = listJpegNames(dir, names)) {
                host.messageBox("Error Occurred During Batch Rename",
                                dir + ": " + vbErrorFromErrno(err, dir).description, MsgButtons::OK,
                                MsgIcon::Critical);
                continue;
            }
            progress.clearStop();
            // The counter restarts at 1 in each folder, and ignoreCase true leaves case-only
            // changes alone.
            int position = 0;
            for (const std::string& name : names) {
                progress.status("Processing directory: " + std::to_string(j + 1) + "/" + count +
                                " -- " + dirs[j] + "\r\nRenaming: " + dir + name + "\r\n" +
                                elapsedText(start));
                run.renameOne(dir, name, ++position, true);
                if (progress.shouldStop()) {
                    summary.stopped = true;
                    break;
                }
            }
            // A listed folder is counted even when it held no JPEGs or was stopped part way.
            ++summary.directories;
        }
    }
    summary.seconds = secondsSince(start);
    showSummary(host, options, summary);
    return summary;
}
