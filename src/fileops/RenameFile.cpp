#include "fileops/RenameFile.h"

#include "common/FileFunctions.h"
#include "common/TextFunctions.h"
#include "common/VBError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int renameExclusive(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return err;
    // A file system without the exclusive rename: a hard link cannot replace anything.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return 0;
        const int unlinkErr = errno;
        ::unlink(to.c_str());
        return unlinkErr;
    }
    const int linkErr = errno;
    if (linkErr != EPERM && linkErr != EOPNOTSUPP && linkErr != EMLINK) return linkErr;
    // Nor hard links (FAT): look before renaming. Nothing better exists there.
    struct stat st{};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A name beside `path` that nothing has.
std::string unusedNameBeside(const std::string& path)
{
    static std::mt19937_64 rng{std::random_device{}()};
    const std::string dir = addBackslash(directoryPart(path));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".rename-%010llx.tmp",
                      static_cast<unsigned long long>(rng() & 0xffffffffffULL));
        std::string candidate = dir + suffix;
        struct stat st{};
        if (::lstat(candidate.c_str(), &st) != 0) return candidate;
    }
    return {};
}

} // namespace

int renameNoReplace(const std::string& from, const std::string& to)
{
    int err = renameExclusive(from, to);
    if (err != EEXIST) return err;
    // On a case-insensitive disk the new spelling finds the file itself. Two steps through
    // an unused name; if the second fails the first is undone.
    if (from == to || directoryPart(from) != directoryPart(to) ||
        !equalsIgnoreCase(fileNamePart(from), fileNamePart(to)) || !sameFile(from, to))
        return EEXIST;
    struct stat st{};
    if (::lstat(from.c_str(), &st) != 0 || st.st_nlink != 1) return EEXIST;   // a hard link
    const std::string temp = unusedNameBeside(from);
    if (temp.empty()) return EEXIST;
    if ((err = renameExclusive(from, temp)) != 0) return err;
    if ((err = renameExclusive(temp, to)) != 0) {
        renameExclusive(temp, from);
        return err;
    }
    return 0;
}

bool renameFile(const std::string& newPath, const std::string& oldPath, UserMessage* message)
{
    if (newPath.empty()) return false;
    const int err = renameNoReplace(oldPath, newPath);
    if (err == 0) return true;
    if (err != EEXIST && message)
        *message = {"An error occurred renaming " + oldPath, vbErrorFromErrno(err, oldPath).description};
    return false;
}
