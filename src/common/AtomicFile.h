#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Replaces a file as one step: the new content goes into a temporary file in the same
// folder, is flushed to disk, and only then renamed over the original. Whatever fails on
// the way (full disk, read-only folder, a crash), the original stays as it was.
//
//     AtomicFile f(path);
//     f.write(bytes);
//     if (!f.commit(keepTimes)) report(f.error());   // errno of the first failure
//
// A symbolic link is followed: its target is replaced and the link stays a link. The
// replacement gets the original's permission bits and, where allowed, its owner. With
// keepTimes the original's access and write times are carried over (a new file, or one
// that did not exist, gets the current time). A file without any write permission is not
// replaced (EACCES), as the user marked it read-only. Hard links to the original keep the
// old content: rename gives the path a new inode.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();   // removes the temporary file unless commit() succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool write(std::span<const uint8_t> bytes);
    bool write(std::string_view bytes);
    bool commit(bool keepTimes = false);

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }   // errno of the first failure, 0 if none
    const std::string& target() const { return target_; }

private:
    void fail(int e);

    std::string target_;   // the file that will be replaced (symlinks resolved)
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// Writes `bytes` to `path` through an AtomicFile. Returns 0 or the errno of the failure.
int AtomicWriteFile(const std::string& path, std::span<const uint8_t> bytes,
                    bool keepTimes = false);

// For tests: from now on every AtomicFile fails with ENOSPC once `bytes` bytes have been
// written through it, like a disk that fills up. Pass SIZE_MAX to switch it off.
void AtomicFileFailAfterBytesForTesting(size_t bytes);
