#include "cli/CliCommand.h"

#include "common/ConsoleJobHost.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "metadata/CameraDatabase.h"
#include "reports/ReportJobs.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"

#include <cstdio>
#include <iostream>
#include <sys/stat.h>

namespace {

const char* const kUsage =
    "usage: glimmet-cli report [--tab|--text] FILE...|DIR\n"
    "       glimmet-cli report [--tab|--text] --recursive [--merge] DIR\n"
    "       glimmet-cli report --merge DIR\n";

int usageError(const std::string& why)
{
    if (!why.empty()) std::fprintf(stderr, "glimmet-cli report: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

bool isDirectory(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int runReport(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> args = argsIn;
    const ConsoleJobHost::Answers answers = ConsoleJobHost::takeAnswerFlags(args);
    int style = -1;
    bool merge = false, recursive = false, options = true;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (options && a == "--") options = false;
        else if (options && a == "--tab") style = 0;
        else if (options && a == "--text") style = 1;
        else if (options && a == "--merge") merge = true;
        else if (options && a == "--recursive") recursive = true;
        else if (options && a.size() > 1 && a[0] == '-') return usageError("unknown option " + a);
        else files.push_back(isAbsolutePath(a) ? a : currentDirectory() + "/" + a);
    }
    if (files.empty()) return usageError("no FILE or DIR given");
    const bool oneDir = files.size() == 1 && isDirectory(files[0]);
    if ((recursive || merge) && !oneDir) return usageError("--recursive and --merge take one DIR");

    setDefaults();
    restoreSettings();
    ReportOptions o;
    o.textStyle = (style < 0 ? Controls().optReportStyle : style) == 1;
    o.columns = ReportColumnsFrom(Controls());
    o.info = InfoOptionsFromPrefs();
    o.cameras = CurrentCameraDatabase();
    o.versionText = ReportVersionText(GLIMMET_VERSION);
    o.generated = localNow();

    // --merge alone merges the reports already there; with --recursive it answers the
    // directories job's question.
    ConsoleJobHost host(std::cin, std::cerr,
                        recursive ? (merge ? ConsoleJobHost::Answers::AlwaysYes : answers) : answers);
    const std::string dir = oneDir ? addBackslash(files[0]) : std::string();
    if (merge && !recursive) {
        if (!mergeReportsOfDirectories(host, dir)) return 1;
        std::printf("%s%s\n", dir.c_str(), kMasterListName);
        return 0;
    }
    if (recursive) {
        DirectoriesReport r = reportDirectories(host, dir, o);
        for (const std::string& name : r.written) std::printf("%s%s/%s\n", dir.c_str(), name.c_str(), kReportName);
        if (r.merged) std::printf("%s%s\n", dir.c_str(), kMasterListName);
        if (r.stopped || !r.failed.empty()) return 1;
        return r.written.empty() ? 2 : 0;
    }

    FileLists lists;
    if (oneDir) {
        UserMessage msg;
        if (!lists.listDirectoryImages(dir, &msg)) {
            std::fprintf(stderr, "glimmet-cli report: %s: %s\n", dir.c_str(), msg.text.c_str());
            return 1;
        }
    } else {
        // The report goes beside the images, so they must share one folder.
        std::vector<std::string> paths;
        for (const std::string& f : files) {
            const std::string full = longPathName(f);
            if (full.empty()) {
                std::fprintf(stderr, "glimmet-cli report: %s: no such file\n", f.c_str());
                return 1;
            }
            if (!paths.empty() && directoryPart(full) != directoryPart(paths[0]))
                return usageError("the FILEs must be in one folder (the report goes beside them)");
            paths.push_back(full);
        }
        lists.SelectedFiles.assign(1, addBackslash(directoryPart(paths[0])));
        for (const std::string& p : paths) lists.SelectedFiles.push_back(fileNamePart(p));
    }
    if (lists.SelectedFiles.size() < 2 && !o.textStyle) {
        std::fprintf(stderr, "glimmet-cli report: no JPEG file in %s\n", lists.SelectedFiles[0].c_str());
        return 2;
    }
    if (!reportFiles(host, lists.SelectedFiles, o)) return 1;
    std::printf("%s%s\n", lists.SelectedFiles[0].c_str(), kReportName);
    return 0;
}

CliRegistrar reg{{"report", "report [--tab|--text] [--recursive] [--merge] FILE...|DIR   image information report",
                  runReport}};

} // namespace
