#pragma once
#include <cstdint>
#include <span>
#include <string>

// A whole file mapped read-only for the time of one load: the codec reads the bytes in
// place, and looking for a preview touches only the first pages of a big photo.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Empty when the file is missing, unreadable, empty or not a regular file.
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Replaces the file `path` by `bytes` (temporary file in the same folder, then rename):
// on failure the old file is untouched. Returns 0 or an error number with its description.
int ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& errorText);
