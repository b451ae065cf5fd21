/*
 * Keeps the program's marked-image list and the window commands that change or use it.
 * MarkedImages holds the folder in slot 0 and bare names after it, routes marking, unmarking,
 * folder changes and clearing through operation, and keeps earlier names of renamed entries so
 * followRenames can track renames and their undoing. The free functions enforce the one-folder
 * rule with a message box before changing the list, and processMarkedImages runs thumbnails and a
 * page over a sorted copy under a separate page name, flagging the page maker only for that run.
 */
#include "web/MarkedImages.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/JobHost.h"
#include "common/SortSearch.h"
#include "common/VBError.h"
#include "common/TextFunctions.h"
#include "web/PageHtml.h"
#include "web/PageSettings.h"
#include "web/ThumbnailRun.h"
#include "web/cThumbnailPageMaker.h"

#include <algorithm>

std::string MarkedImages::operation(const std::string& text, Action action)
{
    // Only the name part is compared and stored; the folder of text matters only to Add, and then
    // only for the first entry.
    const std::string name = fileNamePart(text);
    // Searching from element 1 keeps the folder in slot 0 from ever matching a name.
    const auto found = [&] { return std::find(list_.begin() + 1, list_.end(), name); };
    switch (action) {
    case Action::Find:
        return found() != list_.end() ? name : std::string();
    case Action::Add:
        // Add does not check for duplicates; toggleMark and addToMarked test isMarked first, and
        // markAll clears the list before marking.
        list_.push_back(name);
        // Size 2 means this is the first name; an existing folder is then overwritten by the
        // text's folder, with the separator added.
        if (list_.size() == 2 && !directoryPart(text).empty())
            list_[0] = addBackslash(directoryPart(text));
        return text;
    case Action::Remove: {
        const auto at = found();
        if (at == list_.end()) return {};
        // The entry's rename history is dropped along with it.
        formerNames_.erase(name);
        // Removing the only entry forgets the folder as well.
        if (list_.size() == 2) {
            clear();
            return text;
        }
        *at = std::move(list_.back());
        list_.pop_back();
        return text;
    }
    case Action::SetDirectory:
        list_[0] = addBackslash(text);
        return {};
    case Action::Directory:
        return list_[0];
    case Action::Clear:
        // assign leaves exactly one element, so slot 0 stays indexable.
        list_.assign(1, std::string());
        formerNames_.clear();
        return {};
    }
    return {};
}

bool MarkedImages::isMarked(const std::string& path) const
{
    // Cameras reuse names in every folder: IMG_0001.JPG of another folder is not marked.
    const std::string dir = directoryPart(path);
    // A path from another folder fails before names are compared; a bare name, or a list with no
    // folder, skips this test.
    if (!dir.empty() && !list_[0].empty() && addBackslash(dir) != list_[0]) return false;
    const std::string name = fileNamePart(path);
    return std::find(list_.begin() + 1, list_.end(), name) != list_.end();
}

// For each entry whose file is missing, whereNow's answer is used only when it differs, stays in
// the marked folder and exists; otherwise the entry's former names are tried newest first for one
// that exists again. A forward rename appends the old name to the history; an undo consumes names
// down to the restored one. An entry that nothing explains, or whose new name is already marked,
// keeps its present name.
int MarkedImages::followRenames(const std::function<std::string(const std::string&)>& whereNow)
{
    int changed = 0;
    // A reference to slot 0; the loop only assigns elements 1 and above and never resizes, so it
    // stays valid.
    const std::string& dir = list_[0];
    for (size_t i = 1; i < list_.size(); ++i) {
        const std::string oldPath = dir + list_[i];
        if (fileExists(oldPath)) continue;
        std::string now;
        const std::string followed = whereNow(oldPath);
        // followed equal to oldPath means whereNow knew no rename.
        if (followed != oldPath && addBackslash(directoryPart(followed)) == dir && fileExists(followed))
            now = fileNamePart(followed);
        std::vector<std::string> former;
        // The history leaves the map here and is put back below under whichever name the entry
        // ends up with.
        if (auto f = formerNames_.find(list_[i]); f != formerNames_.end()) {
            former = std::move(f->second);
            formerNames_.erase(f);
        }
        if (now.empty()) {
            // An undone rename: the file is back under one of its earlier names.
            while (!former.empty() && now.empty()) {
                // Example: history [a, b] for present name c, with b existing again: b is tried
                // first and restored, leaving [a].
                if (fileExists(dir + former.back())) now = former.back();
                former.pop_back();
            }
        } else {
            former.push_back(list_[i]);
        }
        // Taking a name that is already marked would create two entries for one file.
        if (now.empty() || std::find(list_.begin() + 1, list_.end(), now) != list_.end()) {
            if (!former.empty()) formerNames_[list_[i]] = std::move(former);
            continue;
        }
        list_[i] = now;
        if (!former.empty()) formerNames_[now] = std::move(former);
        ++changed;
    }
    return changed;
}

MarkedImages& ProgramMarkedImages()
{
    // Created on first use and shared by every caller.
    static MarkedImages marks;
    return marks;
}

bool askClearMarked(JobHost& host, const MarkedImages& marks)
{
    const std::string text =
        "You cannot mark images from more than one directory at a time.  If you have finished "
        "selecting images from:\r\n\r\n" +
        std::string(17, ' ') + marks.directory() +
        "\r\n\r\nyou can now process these images, or clear the list and start selecting images "
        "from a new directory.\r\n\r\nDo you want to clear your selections now?";
    // Only an explicit No refuses; any other answer counts as agreement to clear.
    return host.messageBox("Warning!", text, MsgButtons::YesNo, MsgIcon::Exclamation) !=
           MsgAnswer::No;
}

