#pragma once
#include "metadata/CameraDatabase.h"
#include "metadata/InfoOptions.h"

#include <memory>
#include <string>
#include <vector>

class JobHost;

// Applying the capture time stored in an image to the file's write time.

// What the information record is read with: the caller's settings (a time-zone correction
// there is already in the capture time) and camera database (nullptr: none).
struct FixFileDateOptions {
    InfoOptions info;
    std::shared_ptr<const CameraDatabase> cameras;
};

// What happened to the files of one run. Files without usable capture time, and files whose
// times could not be set, are named in `failed` with the reason; the windows show nothing
// for them, the command line names them.
struct FixFileDateReport {
    int fixed = 0;
    std::vector<std::string> failed;   // "path: reason"
    bool stopped = false;              // "Stop" ended the run early
};

// The current image: changed only when the record has both a capture date and a time.
// Logged under code 1; the user sees nothing either way. True when the times were set.
bool FixFileDate(const std::string& path, const FixFileDateOptions& options,
                 FixFileDateReport* report = nullptr);

// Files laid out like SelectedFiles (element 0 the folder ending in "/", then bare names);
// a date or a time is enough here. Status per file, "Stop" honoured, no summary.
FixFileDateReport FixFileDateMultiple(JobHost& host, const std::vector<std::string>& files,
                                      const FixFileDateOptions& options);

// The JPEGs of every sub-folder one level below `directory`.
FixFileDateReport FixFileDateMultipleDir(JobHost& host, const std::string& directory,
                                         const FixFileDateOptions& options);

// The instruction of the folder chooser for the job above.
extern const char* const kFixFileDateDirInstruction;
