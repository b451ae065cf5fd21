/*
 * Opens a path read-only, accepts only regular files and maps their whole content privately,
 * recording an errno-style code instead of throwing. The descriptor is closed as soon as the map
 * exists, and release unmaps on destruction or move-assignment.
 */
#include "common/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

MappedFile::MappedFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error_ = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        error_ = EINVAL;
    } else if (st.st_size == 0) {
        // mmap rejects a zero length, so an empty file stays unmapped, with a null pointer and
        // size 0.
        error_ = 0;   // an empty file is a valid, empty span
    } else {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            error_ = errno;
        } else {
            data_ = static_cast<const uint8_t*>(p);
            size_ = static_cast<size_t>(st.st_size);
            error_ = 0;
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    release();
}

void MappedFile::release()
{
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

// A moved-from object ends up like a default one: no map and error 2.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      error_(std::exchange(other.error_, 2))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        // The current map is released first, so taking over another object's map does not leak it.
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        error_ = std::exchange(other.error_, 2);
    }
    return *this;
}
