/*
 * Helpers for '/'-separated paths: splitting and joining, extension and image-name tests,
 * existence checks that accept wildcards, folder creation, relative paths, free space, temporary
 * names, appending text files and opening a location. Failures the user should see are described
 * through an optional UserMessage, filled only when the caller passes one, with text built from
 * vbErrorFromErrno. The opener used for files and locations is one process-wide pointer, set by
 * setLocationOpener and read by OpenFileOrLocation.
 */
#include "common/FileFunctions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "common/JobHost.h"
#include "common/ProgramDir.h"
#include "common/TextFunctions.h"
#include "common/VBError.h"

namespace {

// A null message means the caller wants no text, only the result.
void fill(UserMessage* message, std::string title, std::string text)
{
    if (message)
        *message = {std::move(title), std::move(text)};
}

bool isDirectory(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file-name part's last "." as a position in the whole text, or npos.
size_t extensionDot(std::string_view name)
{
    // A dot before the last slash belongs to a folder name: "a.b/c" gives npos, while "x/y.tar.gz"
    // gives the position of the dot before "gz".
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string_view::npos;
    return dot;
}

// Empty pieces from leading, doubled or trailing slashes are dropped: "/a//b/" gives {"a", "b"}.
// The <= bound lets the piece after the last slash be taken.
std::vector<std::string> components(std::string_view path)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t at = path.find('/', start);
        if (at == std::string_view::npos)
            at = path.size();
        if (at > start)
            out.emplace_back(path.substr(start, at - start));
        start = at + 1;
    }
    return out;
}

LocationOpener*& opener()
{
    static LocationOpener* value = nullptr;
    return value;
}

} // namespace

std::string currentDirectory()
{
    // getcwd writes the path into the start of a PATH_MAX buffer of NULs; on failure, such as a
    // deleted working folder, the result is empty.
    std::string buf(PATH_MAX, '\0');
    if (!::getcwd(buf.data(), buf.size()))
        return {};
    return trimNull(buf);
}

const char* const kProgramHomePage = "https://glimmet.example.org/";

