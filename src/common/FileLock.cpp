#include "common/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

bool sameInode(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const std::string& path, std::chrono::milliseconds patience) : path_(path) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) return; // the job's own read says why
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) break; // nothing to lock
        int r;
        while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK) {
            if (std::chrono::steady_clock::now() >= giveUp) {
                timedOut_ = true;
                break;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
        if (r != 0) break; // timed out, or no locks here (ENOLCK, EOPNOTSUPP)
        if (sameInode(fd_, path)) return;
        // Replaced while we waited: the lock is on a file that no longer has the name.
        ::close(fd_);
        fd_ = -1;
    }
    ::close(fd_);
    fd_ = -1;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string FileLock::message() const {
    return timedOut_ ? path_ + " is being changed by another program; it was left as it is."
                     : std::string();
}
