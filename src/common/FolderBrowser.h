#pragma once
#include "common/UserMessage.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The viewer's walk through the JPEG files of one folder: the browsed folder, its sorted
// file list (read lazily, and again after the window saw the folder change), and the
// position.
//
// The position is a path, not an index, so it survives a re-read: after a deletion the
// neighbours are found again from the same file. The list is in listing order, so the
// position is found by binary search: a step costs the same in a folder of 100,000 files
// as in one of ten. Moving the position is the caller's
// decision (moveTo), separate from finding a target (target/targetFile): a window may move
// only after a display succeeded, or first and then display.
//
// Folders are written without a final "/" (except "/" itself); paths are folder + "/" + name.
class FolderBrowser {
public:
    enum class Move { First, Last, Next, Previous };

    // The folder to browse from now on; its list is read when it is first needed.
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }

    // The list for the browsed folder, read if it was read for another folder (or
    // forgotten). False, with the list empty and `message` set, when it cannot be read.
    bool ensureList(UserMessage* message = nullptr);
    // Reads the browsed folder's list again (files added, deleted or renamed meanwhile).
    bool reread(UserMessage* message = nullptr);
    // Drops the list (not the folder): the next ensureList reads it again.
    void forgetList();
    // Which files the walk keeps (a cull's "only picks"); applied whenever the list is read,
    // so the list is dropped here. An empty one keeps every JPEG.
    using Keep = std::function<bool(const std::string& path)>;
    void setKeep(Keep keep);
    bool filtered() const { return static_cast<bool>(keep_); }
    // The folder changed on disk: the list stays usable (for the neighbours) until the next
    // ensureList reads it again, once however many changes came meanwhile.
    void markChanged() { changed_ = true; }
    // How many times the folder has been read.
    size_t reads() const { return reads_; }

    const std::vector<std::string>& names() const { return names_; }
    size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    std::string path(size_t index) const;   // 0-based

    // The file at the current position ("" when nothing is shown); it may be outside the
    // list (deleted meanwhile, or in another folder).
    const std::string& current() const { return current_; }
    void moveTo(const std::string& path) { current_ = path; }
    void clearCurrent() { current_.clear(); }
    // The position of current() in the list, if it is there.
    std::optional<size_t> currentIndex() const { return indexOf(current_); }
    std::optional<size_t> indexOf(const std::string& path) const;

    // Where a move leads from the position, on the list as it is: the walk wraps around at
    // both ends, and when the list holds no more files than `step` it moves by one. Next
    // with nothing shown counts from before the first file; from a file not in the list,
    // Next counts from after the last and Previous from there too. None on an empty list.
    std::optional<size_t> target(Move move, int step = 1) const;

    // The file a navigation command shows: ensures the list, then for Next and Previous
    // drops a target that has vanished meanwhile from the list and looks again (no re-read:
    // a folder of 100,000 files is not listed again for each deleted neighbour). nullopt when the folder holds no
    // JPEG (any more) or cannot be read (`message` says why). Does not move the position.
    std::optional<std::string> targetFile(Move move, int step = 1, UserMessage* message = nullptr);

    // The files worth preparing while `path` is shown: the next one, then the previous one
    // (when that is another file). Empty when `path` is not in the list or it holds one file.
    std::vector<std::string> neighboursOf(const std::string& path) const;

private:
    std::string inListedFolder(const std::string& name) const;

    std::string folder_;
    std::string listed_;   // the folder names_ was read for; "" when there is no list
    bool hasList_ = false;
    bool changed_ = false;
    size_t reads_ = 0;
    std::vector<std::string> names_;
    std::string current_;
    Keep keep_;
};
