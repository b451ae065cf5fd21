/*
 * Reads, sets and converts a file's access, write and birth times for the capture-date tools,
 * using the all-zero timespec as the "unknown" value throughout. getFileTimes fills only what
 * statx reports, and setFileTimes turns each zero time into UTIME_OMIT so that time is left
 * untouched. captureTimeToFileTimes builds a write time from the record's date and time texts, and
 * fileTimeValue converts a timespec for the log.
 */
#include "fileops/FileTimes.h"

#include "metadata/CaptureTime.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

bool isZeroTime(const timespec& t)
{
    return t.tv_sec == 0 && t.tv_nsec == 0;
}

FILETIME_ACCESS_CREATE_WRITE getFileTimes(const std::string& path)
{
    FILETIME_ACCESS_CREATE_WRITE t;
    struct statx sx{};
    // A failed statx returns the all-zero record, so a caller sees every time as unknown.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) != 0)
        return t;
    auto ts = [](const statx_timestamp& s) { return timespec{s.tv_sec, s.tv_nsec}; };
    t.access = ts(sx.stx_atime);
    t.write = ts(sx.stx_mtime);
    // Birth time is copied only when the file system reports it; otherwise create stays zero.
    if (sx.stx_mask & STATX_BTIME) t.create = ts(sx.stx_btime);
    return t;
}

int setFileTimes(const std::string& path, const FILETIME_ACCESS_CREATE_WRITE& times)
{
    // UTIME_OMIT in tv_nsec tells utimensat to keep that time, so a zero access or write time
    // changes nothing.
    auto orOmit = [](const timespec& t) { return isZeroTime(t) ? timespec{0, UTIME_OMIT} : t; };
    const timespec ts[2] = {orOmit(times.access), orOmit(times.write)};
    return ::utimensat(AT_FDCWD, path.c_str(), ts, 0) == 0 ? 0 : errno;
}

int copyFileTimes(const std::string& source, const std::string& target)
{
    FILETIME_ACCESS_CREATE_WRITE t = getFileTimes(source);
    // A zero write time is the only sign here that the source could not be read, and it is
    // reported as ENOENT whatever the real cause.
    if (isZeroTime(t.write)) return ENOENT;
    return setFileTimes(target, t);
}

FILETIME_ACCESS_CREATE_WRITE captureTimeToFileTimes(const std::string& captureDate,
                                                    const std::string& captureTime)
{
    FILETIME_ACCESS_CREATE_WRITE t;
    auto d = ParseCaptureDate(captureDate);
    auto c = ParseCaptureTime(captureTime);
    if (!d || !c) return t;
    // The offset in force on the capture date, not today's: a summer photo fixed in
    // winter must not come out an hour off.
    std::tm tm{};
    tm.tm_year = d->year - 1900;
    tm.tm_mon = d->month - 1;
    tm.tm_mday = d->day;
    tm.tm_hour = c->hour;
    tm.tm_min = c->minute;
    tm.tm_sec = c->second;
    // -1 lets mktime decide from the date itself whether daylight saving applies.
    tm.tm_isdst = -1;
    errno = 0;
    std::time_t when = std::mktime(&tm);
    // -1 is also a valid result (one second before the epoch), so only a set errno counts as
    // failure.
    if (when == static_cast<std::time_t>(-1) && errno != 0) return t;
    t.write = timespec{when, 0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    t.access = t.create = now;
    return t;
}

uint64_t fileTimeValue(const timespec& t)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
    // Worked example: tv_sec 0 gives 11644473600 × 10,000,000 = 116444736000000000; nanoseconds
    // add in 100 ns steps.
    int64_t ticks = (static_cast<int64_t>(t.tv_sec) + kSecondsFrom1601To1970) * 10000000LL +
                    t.tv_nsec / 100;
    // Times before 1601 give negative ticks and are clamped to 0.
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}
