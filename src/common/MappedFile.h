#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A whole file as read-only bytes, through a private memory map: reading the header of a
// 20 MB photo touches only its first pages. Only regular files are opened (a FIFO or a
// device would block or never end). Move-only; the map is released with the object.
//
//     MappedFile f(path);
//     if (!f.ok()) report(f.error());   // errno
//     use(f.bytes());
class MappedFile {
public:
    MappedFile() = default;
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }   // errno of the failure; EISDIR/EINVAL for non-files
    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    size_t size() const { return size_; }

private:
    void release();

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    int error_ = 2;   // ENOENT: a default object has no file
};
