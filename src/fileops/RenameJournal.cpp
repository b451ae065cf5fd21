/*
 * Keeps the journal of rename jobs as plain text and reads it back. RenameJournalWriter opens the
 * file on its first add and appends each record in a single write, so the "B" line of a job
 * reaches the file together with its first "R" line. Readers load the whole file and parse it into
 * jobs, and followRenames chains a path through them. The writer's trim and undoLastRename both
 * replace the whole file through rewriteJournal, which uses the atomic writer.
 */
#include "fileops/RenameJournal.h"

#include "common/AtomicFile.h"
#include "common/Formats.h"
#include "common/ProgramDir.h"
#include "common/VBError.h"
#include "fileops/RenameFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace {

// Doubling backslashes keeps a name that holds a backslash followed by t apart from a real tab:
// that name is written with two backslashes and a t, and unescape gives it back unchanged.
std::string escape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// A backslash as the last character is kept as it is. Any escaped character other than t and n
// stands for itself, which is how a doubled backslash becomes one.
std::string unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

// Returns 0 on success; callers treat any other value as the error of the write.
int rewriteJournal(const std::string& path, const std::vector<RenameJournalJob>& jobs)
{
    const std::string text = renameJournalText(jobs);
    return AtomicWriteFile(path, std::span<const uint8_t>(
                                     reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The number of jobs on record, without reading them.
int countJobs(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // A job line counts only at the very start or right after a newline. Newlines in paths are
    // escaped, so a path cannot add a count. Example: "B t1\nR a\tb\nB t2\n" gives 2.
    int jobs = text.rfind("B ", 0) == 0 ? 1 : 0;
    for (size_t at = 0; (at = text.find("\nB ", at)) != std::string::npos; ++at) ++jobs;
    return jobs;
}

} // namespace

std::string defaultRenameJournalPath()
{
    return ProgramDir() + "RenameJournal.txt";
}

std::string renameJournalText(const std::vector<RenameJournalJob>& jobs)
{
    std::string text;
    for (const RenameJournalJob& job : jobs) {
        // Writes the same record format as RenameJournalWriter::add, so a rewritten journal parses
        // the same as an appended one.
        text += "B " + job.time + "\n";
        for (const RenamePair& p : job.renames) text += "R " + escape(p.from) + "\t" + escape(p.to) + "\n";
    }
    return text;
}

std::vector<RenameJournalJob> parseRenameJournal(std::string_view text)
{
    std::vector<RenameJournalJob> jobs;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // On the last line, end + 1 may pass text.size(); the loop condition then stops.
        start = end + 1;
        // An R line that comes before any B line is dropped by the !jobs.empty() test.
        if (line.starts_with("B ")) {
            jobs.push_back({std::string(line.substr(2)), {}});
        } else if (line.starts_with("R ") && !jobs.empty()) {
            // The search starts after the "R " prefix. Escaped paths hold no real tab, so the
            // first tab separates the old path from the new.
            const size_t tab = line.find('\t', 2);
            if (tab == std::string_view::npos) continue;   // a line cut short by a crash
            jobs.back().renames.push_back({unescape(line.substr(2, tab - 2)), unescape(line.substr(tab + 1))});
        }
    }
    return jobs;
}

std::vector<RenameJournalJob> readRenameJournal(const std::string& journalPath)
{
    std::ifstream in(journalPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return parseRenameJournal(text);
}

std::string followRenames(const std::vector<RenameJournalJob>& jobs, const std::string& path)
{
    // Renames are applied in journal order against the current name. If one job renames a to b and
    // a later job renames b to c, a is followed to c.
    std::string current = path;
    for (const RenameJournalJob& job : jobs)
        for (const RenamePair& p : job.renames)
            if (p.from == current) current = p.to;
    return current;
}

RenameJournalWriter::RenameJournalWriter(std::string journalPath) : path_(std::move(journalPath)) {}

RenameJournalWriter::~RenameJournalWriter()
{
    if (fd_ >= 0) ::close(fd_);
}

bool RenameJournalWriter::add(const std::string& from, const std::string& to)
{
    // error_ stays set. After one failure, each later add of this writer returns false without
    // writing.
    if (error_) return false;
    if (fd_ < 0) {
        // Trimmed in steps, so that a full journal is not rewritten on every job.
        if (countJobs(path_) >= 2 * kMaxJobs) {
            std::vector<RenameJournalJob> jobs = readRenameJournal(path_);
            jobs.erase(jobs.begin(), jobs.end() - (kMaxJobs - 1));
            if ((error_ = rewriteJournal(path_, jobs)) != 0) return false;
        }
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error_ = errno;
            return false;
        }
        // The job line waits in pending_ so that it goes out in the same write call as the first
        // rename.
        pending_ = "B " + formatDateTime(localNow(), "yyyy-mm-dd Hh:nn:ss") + "\n";
    }
    pending_ += "R " + escape(from) + "\t" + escape(to) + "\n";
    // Each record reaches the file (one write) before the next rename, so a crash loses none.
    const ssize_t n = ::write(fd_, pending_.data(), pending_.size());
    // A short write counts as EIO. error_ then ends all later adds.
    if (n != static_cast<ssize_t>(pending_.size())) {
        error_ = n < 0 ? errno : EIO;
        return false;
    }
    pending_.clear();
    return true;
}

RenameUndoResult undoLastRename(const std::string& journalPath)
{
    RenameUndoResult result;
    std::vector<RenameJournalJob> jobs = readRenameJournal(journalPath);
    if (jobs.empty()) return result;
    result.hadJob = true;
    const RenameJournalJob job = jobs.back();
    // Newest first, so a name that a later rename took is freed before an earlier rename needs it
    // back. Example: a→b then c→a is undone by moving a to c, then b to a.
    for (auto it = job.renames.rbegin(); it != job.renames.rend(); ++it) {
        const int err = renameNoReplace(it->to, it->from);
        if (err == 0) ++result.restored;
        else if (err == EEXIST)
            result.failed.push_back(it->to + ": " + it->from + " exists again, not replaced");
        else
            result.failed.push_back(it->to + ": " + vbErrorFromErrno(err, it->to).description);
    }
    // The job is dropped even when some names could not be restored; those names appear only in
    // failed.
    jobs.pop_back();
    if (const int err = rewriteJournal(journalPath, jobs))
        result.failed.push_back(journalPath + ": " + vbErrorFromErrno(err, journalPath).description);
    return result;
}
