#include "common/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

size_t failAfterBytes = SIZE_MAX;

std::string dirOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows a chain of symbolic links, so the link itself survives the replacement.
std::string resolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string buf(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n <= 0) return path;
        buf.resize(static_cast<size_t>(n));
        path = buf.front() == '/' ? buf : dirOf(path) + "/" + buf;
    }
    return path;
}

int openTempBeside(const std::string& target, std::string& tempPath)
{
    std::string dir = dirOf(target);
    std::string base = target.substr(target.rfind('/') == std::string::npos
                                         ? 0
                                         : target.rfind('/') + 1);
    static std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%012llx",
                      static_cast<unsigned long long>(rng() & 0xffffffffffffULL));
        tempPath = dir + "/." + base + "." + suffix + ".tmp";
        // 0666 lets the umask decide the mode of a brand-new file, as for any other save.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void AtomicFileFailAfterBytesForTesting(size_t bytes)
{
    failAfterBytes = bytes;
}

AtomicFile::AtomicFile(std::string path) : target_(resolveLinks(std::move(path)))
{
    struct stat st{};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(EISDIR);
            return;
        }
        // Root may write anything; a file nobody may write is still meant to stay as it is.
        if ((st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) {
            fail(EACCES);
            return;
        }
    }
    fd_ = openTempBeside(target_, temp_);
    if (fd_ < 0) {
        fail(errno);
        temp_.clear();
    }
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::fail(int e)
{
    if (error_ == 0) error_ = e ? e : EIO;
}

bool AtomicFile::write(std::string_view bytes)
{
    return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size()));
}

bool AtomicFile::write(std::span<const uint8_t> bytes)
{
    if (error_ != 0 || fd_ < 0) return false;
    while (!bytes.empty()) {
        off_t written = ::lseek(fd_, 0, SEEK_CUR);
        size_t chunk = bytes.size();
        if (failAfterBytes != SIZE_MAX) {
            size_t room = written >= 0 && static_cast<size_t>(written) < failAfterBytes
                              ? failAfterBytes - static_cast<size_t>(written)
                              : 0;
            if (room == 0) {
                fail(ENOSPC);
                return false;
            }
            chunk = std::min(chunk, room);
        }
        ssize_t n = ::write(fd_, bytes.data(), chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFile::commit(bool keepTimes)
{
    if (error_ != 0 || fd_ < 0 || committed_) return false;
    struct stat st{};
    bool existed = ::stat(target_.c_str(), &st) == 0;
    if (existed) {
        // Best effort: a non-root user cannot give the file away, and that is fine.
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0) { /* keep our own owner */ }
        if (::fchmod(fd_, st.st_mode & 07777) != 0) fail(errno);
        if (keepTimes) {
            struct timespec times[2] = {st.st_atim, st.st_mtim};
            if (::futimens(fd_, times) != 0) fail(errno);
        }
    }
    if (error_ == 0 && ::fsync(fd_) != 0) fail(errno);
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    if (error_ != 0) return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    committed_ = true;
    // Make the rename itself durable; a failure here cannot undo it, so it is not reported.
    int dfd = ::open(dirOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int AtomicWriteFile(const std::string& path, std::span<const uint8_t> bytes, bool keepTimes)
{
    AtomicFile f(path);
    f.write(bytes);
    f.commit(keepTimes);
    return f.error();
}
