/*
 * Renames JPEG files after a file mask, or with --undo puts back the names recorded in the rename
 * journal. Operands are grouped into runs of one folder each. Consecutive files in the same folder
 * collect in names, and a change of folder or a directory operand flushes them through
 * RenameFiles. With --recursive, a directory goes to renameDirectories instead. Every run's
 * RenameSummary is merged into one total by add; its stopped flag ends the loop, and the total
 * decides the exit status and the summary printed on stderr.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/VBError.h"
#include "fileops/Rename.h"
#include "fileops/RenameJournal.h"
#include "metadata/CameraDatabase.h"
#include "metadata/InfoOptions.h"
#include "settings/ControlState.h"
#include "settings/OptionsFromSettings.h"
#include "settings/cPrefs.h"

#include <cstdio>
#include <sys/stat.h>

// glimmet-cli rename: files named after a file mask, as the Rename tab's jobs do; --undo
// puts the names of the last rename back.
namespace {

int runUndo()
{
    // The journal at the default path holds the last rename job. A false hadJob means there is
    // nothing to undo, which exits 2.
    const RenameUndoResult r = undoLastRename(defaultRenameJournalPath());
    if (!r.hadJob) {
        cli().error("no rename on record to undo");
        return 2;
    }
    // Each name that could not be restored is reported, the restored count is still printed, and
    // any failure makes the exit 1.
    for (const std::string& f : r.failed) cli().error(f);
    std::printf("%d names restored\n", r.restored);
    return r.failed.empty() ? 0 : 1;
}

// Merges one run's summary into the total. Counts and seconds add up, started and stopped stay
// true once any run set them, and outcomes are moved over in order.
void add(RenameSummary& total, RenameSummary&& part)
{
    total.files += part.files;
    total.directories += part.directories;
    total.succeeded += part.succeeded;
    total.unattempted += part.unattempted;
    total.seconds += part.seconds;
    total.started = total.started || part.started;
    total.stopped = total.stopped || part.stopped;
    for (RenameOutcome& o : part.outcomes) total.outcomes.push_back(std::move(o));
}

int runRename(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const bool undo = a.flag("--undo");
    const std::optional<std::string> mask = a.value("--mask");
    const bool dryRun = a.flag("--dry-run");
    const bool recursive = a.flag("--recursive");
    std::vector<std::string> paths;
    if (undo) {
        // --undo takes no operands at all, and no mask, dry-run or recursive option.
        if (!a.paths(paths, 0, 0)) return a.usageError();
        if (mask || dryRun || recursive) return cli().usageError("--undo takes no other option");
        return runUndo();
    }
    // At least one operand is needed, with no upper limit.
    if (!a.paths(paths, 1)) return a.usageError();
    if (!mask) return cli().usageError("--mask MASK is needed");

    cli().prefs();
    RenameOptions options;
    options.mask = *mask;
    // The camera database is read only for a mask that needs the whole record.
    options.maskOptions = {MaskFormatsFromControls(cli().controls()),
                           InfoOptionsFromPrefs(cli().prefs(), cli().controls()),
                           maskNeedsWholeRecord(*mask) ? CurrentCameraDatabase() : nullptr};
    options.dryRun = dryRun;
    // The command line never asks before renaming and shows no summary dialog. The summary is
    // printed on stderr at the end instead.
    options.askFirst = false;
    options.showSummary = false;
    options.journalPath = defaultRenameJournalPath();
    // checkFileMask returns empty text for a usable mask. Any other text becomes the usage error
    // message.
    if (const std::string why = checkFileMask(*mask); !why.empty()) return cli().usageError(why);
    JobHost& host = cli().host();
    // Each line as its file is done (the journal is written as it goes too), nothing kept.
    options.onOutcome = [](const RenameOutcome& o) {
        using R = RenameOutcome::Result;
        // Renamed and Planned both print OLD -> NEW, and Failed goes to stderr with its reason.
        // Any other result prints nothing.
        if (o.result == R::Renamed || o.result == R::Planned)
            std::printf("%s -> %s\n", o.oldPath.c_str(), o.newPath.c_str());
        else if (o.result == R::Failed)
            cli().error(o.oldPath + ": " + o.reason);
    };

    RenameSummary total;
    bool listingFailed = false;
    std::string folder;
    std::vector<std::string> names;
    // Sends the pending names to RenameFiles as one run, with the folder (ending in a separator)
    // as the list's first element, then clears them. Nothing happens when no names are waiting.
    auto flush = [&] {
        if (names.empty()) return;
        names.insert(names.begin(), addBackslash(folder));
        add(total, RenameFiles(host, names, options));
        names.clear();
    };
    for (const std::string& path : paths) {
        // Once a run has been stopped, no further operand is looked at.
        if (total.stopped) break;
        struct stat st{};
        // An operand that stat cannot reach counts as a file, not a directory.
        const bool isDir = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // Pending files are flushed before a directory or when the folder changes, so each
        // RenameFiles call covers one folder. For example, a/1.jpg a/2.jpg b/3.jpg gives a run of
        // two names for a and then one for b.
        if (isDir || directoryPart(path) != folder) flush();
        if (!isDir) {
            folder = directoryPart(path);
            names.push_back(fileNamePart(path));
            continue;
        }
        UserMessage m;
        // With --recursive, the directory's sub-folders are listed and passed with it to
        // renameDirectories. A listing error reports, marks the failure and skips this operand.
        if (recursive) {
            const std::vector<std::string> subdirs = listSubdirectories(path, &m);
            if (!m.empty()) {
                cli().error(path + ": " + m.text);
                listingFailed = true;
                continue;
            }
            add(total, renameDirectories(host, path, subdirs, options));
            continue;
        }
        std::vector<std::string> inside;
        if (const int err = listJpegNames(path, inside)) {
            cli().error(path + ": " + vbErrorFromErrno(err, path).description);
            listingFailed = true;
            continue;
        }
        // The pending list was already flushed above, so the directory's JPEG names replace it and
        // are renamed at once as their own run.
        folder = path;
        names = std::move(inside);
        flush();
    }
    // The last pending run is renamed only if no earlier run was stopped.
    if (!total.stopped) flush();

    std::fflush(stdout);
    // Stopping wins over every other outcome: it exits 2 and prints no summary.
    if (total.stopped) return 2;
    // The summary goes to stderr only for a real run that started.
    if (!dryRun && total.started) {
        std::string text = renameSummaryText(total);
        // Each CRLF in the summary becomes a plain newline by erasing the carriage return at p.
        for (size_t p; (p = text.find("\r\n")) != std::string::npos;) text.erase(p, 1);
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    if (total.failed() > 0 || listingFailed) return 1;
    // With no failures, exit 0 needs at least one file handled. None at all gives 2.
    return total.files > 0 ? 0 : 2;
}

CliRegistrar reg{
    {"rename",
     "rename --mask MASK [--dry-run] [--recursive] FILE...|DIR  rename files after a file mask",
     runRename,
     "Renames each JPEG after MASK: %Y year, %M month, %W weekday, %D day, %H hour,\n"
     "%N minute, %S second, %P am/pm, %U shutter, %F flash, %A aperture, %Q quality,\n"
     "%Z zoom, %O the old name, %C counter, %% a \"%\"; \".jpg\" is added when missing.\n"
     "The formats come from the Rename tab's settings (--set optYearFormat=0 for four-digit\n"
     "years, optMonthFormat=2 numeric months, optTimeFormat=0 the 24-hour clock,\n"
     "txtCounterStartNumber=0001 the counter's start and width). A folder means its JPEGs;\n"
     "the counter runs over the files of each folder. An existing file is never replaced:\n"
     "that rename fails. Prints \"OLD -> NEW\" for each rename, the summary on stderr.\n"
     "  --dry-run     print what would be renamed, change nothing\n"
     "  --recursive   a folder means the JPEGs of its sub-folders, one level down, each\n"
     "                with its own counter (a change of letter case alone is left out)\n"
     "  --undo        put the names of the last rename back (no mask, no files)\n"
     "example:\n"
     "  glimmet-cli --set optYearFormat=0 --set optMonthFormat=2 --set optTimeFormat=0 \\\n"
     "      rename --mask '%Y-%M-%D_%H%N%S' --dry-run ~/Pictures/holiday\n"}};

} // namespace