// Even an empty path gets the slash: "" becomes "/".
std::string addBackslash(std::string_view path)
{
    std::string out(path);
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

// Only one slash is removed: "a//" becomes "a/".
std::string removeTrailingBackslash(std::string_view path)
{
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

std::string removeLeadingSlash(std::string_view path)
{
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        path.remove_prefix(1);
    return std::string(path);
}

// "a/b/c" gives "a/b", "/x" gives "/", and "x" gives "".
std::string directoryPart(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

// A path that ends in '/' gives an empty name.
std::string fileNamePart(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Only the last extension goes: "d/b.c.jpg" becomes "d/b.c".
std::string stripExtension(std::string_view name)
{
    size_t dot = extensionDot(name);
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string fileExtension(std::string_view name)
{
    size_t dot = extensionDot(name);
    return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

bool isJpegName(std::string_view name)
{
    return endsWithIgnoreCase(name, ".jpg") || endsWithIgnoreCase(name, ".jpeg");
}

std::string ensureJpgExtension(std::string_view name)
{
    return isJpegName(name) ? std::string(name) : std::string(name) + ".jpg";
}

bool isThumbnailName(std::string_view name)
{
    return containsIgnoreCase(name, "Thumb.jp");
}

bool isOriginalImageName(std::string_view name)
{
    return !name.empty() && name.find("Thumb.jp") == std::string_view::npos &&
           name.find("Resized.jp") == std::string_view::npos;
}

bool isAbsolutePath(std::string_view path)
{
    return !path.empty() && path[0] == '/';
}

// A name with any slash is returned as it is; otherwise ProgramDir() is prefixed with no separator
// added, so it must end in '/'.
std::string inProgramDirectory(std::string_view name)
{
    if (name.find('/') != std::string_view::npos)
        return std::string(name);
    return ProgramDir() + std::string(name);
}

bool isValidFileName(std::string_view name)
{
    // The explicit length 7 puts the NUL into the set; built from the literal alone, the view
    // would end before it.
    static constexpr std::string_view kBad("*?\"<>|\0", 7);
    if (name.find_first_of(kBad) != std::string_view::npos)
        return false;
    size_t colon = name.find(':', 2);
    return colon == std::string_view::npos;
}

bool fileExists(const std::string& pathOrPattern)
{
    std::string last = fileNamePart(pathOrPattern);
    if (last.find_first_of("*?") == std::string::npos) {
        struct stat st {};
        return !pathOrPattern.empty() && ::stat(pathOrPattern.c_str(), &st) == 0;
    }
    std::string dir = directoryPart(pathOrPattern);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        std::string_view n = e->d_name;
        if (n == "." || n == "..")
            continue;
        // FNM_CASEFOLD ignores case, and FNM_PERIOD stops '*' and '?' from matching a leading dot,
        // so "*.jpg" does not find ".x.jpg".
        if (::fnmatch(last.c_str(), e->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string longPathName(const std::string& path, UserMessage* message)
{
    if (path.empty())
        return {};
    // With a null buffer realpath allocates the result, which is released with free below.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        // A missing file, or a component that is not a folder, gives an empty result with no
        // message; only other errors fill one.
        if (errno != ENOENT && errno != ENOTDIR) {
            VBError e = vbErrorFromErrno(errno, path);
            fill(message, kProgramTitle,
                 "Problem converting mangled path into a full path\r\n" + e.description);
        }
        return {};
    }
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool splitPath(std::string_view path, std::vector<std::string>& parts)
{
    parts.clear();
    // With no slash the result is one empty part and false. Otherwise the added end slash lets the
    // last piece be taken: "/a/b" gives {"", "a", "b"}.
    if (path.find('/') == std::string_view::npos) {
        parts.emplace_back();
        return false;
    }
    std::string withEnd = addBackslash(path);
    size_t start = 0;
    for (size_t at; (at = withEnd.find('/', start)) != std::string::npos; start = at + 1)
        parts.push_back(withEnd.substr(start, at - start));
    return true;
}

bool makeDirectoryPath(const std::string& path, UserMessage* message)
{
    auto fail = [&](int err) {
        VBError e = vbErrorFromErrno(err, path);
        fill(message, "Error " + std::to_string(e.number),
             "An error occured when trying to create " + path + "\r\n" + e.description);
        return false;
    };
    // The path is built up one component at a time and each level is made, with EEXIST accepted at
    // every level.
    std::string sofar = isAbsolutePath(path) ? "/" : "";
    for (const std::string& part : components(path)) {
        sofar += part;
        if (::mkdir(sofar.c_str(), 0777) != 0 && errno != EEXIST)
            return fail(errno);
        sofar += '/';
    }
    // "Already exists" is fine only when it is a folder that exists.
    if (!isDirectory(path))
        return fail(fileExists(path) ? EEXIST : ENOENT);
    return true;
}

bool relativePath(std::string_view fromDir, std::string_view toDir, std::string& result)
{
    result.clear();
    // Both paths must be absolute. From "/a/b/c" to "/a/d" the loops give "../../d/"; equal paths
    // give "".
    if (!isAbsolutePath(fromDir) || !isAbsolutePath(toDir))
        return false;
    std::vector<std::string> from = components(fromDir), to = components(toDir);
    size_t shared = 0;
    while (shared < from.size() && shared < to.size() && from[shared] == to[shared])
        ++shared;
    for (size_t i = shared; i < from.size(); ++i)
        result += "../";
    for (size_t i = shared; i < to.size(); ++i)
        result += to[i] + "/";
    return true;
}

int64_t freeDiskSpaceKB(const std::string& path)
{
    if (!isAbsolutePath(path))
        return -1;
    // While the path does not exist the walk moves up to its parent, so "/data/new/x" is measured
    // at "/data" when only that exists; any other error, or a missing "/", gives -1.
    std::string probe = path;
    struct statvfs vfs {};
    while (::statvfs(probe.c_str(), &vfs) != 0) {
        if (errno != ENOENT || probe == "/")
            return -1;
        probe = directoryPart(removeTrailingBackslash(probe));
        if (probe.empty())
            probe = "/";
    }
    // f_bavail counts the blocks free for unprivileged users, in units of f_frsize; the product is
    // converted to KiB.
    return int64_t(uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize) / 1024);
}

std::string tempDirectory()
{
    return TempDir();
}

std::string tempFileName()
{
    std::string name = tempDirectory() + "tmpXXXXXX";
    // mkstemp replaces XXXXXX and creates the file; it is closed but left in place so the name
    // stays taken, and the caller has to remove it.
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

std::string dialogFileName(std::string_view chooserFileName)
{
    // A name with an embedded NUL is rejected; a bare name is placed in the current directory.
    if (chooserFileName.find('\0') != std::string_view::npos)
        return {};
    std::string dir = directoryPart(chooserFileName);
    if (dir.empty())
        dir = currentDirectory();
    return addBackslash(dir) + fileNamePart(chooserFileName);
}

bool confirmOverwrite(const std::string& path, JobHost& host)
{
    if (!fileExists(path))
        return true;
    return host.askYesNo("Confirm", path + " already exists.  Overwrite?", MsgIcon::Question);
}

bool appendTextFile(const std::string& target, const std::string& source, UserMessage* message)
{
    auto fail = [&](int err, const std::string& which) {
        VBError e = vbErrorFromErrno(err, which);
        fill(message, "Merge error # " + std::to_string(e.number),
             "There was a problem merging " + target + " with " + source + "\r\n" +
                 e.description);
        return false;
    };
    // The whole source is read into memory before the target is opened.
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in)
        return fail(errno, source);
    std::string text;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
        text.append(buf, n);
    bool readFailed = std::ferror(in);
    std::fclose(in);
    if (readFailed)
        return fail(EIO, source);

    // Line ends become CR LF: "a\nb\r\n" becomes "a\r\nb\r\n", and a last line with no newline
    // still gets one. An empty source appends nothing.
    std::string lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t at = text.find('\n', start);
        size_t end = at == std::string::npos ? text.size() : at;
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.append(line);
        lines += "\r\n";
        start = end + 1;
    }
    FILE* out = std::fopen(target.c_str(), "ab");
    if (!out)
        return fail(errno, target);
    bool ok = std::fwrite(lines.data(), 1, lines.size(), out) == lines.size();
    // errno is saved right after fwrite, before fclose can change it; fclose always runs, and its
    // failure to flush buffered data also counts. EIO stands in when errno is 0.
    int err = errno;
    ok = (std::fclose(out) == 0) && ok;
    if (!ok)
        return fail(err ? err : EIO, target);
    return true;
}

void setLocationOpener(LocationOpener* o)
{
    opener() = o;
}

bool OpenFileOrLocation(const std::string& item, UserMessage* message)
{
    // An empty item opens the program's home page.
    std::string what = item.empty() ? kProgramHomePage : item;
    std::string error = "No program is available to open it.";
    // With no opener set, or when it fails, the message carries the opener's error text or the
    // default above.
    if (opener() && opener()->openLocation(what, error))
        return true;
    fill(message, "OpenFileOrLocation Error # 0", "Cannot open file or location\r\n" + error);
    return false;
}
