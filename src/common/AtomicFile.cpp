/*
 * Writes files by building the new content in a temporary file in the target's folder and renaming
 * it over the target, so the target holds either the old content or the whole new content.
 * AtomicFile opens an unnamed O_TMPFILE file where /proc is usable, and otherwise a named hidden
 * temporary whose name carries the process id and a random part. write and copyFrom fill it;
 * finish copies the owner, mode and times; sync makes the content durable; rename names an unnamed
 * file at the last moment and moves it into place. commit runs those three in that order. Errors
 * stick: only the first is kept, and every later step returns false. WriteGroup holds finished
 * files so several can share one sync, and removeStaleTemporaries deletes temporaries whose
 * processes are gone.
 */
#include "common/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The byte limit set by AtomicFileFailAfterBytesForTesting. SIZE_MAX means no limit. Only
// constructors given no fault hook of their own use it.
size_t failAfterBytes = SIZE_MAX;

// "a.jpg" gives ".", "/a.jpg" gives "/", and "/x/a.jpg" gives "/x".
std::string dirOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links, so the link itself survives the replacement.
std::string resolveLinks(std::string path)
{
    // Stops after 40 hops, so a loop of links ends at whatever path it reached. A relative link is
    // read from the link's own folder, e.g. /x/a -> b.jpg gives /x/b.jpg.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string buf(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        // A link that cannot be read ends the walk at the link itself.
        if (n <= 0) return path;
        buf.resize(static_cast<size_t>(n));
        path = buf.front() == '/' ? buf : dirOf(path) + "/" + buf;
    }
    return path;
}

constexpr const char* kMarker = ".glimmet-";
constexpr const char* kSuffix = ".tmp";

