#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one way the program writes a file that a user keeps: the new content goes into a
// temporary file in the same folder, is flushed to disk, and only then renamed over the
// original. Whatever fails on the way (full disk, read-only folder, a crash, a power cut),
// the original stays as it was.
//
//     AtomicFile f(path);
//     f.write(bytes);                                 // as often as needed (streaming)
//     if (!f.commit(keepTimes)) report(f.error());   // errno of the first failure
//
// A job that writes many files hands each finished file to a WriteGroup instead of calling
// commit(): the group makes all of them durable with one flush of the file system, then
// renames them, then makes each folder durable once (see WriteGroup below).
//
// A symbolic link is followed: its target is replaced and the link stays a link. The
// replacement gets the original's permission bits and, where allowed, its owner. With
// keepTimes the original's access and write times are carried over (a new file, or one
// that did not exist, gets the current time). A file without any write permission is not
// replaced (EACCES), as the user marked it read-only. Hard links to the original keep the
// old content: rename gives the path a new inode.
//
// Where the file system allows it the temporary file has no name at all (O_TMPFILE) until
// just before the rename, so a crash leaves nothing behind; elsewhere it is named
// `.NAME.glimmet-PID-XXXXXXXX.tmp`, and WriteGroup removes such names left by a process
// that is gone (removeStaleTemporaries).

// Test hooks, passed to the writer that should fail: each step asks them first.
class WriteFaults {
public:
    virtual ~WriteFaults() = default;
    // How many of the `wanted` bytes at `offset` of the new content of `target` reach the
    // disk; fewer make the write fail with ENOSPC after them.
    virtual size_t writable(const std::string& target, uint64_t offset, size_t wanted);
    // An errno for the flush to disk, or for the rename, of `target`; 0 lets it happen.
    virtual int syncError(const std::string& target);
    virtual int renameError(const std::string& target);
};

// A disk that fills up after `bytes` bytes of every new file.
class DiskFullAfter : public WriteFaults {
public:
    explicit DiskFullAfter(uint64_t bytes) : bytes_(bytes) {}
    size_t writable(const std::string& target, uint64_t offset, size_t wanted) override;

private:
    uint64_t bytes_;
};

struct CommitOptions {
    bool keepTimes = false;          // carry the original's access and write times over
    bool setTimes = false;           // or give the new file these (access, write) times
    struct timespec times[2] = {};
    bool replace = true;             // false: an existing file is never replaced (EEXIST)
    // false: no fsync of the file and its folder (a copy whose source stays); a WriteGroup
    // makes every file durable regardless.
    bool durable = true;
};

class AtomicFile {
public:
    explicit AtomicFile(std::string path, WriteFaults* faults = nullptr);
    // Takes over `writtenTemp`, a complete file another program (jpegtran) wrote in the
    // target's folder, as if it had been written through write(): commit() or a WriteGroup
    // gives it the original's owner, mode and times and renames it over `path`; a failure
    // removes it. Name it with temporaryNameFor() so a crash leaves nothing unknown behind.
    static AtomicFile adopt(std::string path, std::string writtenTemp, WriteFaults* faults = nullptr);
    // A fresh name in the pattern above for a temporary file beside `target`.
    static std::string temporaryNameFor(const std::string& target);

    ~AtomicFile();   // removes the temporary file unless it was committed
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool write(std::span<const uint8_t> bytes);
    bool write(std::string_view bytes);
    // Streams `size` bytes from the file `in` (at its position): in the kernel where the file
    // systems allow, else through a buffer. EIO when `in` ends early.
    bool copyFrom(int in, uint64_t size);
    // Flushes the content written so far to the disk now (a copy verified by reading it back).
    bool flushToDisk();
    // A path through which the new content can be read back before the commit.
    std::string contentPath() const;
    bool commit(bool keepTimes = false);
    bool commit(const CommitOptions& options);

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }   // errno of the first failure, 0 if none
    const std::string& target() const { return target_; }
    uint64_t size() const { return written_; }

private:
    friend class WriteGroup;
    AtomicFile() = default;
    void fail(int e);
    // Owner, mode and times; the content is complete.
    bool finish(const CommitOptions& options);
    bool sync();
    // Gives an unnamed temporary file its name, then renames it into place.
    bool rename(const CommitOptions& options);
    void release();

    std::string target_;   // the file that will be replaced (symlinks resolved)
    std::string temp_;     // empty while the temporary file has no name
    WriteFaults* faults_ = nullptr;
    int fd_ = -1;
    int error_ = 0;
    uint64_t written_ = 0;
    bool committed_ = false;
};

// Files made durable together: a job that rewrites or writes many files adds each finished
// file, and the group, once it holds `Limits` worth (or on flush() and destruction),
//   1. flushes them to disk with one syncfs per file system (fsync for a lone file),
//   2. renames each over its target (an unnamed file gets its temporary name first),
//   3. fsyncs each folder it renamed into, once.
// So a long run is durable step by step, at a fraction of a per-file fsync's cost, and a
// crash at any moment leaves every target either as it was or completely new.
//
//     WriteGroup group;
//     for (...) {
//         AtomicFile f(path);
//         f.write(bytes);
//         group.add(std::move(f), {}, [&](const std::string& target, int err) {
//             if (err) report(target, err); else count(target);
//         });
//     }
//     group.flush();   // or let the destructor do it; `done` runs for every file
//
// `done` runs on the thread that calls add()/flush(), once per file, after its rename (or
// with the errno of the step that failed: its write, the sync, the rename; the original is
// then untouched). `hold` lives until then: a lock taken before reading the original stays
// held until the new file is in place. A target added while an earlier file for it is
// still pending first flushes the group, so the later content wins. Code that reads a file
// it added must flush() first. Not thread-safe: one group per job thread.
//
// The first add() in a folder removes stale temporary files there (removeStaleTemporaries).
class WriteGroup {
public:
    struct Limits {
        std::chrono::milliseconds age{3000};   // since the first file of the group
        uint64_t bytes = 256ull << 20;
        size_t files = 256;                     // open temporary files
    };
    using Done = std::function<void(const std::string& target, int error)>;

    WriteGroup();
    explicit WriteGroup(Limits limits);
    ~WriteGroup();   // flush()
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

    void add(AtomicFile&& file, const CommitOptions& options = {}, Done done = {},
             std::shared_ptr<void> hold = {});
    // Everything pending replaces its target; returns how many files failed.
    size_t flush();
    size_t pending() const;
    size_t failed() const { return failed_; }   // files failed since the group was made

private:
    struct Entry;
    std::vector<Entry> entries_;
    std::vector<std::string> cleanedFolders_;
    Limits limits_;
    uint64_t bytes_ = 0;
    std::chrono::steady_clock::time_point first_{};
    size_t failed_ = 0;
};

// Removes, in `folder`, temporary files of the pattern above older than `minAge` whose
// creating process is gone. Returns how many it removed.
size_t removeStaleTemporaries(const std::string& folder,
                              std::chrono::seconds minAge = std::chrono::seconds(60));

// Writes `bytes` to `path` through an AtomicFile. Returns 0 or the errno of the failure.
int AtomicWriteFile(const std::string& path, std::span<const uint8_t> bytes,
                    bool keepTimes = false, WriteFaults* faults = nullptr);

// For older tests: from now on every AtomicFile made without its own WriteFaults fails
// with ENOSPC once `bytes` bytes have been written through it. Pass SIZE_MAX to switch it
// off. New tests pass a WriteFaults to the writer instead.
void AtomicFileFailAfterBytesForTesting(size_t bytes);
