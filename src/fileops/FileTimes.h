#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// The three times of a file. Linux keeps access and write times that a program may set;
// the creation (birth) time is read where the file system reports it and can never be set.
// A zero time means "not known": setting it leaves that time of the file as it is.
struct FILETIME_ACCESS_CREATE_WRITE {
    timespec access{};
    timespec create{};
    timespec write{};
};

bool isZeroTime(const timespec& t);

// The file's times; all zero when it cannot be read.
FILETIME_ACCESS_CREATE_WRITE getFileTimes(const std::string& path);
// Sets the access and write times (zero ones are left alone). Returns 0 or the errno.
int setFileTimes(const std::string& path, const FILETIME_ACCESS_CREATE_WRITE& times);
// The source's times put on the target; nothing happens when the source cannot be read.
int copyFileTimes(const std::string& source, const std::string& target);

// A capture date and time as the information record writes them ("Mar 7 1999",
// "14:05:09" or "2:05:09 pm"), read as the camera's local time: `write` is that moment,
// with the daylight-saving rule in force on that date; `access` and `create` are now.
// A text that cannot be read gives a record of zeros (which changes nothing when set).
FILETIME_ACCESS_CREATE_WRITE captureTimeToFileTimes(const std::string& captureDate,
                                                    const std::string& captureTime);

// A time as the classic 64-bit count of 100-nanosecond steps since 1 January 1601 (UTC),
// the form the log shows in two 32-bit halves.
uint64_t fileTimeValue(const timespec& t);
