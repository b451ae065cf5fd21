/*
 * Copies or moves the files of a card or folder into one destination folder. transferImages lists
 * the source through transferSourceFolders and MakeFileArray and filters the list with
 * options.include. It checks free space, then walks the files in order and decides for each one
 * whether to refuse, skip, merge, ask or copy. copyFile writes through the atomic writer and can
 * compare the copy with its source. Whether a name exists at the destination is judged by a
 * lower-cased set of names, which grows after each copy. The host gives status, questions and stop
 * requests, and time spent on open questions is left out of the reported seconds.
 */
#include "fileops/Transfer.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/SortSearch.h"
#include "common/TextFunctions.h"
#include "common/SystemReason.h"
#include "common/VBError.h"
#include "fileops/RenameFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

// transferTypeEntry indexes this list by position, and transferExtensions splits each entry on
// "|".
const char* const kTransferTypes[kTransferTypeCount] = {
    "JPG", "TIF", "NEF", "GIF", "WAV", "MOV", "TXT", "JPG|TIF", "JPG|TIF|NEF", "JPG|TIF|MOV|TXT",
    "JPG|TIF|NEF|GIF", "JPG|TIF|NEF|GIF|WAV", "ALL FILES", "JPG|RAW|VIDEO"};

namespace {

// This entry is compared as text and expands to kCameraExtensions instead of being split, because
// RAW and VIDEO are not extensions.
const char* const kCameraTypes = "JPG|RAW|VIDEO";
const char* const kCameraExtensions[] = {
    "JPG", "JPEG", "CR2", "CR3", "CRW", "NEF", "NRW", "ARW", "SR2", "SRF", "DNG", "ORF", "RAF",
    "RW2", "RWL", "PEF", "SRW", "X3F", "3FR", "IIQ", "HEIC", "HIF", "MOV", "MP4", "MTS", "M2TS",
    "AVI", "XMP", "THM"};

// A DCF folder name: "100" to "999", then five of A-Z, 0-9 and "_" (lower case accepted, as
// some card readers show it).
bool isCameraFolderName(std::string_view n)
{
    // Example: "100NIKON" passes, "099ABCDE" fails on its first digit, and "100ABC" fails on its
    // length.
    if (n.size() != 8 || n[0] < '1' || n[0] > '9') return false;
    for (size_t i = 1; i < 3; ++i)
        if (n[i] < '0' || n[i] > '9') return false;
    for (size_t i = 3; i < 8; ++i) {
        const auto c = static_cast<unsigned char>(n[i]);
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

// Whole seconds of a file time, and the two-second steps of FAT cards.
bool sameFileTime(const struct timespec& a, const struct timespec& b)
{
    // Nanoseconds are ignored, and one second either way is accepted: tv_sec 10 matches 11 but not
    // 12.
    const long long d = static_cast<long long>(a.tv_sec) - static_cast<long long>(b.tv_sec);
    return d >= -1 && d <= 1;
}

using Clock = std::chrono::steady_clock;

// Closes a descriptor on every path out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { if (fd >= 0) ::close(fd); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int release() { int f = fd; fd = -1; return f; }
};

bool endsWithExtension(const std::string& name, const std::string& ext)
{
    // At least one character must come before the dot: ".jpg" does not match "jpg", while "a.jpg"
    // does, in any letter case.
    if (ext == "*") return true;
    return name.size() > ext.size() + 1 && name[name.size() - ext.size() - 1] == '.' &&
           equalsIgnoreCase(std::string_view(name).substr(name.size() - ext.size()), ext);
}

// True when both files hold the same bytes; the copy is read from the disk, not the cache.
int compareContent(const std::string& a, const std::string& b)
{
    // Returns 0 when the contents are equal, the errno of a failed open or read, or EIO when the
    // contents or lengths differ.
    Fd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC)), fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
    if (fa.fd < 0 || fb.fd < 0) return errno;
    ::posix_fadvise(fb.fd, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    for (;;) {
        ssize_t na = ::read(fa.fd, ba.data(), ba.size());
        if (na < 0) return errno;
        size_t got = 0;
        // A read may return fewer bytes than asked, so the copy is read until it matches the
        // length of this block of the source.
        while (got < static_cast<size_t>(na)) {
            ssize_t nb = ::read(fb.fd, bb.data() + got, static_cast<size_t>(na) - got);
            if (nb <= 0) return nb < 0 ? errno : EIO;
            got += static_cast<size_t>(nb);
        }
        if (std::memcmp(ba.data(), bb.data(), got) != 0) return EIO;
        // At the end of the source the copy must end too; one more byte means the copy is longer.
        if (na == 0) {
            char extra;
            return ::read(fb.fd, &extra, 1) == 0 ? 0 : EIO;
        }
    }
}

// Opens the path with the given flags and fsyncs it. Returns 0 or the errno.
int syncPath(const std::string& path, int flags)
{
    Fd fd(::open(path.c_str(), flags | O_CLOEXEC));
    if (fd.fd < 0) return errno;
    return ::fsync(fd.fd) == 0 ? 0 : errno;
}

struct CopyRequest {
    bool replace = false;   // the user agreed to replace an existing target
    bool durable = false;   // flushed to the disk before it counts (a move follows)
    bool verify = false;
};

// One file copied to `to` through the atomic writer. Returns 0 or the errno; `size` gets the
// copy's size.
int copyFile(const std::string& from, const std::string& to, const CopyRequest& how,
             WriteFaults* faults, uint64_t& size)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return errno;
    struct stat src{};
    if (::fstat(in.fd, &src) != 0) return errno;
    // Only regular files are copied; anything else gives EINVAL.
    if (!S_ISREG(src.st_mode)) return EINVAL;
    AtomicFile out(to, faults);
    out.copyFrom(in.fd, static_cast<uint64_t>(src.st_size));
    // copyFrom returns nothing, so the result of the copy is read from ok() and error().
    if (!out.ok()) return out.error();
    // Read back from the disk, not the cache: the copy is flushed first.
    if (how.verify && out.flushToDisk())
        if (int err = compareContent(from, out.contentPath())) return err;
    // The commit takes over the source's access and modification times. Whether an existing target
    // may be replaced and whether the data must reach the disk come from how.
    CommitOptions commit;
    commit.setTimes = true;   // the camera's file time
    commit.times[0] = src.st_atim;
    commit.times[1] = src.st_mtim;
    commit.replace = how.replace;
    commit.durable = how.durable;
    if (!out.commit(commit)) return out.error();
    // size is set only on success; on any error it keeps the caller's value.
    size = out.size();
    return 0;
}

