#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/UserMessage.h"

class JobHost;

// Path, file-name and small file routines. Paths use "/"; the routines keep their old
// names (addBackslash adds "/"). Routines that would show a message box fill `message`
// (when given) with its title and text and leave the showing to the caller.

std::string addBackslash(std::string_view path);             // "" becomes "/"
std::string removeTrailingBackslash(std::string_view path);  // drops one trailing "/"
std::string removeLeadingSlash(std::string_view path);       // drops a first "/" or "\"

// Everything before the last "/"; "" without one. A path whose only "/" is the leading one
// yields "/" (the root, as a bare drive once yielded the drive).
std::string directoryPart(std::string_view path);
std::string fileNamePart(std::string_view path);              // after the last "/"

// The last extension of the file name (the part after its last "."): stripExtension
// removes it with the dot, fileExtension returns it without; fileExtension of a name
// without a dot is the whole text. Dots in folder names are not extensions.
std::string stripExtension(std::string_view name);
std::string fileExtension(std::string_view name);

bool isJpegName(std::string_view name);          // ends in ".jpg" or ".jpeg", any case
std::string ensureJpgExtension(std::string_view name);
bool isThumbnailName(std::string_view name);     // contains "Thumb.jp", any case
bool isOriginalImageName(std::string_view name); // not empty, no "Thumb.jp"/"Resized.jp" (exact case)
bool isAbsolutePath(std::string_view path);      // starts with "/"
std::string inProgramDirectory(std::string_view name);   // ProgramDir() + name unless it holds "/"
// For a name the program makes up (from a date, a camera's text, a pattern), never for a
// path the user picked: false for NUL, "*", "?", the double quote, "<", ">", "|", or a ":"
// from the third character on, so the name also suits other systems' disks. Any existing
// path opens, whatever bytes it holds.
bool isValidFileName(std::string_view name);

// True if the path exists (a folder counts). "*" and "?" in the last component match any
// entry without regard to case; dot-files only match a pattern that starts with ".".
bool fileExists(const std::string& pathOrPattern);

// The absolute canonical path (links and "."/".." resolved); "" if a component is missing.
std::string longPathName(const std::string& path, UserMessage* message = nullptr);

// The components between "/" separators; element 0 is "" for an absolute path. False (and
// one empty element) for a text without any "/".
bool splitPath(std::string_view path, std::vector<std::string>& parts);

// Creates every missing folder along the path. True when the folder exists afterwards.
bool makeDirectoryPath(const std::string& path, UserMessage* message = nullptr);

// The relative path from one absolute folder to another, each component followed by "/"
// ("/a/b" to "/a/c/d" gives "../c/d/"); "" when both are the same. Components compare
// exactly, since Linux names are case-sensitive. False for a path that is not absolute.
bool relativePath(std::string_view fromDir, std::string_view toDir, std::string& result);

// Free space for an unprivileged user on the file system holding the path (or its nearest
// existing parent), in KB; -1 for a relative path or a failure.
int64_t freeDiskSpaceKB(const std::string& path);

std::string currentDirectory();   // without a final "/"; "" on failure
std::string tempDirectory();   // the system's temporary folder, ending in "/"
// Creates a new, empty, uniquely named file "tmp..." there and returns its path; "" on failure.
std::string tempFileName();

// A chooser's single file name made absolute with the current folder; "" for a
// NUL-separated multi-selection.
std::string dialogFileName(std::string_view chooserFileName);

// True when no file of that name exists, else the answer to "<path> already exists.
// Overwrite?" (Yes/No, titled "Confirm").
bool confirmOverwrite(const std::string& path, JobHost& host);

// Appends every line of `source` to `target` (created if missing), each ended by CR LF.
bool appendTextFile(const std::string& target, const std::string& source,
                    UserMessage* message = nullptr);

// Opening a file, folder or web address with the desktop's associated program is the
// windows' business; they register an opener at start-up.
class LocationOpener {
public:
    virtual ~LocationOpener() = default;
    // True when handed over; on failure `error` says why.
    virtual bool openLocation(const std::string& item, std::string& error) = 0;
};
void setLocationOpener(LocationOpener* opener);   // nullptr: nothing can be opened
extern const char* const kProgramHomePage;
// Opens the item (the program's home page when empty). False, with the message
// "Cannot open file or location" ..., when it cannot be opened.
bool OpenFileOrLocation(const std::string& item, UserMessage* message = nullptr);
