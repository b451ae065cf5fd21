#pragma once
#include "batch/BatchScript.h"
#include "fileops/FileMask.h"

#include <string>
#include <vector>

class JobHost;

// Applies the commands of a batch script (or one menu command) to many photos without
// showing them: each is decoded, changed and saved as a new JPEG, named by a file mask, in
// the batch output folder. The photos themselves are never written.
class WriteFaults;

struct BatchOptions {
    std::string outputDirectory;                  // cPrefs.BatchOutputDirectory; made if missing
    std::string outputMask = "%O_Processed.jpg";  // cPrefs.BatchOutputFilemask
    FileMaskOptions maskOptions;                  // what %-codes read the record with
    int quality = 80;                             // cPrefs.JPEGQuality, unless the script sets one
    bool keepImageData = false;                   // carry the EXIF/APP12 block and first comment over
    bool autoOrientation = false;                 // cPrefs.AutoOrientation: outputs upright
    int jobs = 1;                                 // photos decoded and changed at once
    WriteFaults* faults = nullptr;                // tests: make the writes fail
};

struct BatchResult {
    bool ran = false;                    // false: refused before anything was written (message shown)
    std::vector<std::string> written;    // the new files, in input order
    std::vector<std::string> failed;     // the photos whose file was not made
    std::vector<std::string> kept;       // the photos whose existing output was kept (answer No)
    bool stopped = false;                // "Stop" ended the run early
    std::vector<std::string> ignoredLines;   // "line 3: sharpen:1", the script's unknown keywords
    std::string summary;                 // the closing message, as shown
};

// Output names for `files` (the counter is the 1-based place in the list). A name that
// cannot be made is "" with the reason in `errors`. Refuses (returns a message) a mask
// holding "/", two photos given one name, and a name that is another photo of the list.
UserMessage batchOutputNames(const std::vector<std::string>& files, const BatchOptions& options,
                             std::vector<std::string>& names, std::vector<std::string>& errors);

// Runs `script` (already read, maps loaded) over `files`. Results, messages, questions,
// log lines and the summary come in file order whatever the number of workers.
BatchResult runBatch(JobHost& host, const std::vector<std::string>& files, const BatchScript& script,
                     const BatchOptions& options);

// The two menu jobs. Script mode reads the script file once; a missing file, a piece that
// is no number or a bad-pixel map that cannot be read stops before any photo is touched.
BatchResult batchProcessScript(JobHost& host, const std::vector<std::string>& files,
                               const std::string& scriptFile, const PixelMapOptions& maps,
                               const BatchOptions& options);
BatchResult batchRemoveBadPixels(JobHost& host, const std::vector<std::string>& files,
                                 const std::string& mapFile, const PixelMapOptions& maps,
                                 const BatchOptions& options);
