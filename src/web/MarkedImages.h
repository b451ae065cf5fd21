#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

class JobHost;
class cThumbnailPageMaker;
struct PageSettings;
struct ThumbnailOptions;

// The marked images: while browsing, the user marks pictures one by one (or all of the
// folder) and later makes thumbnails and a page of exactly those. One list for the whole
// program, holding pictures of one folder at a time, kept only while the program runs.
//
// The list is element 0, the folder ending in "/" ("" while none is set), and elements 1..m,
// bare file names. Names compare exactly: Linux file names are case-sensitive, so IMG.JPG and
// img.jpg are two pictures.
class MarkedImages {
public:
    // The codes of markedListOperation, the list's single entry point in the old design;
    // kept so callers can be written as the operations are described.
    enum class Action { Find = 0, Add = 1, Remove = 2, SetDirectory = 3, Directory = 4, Clear = 5 };
    // Find: the name part of `text` when marked, else "". Add: appends the name part (the
    // first entry also sets the folder from `text`, when it has one); returns `text`.
    // Remove: the last entry fills the hole, removing the only entry clears the folder too;
    // `text` when it was marked, else "". SetDirectory: the folder, "/" added; "". Directory:
    // the folder. Clear: no marks, no folder; "".
    std::string operation(const std::string& text, Action action);

    // A bare name, or a path in the list's folder, that is marked.
    bool isMarked(const std::string& path) const;
    void mark(const std::string& path) { operation(path, Action::Add); }
    bool unmark(const std::string& path) { return !operation(path, Action::Remove).empty(); }
    bool hasMarkedImages() const { return list_.size() > 1; }
    int markedCount() const { return static_cast<int>(list_.size()) - 1; }
    std::vector<std::string> copy() const { return list_; }
    void clear() { operation({}, Action::Clear); }
    const std::string& directory() const { return list_[0]; }
    void setDirectory(const std::string& dir) { operation(dir, Action::SetDirectory); }

    // Follows marked files that were renamed: for each marked file that no longer exists,
    // `whereNow(old path)` says where it went (the rename journal knows); a new name in the
    // same folder that exists replaces the old one. A file whose rename was undone meanwhile
    // goes back to its earlier name. Returns how many entries changed.
    int followRenames(const std::function<std::string(const std::string&)>& whereNow);

private:
    std::vector<std::string> list_{std::string()};
    // Earlier names of renamed entries (oldest first), by their present name.
    std::map<std::string, std::vector<std::string>> formerNames_;
};

// The program's one list.
MarkedImages& ProgramMarkedImages();

// ---- What the window's commands do with the list ------------------------------------------

inline constexpr const char* kLoadImageFirst =
    "Load an image into the viewer first, and then try again!";

// The one-folder warning (Yes/No): true unless the user answers No.
bool askClearMarked(JobHost& host, const MarkedImages& marks);

// "Mark": marks or unmarks the displayed picture `path` (its folder, or `currentDirectory`
// for a bare name). A picture of another folder than the marked ones asks askClearMarked
// first. Returns false when nothing changed (no picture shown, or the user said No).
bool toggleMark(JobHost& host, MarkedImages& marks, const std::string& path,
                const std::string& currentDirectory);

// "Mark All Images in Current Directory": the list becomes every picture of
// `currentDirectory` (no thumbnails or resized copies), sorted. `displayed` is the shown
// picture ("" for none: the warning). False when nothing changed.
bool markAll(JobHost& host, MarkedImages& marks, const std::string& displayed,
             const std::string& currentDirectory);

// The marked image browser's "Add -->": marks the names of `directory` that are not yet
// marked. Refused with a message when the list holds pictures of another folder (compared
// exactly); returns false then.
bool addToMarked(JobHost& host, MarkedImages& marks, const std::string& directory,
                 const std::vector<std::string>& names);

// The page name of the marked pictures: "marked.htm" for the default page name (or an
// illegal one), else the page name with "Marked" before the extension (index.htm ->
// indexMarked.htm); a name that already is a marked page's ("marked.htm", "xMarked.htm")
// stays.
std::string markedPageName(const std::string& pageName);

// "Process Marked Images": asks "You have selected <m> images. ..." and runs the thumbnail
// run and page over the marked pictures, sorted, written under markedPageName. An existing
// page of that name that was not made from marked images is replaced only after a Yes.
// Does nothing without marks. The marks stay.
// `selectedFiles` (when given) receives the file list the run used. True when the run
// finished.
bool processMarkedImages(JobHost& host, const MarkedImages& marks, const ThumbnailOptions& options,
                         cThumbnailPageMaker& pageMaker, const PageSettings& page,
                         const std::string& currentDirectory,
                         std::vector<std::string>* selectedFiles = nullptr);
