#pragma once
#include "fileops/FileMask.h"

#include <functional>
#include <string>
#include <vector>

class JobHost;

// The three rename jobs: the current image, chosen files of one folder, and every JPEG in
// the sub-folders one level below a folder. Names come from a file mask (FileMask.h).

struct RenameOutcome {
    enum class Result { Renamed, Unattempted, Failed, Planned };
    std::string oldPath, newPath;   // newPath "" when the mask gave no name
    Result result = Result::Failed;
    std::string reason;             // why it failed (a collision: "... exists")
};

struct RenameOptions {
    std::string mask;
    FileMaskOptions maskOptions;
    // Plan only: the new names are worked out and listed, nothing is renamed, nothing asked,
    // no summary shown.
    bool dryRun = false;
    // Ask before starting ("... is about to rename n files.  Continue?"); the windows do,
    // the command line does not (its command is the decision).
    bool askFirst = true;
    // Show the "Finished" summary box; the command line adds up several runs and prints one.
    bool showSummary = true;
    std::string journalPath;   // the undo journal; "" writes none
    // When set, each file's outcome is handed here as soon as it is decided and not kept
    // in the summary (a folder of 100,000 files is printed as it goes, in flat memory).
    std::function<void(const RenameOutcome&)> onOutcome;
};

struct RenameSummary {
    int files = 0;          // processed
    int directories = 0;
    int succeeded = 0;
    int unattempted = 0;
    double seconds = 0;
    bool started = false;   // false: refused or declined before any file
    bool stopped = false;   // "Stop": no summary
    std::vector<RenameOutcome> outcomes;
    int failed() const { return files - succeeded - unattempted; }
};

// "Renaming complete." ... "Elapsed time: 1.5 seconds"
std::string renameSummaryText(const RenameSummary& s);

// "Current File": asks "Rename <path> to <new name>" first. `path` "" means no image is
// loaded. The summary's outcome holds the new path when it was renamed.
RenameSummary renameCurrentImage(JobHost& host, const std::string& path,
                                 const RenameOptions& options);

// "Multiple Files": files laid out like SelectedFiles (element 0 the folder ending in "/",
// then bare names). A case-only change of a name is attempted.
RenameSummary RenameFiles(JobHost& host, const std::vector<std::string>& files,
                          const RenameOptions& options);

// "Multiple Directories": the JPEGs of each of the given sub-folders of `parent` (names as
// listSubdirectories gives them; "" elements are skipped). The counter restarts in each
// folder; a name that would change only in letter case is left alone.
RenameSummary renameDirectories(JobHost& host, const std::string& parent,
                                const std::vector<std::string>& subdirectories,
                                const RenameOptions& options);

extern const char* const kRenameDirInstruction;   // the folder chooser's instruction