bool toggleMark(JobHost& host, MarkedImages& marks, const std::string& path,
                const std::string& currentDirectory)
{
    if (path.empty()) {
        host.messageBox("Warning", kLoadImageFirst, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    const std::string part = directoryPart(path);
    // A bare name takes currentDirectory as its folder.
    const std::string dir = addBackslash(part.empty() ? currentDirectory : part);
    // With no folder set yet, the picture's folder becomes the list's, so the comparison below
    // passes.
    if (marks.directory().empty()) marks.setDirectory(dir);
    if (marks.directory() != dir) {
        if (!askClearMarked(host, marks)) return false;
        marks.clear();
        marks.setDirectory(dir);
    }
    // mark receives the full path, so Add can set the folder when this is the first entry.
    if (marks.isMarked(path)) marks.unmark(path);
    else marks.mark(dir + fileNamePart(path));
    return true;
}

bool markAll(JobHost& host, MarkedImages& marks, const std::string& displayed,
             const std::string& currentDirectory)
{
    if (displayed.empty()) {
        host.messageBox("Warning", kLoadImageFirst, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    const std::string dir = addBackslash(currentDirectory);
    // An empty list, or one of this same folder, is replaced without asking.
    if (marks.hasMarkedImages() && marks.directory() != dir && !askClearMarked(host, marks))
        return false;
    std::vector<std::string> names;
    // A nonzero error code from the listing is shown as a numbered error message, and the list is
    // left untouched.
    if (const int err = listJpegNames(dir, names)) {
        const VBError e = vbErrorFromErrno(err, dir);
        host.messageBox("subMarkAll", "Error # " + std::to_string(e.number) + "\r\n" + e.description,
                        MsgButtons::OK, MsgIcon::None);
        return false;
    }
    // Slot 0 holds the folder so the array has the list's layout; sortArray then orders only
    // indices 1 to the end, and only when there are at least two names.
    std::vector<std::string> originals{dir};
    for (std::string& n : names)
        if (isOriginalImageName(n)) originals.push_back(std::move(n));
    if (originals.size() > 2) sortArray(originals, 1, originals.size() - 1);
    marks.clear();
    marks.setDirectory(dir);
    // Bare names are passed, so Add leaves the folder set just above as it is.
    for (size_t i = 1; i < originals.size(); ++i) marks.mark(originals[i]);
    return true;
}

bool addToMarked(JobHost& host, MarkedImages& marks, const std::string& directory,
                 const std::vector<std::string>& names)
{
    const std::string dir = addBackslash(directory);
    // Only an empty list or one of exactly this folder accepts names.
    if (marks.hasMarkedImages() && marks.directory() != dir) {
        host.messageBox("",
                        std::string(kProgramTitle) +
                            " can only add files from one directory at a time to marked list.  "
                            "\r\nRemove all marked images from the list and try again!",
                        MsgButtons::OK, MsgIcon::None);
        return false;
    }
    for (const std::string& n : names)
        if (!n.empty() && !marks.isMarked(n)) marks.mark(dir + n);
    return true;
}

// index.htm has base index and becomes indexMarked.htm; a name without a dot gets Marked appended;
// fooMarked.htm stays. Marked.htm, whose base is only six letters, escapes the suffix test but
// matches the case-insensitive comparison with marked.htm.
std::string markedPageName(const std::string& pageName)
{
    if (!isValidPageFileName(pageName) || pageName == "thumbs.htm") return "marked.htm";
    const size_t dot = pageName.rfind('.');
    const std::string base = pageName.substr(0, dot);
    if (equalsIgnoreCase(pageName, "marked.htm") ||
        (base.size() > 6 && base.compare(base.size() - 6, 6, "Marked") == 0))
        return pageName;   // the user chose a name for marked pages
    return base + "Marked" + (dot == std::string::npos ? "" : pageName.substr(dot));
}

bool processMarkedImages(JobHost& host, const MarkedImages& marks, const ThumbnailOptions& options,
                         cThumbnailPageMaker& pageMaker, const PageSettings& page,
                         const std::string& currentDirectory, std::vector<std::string>* selectedFiles)
{
    if (!marks.hasMarkedImages()) return false;
    if (!host.askYesNo("Confirm?", "You have selected " + std::to_string(marks.markedCount()) +
                                       " images.  Do you wish to create a web page and/or extract "
                                       "thumbnails now?"))
        return false;
    // The copy keeps the folder as its first element; sorting touches only the names after it, and
    // selectedFiles receives the same layout.
    std::vector<std::string> files = marks.copy();
    if (files.size() > 2) sortArray(files, 1, files.size() - 1);
    if (selectedFiles) *selectedFiles = files;

    // The page of a few marked pictures must not take the place of the folder's own page.
    PageSettings markedPage = page;
    markedPage.controls.txtFileName = markedPageName(page.controls.txtFileName);
    // A separate page maker given the file list computes the output folder, leaving pageMaker's
    // state alone.
    cThumbnailPageMaker where;
    where.ImageArray = files;
    const std::string target =
        where.absoluteWebPageOutputDir(markedPage) + markedPage.controls.txtFileName;
    // An existing page is kept unless it contains kMarkedPageMark or the user agrees to replace
    // it.
    if (fileExists(target) && !pageFileContains(target, kMarkedPageMark) &&
        !host.askYesNo("Create Using Marked Images",
                       target + " already exists and was not made from marked images.  Replace it?",
                       MsgIcon::Exclamation))
        return false;
    // The flag is set only for this run and reset afterwards, whatever makeThumbnailsAndPage
    // returns.
    pageMaker.markedImagesPage = true;
    const bool done = makeThumbnailsAndPage(host, files, options, pageMaker, markedPage, currentDirectory);
    pageMaker.markedImagesPage = false;
    return done;
}
