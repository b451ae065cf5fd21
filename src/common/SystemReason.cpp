/*
 * Turns an errno from a failed file operation into text for a message: strerror's wording, plus a
 * hint in parentheses when hint() knows the error. For permission errors with a path, accessHint
 * uses readOnly and folderOf to tell a read-only file from a read-only folder. For ENOENT, exists
 * checks whether the containing folder is still there. The helpers only read file status and never
 * change anything on disk.
 */
#include "common/SystemReason.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path)
{
    // The parent folder is found by the last slash: "photos/a.jpg" gives "photos", "/a.jpg" gives
    // "/" (slash at 0), and a bare name gives "." so a stat on it means the current folder.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// No write bit at all counts as read-only even for a user the system would let write.
bool readOnly(const std::string& path)
{
    struct stat st{};
    // A path that cannot be statted is not reported read-only, so accessHint falls through to its
    // next check.
    if (::stat(path.c_str(), &st) != 0) return false;
    // 0222 masks the write bits of owner, group and others, so a mode such as 0444 counts as
    // read-only before access() is asked. access() then catches a user who cannot write despite a
    // set bit.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string accessHint(const std::string& path, bool writing)
{
    if (path.empty()) return writing ? "the file or its folder is read-only" : "no permission to read it";
    if (!writing) return "no permission to read it";
    // The file is checked first, so when both the file and its folder are read-only the hint names
    // the file.
    if (readOnly(path)) return "the file is read-only";
    if (readOnly(folderOf(path))) return "the folder is read-only";
    return "no permission to change it";
}

std::string hint(int err, const std::string& path, bool writing)
{
    switch (err) {
    case EACCES:
    case EPERM: return accessHint(path, writing);
    case EROFS: return "the disk or card is mounted read-only";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file is too large for this disk";
    case ENOENT:
        // This is checked only when there is a path. A missing folder means the whole folder went
        // away; otherwise the file itself did.
        if (!path.empty() && !exists(folderOf(path))) return "its folder is gone";
        return "the file is gone: moved, renamed or deleted";
    case ENOTDIR: return "part of the path is not a folder";
    case EISDIR: return "it is a folder, not a file";
    case EIO: return "the disk or card could not be read or written; it may be damaged or removed";
    case EBUSY:
    case ETXTBSY: return "another program is using it";
    case ENAMETOOLONG: return "the name is too long";
    case EMFILE:
    case ENFILE: return "too many files are open";
    case ENOMEM: return "not enough memory";
    case EXDEV: return "it cannot be moved to another disk by renaming";
    case EEXIST: return "a file of that name is already there";
    // An empty hint makes systemReason return strerror's text alone.
    default: return {};
    }
}

} // namespace

std::string systemReason(int err, const std::string& path, bool writing)
{
    std::string text = std::strerror(err);
    const std::string h = hint(err, path, writing);
    if (!h.empty()) text += " (" + h + ")";
    return text;
}