// The creating process of a temporary name, or 0 when the name is not one of ours:
// "." NAME ".glimmet-" PID "-" 8 hex digits ".tmp".
pid_t temporaryOwner(const char* name)
{
    const size_t len = std::strlen(name);
    // The name is checked from its end: ".tmp", then 8 hex digits after a dash, then 1 to 10
    // decimal digits, then the marker with at least the leading dot before it. For example
    // ".a.jpg.glimmet-1234-0badf00d.tmp" gives 1234.
    if (len < 20 || name[0] != '.' || std::strcmp(name + len - 4, kSuffix) != 0) return 0;
    const char* hex = name + len - 12;   // 8 hex digits before ".tmp"
    if (hex[-1] != '-') return 0;
    for (int i = 0; i < 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return 0;
    const char* dash = hex - 1;
    const char* digits = dash;
    while (digits > name && std::isdigit(static_cast<unsigned char>(digits[-1]))) --digits;
    if (digits == dash || dash - digits > 10) return 0;
    const size_t markerLen = std::strlen(kMarker);
    if (static_cast<size_t>(digits - name) < markerLen + 1 ||
        std::strncmp(digits - markerLen, kMarker, markerLen) != 0)
        return 0;
    const long pid = std::strtol(digits, nullptr, 10);
    // Zero, or a number too large for an int, counts as not one of ours.
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// True for an empty range.
bool allOf(const char* from, const char* to, int (*is)(int))
{
    for (; from < to; ++from)
        if (!is(static_cast<unsigned char>(*from))) return false;
    return true;
}

// Names earlier versions gave their temporary files, which carry no process number:
// ".NAME.<12 hex>.tmp" (the writer), ".NAME.<10 hex>.part" (card transfer) and
// ".tmpSrc<6>" / ".tmpDst<6>" (transformations).
bool earlierTemporaryName(const char* name)
{
    const size_t len = std::strlen(name);
    if (len < 8 || name[0] != '.') return false;
    // True when the name ends in '.', then the given number of hex characters, then the suffix,
    // with at least two characters before them, e.g. ".a.jpg.0123456789ab.tmp".
    auto hexBefore = [&](const char* suffix, size_t digits) {
        const size_t sl = std::strlen(suffix);
        if (len < sl + digits + 3 || std::strcmp(name + len - sl, suffix) != 0) return false;
        const char* end = name + len - sl;
        return end[-static_cast<long>(digits) - 1] == '.' && allOf(end - digits, end, std::isxdigit);
    };
    if (hexBefore(".tmp", 12) || hexBefore(".part", 10)) return true;
    // Exactly 13 characters: ".tmpSrc" or ".tmpDst" followed by six letters or digits.
    return len == 13 && (std::strncmp(name, ".tmpSrc", 7) == 0 || std::strncmp(name, ".tmpDst", 7) == 0) &&
           allOf(name + 7, name + 13, std::isalnum);
}

// Linking an unnamed file needs /proc (linkat with AT_EMPTY_PATH needs a privilege).
bool canLinkUnnamed()
{
    // Checked once per process, then cached.
    static const bool ok = ::access("/proc/self/fd", X_OK) == 0;
    return ok;
}

int openNamedTemp(const std::string& target, std::string& tempPath)
{
    // Tries up to 100 random names, because O_EXCL never reuses an existing file. Only EEXIST
    // leads to another try; any other error returns -1 with open's errno. After 100 collisions
    // errno is set to EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = AtomicFile::temporaryNameFor(target);
        // 0666 lets the umask decide the mode of a brand-new file, as for any other save.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int openTemp(const std::string& target, std::string& tempPath)
{
    // An empty tempPath marks the unnamed case, which contentPath and rename test for.
    tempPath.clear();
#ifdef O_TMPFILE
    if (canLinkUnnamed()) {
        // O_TMPFILE is opened on the folder, so the file sits on the target's file system with no
        // name.
        int fd = ::open(dirOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // Not supported by this file system: a named file will do.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    }
#endif
    return openNamedTemp(target, tempPath);
}

void fsyncFolder(const std::string& dir)
{
    // Makes renames durable; a failure here cannot undo them, so it is not reported.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// rename() that never replaces: the kernel's own where the file system has it, else a
// hard link (which fails on an existing name), else a check just before the rename.
int renameNoReplaceFile(const std::string& from, const std::string& to)
{
    // EINVAL or ENOSYS from renameat2 is taken to mean the flag or the call is not available here,
    // so the fallbacks run. Any other error is final.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The link already puts the content under the target name, so only the temporary name is
    // removed.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    struct stat st{};
    // When hard links are not available either, an existing target is refused before a plain
    // rename.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

// The default hooks inject nothing: every byte may be written, and sync and rename report no
// error.
size_t WriteFaults::writable(const std::string&, uint64_t, size_t wanted)
{
    return wanted;
}

int WriteFaults::syncError(const std::string&)
{
    return 0;
}

int WriteFaults::renameError(const std::string&)
{
    return 0;
}

// Lets writing reach bytes_ in total and no further. With bytes_ at 100, a 60-byte write at offset
// 50 may write 50, and the next call at offset 100 gets 0, which write turns into ENOSPC.
size_t DiskFullAfter::writable(const std::string&, uint64_t offset, size_t wanted)
{
    if (offset >= bytes_) return 0;
    return static_cast<size_t>(std::min<uint64_t>(wanted, bytes_ - offset));
}

void AtomicFileFailAfterBytesForTesting(size_t bytes)
{
    failAfterBytes = bytes;
}

// The random part comes from one generator seeded once per process. The result is a hidden name in
// the target's folder, e.g. /x/a.jpg gives /x/.a.jpg.glimmet-<pid>-<8 hex>.tmp.
std::string AtomicFile::temporaryNameFor(const std::string& target)
{
    static std::mt19937 rng{std::random_device{}()};
    std::string base = baseOf(target);
    // Room for the dot and the suffix within a file name's 255 bytes.
    if (base.size() > 200) base.resize(200);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%s%ld-%08x%s", kMarker, static_cast<long>(::getpid()),
                  static_cast<unsigned>(rng()), kSuffix);
    return dirOf(target) + "/." + base + suffix;
}

// Resolves links first, so target_ is the final file and the link itself is left in place.
AtomicFile::AtomicFile(std::string path, WriteFaults* faults)
    : target_(resolveLinks(std::move(path))), faults_(faults)
{
    // Every file built with the byte limit points at this one static object, which each such
    // construction reassigns.
    static DiskFullAfter legacyFaults(0);
    if (!faults_ && failAfterBytes != SIZE_MAX) {
        legacyFaults = DiskFullAfter(failAfterBytes);
        faults_ = &legacyFaults;
    }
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
    fd_ = openTemp(target_, temp_);
    // On failure, error_ keeps open's errno and temp_ is cleared, so release deletes nothing.
    if (fd_ < 0) {
        fail(errno);
        temp_.clear();
    }
}

// Takes over a temporary already written under another name. It reopens the file, counts its size
// as written_, and treats it like its own: the file is deleted on release unless committed.
AtomicFile AtomicFile::adopt(std::string path, std::string writtenTemp, WriteFaults* faults)
{
    AtomicFile f;
    f.target_ = resolveLinks(std::move(path));
    f.faults_ = faults;
    f.temp_ = std::move(writtenTemp);
    f.fd_ = ::open(f.temp_.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st{};
    if (f.fd_ < 0 || ::fstat(f.fd_, &st) != 0) f.fail(errno);
    else f.written_ = static_cast<uint64_t>(st.st_size);
    return f;
}

AtomicFile::~AtomicFile()
{
    release();
}

// Closes the descriptor and deletes an uncommitted named temporary. An unnamed one disappears with
// the close.
void AtomicFile::release()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    fd_ = -1;
    temp_.clear();
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
{
    *this = std::move(other);
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept
{
    if (this != &other) {
        release();
        target_ = std::move(other.target_);
        temp_ = std::move(other.temp_);
        faults_ = other.faults_;
        fd_ = other.fd_;
        error_ = other.error_;
        written_ = other.written_;
        committed_ = other.committed_;
        other.fd_ = -1;
        other.temp_.clear();
        // Marking the source committed makes its later release delete nothing.
        other.committed_ = true;
    }
    return *this;
}

void AtomicFile::fail(int e)
{
    // Only the first error is kept, and a zero code becomes EIO so a failure is never recorded as
    // 0.
    if (error_ == 0) error_ = e ? e : EIO;
}

bool AtomicFile::write(std::string_view bytes)
{
    return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size()));
}

bool AtomicFile::write(std::span<const uint8_t> bytes)
{
    // Once an error is pending, nothing more is written.
    if (error_ != 0 || fd_ < 0) return false;
    while (!bytes.empty()) {
        size_t chunk = bytes.size();
        if (faults_) {
            // The hook may shorten a chunk, and a chunk of 0 ends writing with ENOSPC.
            chunk = faults_->writable(target_, written_, chunk);
            if (chunk == 0) {
                fail(ENOSPC);
                return false;
            }
        }
        ssize_t n = ::write(fd_, bytes.data(), chunk);
        if (n < 0) {
            // EINTR retries the same chunk, and a short write loops on the rest.
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        written_ += static_cast<uint64_t>(n);
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFile::copyFrom(int in, uint64_t size)
{
    if (error_ != 0 || fd_ < 0) return false;
    uint64_t done = 0;
    bool kernel = faults_ == nullptr;   // injected faults need every byte to pass write()
    while (kernel && done < size) {
        // With no offsets given, copy_file_range advances the input's own position, so the read
        // fallback below continues where the kernel copy stopped.
        const ssize_t n = ::copy_file_range(in, nullptr, fd_, nullptr, size - done, 0);
        if (n > 0) {
            done += static_cast<uint64_t>(n);
            written_ += static_cast<uint64_t>(n);
            continue;
        }
        if (n == 0) {
            fail(EIO);   // the source ended early
            return false;
        }
        if (errno == EINTR) continue;
        // Unsupported cases switch to read and write only before any byte has been copied. After a
        // partial kernel copy they count as errors.
        if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            kernel = false;
        } else {
            fail(errno);
            return false;
        }
    }
    // The buffer is at most 1 MiB, or the remainder when smaller: 300 KiB left gives a 300 KiB
    // buffer. Nothing left gives an empty buffer, and the loop is skipped.
    std::vector<uint8_t> buf(size - done < (1u << 20) ? static_cast<size_t>(size - done) : (1u << 20));
    while (done < size) {
        const ssize_t n = ::read(in, buf.data(), static_cast<size_t>(std::min<uint64_t>(buf.size(), size - done)));
        if (n < 0 && errno == EINTR) continue;
        // An input that ends before size bytes counts as EIO.
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            return false;
        }
        if (!write(std::span<const uint8_t>(buf.data(), static_cast<size_t>(n)))) return false;
        done += static_cast<uint64_t>(n);
    }
    return true;
}

bool AtomicFile::flushToDisk()
{
    return sync();
}

std::string AtomicFile::contentPath() const
{
    // An unnamed file can be read back through its descriptor path, e.g. /proc/self/fd/7. A named
    // one is read by its own path.
    return temp_.empty() ? "/proc/self/fd/" + std::to_string(fd_) : temp_;
}

bool AtomicFile::finish(const CommitOptions& options)
{
    // Refuses with EBADF when an error is pending, the descriptor is closed or the file is already
    // committed. A pending error stays the reported one.
    if (error_ != 0 || fd_ < 0 || committed_) {
        fail(EBADF);
        return false;
    }
    struct stat st{};
    const bool existed = ::stat(target_.c_str(), &st) == 0;
    // Without options.replace, an existing target fails here with EEXIST before anything is copied
    // onto the temporary.
    if (existed && !options.replace) {
        fail(EEXIST);
        return false;
    }
    if (existed) {
        // Best effort: a non-root user cannot give the file away, and that is fine.
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0) { /* keep our own owner */ }
        // Only the permission bits, including setuid, setgid and sticky, are copied from the old
        // file. A failure here is kept, unlike the owner change.
        if (::fchmod(fd_, st.st_mode & 07777) != 0) fail(errno);
    }
    // Explicit times win. keepTimes copies the old access and modification times only when there
    // was an old file.
    if (options.setTimes) {
        if (::futimens(fd_, options.times) != 0) fail(errno);
    } else if (options.keepTimes && existed) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(fd_, times) != 0) fail(errno);
    }
    return error_ == 0;
}

bool AtomicFile::sync()
{
    if (error_ != 0) return false;
    // A hook error takes the place of the fsync call.
    if (int e = faults_ ? faults_->syncError(target_) : 0) fail(e);
    else if (::fsync(fd_) != 0) fail(errno);
    return error_ == 0;
}

bool AtomicFile::rename(const CommitOptions& options)
{
    if (error_ != 0) return false;
    if (int e = faults_ ? faults_->renameError(target_) : 0) {
        fail(e);
        return false;
    }
    if (temp_.empty()) {
        // The unnamed file gets its name only now, the moment before the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        // linkat through /proc with AT_SYMLINK_FOLLOW gives the unnamed file a name. A name that
        // is taken (EEXIST) leads to another random one, up to 100 tries; any other error stops at
        // once.
        for (int attempt = 0; attempt < 100 && temp_.empty(); ++attempt) {
            std::string name = temporaryNameFor(target_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temp_ = std::move(name);
            else if (errno != EEXIST) break;
        }
        if (temp_.empty()) {
            fail(errno);
            return false;
        }
    }
    // With replace, the old target is swapped out in one step. Without it, an existing target is
    // refused with EEXIST.
    const int err = options.replace ? (::rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                                    : renameNoReplaceFile(temp_, target_);
    if (err) {
        fail(err);
        return false;
    }
    // The file counts as committed only after the rename, so any earlier failure leaves release to
    // delete the temporary.
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    return true;
}

bool AtomicFile::commit(bool keepTimes)
{
    CommitOptions options;
    options.keepTimes = keepTimes;
    return commit(options);
}

bool AtomicFile::commit(const CommitOptions& options)
{
    // The owner, mode and times are set before the content is synced, and the rename comes last,
    // so the target never names a half-written file. The folder is synced after the rename so that
    // the new name also reaches the disk.
    if (!finish(options) || (options.durable && !sync()) || !rename(options)) return false;
    if (options.durable) fsyncFolder(dirOf(target_));
    return true;
}

// The results of write and commit are not checked because the error sticks: the returned value is
// 0 or the first errno-style error of the whole sequence.
int AtomicWriteFile(const std::string& path, std::span<const uint8_t> bytes, bool keepTimes,
                    WriteFaults* faults)
{
    AtomicFile f(path, faults);
    f.write(bytes);
    f.commit(keepTimes);
    return f.error();
}

// ---- WriteGroup ------------------------------------------------------------------------

struct WriteGroup::Entry {
    AtomicFile file;
    CommitOptions options;
    Done done;
    // Kept alive until the entry's done callback has run, then released.
    std::shared_ptr<void> hold;
    // The file system holding the temporary, used to group entries for syncfs.
    dev_t device = 0;
};

WriteGroup::WriteGroup() : WriteGroup(Limits{}) {}

WriteGroup::WriteGroup(Limits limits) : limits_(limits) {}

WriteGroup::~WriteGroup()
{
    flush();
}

size_t WriteGroup::pending() const
{
    return entries_.size();
}

void WriteGroup::add(AtomicFile&& file, const CommitOptions& options, Done done,
                     std::shared_ptr<void> hold)
{
    const std::string folder = dirOf(file.target());
    // Each folder is cleaned of stale temporaries once per group, when its first file arrives.
    if (std::find(cleanedFolders_.begin(), cleanedFolders_.end(), folder) == cleanedFolders_.end()) {
        cleanedFolders_.push_back(folder);
        removeStaleTemporaries(folder);
    }
    // A second file for the same target flushes the queue first, so the earlier version is renamed
    // into place before the later one.
    for (const Entry& e : entries_)
        if (e.file.target() == file.target()) {
            flush();
            break;
        }
    struct stat st{};
    // fstat runs only after a successful finish and records the device used for grouping.
    if (file.finish(options) && ::fstat(file.fd_, &st) != 0) file.fail(errno);
    if (!file.ok()) {
        ++failed_;
        // The file's own failure is reported through done at once, without waiting for a flush.
        if (done) done(file.target(), file.error());
        return;   // the file's destructor removes what it wrote
    }
    // Let the disk start on it while the job prepares the next file.
    ::sync_file_range(file.fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (entries_.empty()) first_ = std::chrono::steady_clock::now();
    bytes_ += file.size();
    entries_.push_back(Entry{std::move(file), options, std::move(done), std::move(hold), st.st_dev});
    // Any one of three limits flushes: file count, total bytes, or age of the oldest queued file.
    // Age is checked only here, so a queue that gets no more files waits for an explicit flush or
    // the destructor.
    if (entries_.size() >= limits_.files || bytes_ >= limits_.bytes ||
        std::chrono::steady_clock::now() - first_ >= limits_.age)
        flush();
}

size_t WriteGroup::flush()
{
    if (entries_.empty()) return 0;
    // The entries are taken out first, so a done callback that adds files starts a new queue.
    std::vector<Entry> group = std::move(entries_);
    entries_.clear();
    bytes_ = 0;

    // 1. Durable content: a lone file by fsync, several on one file system by one syncfs.
    std::vector<dev_t> synced;
    for (Entry& e : group) {
        if (int err = e.file.faults_ ? e.file.faults_->syncError(e.file.target()) : 0) e.file.fail(err);
        if (!e.file.ok() || std::find(synced.begin(), synced.end(), e.device) != synced.end())
            continue;
        synced.push_back(e.device);
        // Counts the healthy entries on this device. Exactly one is synced by fsync of its file;
        // more share one syncfs, e.g. three photos on one disk cost a single syncfs.
        const auto sameDevice = std::count_if(group.begin(), group.end(), [&](const Entry& o) {
            return o.device == e.device && o.file.ok();
        });
        const int rc = sameDevice == 1 ? ::fsync(e.file.fd_) : ::syncfs(e.file.fd_);
        // A failed sync marks every entry on that device as failed, since it cannot tell which
        // file's data was lost.
        if (rc != 0) {
            const int err = errno;
            for (Entry& o : group)
                if (o.device == e.device) o.file.fail(err);
        }
    }
    // 2. Into place; 3. each folder once.
    std::vector<std::string> folders;
    // rename refuses entries with an error, so failed files never reach their targets. Their
    // temporaries are deleted when group goes out of scope at the end of flush.
    for (Entry& e : group)
        if (e.file.rename(e.options)) {
            std::string folder = dirOf(e.file.target());
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(std::move(folder));
        }
    for (const std::string& folder : folders) fsyncFolder(folder);

    size_t failures = 0;
    // The callbacks run only after all renames and folder syncs, so each reports a final result.
    for (Entry& e : group) {
        if (!e.file.ok()) ++failures;
        if (e.done) e.done(e.file.target(), e.file.error());
        e.hold.reset();
    }
    failed_ += failures;
    return failures;
}

// Deletes temporaries in the folder that were left by other processes: a name of ours older than
// minAge whose process is gone, or an earlier-style name older than the larger of minAge and one
// hour. Names from this process, other files, non-regular files and anything it cannot stat are
// left alone. Returns the number deleted, and 0 when the folder cannot be opened.
size_t removeStaleTemporaries(const std::string& folder, std::chrono::seconds minAge)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int dfd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    size_t removed = 0;
    while (const dirent* d = ::readdir(dir)) {
        const pid_t owner = temporaryOwner(d->d_name);
        // A name of an earlier version cannot say whether its writer still runs; an hour is
        // far longer than any of them took to write one file.
        const bool earlier = owner == 0 && earlierTemporaryName(d->d_name);
        if ((owner == 0 && !earlier) || owner == ::getpid()) continue;
        struct stat st{};
        if (::fstatat(dfd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < (earlier ? std::max<long>(minAge.count(), 3600) : minAge.count())) continue;
        // Signal 0 only probes. Success, or any error other than ESRCH (such as EPERM for another
        // user's process), counts as a running owner.
        if (!earlier && (::kill(owner, 0) == 0 || errno != ESRCH)) continue;   // still running
        if (::unlinkat(dfd, d->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}
