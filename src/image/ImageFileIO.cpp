/*
 * Reads a file by mapping it read-only, and writes one by replacing it whole, both with plain
 * POSIX calls. MappedFile owns its mapping and unmaps it when destroyed. ReplaceFileContents
 * writes a temporary sibling file, flushes it, and renames it over the target.
 */
#include "image/ImageFileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile::MappedFile(const std::string& path)
{
    // The descriptor is closed right after mmap, and the mapping stays valid without it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st{};
    // mmap rejects a zero length, so empty and non-regular files keep the null, zero-size state.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            data_ = static_cast<const uint8_t*>(p);
            size_ = static_cast<size_t>(st.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
}

int ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& errorText)
{
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string tmp = dir + "/.glimmet-save-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    auto fail = [&](int err) {
        errorText = std::strerror(err);
        return err;
    };
    if (fd < 0) return fail(errno);
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    else {
        // A umask can only be read by setting it, so it is set and put straight back.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data reaches the disk before the rename makes the name point at it.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    // The rename replaces the target in one step, because the temporary file lies in the same
    // folder.
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return fail(err);
    }
    return 0;
}
