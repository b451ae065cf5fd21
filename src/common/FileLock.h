#pragma once
#include <chrono>
#include <string>

// An advisory lock on a photo that a job rewrites, held from before the photo is read until
// its replacement has been renamed over it. Two processes (two glimmet-cli runs, a script
// and the window) that change one photo then take turns: the second reads what the first
// wrote, so neither change is lost.
//
//     FileLock lock(path);
//     if (!lock.locked()) return refuse(lock.message());   // another program kept it too long
//     ... read path, build the new content, AtomicFile-replace path ...
//
// The lock is flock() on the file itself. Once the lock is held the name is looked at again:
// when another process replaced the file meanwhile (rename gives the name a new inode), the
// new file is opened and locked instead. A file that cannot be opened, or a file system
// without locks, gives no lock and no refusal: the job then reports its own reading error,
// or goes on as it would have without locking.
class FileLock {
public:
    explicit FileLock(const std::string& path,
                      std::chrono::milliseconds patience = std::chrono::seconds(120));
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False only when another process held the file for longer than `patience`.
    bool locked() const { return !timedOut_; }
    // "<path> is being changed by another program; it was left as it is." after a time-out.
    std::string message() const;

private:
    std::string path_;
    int fd_ = -1;
    bool timedOut_ = false;
};
