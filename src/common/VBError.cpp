/*
 * Maps a system errno to one of the classic numbered errors in kKnown and its description.
 * numberFor chooses the number and looks at the disk only to tell a missing file from a missing
 * folder. vbErrorFromErrno then fetches the description through vbErrorDescription. For an errno
 * that numberFor does not map, it falls back to number 57 with strerror's text.
 */
#include "common/VBError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

struct Known {
    int number;
    const char* description;
};

// Searched linearly. Each number appears once in the table, so the first match is the only one.
constexpr Known kKnown[] = {
    {5, "Invalid argument"},
    {7, "Out of memory"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {74, "Can't rename with different drive"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

int numberFor(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: {
        if (path.empty())
            return 53;
        // A path with no slash, or only a leading one, leaves no folder to test, so the error
        // stays 53 "File not found".
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return 53;
        struct stat st {};
        std::string folder = path.substr(0, slash);
        // The result is 53 only when the parent exists and is a directory. A missing parent, or
        // one that is not a folder, gives 76 "Path not found".
        return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 53 : 76;
    }
    case ENOTDIR: return 76;
    case EACCES:
    case EBUSY:
    case EROFS:
    case EISDIR:
    case ENOTEMPTY:
    case ETXTBSY:
    case ELOOP: return 75;
    case EPERM: return 70;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;
    case EEXIST: return 58;
    case EXDEV: return 74;
    case ENAMETOOLONG:
    case EBADF: return 52;
    case EMFILE:
    case ENFILE: return 67;
    case ENOMEM: return 7;
    case EINVAL: return 5;
    case ENODEV:
    case ENXIO: return 68;
    case EIO: return 57;
    // 0 tells vbErrorFromErrno that this errno has no classic counterpart.
    default: return 0;
    }
}

} // namespace

std::string vbErrorDescription(int number)
{
    for (const Known& k : kKnown)
        if (k.number == number)
            return k.description;
    return {};
}

VBError vbErrorFromErrno(int err, const std::string& path)
{
    int number = numberFor(err, path);
    if (number == 0)   // keep the system's own words rather than a vague classic one
        return {57, std::strerror(err)};
    return {number, vbErrorDescription(number)};
}
