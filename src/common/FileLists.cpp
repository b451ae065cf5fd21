/*
 * Builds the program-wide file lists from folder listings and from a file chooser's result.
 * listNames does the one directory scan behind listJpegNames, listDirectoryImages and
 * listSubdirectories. parseFileDialogResult turns a chooser's text into the folder-then-names
 * layout, and both setSelectedFiles overloads end in it. Errors reach a UserMessage only when the
 * caller passes one.
 */
#include "common/FileLists.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/FileFunctions.h"
#include "common/SortSearch.h"
#include "common/TextFunctions.h"
#include "common/VBError.h"

namespace {

enum class Want { JpegFiles, Folders };

// Names in `directory` of the wanted kind, no dot-entries, in listing order (listingLess).
int listNames(const std::string& directory, Want want, std::vector<std::string>& names)
{
    names.clear();
    // An empty folder name lists the working folder.
    DIR* d = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!d)
        return errno;
    int fd = ::dirfd(d);
    // errno is cleared before every readdir so that a null return at the end of the listing can be
    // told apart from a failed read; it is read once the loop ends.
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::string_view name = e->d_name;
        if (want == Want::JpegFiles && !isJpegName(name))
            continue;
        bool kindOk;
        if (e->d_type == DT_REG)
            kindOk = want == Want::JpegFiles;
        else if (e->d_type == DT_DIR)
            kindOk = want == Want::Folders;
        else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            kindOk = ::fstatat(fd, e->d_name, &st, 0) == 0 &&
                     (want == Want::JpegFiles ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode));
        } else
            kindOk = false;
        if (kindOk)
            names.emplace_back(name);
        errno = 0;
    }
    int err = errno;
    ::closedir(d);
    if (err != 0)
        return err;
    // Sorting happens only after a full successful read; on an error the names gathered so far
    // stay in `names`.
    sortListing(names);
    return 0;
}

} // namespace

FileLists& ProgramFileLists()
{
    // Constructed on the first call and shared by every later one.
    static FileLists lists;
    return lists;
}

int listJpegNames(const std::string& directory, std::vector<std::string>& names)
{
    return listNames(directory, Want::JpegFiles, names);
}

std::vector<std::string> parseFileDialogResult(const std::string& fileName,
                                               const std::vector<std::string>& current,
                                               UserMessage* message)
{
    std::vector<std::string> out;
    if (fileName.find('\0') != std::string::npos) {
        // The added NUL ends the last name, so the loop below finds it too. For example,
        // "/p\0a.jpg\0b.txt\0C.JPG" gives "/p/", "a.jpg", "C.JPG": b.txt is dropped and the two
        // names are sorted.
        std::string text = fileName + '\0';
        size_t first = text.find('\0');
        out.push_back(addBackslash(text.substr(0, first)));
        for (size_t start = first + 1, at; (at = text.find('\0', start)) != std::string::npos;
             start = at + 1) {
            std::string name = text.substr(start, at - start);
            if (isJpegName(name))
                out.push_back(std::move(name));
        }
        // Sorts only the names after the folder, and only when there are at least two.
        if (out.size() > 2)
            sortArray(out, 1, out.size() - 1);
    } else {
        std::string dir = directoryPart(fileName);
        // A bare name without "/" is taken from the current folder.
        if (dir.empty())
            dir = currentDirectory();
        if (dir.empty()) {
            VBError e = vbErrorFromErrno(errno);
            if (message)
                *message = {"Error" + std::to_string(e.number),
                            "An Error occurred splitting filenames\r\n" + e.description};
            return current;
        }
        out.push_back(addBackslash(dir));
        std::string name = fileNamePart(fileName);
        out.push_back(isJpegName(name) ? name : std::string());
    }
    // Only a multi-selection in which no name is a JPEG gets here with just the folder; it gets
    // one empty name.
    if (out.size() < 2)
        out.emplace_back();
    return out;
}

void FileLists::setSelectedFiles(const std::string& chooserFileName, UserMessage* message)
{
    SelectedFiles = parseFileDialogResult(chooserFileName, SelectedFiles, message);
    // ThumbExists is emptied even when parsing failed and SelectedFiles kept its old value.
    ThumbExists.clear();
}

void FileLists::setSelectedFiles(const std::vector<std::string>& paths)
{
    // A single path takes the single-path branch; no message is passed on there, so its error is
    // not reported.
    if (paths.size() == 1) {
        setSelectedFiles(paths[0]);
        return;
    }
    // Several paths are joined as folder NUL name NUL name, with the folder taken from the first
    // path. An empty list becomes the current folder plus a trailing NUL, which takes the
    // multi-selection branch and ends as the folder plus one empty name.
    std::string joined = paths.empty() ? currentDirectory() : directoryPart(paths[0]);
    for (const std::string& p : paths)
        joined += '\0' + fileNamePart(p);
    if (paths.empty())
        joined += '\0';
    setSelectedFiles(joined);
}

bool FileLists::listDirectoryImages(const std::string& directory, UserMessage* message)
{
    std::vector<std::string> names;
    if (int err = listJpegNames(directory, names)) {
        // On a failed read the list keeps only the folder.
        SelectedFiles.assign(1, addBackslash(directory));
        VBError e = vbErrorFromErrno(err, addBackslash(directory));
        if (message)
            *message = {"Error", "Error # " + std::to_string(e.number) + "\r\n" + e.description};
        return false;
    }
    SelectedFiles.clear();
    SelectedFiles.reserve(names.size() + 1);
    // Unlike parseFileDialogResult there is no padding: a folder without JPEGs leaves only element
    // 0.
    SelectedFiles.push_back(addBackslash(directory));
    for (std::string& n : names)
        SelectedFiles.push_back(std::move(n));
    return true;
}

std::vector<std::string> listSubdirectories(const std::string& directory, UserMessage* message)
{
    std::vector<std::string> names;
    if (int err = listNames(directory, Want::Folders, names)) {
        VBError e = vbErrorFromErrno(err, addBackslash(directory));
        if (message)
            *message = {"Error", "Error # " + std::to_string(e.number) + "\r\n" + e.description};
        return {std::string()};
    }
    names.insert(names.begin(), std::string());
    return names;
}
