#pragma once
#include <string>
#include <vector>

#include "common/UserMessage.h"

// The program-wide file lists. Element 0 of each is a folder, elements 1..n bare names.
//   SelectedFiles   - the files a job runs over; element 0 ends with "/".
//   ThumbExists     - per-file flags of the thumbnail run, parallel to SelectedFiles;
//                     emptied whenever SelectedFiles is replaced from the chooser.
// (The JPEG files of the browsed folder belong to its FolderBrowser.)
// Folder listings take the ".jpg"/".jpeg" names of regular files in any letter case, skip
// dot-files, and sort without regard to case (the system lists in no particular order).
struct FileLists {
    std::vector<std::string> SelectedFiles;
    std::vector<bool> ThumbExists;

    // SelectedFiles from the chooser's file name (see parseFileDialogResult).
    void setSelectedFiles(const std::string& chooserFileName, UserMessage* message = nullptr);
    // SelectedFiles from a chooser that returns full paths (all in one folder).
    void setSelectedFiles(const std::vector<std::string>& paths);
    // SelectedFiles of `directory` for the multi-folder jobs (ThumbExists untouched); a
    // folder without JPEGs leaves element 0 alone.
    bool listDirectoryImages(const std::string& directory, UserMessage* message = nullptr);
};

// The one set of lists of the running program.
FileLists& ProgramFileLists();

// The SelectedFiles layout from a chooser's file name: either "folder NUL name NUL name..."
// (a multi-selection: JPEG names only, sorted) or one path (its folder, or the current
// folder, and the name if it is a JPEG). A selection without a usable file gives the
// folder and one empty element. On an error `current` is returned unchanged.
std::vector<std::string> parseFileDialogResult(const std::string& fileName,
                                               const std::vector<std::string>& current,
                                               UserMessage* message = nullptr);

// "" followed by the names of the sub-folders directly inside `directory` (no dot-folders),
// sorted. On an error just the "" element, and `message` says why.
std::vector<std::string> listSubdirectories(const std::string& directory,
                                            UserMessage* message = nullptr);

// The sorted JPEG names of a folder. Returns 0 or the errno of the failure.
int listJpegNames(const std::string& directory, std::vector<std::string>& names);
