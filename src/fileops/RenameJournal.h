#pragma once
#include <string>
#include <string_view>
#include <vector>

// The undo journal of the rename jobs: every job that renames files records each old and
// new path, in order, in RenameJournal.txt of the per-user folder. "Undo Last Rename" puts
// the names of the last job back; other parts of the program (the marked-image list) read
// it to follow their files to their new names.
//
// The file is text, one record per line, appended as the renames happen so that a job cut
// short by a crash is still on record:
//     B <time>                  a job begins ("yyyy-mm-dd hh:nn:ss", local time)
//     R <old path>\t<new path>  one rename of that job
// Tab, newline and backslash in a path are written \t, \n and \\.

struct RenamePair {
    std::string from, to;   // absolute paths
    bool operator==(const RenamePair&) const = default;
};

struct RenameJournalJob {
    std::string time;
    std::vector<RenamePair> renames;   // in the order they were made
};

// RenameJournal.txt in the per-user folder.
std::string defaultRenameJournalPath();

// Every job on record, oldest first (an unreadable or missing file gives none).
std::vector<RenameJournalJob> readRenameJournal(const std::string& journalPath);

// The jobs of a journal's text, and the text of jobs (what the file holds). A line that is
// neither a job nor a whole rename of one is passed over.
std::vector<RenameJournalJob> parseRenameJournal(std::string_view text);
std::string renameJournalText(const std::vector<RenameJournalJob>& jobs);

// Where a file that was at `path` is now, after the renames on record that came later.
std::string followRenames(const std::vector<RenameJournalJob>& jobs, const std::string& path);

// Records one job as it runs. The job line is written with the first rename, so a job that
// renamed nothing leaves no trace. Of the jobs before, at least the last kMaxJobs are
// kept (the oldest are dropped once there are twice as many).
class RenameJournalWriter {
public:
    static constexpr int kMaxJobs = 50;
    explicit RenameJournalWriter(std::string journalPath);
    ~RenameJournalWriter();
    RenameJournalWriter(const RenameJournalWriter&) = delete;
    RenameJournalWriter& operator=(const RenameJournalWriter&) = delete;

    // False (and error() set) when the record could not be written; the rename itself has
    // happened and stays.
    bool add(const std::string& from, const std::string& to);
    int error() const { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    std::string pending_;
    int error_ = 0;
};

// What undoing a job did.
struct RenameUndoResult {
    bool hadJob = false;                 // the journal held a job to undo
    int restored = 0;
    std::vector<std::string> failed;     // "new path: reason", for names that stay changed
};

// Puts back the names of the last job on record, newest rename first, never replacing a
// file (a name taken since then stays unrestored and is reported), and removes the job from
// the journal.
RenameUndoResult undoLastRename(const std::string& journalPath);
