#pragma once
#include <string>

// The classic error numbers and descriptions that message titles and texts quote
// ("RenameFiles Error #" + number ...), derived from the system's errno in this one place.
struct VBError {
    int number = 0;
    std::string description;
    bool operator==(const VBError&) const = default;
};

// ENOENT -> 53 "File not found" (76 "Path not found" when `path` is given and its folder
// is missing), EACCES/EBUSY -> 75, ENOSPC -> 61, EEXIST -> 58, EXDEV -> 74, ...
// An errno without a classic counterpart keeps the system's own description.
VBError vbErrorFromErrno(int err, const std::string& path = {});

// The description that belongs to a classic error number ("" for an unknown one).
std::string vbErrorDescription(int number);
