#pragma once
#include "common/SameFile.h"
#include "common/UserMessage.h"

#include <string>

// Renames a file without ever replacing another one. The system's plain rename would
// silently overwrite a file of the new name; here a collision fails with EEXIST and both
// files stay as they were. A change of letter case alone (IMG.JPG -> img.jpg) also works on
// the case-insensitive file systems of memory cards, where the new name "exists" as the
// file itself. Returns 0 or the errno of the failure.
int renameNoReplace(const std::string& from, const std::string& to);

// renameFile (new path, old path): an empty new path does nothing and returns false; a file
// of the new name makes it fail silently; any other failure fills `message` with the error
// description titled "An error occurred renaming " + old path.
bool renameFile(const std::string& newPath, const std::string& oldPath,
                UserMessage* message = nullptr);

