/*
 * Writes an image information report and prints each path written. A single DIR operand can be
 * reported as a whole, per sub-folder with --recursive, or merged with --merge alone. FILE
 * operands, which must share one folder, are reported beside themselves. Every mode uses one
 * ReportOptions built from the saved controls and preferences. In the non-recursive modes,
 * lists.SelectedFiles holds the folder first and then the file names, which is the layout
 * reportFiles receives.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "GlimmetVersion.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "metadata/CameraDatabase.h"
#include "reports/ReportJobs.h"
#include "settings/ControlState.h"
#include "settings/OptionsFromSettings.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// A path that stat cannot reach counts as not a directory.
bool isDirectory(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int runReport(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const bool tab = a.flag("--tab"), text = a.flag("--text");
    const bool merge = a.flag("--merge"), recursive = a.flag("--recursive");
    std::vector<std::string> paths;
    if (!a.paths(paths, 1)) return a.usageError();
    if (tab && text) return cli().usageError("--tab and --text exclude each other");
    // Only a single operand that is a directory counts as DIR. Several operands are always handled
    // as files.
    const bool oneDir = paths.size() == 1 && isDirectory(paths[0]);
    if ((recursive || merge) && !oneDir) return cli().usageError("--recursive and --merge take one DIR");

    ReportOptions o;
    // --text forces the text style and --tab the table. With neither, a saved optReportStyle of 1
    // picks text.
    o.textStyle = text || (!tab && cli().controls().optReportStyle == 1);
    o.columns = ReportColumnsFrom(cli().controls());
    o.info = InfoOptionsFromPrefs(cli().prefs(), cli().controls());
    o.cameras = CurrentCameraDatabase();
    o.versionText = ReportVersionText(GLIMMET_VERSION);
    o.generated = localNow();

    // This is empty when the operands are files, because only the DIR modes use it.
    const std::string dir = oneDir ? addBackslash(paths[0]) : std::string();
    // --merge without --recursive only calls mergeReportsOfDirectories on DIR and prints the
    // master list's path on success.
    if (merge && !recursive) {
        if (!mergeReportsOfDirectories(cli().host(), dir)) return 1;
        std::printf("%s%s\n", dir.c_str(), kMasterListName);
        return 0;
    }
    if (recursive) {
        // "Create merged data file?" is answered by --merge (else No, unless --yes says so).
        if (merge) cli().globals.answers = ConsoleJobHost::Answers::AlwaysYes;
        else if (cli().globals.answers == ConsoleJobHost::Answers::Ask)
            cli().globals.answers = ConsoleJobHost::Answers::AlwaysNo;
        // Each report written is printed as DIR, the sub-folder name and kReportName, followed by
        // the master list when one was merged.
        const DirectoriesReport r = reportDirectories(cli().host(), dir, o);
        for (const std::string& name : r.written) std::printf("%s%s/%s\n", dir.c_str(), name.c_str(), kReportName);
        if (r.merged) std::printf("%s%s\n", dir.c_str(), kMasterListName);
        // A stop or any failed sub-folder gives 1, and no report written at all gives 2.
        if (r.stopped || !r.failed.empty()) return 1;
        return r.written.empty() ? 2 : 0;
    }

    int status = 0;
    FileLists lists;
    if (oneDir) {
        UserMessage msg;
        // A folder whose images cannot be listed ends the command with status 1.
        if (!lists.listDirectoryImages(dir, &msg)) {
            cli().error(dir + ": " + msg.text);
            return 1;
        }
    } else {
        // The report goes beside the images, so they must share one folder.
        for (const std::string& p : paths)
            if (directoryPart(p) != directoryPart(paths[0]))
                return cli().usageError("the FILEs must be in one folder (the report goes beside them)");
        // The list starts with the shared folder, ending in a separator, followed by each file
        // name.
        lists.SelectedFiles.assign(1, addBackslash(directoryPart(paths[0])));
        for (const std::string& p : paths) {
            struct stat st{};
            // An operand that is not a regular file stat can reach is reported and left out. The
            // others still get their report, and the status becomes 1.
            if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                cli().error(p + ": not a file that can be read");
                status = 1;
                continue;
            }
            lists.SelectedFiles.push_back(fileNamePart(p));
        }
    }
    // The table style needs at least one file after the folder entry, while the text style goes
    // ahead even with none.
    if (lists.SelectedFiles.size() < 2 && !o.textStyle) {
        cli().error("no JPEG file in " + lists.SelectedFiles[0]);
        return 2;
    }
    if (!reportFiles(cli().host(), lists.SelectedFiles, o)) return 1;
    // The printed path is the folder entry, which ends in a separator, followed by kReportName.
    std::printf("%s%s\n", lists.SelectedFiles[0].c_str(), kReportName);
    return status;
}

CliRegistrar reg{{"report", "report [--tab|--text] [--recursive] [--merge] FILE...|DIR   image information report",
                  runReport,
                  "Writes imageinf.txt beside the pictures (which must share one folder; a DIR\n"
                  "stands for its JPEG files) and prints its path: a tab-delimited table with the\n"
                  "columns ticked on the \"Data\" tab, or the text report with every value and the\n"
                  "EXIF listing (the saved report style unless --tab or --text is given).\n"
                  "  --tab, --text   the report style\n"
                  "  --recursive     DIR: a report in every sub-folder (one level deep)\n"
                  "  --merge         DIR: collect the sub-folders' reports in\n"
                  "                  \"imageinf master list.txt\" (after --recursive: of the new ones)\n"
                  "example:\n"
                  "  glimmet-cli report --tab --recursive --merge ~/Pictures/2024\n"}};

} // namespace
