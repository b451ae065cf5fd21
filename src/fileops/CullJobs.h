#pragma once
#include "fileops/Culling.h"

#include <functional>
#include <string>
#include <vector>

// Acting on the result of a cull: choosing the photos of a folder by their marks, moving the
// rejects aside, and the filter with which the transfer job copies the picks.

struct CullSelection {
    std::vector<std::string> paths;        // matching photos, full paths, in the viewer's order
    std::vector<std::string> unreadable;   // "PATH: reason" for photos whose mark could not be read
    int listError = 0;                     // errno when the folder could not be listed
};
// The photos of `folder` whose mark passes `filter`.
CullSelection selectByMark(const std::string& folder, const CullFilter& filter);

// The files that belong to a photo: the JPEG, its raw partner and that raw file's side file.
std::vector<std::string> photoWithPartners(const std::string& jpegPath);

struct MoveRejectsResult {
    int photos = 0;                      // rejects moved
    int files = 0;                       // files moved, partners included
    std::vector<std::string> failed;     // "PATH: reason" for files that stayed
    std::string target;                  // the folder they went to
};
// Moves the rejects of `folder` with their partners into `target` (made when missing).
// Nothing is deleted and no file there is replaced (a name taken keeps the reject where it
// was, reported). The moves are one job of the rename journal at `journalPath`, so "Undo
// Last Rename" puts them back.
MoveRejectsResult moveRejects(const std::string& folder, const std::string& target,
                              const std::string& journalPath);

// For the transfer job: keeps the given photos and every file of the same folder and name
// (IMG_1.JPG keeps IMG_1.CR2, IMG_1.xmp, IMG_1.THM).
std::function<bool(const std::string& folder, const std::string& name)>
keepPhotosAndPartners(const std::vector<std::string>& photos);