std::string kbText(uint64_t bytes, const char* pattern)
{
    // Converts bytes to KB, then formats the number: 1,536,000 bytes is 1500 KB before formatting.
    return formatNumber(static_cast<double>(bytes) / 1024.0, pattern);
}

} // namespace


const char* transferTypeEntry(int position)
{
    // A negative or too large position falls back to entry 0, "JPG".
    return kTransferTypes[position >= 0 && position < kTransferTypeCount ? position : 0];
}

std::vector<std::string> transferExtensions(const std::string& entry)
{
    // "All Files" matches in any case and gives "*", which endsWithExtension accepts for every
    // name.
    if (equalsIgnoreCase(entry, "All Files")) return {"*"};
    if (equalsIgnoreCase(entry, kCameraTypes))
        return {std::begin(kCameraExtensions), std::end(kCameraExtensions)};
    std::vector<std::string> out;
    size_t start = 0;
    // Splits on "|": "JPG|TIF" gives JPG and TIF, and an entry without "|" gives itself.
    for (size_t bar; (bar = entry.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(entry.substr(start, bar - start));
    out.push_back(entry.substr(start));
    return out;
}

int MakeFileArray(const std::string& directory, const std::vector<std::string>& extensions,
                  std::vector<std::string>& names)
{
    names.clear();
    // Entry names are joined straight onto this directory text to make the paths passed to stat.
    const std::string dir = addBackslash(directory);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return errno;
    std::vector<std::string> all;
    while (const dirent* e = ::readdir(d)) {
        // Skips every name that starts with a dot, which also covers "." and "..".
        if (e->d_name[0] == '.') continue;
        bool regular = e->d_type == DT_REG;
        // When readdir gives no type, or the entry is a symbolic link, stat decides. A link to a
        // regular file is listed; a link to nothing is not.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st{};
            regular = ::stat((dir + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) all.emplace_back(e->d_name);
    }
    ::closedir(d);
    // Names are grouped by extension in the order of the list: with JPG then TIF, all JPG names
    // come first, and each group is sorted on its own.
    for (const std::string& ext : extensions) {
        const size_t first = names.size();
        for (const std::string& n : all)
            if (endsWithExtension(n, ext)) names.push_back(n);
        // sortArray takes the first and last index, both inclusive; a group of 0 or 1 names is not
        // sorted.
        if (names.size() - first > 1) sortArray(names, first, names.size() - 1);
    }
    return 0;
}

std::vector<std::string> transferSourceFolders(const std::string& source)
{
    const std::string dir = addBackslash(source);
    std::vector<std::string> cameraFolders;
    // Any entry that is not a camera folder, including a plain file, clears this flag. If the
    // source cannot be opened, no camera folders are found and the source stands for itself.
    bool onlyCameraFolders = true;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            struct stat st{};
            const bool folder = ::stat((dir + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (folder && isCameraFolderName(e->d_name)) cameraFolders.emplace_back(e->d_name);
            else onlyCameraFolders = false;
        }
        ::closedir(d);
    }
    // Example: DCIM holding 100NIKON and one stray file gives 100NIKON. A folder with 100NIKON and
    // notes.txt that is not named DCIM stands for itself.
    const bool dcim = equalsIgnoreCase(fileNamePart(removeTrailingBackslash(dir)), "DCIM");
    if (cameraFolders.empty() || !(dcim || onlyCameraFolders)) return {dir};
    std::sort(cameraFolders.begin(), cameraFolders.end());
    // The names are sorted before they become full paths. Each path ends in "/" so that callers
    // can append file names.
    for (std::string& f : cameraFolders) f = dir + f + "/";
    return cameraFolders;
}

bool isInList(const std::string& name, const std::vector<std::string>& list)
{
    for (const std::string& e : list)
        if (equalsIgnoreCase(e, name)) return true;
    return false;
}

std::string transferDateFolder(const std::string& pattern, const VBDateTime& today)
{
    std::string name = formatDateTime(today, pattern);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Each byte that is "/" or a control character becomes "-"; all other bytes, including
        // those of multibyte characters, are kept.
        if (c == '/' || u < 32 || u == 127) c = '-';
    }
    // These names would not make a new sub-folder, so they give "".
    if (name.empty() || name == "." || name == "..") return {};
    return name;
}

std::string transferSummaryText(const TransferReport& r)
{
    // reached is the divisor of both lines, so after a stop the counts are out of the files the
    // run got to, not out of all files found.
    const std::string reached = std::to_string(r.reached);
    const double kb = static_cast<double>(r.bytes) / 1024.0;
    return "Transferred: " + std::to_string(r.transferred) + " of " + reached +
           "\r\nMerged: " + std::to_string(r.merged) + "\r\nNot Transferred: " +
           std::to_string(r.declined) + " of " + reached +
           (r.skipped > 0 ? "\r\nSkipped: " + std::to_string(r.skipped) : std::string()) +
           "\r\nTotal KB: " +
           kbText(r.bytes, "###,###,###") + "\r\nTime: " + formatNumber(r.seconds, "###,##0.0") +
           " Seconds (" + formatNumber(kb / std::max(r.seconds, 0.1), "###,###,###") + " KB/Sec)";
}

TransferReport transferImages(JobHost& host, const std::string& source,
                              const std::string& destination, const TransferOptions& options)
{
    TransferReport r;
    const std::string src = addBackslash(source), dst = addBackslash(destination);
    // Time spent on a question is the user's, not the copy's: it stays out of the speed.
    Clock::duration waited{};
    // Wraps a question: the time it stood open is added to waited, which elapsed subtracts.
    auto waitFor = [&waited](auto&& ask) {
        const auto asked = Clock::now();
        auto answer = ask();
        waited += Clock::now() - asked;
        return answer;
    };
    auto status = [&](const std::string& text) {
        r.status = text;
        host.setStatus(text);
    };
    // Shows the error with the system's reason and ends the run without a summary. writing selects
    // whether the reason is explained for a write or for a read.
    auto errorBox = [&](int err, const std::string& path, bool writing) {
        const VBError e = vbErrorFromErrno(err, path);
        host.messageBox("TransferError #" + std::to_string(e.number),
                        e.description + "\n" + path + "\n" + systemReason(err, path, writing),
                        MsgButtons::OK, MsgIcon::Critical);
        r.ended = true;
    };
    // Checked before any listing, so a folder copied onto itself asks nothing and changes nothing.
    if (sameFile(src, dst)) {
        host.messageBox("Transfer",
                        "The source and the destination are the same folder (" + src +
                            "); nothing was transferred.",
                        MsgButtons::OK, MsgIcon::Exclamation);
        r.ended = true;
        return r;
    }
    std::vector<std::string> existingNames;
    MakeFileArray(dst, options.extensions, existingNames);   // a missing destination holds nothing
    std::unordered_set<std::string> existing;
    // Names are lower-cased, so a.JPG and A.jpg count as the same name in the test for an existing
    // file.
    for (const std::string& n : existingNames) existing.insert(toLowerAscii(n));

    struct SourceFile {
        std::string folder, name;
    };
    std::vector<SourceFile> files;
    for (const std::string& folder : transferSourceFolders(src)) {
        std::vector<std::string> names;
        // A listing error in any source folder ends the run before anything is copied.
        if (const int err = MakeFileArray(folder, options.extensions, names)) {
            const VBError e = vbErrorFromErrno(err, folder);
            host.messageBox("MakeFileArrayError # " + std::to_string(e.number), e.description,
                            MsgButtons::OK, MsgIcon::Critical);
            r.ended = true;
            return r;
        }
        for (std::string& n : names)
            if (!options.include || options.include(folder, n)) files.push_back({folder, std::move(n)});
    }
    r.files = static_cast<int>(files.size());
    if (files.empty()) {
        status("No files found in source directory.");
        return r;
    }

    const bool destinationExists = fileExists(removeTrailingBackslash(dst));
    if (!options.dryRun) {
        // The sizes of the files that stat can read are summed and rounded up to KB: 1500 bytes
        // need 2 KB. A negative freeKB skips the question, and a dry run never asks it.
        uint64_t needed = 0;
        for (const SourceFile& f : files) {
            struct stat st{};
            if (::stat((f.folder + f.name).c_str(), &st) == 0) needed += static_cast<uint64_t>(st.st_size);
        }
        const int64_t freeKB = freeDiskSpaceKB(removeTrailingBackslash(dst));
        const uint64_t neededKB = (needed + 1023) / 1024;
        if (freeKB >= 0 && neededKB > static_cast<uint64_t>(freeKB) &&
            !host.askYesNo("Transfer", "There is not enough free space for the " +
                                           std::to_string(files.size()) + " files in " + dst +
                                           ": " + formatNumber(static_cast<double>(neededKB), "#,##0") +
                                           " KB are needed, " +
                                           formatNumber(static_cast<double>(freeKB), "#,##0") +
                                           " KB are free.  Transfer anyway?",
                                       MsgIcon::Exclamation)) {
            r.ended = true;
            return r;
        }
    }

    // The clock starts after the space question, so it times only the loop.
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start - waited).count(); };
    // reached starts at all files and is lowered to the index where a Stop or Cancel breaks out.
    r.reached = r.files;
    if (options.dryRun && !destinationExists) r.lines.push_back(dst + " (created)");
    for (size_t i = 0; i < files.size(); ++i) {
        // Stop is checked once per file, before the file starts; a copy that is already running
        // finishes.
        if (host.stopRequested()) {
            r.stopped = true;
            r.reached = static_cast<int>(i);
            break;
        }
        const std::string& name = files[i].name;
        const std::string from = files[i].folder + name, to = dst + name;
        const bool exists = existing.count(toLowerAscii(name)) > 0;
        // A destination that is the same file as the source is declined instead of being copied
        // onto itself.
        if (exists && sameFile(from, to)) {
            r.problems.push_back(from + ": " + sameFileRefusal(to, from).text);
            ++r.declined;
            continue;
        }
        if (exists && options.skipAlreadyTransferred) {
            struct stat a{}, b{};
            // A file is skipped only when the destination is a regular file with the same size and
            // a matching modification time; otherwise it goes on to the steps below.
            if (::stat(from.c_str(), &a) == 0 && ::stat(to.c_str(), &b) == 0 && S_ISREG(b.st_mode) &&
                a.st_size == b.st_size && sameFileTime(a.st_mtim, b.st_mtim)) {
                r.lines.push_back(from + " -> " + to + " (skipped)");
                ++r.skipped;
                continue;
            }
        }
        // Merging applies only to .txt files that already exist at the destination. A dry run
        // lists the merge and moves on.
        if (options.mergeTextFiles && exists && equalsIgnoreCase(fileExtension(name), "txt")) {
            r.lines.push_back(from + " -> " + to + " (merge)");
            if (options.dryRun) continue;
            UserMessage m;
            bool merged = appendTextFile(to, from, &m);
            // In a move, the merged target is fsynced before the source is deleted; a failed sync
            // counts as a failed merge and keeps the source.
            if (merged && options.move && syncPath(to, O_WRONLY) != 0) merged = false;
            if (!merged) {
                r.problems.push_back(from + ": " + (m.text.empty() ? "not merged" : m.text));
                ++r.declined;   // and a move keeps the source
            } else {
                ++r.merged;
                if (options.move && ::unlink(from.c_str()) != 0)
                    r.problems.push_back(from + ": merged, but not deleted: " + std::strerror(errno));
            }
            host.doEvents();
            continue;
        }
        // replace lets the atomic writer take the name of an existing file. It is true whenever
        // the name is in existing, whether through the user's Yes or through
        // overwriteWithoutPrompting.
        bool replace = exists;
        if (exists && !options.overwriteWithoutPrompting) {
            // A dry run never asks: a file that would bring up a question is listed with "
            // (exists)" and left alone.
            if (options.dryRun) {
                r.lines.push_back(from + " -> " + to + " (exists)");
                continue;
            }
            const MsgAnswer a = waitFor([&] {
                return host.messageBox("Transfer", name + " already exists.  Overwrite?",
                                       MsgButtons::YesNoCancel, MsgIcon::Question);
            });
            // No declines this file only. Cancel stops the whole run at this index, and the
            // summary still follows.
            if (a == MsgAnswer::No) {
                ++r.declined;
                continue;
            }
            if (a == MsgAnswer::Cancel) {
                r.stopped = true;
                r.reached = static_cast<int>(i);
                break;
            }
        }
        r.lines.push_back(from + " -> " + to + (exists ? " (replace)" : ""));
        if (options.dryRun) continue;
        status("File: " + std::to_string(i + 1) + " of " + std::to_string(files.size()) +
               "\r\nTransferring: " + name + "\r\nSource: " + files[i].folder +
               "\r\nDestination: " + dst +
               "\r\nTotal KB: " + (r.bytes == 0 ? "" : kbText(r.bytes, "#,###,###")) +
               "\r\nTime: " + formatNumber(elapsed(), "##0.0") + " seconds");
        uint64_t size = 0;
        // durable follows options.move, so the copy of a moved file is on the disk before its
        // source is unlinked below.
        int err = copyFile(from, to, {replace, options.move, options.verify}, options.faults, size);
        // ENOENT while the destination folder is missing is taken to mean the folder is absent.
        // The user may create it, and then the same copy is tried once more.
        if (err == ENOENT && !fileExists(removeTrailingBackslash(dst))) {
            if (!waitFor([&] {
                    return host.askYesNo("Create Directory?",
                                         dst + " does not exist.\r\nCreate the directory and continue?");
                })) {
                r.ended = true;
                break;
            }
            UserMessage m;
            if (!makeDirectoryPath(dst, &m)) {
                host.messageBox(m.title, m.text, MsgButtons::OK, MsgIcon::Critical);
                r.ended = true;
                break;
            }
            err = copyFile(from, to, {replace, options.move, options.verify}, options.faults, size);
        }
        if (err) {
            // A remaining ENOENT is reported against the source as a read. Any other error is
            // reported against the target as a write. Either one ends the run.
            errorBox(err, err == ENOENT ? from : to, err != ENOENT);
            break;
        }
        // A later camera folder may hold the same name: that one asks before it replaces.
        existing.insert(toLowerAscii(name));
        r.bytes += size;
        ++r.transferred;
        // The source is unlinked only after copyFile returned 0. A failed unlink is listed, and
        // the file still counts as transferred.
        if (options.move && ::unlink(from.c_str()) != 0)
            r.problems.push_back(from + ": copied, but not deleted: " + std::strerror(errno));
        host.doEvents();
    }
    r.seconds = elapsed();
    // An ended run keeps its error message as the last word, and a dry run shows no summary.
    if (!r.ended && !options.dryRun) status(transferSummaryText(r));
    return r;
}
