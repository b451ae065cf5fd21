/*
 * Runs the report jobs behind the user's commands: one folder's report with a closing message,
 * reports for each subfolder of a parent followed by an optional merge, and the merge of subfolder
 * reports into one master list. Every report is written through writeReport. Subfolder lists are
 * read from element 1 on, so element 0 is never treated as a folder name. The results reach the
 * user through host message boxes.
 */
#include "reports/ReportJobs.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/JobHost.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

const char* const kCrLf = "\r\n";

} // namespace

bool reportFiles(JobHost& host, const std::vector<std::string>& selected, const ReportOptions& o)
{
    if (selected.empty()) return false;
    const std::string report = selected[0] + kReportName;
    struct stat before{};
    // Records whether a report existed and which file it was, so that after a failure the earlier
    // report can be told apart from a new, incomplete one.
    const bool hadReport = ::stat(report.c_str(), &before) == 0;
    if (writeReport(host, selected, o) == ReportOutcome::Written) {
        host.messageBox(o.programTitle, "Image information report saved as: " + std::string(kCrLf) + report,
                        MsgButtons::OK, MsgIcon::Information);
        return true;
    }
    std::string text = "Image information report was not created successfully.";
    struct stat after{};
    // The message names the path only if a file is there. The same inode and device as before mean
    // it is still the earlier report.
    if (::stat(report.c_str(), &after) == 0) {
        // A report that failed on the way never replaces the earlier one.
        const bool kept = hadReport && after.st_ino == before.st_ino && after.st_dev == before.st_dev;
        text += kCrLf + ((kept ? "The earlier report was kept: " : "Incomplete report saved as: ") +
                         std::string(kCrLf) + report);
    }
    host.messageBox("Warning!", text, MsgButtons::OK, MsgIcon::None);
    return false;
}

std::string reportDirectoriesInstruction()
{
    return "Select a directory and Glimmet will "
           "create image info reports for all image files contained "
           "in all subdirectories of the selected directory.  "
           "Glimmet will only process files for which it finds image information "
           "and will only look in sub-directories one level deep.";
}

std::string mergeReportsInstruction(const std::string& title)
{
    return "Select a directory and " + title + " will " +
           "merge all the image info report files that it finds in " +
           "all subdirectories of the selected directory.  " + title +
           " will only process files for which it finds image information " +
           "and will only look in sub-directories one level deep.";
}

DirectoriesReport reportDirectories(JobHost& host, const std::string& parent, const ReportOptions& o)
{
    DirectoriesReport result;
    const std::string dir = addBackslash(parent);
    const std::vector<std::string> subs = listSubdirectories(dir);
    // Each subfolder gets its own report. NoImages counts as neither written nor failed. Stop ends
    // the whole run at once, with no warning and no merge question.
    for (size_t k = 1; k < subs.size(); ++k) {
        FileLists lists;
        lists.listDirectoryImages(dir + subs[k]);
        const ReportOutcome r = writeReport(host, lists.SelectedFiles, o);
        if (r == ReportOutcome::Written) result.written.push_back(subs[k]);
        else if (r == ReportOutcome::Failed) result.failed.push_back(subs[k]);
        if (r == ReportOutcome::Stopped) {
            result.stopped = true;
            return result;
        }
    }
    // The reports themselves are not announced, but a folder left without one is.
    if (!result.failed.empty()) {
        std::string text = "Image information report was not created successfully in:";
        for (const std::string& name : result.failed) text += kCrLf + dir + name;
        host.messageBox("Warning!", text, MsgButtons::OK, MsgIcon::Exclamation);
    }
    // The merge is offered even if every report failed; it takes whatever reports exist in the
    // subfolders.
    if (host.askYesNo("Merge data files", "Create merged data file?", MsgIcon::None))
        result.merged = mergeReports(host, dir, subs, kReportName);
    return result;
}

bool mergeReports(JobHost& host, const std::string& parent, const std::vector<std::string>& names,
                  const std::string& reportName)
{
    const std::string dir = addBackslash(parent);
    const std::string report = reportName.empty() ? std::string(kReportName) : reportName;
    const std::string master = dir + kMasterListName;
    // The old master list is deleted first, so a failed create leaves no master list at all.
    std::remove(master.c_str());
    {
        // appendTextFile adds to the list; an empty one must exist even if no report does.
        std::FILE* f = std::fopen(master.c_str(), "wb");
        if (!f) {
            host.messageBox("Merge error", std::string("An error occurred merging files.") + kCrLf +
                                               "The file " + master + " could not be created.",
                            MsgButtons::OK, MsgIcon::None);
            return false;
        }
        std::fclose(f);
    }
    {
        JobProgress progress(host, JobStyle{}, "");
        // n counts the names after element 0. The status uses a backslash, e.g. "Merging: 2\5",
        // and i also counts the skipped folders that have no report.
        const size_t n = names.empty() ? 0 : names.size() - 1;
        for (size_t i = 1; i < names.size(); ++i) {
            const std::string source = dir + names[i] + "/" + report;
            if (!fileExists(source)) continue;
            progress.status("Merging: " + std::to_string(i) + "\\" + std::to_string(n) + kCrLf + names[i]);
            UserMessage msg;
            if (!appendTextFile(master, source, &msg)) {
                // The progress window is closed before the error box is shown.
                progress.finish();
                // The box title is the last space-separated word of appendTextFile's title. With
                // no space, rfind gives npos, npos + 1 wraps to 0, and the whole title is used.
                const std::string number = msg.title.substr(msg.title.rfind(' ') + 1);
                host.messageBox(number, std::string("An error occurred merging files.") + kCrLf + msg.text,
                                MsgButtons::OK, MsgIcon::None);
                return false;
            }
        }
    }
    host.messageBox("Success", "Merged info file stored as: " + std::string(kCrLf) + master,
                    MsgButtons::OK, MsgIcon::None);
    return true;
}

bool mergeReportsOfDirectories(JobHost& host, const std::string& parent)
{
    // Merges the existing reports under the fixed report name without writing any new ones.
    const std::string dir = addBackslash(parent);
    return mergeReports(host, dir, listSubdirectories(dir), kReportName);
}
