/*
 * Applies each image's stored capture date and time to the file's write time. fixOne does the work
 * for one file: it maps the file, tries the quick capture-time scan and falls back to the full
 * information record, converts the texts and sets the times, adding the outcome to a shared
 * report. fixList runs fixOne over one folder's names, updating the status and checking for "Stop"
 * before each file. The three public entry points cover the current image (date and time both
 * required), a folder-plus-names list, and the sub-folders one level below a directory.
 */
#include "fileops/FixFileDate.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/JobHost.h"
#include "common/MappedFile.h"
#include "common/VBError.h"
#include "common/cTraceLog.h"
#include "fileops/FileTimes.h"
#include "fileops/QuickCaptureTime.h"
#include "metadata/GGInfo.h"

#include <cstdio>
#include <cstring>

const char* const kFixFileDateDirInstruction =
    "Select a directory and Glimmet will apply the internal time/date stamp in each image to "
    "each file in all subdirectories of the selected directory.  Glimmet will only process "
    "sub-directories one level deep.";

namespace {

// Shown as the progress window's first text and as the prefix of every per-file status line.
const char* const kFixingStatus = "Fixing Time/Date Stamp for:\r\n";

// Debug tracing at level 1 gates all log lines in this file.
bool logging()
{
    return TraceLog().Trace_Debug(1);
}

// Reads the record and sets the times. `needBoth`: the current-image rule (date and time),
// else either is enough.
bool fixOne(const std::string& path, const FixFileDateOptions& options, bool needBoth,
            FixFileDateReport& report)
{
    MappedFile file(path);
    if (!file.ok()) {
        report.failed.push_back(path + ": " + vbErrorFromErrno(file.error(), path).description);
        return false;
    }
    ImageInfo info;
    // The quick scan reads only the capture texts; the full record, with its camera lookup, is
    // parsed only when that scan finds nothing.
    if (auto quick = QuickCaptureTexts(file.bytes(), options.info.Time24Hour)) {
        info.captureDate = quick->date;
        info.captureTime = quick->time;
    } else {
        // An empty database stands in when the options carry no camera database.
        static const CameraDatabase kNoCameras;
        info = GGInfoFromBytes(file.bytes(), options.info,
                               options.cameras ? *options.cameras : kNoCameras);
    }
    // Texts of four characters or fewer count as missing.
    const bool hasDate = info.captureDate.size() > 4, hasTime = info.captureTime.size() > 4;
    // Example: a file with a date but no time fails for the current image (needBoth) but passes
    // this test in a list run.
    if (needBoth ? !(hasDate && hasTime) : !(hasDate || hasTime)) {
        if (needBoth && logging()) TraceLog().LogPrint("No time data found");
        report.failed.push_back(path + ": No time data found");
        return false;
    }
    const FILETIME_ACCESS_CREATE_WRITE t = captureTimeToFileTimes(info.captureDate, info.captureTime);
    if (needBoth && logging()) {
        const uint64_t v = fileTimeValue(t.write);
        // The 64-bit value is logged as its low 32 bits, then its high 32 bits.
        TraceLog().LogPrint("Got FILETIME_ACCESS_CREATE_WRITE...written: " +
                            std::to_string(v & 0xFFFFFFFFu) + " " + std::to_string(v >> 32));
    }
    // A zero write time means the texts could not be converted; setting it would leave the file
    // unchanged, so it is reported as a failure.
    if (isZeroTime(t.write)) {
        report.failed.push_back(path + ": No time data found");
        return false;
    }
    // A file the user may not change keeps its times, as a read-only one always did.
    if (int err = setFileTimes(path, t)) {
        report.failed.push_back(path + ": " + std::strerror(err));
        return false;
    }
    ++report.fixed;
    return true;
}

// One folder's worth of files; false when "Stop" ended the run.
bool fixList(JobProgress& progress, const std::string& folder,
             const std::vector<std::string>& names, bool showFullPath,
             const FixFileDateOptions& options, FixFileDateReport& report)
{
    for (const std::string& name : names) {
        // Empty entries in the name list are skipped without a status line.
        if (name.empty()) continue;
        const std::string path = addBackslash(folder) + name;
        // The status is shown before the stop check, so the file named when "Stop" takes effect is
        // not processed.
        progress.status(kFixingStatus + (showFullPath ? path : name));
        if (progress.shouldStop()) {
            report.stopped = true;
            return false;
        }
        // The result is ignored; success and failure both end up in the report.
        fixOne(path, options, false, report);
    }
    return true;
}


} // namespace

bool FixFileDate(const std::string& path, const FixFileDateOptions& options,
                 FixFileDateReport* report)
{
    // An empty path returns false without adding anything to the report.
    if (path.empty()) return false;
    if (logging()) TraceLog().LogPrint("About to fix time stamp for current file (" + path + ")");
    FixFileDateReport local;
    // With no report from the caller, a local one collects the result and is discarded.
    return fixOne(path, options, true, report ? *report : local);
}

FixFileDateReport FixFileDateMultiple(JobHost& host, const std::vector<std::string>& files,
                                      const FixFileDateOptions& options)
{
    FixFileDateReport report;
    // Element 0 is the folder, so fewer than two elements means no files.
    if (files.size() < 2) return report;
    JobProgress progress(host, JobStyle{}, kFixingStatus);
    fixList(progress, files[0], {files.begin() + 1, files.end()}, false, options, report);
    // Called after every run, whether or not it was stopped.
    progress.clearStop();
    return report;
}

FixFileDateReport FixFileDateMultipleDir(JobHost& host, const std::string& directory,
                                         const FixFileDateOptions& options)
{
    FixFileDateReport report;
    UserMessage message;
    std::vector<std::string> subdirs = listSubdirectories(directory, &message);
    // A listing failure processes nothing: one message box, one failed entry for the directory.
    if (!message.empty()) {
        // The listing's text is "Error # <n>" CR LF <description>.
        int number = 0;
        // If the text does not match the pattern, number stays 0.
        std::sscanf(message.text.c_str(), "Error # %d", &number);
        // Without a newline, find returns npos; npos + 1 wraps to 0 and the whole text becomes the
        // description.
        const std::string description = message.text.substr(message.text.find('\n') + 1);
        host.messageBox("FixFileDateMultipleDir Error # " + std::to_string(number), description,
                        MsgButtons::OK, MsgIcon::Critical);
        report.failed.push_back(directory + ": " + description);
        return report;
    }
    JobProgress progress(host, JobStyle{}, kFixingStatus);
    for (const std::string& sub : subdirs) {
        if (sub.empty()) continue;
        const std::string folder = addBackslash(directory) + sub;
        std::vector<std::string> names;
        // A sub-folder that cannot be listed is recorded and skipped; the remaining sub-folders
        // are still processed.
        if (int err = listJpegNames(folder, names)) {
            report.failed.push_back(folder + ": " + vbErrorFromErrno(err, folder).description);
            continue;
        }
        // A stop inside one folder ends the whole run, not just that folder.
        if (!fixList(progress, folder, names, true, options, report)) break;
    }
    progress.clearStop();
    return report;
}
