/*
 * Sets each named JPEG's write time from the capture time stored in it, using the same
 * fix-file-date jobs as the main window. The paths are walked in the order given. Consecutive
 * plain files in one folder are batched into a list that starts with that folder, and each batch
 * goes to FixFileDateMultiple. A folder is either listed for its JPEG names and sent the same way,
 * or, with --recursive, handed whole to FixFileDateMultipleDir. Every job report is added into one
 * total, and a stopped job ends the walk. The total then sets the exit status: 2 when stopped or
 * nothing was fixed, 1 when anything failed, otherwise 0.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "fileops/FixFileDate.h"
#include "metadata/CameraDatabase.h"
#include "settings/OptionsFromSettings.h"

#include <cstring>
#include <sys/stat.h>

namespace {

int runTouch(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const bool recursive = a.flag("--recursive");
    std::vector<std::string> paths;
    if (!a.paths(paths, 1)) return a.usageError();

    // The capture time comes out as the main window shows it: with the saved time-zone
    // correction and camera database.
    const FixFileDateOptions options{InfoOptionsFromPrefs(cli().prefs(), cli().controls()),
                                     CurrentCameraDatabase()};
    JobHost& host = cli().host();

    FixFileDateReport total;
    // Merges one job's report into the total. Counts add up, failure lines keep their order, and a
    // single stopped job marks the whole run as stopped.
    auto add = [&](const FixFileDateReport& r) {
        total.fixed += r.fixed;
        total.failed.insert(total.failed.end(), r.failed.begin(), r.failed.end());
        total.stopped = total.stopped || r.stopped;
    };
    // Files go to the job by folder, in the order given, as the file chooser hands them over.
    auto runList = [&](const std::string& dir, const std::vector<std::string>& names) {
        // The folder, passed through addBackslash, heads the list and the bare file names follow
        // it, e.g. {folder, "a.jpg", "b.jpg"}.
        std::vector<std::string> list = {addBackslash(dir)};
        list.insert(list.end(), names.begin(), names.end());
        add(FixFileDateMultiple(host, list, options));
    };
    std::string folder;
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        // Once a job has been stopped, no further path is started.
        if (total.stopped) break;
        struct stat st{};
        // A path that stat cannot read is not a folder here, so it falls through and is batched as
        // a file.
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            // The pending batch of plain files runs first, so the jobs keep the order of the
            // arguments.
            if (!names.empty()) runList(folder, names);
            names.clear();
            if (recursive) {   // the window's directory job: its sub-folders, one level down
                add(FixFileDateMultipleDir(host, path, options));
                continue;
            }
            std::vector<std::string> inside;
            // A folder that cannot be listed becomes a failure line with the system's error text,
            // which later gives exit status 1. The remaining paths still run.
            if (int err = listJpegNames(path, inside)) total.failed.push_back(path + ": " + std::strerror(err));
            else runList(path, inside);
            continue;
        }
        const std::string dir = directoryPart(path);
        // Only a change of folder flushes the batch. For example, /x/a.jpg /x/b.jpg /y/c.jpg gives
        // two jobs, and a later /x/d.jpg starts a third.
        if (dir != folder && !names.empty()) {
            runList(folder, names);
            names.clear();
        }
        folder = dir;
        names.push_back(fileNamePart(path));
    }
    // The last batch is still pending after the loop, unless a job stopped the run.
    if (!names.empty() && !total.stopped) runList(folder, names);

    // Failures are printed only after all jobs have run, in the order they were collected.
    for (const std::string& f : total.failed) cli().error(f);
    if (total.stopped) return 2;
    if (!total.failed.empty()) return 1;
    // No failure but nothing fixed, for example an empty folder, still gives 2.
    return total.fixed > 0 ? 0 : 2;
}

CliRegistrar reg{{"touch", "touch [--recursive] FILE...|DIR  set each file's time to its capture time",
                  runTouch,
                  "Sets the write time of each JPEG to the capture time stored in it, read as the\n"
                  "camera's local time with the daylight-saving rule of that date. A folder means\n"
                  "its JPEG files. A file without a capture time keeps its times and is named on\n"
                  "stderr (exit status 1).\n"
                  "  --recursive   a folder means the JPEG files of its sub-folders, one level\n"
                  "                down (as the window's \"Multiple Directories\" job)\n"
                  "example:\n"
                  "  glimmet-cli touch --recursive ~/Pictures/2024\n"}};

} // namespace
