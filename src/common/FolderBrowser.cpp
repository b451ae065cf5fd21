/*
 * Implements the folder walk. The JPEG names come from listJpegNames, are filtered by the keep
 * rule, and are reused until a new folder, a new keep rule or a change mark makes ensureList read
 * them again. The position is kept as a path and turned into an index by binary search over the
 * sorted names. target computes the wrapping move on indices, targetFile adds the check that the
 * file still exists, and neighboursOf names the files around a shown one.
 */
#include "common/FolderBrowser.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/SortSearch.h"
#include "common/VBError.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

std::string withoutFinalSlash(const std::string& folder)
{
    // The root stays "/" rather than becoming empty.
    return folder == "/" ? folder : removeTrailingBackslash(folder);
}

bool isFile(const std::string& path)
{
    struct stat st {};
    // stat follows links, so a link to a regular file counts as a file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void FolderBrowser::setFolder(const std::string& folder) { folder_ = withoutFinalSlash(folder); }

bool FolderBrowser::ensureList(UserMessage* message)
{
    // Linux names are case-sensitive, so the folder comparison is exact.
    if (hasList_ && listed_ == folder_ && !changed_) return true;
    return reread(message);
}

bool FolderBrowser::reread(UserMessage* message)
{
    names_.clear();
    changed_ = false;
    // Counted even when the read fails.
    ++reads_;
    if (int err = listJpegNames(folder_, names_)) {
        names_.clear();
        hasList_ = false;
        if (message)
            *message = {"Reading files into global array",
                        vbErrorFromErrno(err, addBackslash(folder_)).description};
        return false;
    }
    listed_ = folder_;
    hasList_ = true;
    // The keep rule gets the full path; erase_if keeps the order, so the binary search in indexOf
    // still holds.
    if (keep_) std::erase_if(names_, [this](const std::string& name) { return !keep_(inListedFolder(name)); });
    return true;
}

void FolderBrowser::setKeep(Keep keep)
{
    keep_ = std::move(keep);
    forgetList();
}

void FolderBrowser::forgetList()
{
    names_.clear();
    listed_.clear();
    hasList_ = false;
}

std::string FolderBrowser::path(size_t index) const { return inListedFolder(names_.at(index)); }

std::string FolderBrowser::inListedFolder(const std::string& name) const
{
    return (listed_ == "/" ? listed_ : listed_ + "/") + name;
}

std::optional<size_t> FolderBrowser::indexOf(const std::string& p) const
{
    if (p.empty()) return std::nullopt;
    const std::string prefix = listed_ == "/" ? listed_ : listed_ + "/";
    // A bare name counts too: the position may have been given without its folder.
    const bool inFolder = p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0;
    const std::string_view name = inFolder ? std::string_view(p).substr(prefix.size()) : p;
    const auto it = std::lower_bound(names_.begin(), names_.end(), name,
                                     [](const std::string& a, std::string_view b) {
                                         return listingLess(a, b);
                                     });
    // The equality test rejects a name that listingLess merely places at that spot.
    if (it == names_.end() || *it != name) return std::nullopt;
    return static_cast<size_t>(it - names_.begin());
}

std::optional<size_t> FolderBrowser::target(Move move, int step) const
{
    if (names_.empty()) return std::nullopt;
    const long n = static_cast<long>(names_.size());
    if (move == Move::First) return 0;
    if (move == Move::Last) return static_cast<size_t>(n - 1);
    // 1-based below, as the walk has always been counted: i = n + 1 for a file not listed.
    const std::optional<size_t> at = currentIndex();
    // Example with n = 5: Next from the last file (i = 5, s = 1) gives t = 5 % 5 + 1 = 1, index 0.
    // From a file not listed (i = 6), Next gives t = 2, index 1, and Previous gives t = 5, index
    // 4.
    const long i = at ? static_cast<long>(*at) + 1 : n + 1;
    const long s = step >= n || step < 1 ? 1 : step;
    long t = 0;
    if (move == Move::Next) {
        // From a file not listed (i = n + 1) in a one-file list, i + s is past 2n.
        t = current_.empty() ? s : (i + s - 1) % n + 1;
    } else {
        t = i - s;
        if (t < 1) t += n;
    }
    return static_cast<size_t>(t - 1);
}

std::optional<std::string> FolderBrowser::targetFile(Move move, int step, UserMessage* message)
{
    if (!ensureList(message)) return std::nullopt;
    const bool checked = move == Move::Next || move == Move::Previous;
    // Each round removes a name, so the walk ends even if every listed file vanished.
    for (;;) {
        const std::optional<size_t> t = target(move, step);
        if (!t) return std::nullopt;
        std::string p = path(*t);
        // First and Last are returned unchecked. A vanished Next or Previous target is erased, and
        // the move is recomputed from the same position.
        if (!checked || isFile(p)) return p;
        names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(*t));
    }
}

std::vector<std::string> FolderBrowser::neighboursOf(const std::string& p) const
{
    const std::optional<size_t> at = indexOf(p);
    const size_t n = names_.size();
    if (!at || n < 2) return {};
    std::vector<std::string> out{path((*at + 1) % n)};
    // With two files the previous one is the same as the next, so it is added only from three
    // files on; for example, n = 3 at index 0 gives paths 1 and 2.
    if (n > 2) out.push_back(path((*at + n - 1) % n));
    return out;
}
