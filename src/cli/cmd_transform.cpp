#include "cli/CliCommand.h"

#include "common/ConsoleJobHost.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/ProgramDir.h"
#include "fileops/ProcessRunner.h"
#include "fileops/Transform.h"
#include "metadata/JpegSegments.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace {

const char* const kUsage =
    "usage: glimmet-cli transform [--trim-edges|--skip-imperfect] [--keep-orientation] [--yes|--no]\n"
    "                             OPTION FILE...|DIR\n"
    "OPTION: -rotate 90|180|270, -flip horizontal|vertical, -transpose, -transverse, -trim,\n"
    "        -grayscale\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// jpegtran's own spellings, mapped to the keywords of the menu items.
std::optional<TransformKind> parseOption(const std::vector<std::string>& args, size_t& i)
{
    const std::string& a = args[i];
    const std::string next = i + 1 < args.size() ? args[i + 1] : std::string();
    if (a == "-rotate" || a == "-flip") {
        std::string keyword = next == "horizontal" ? "Horizontal"
                              : next == "vertical" ? "Vertical"
                                                   : next;
        if (a == "-rotate" && next != "90" && next != "180" && next != "270") return std::nullopt;
        if (a == "-flip" && next != "horizontal" && next != "vertical") return std::nullopt;
        ++i;
        return transformFromKeyword(keyword);
    }
    if (a == "-transpose") return TransformKind::Transpose;
    if (a == "-transverse") return TransformKind::Transverse;
    if (a == "-trim") return TransformKind::Trim;
    if (a == "-grayscale") return TransformKind::Grayscale;
    return std::nullopt;
}

int runTransform(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> args = argsIn;
    ConsoleJobHost::Answers answers = ConsoleJobHost::takeAnswerFlags(args);
    TransformOptions options;
    std::optional<TransformKind> kind;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--trim-edges") options.imperfect = ImperfectEdges::Trim;
        else if (a == "--skip-imperfect") options.imperfect = ImperfectEdges::Skip;
        else if (a == "--keep-orientation") options.resetOrientation = false;
        else if (a.size() > 1 && a[0] == '-') {
            if (kind) {
                std::fprintf(stderr, "glimmet-cli transform: one transformation at a time ('%s')\n",
                             a.c_str());
                return usage();
            }
            kind = parseOption(args, i);
            if (!kind && (a == "-rotate" || a == "-flip")) {
                std::fprintf(stderr, "glimmet-cli transform: %s takes %s\n", a.c_str(),
                             a == "-rotate" ? "90, 180 or 270" : "horizontal or vertical");
                return usage();
            }
            if (!kind) {
                std::fprintf(stderr, "glimmet-cli transform: unknown option '%s'\n", a.c_str());
                return usage();
            }
        } else inputs.push_back(a);
    }
    if (!kind || inputs.empty()) return usage();

    setDefaults();
    restoreSettings();
    options.toolDirs = {ExecutableDir()};
    options.waitMs = waitTimeFromEnvironment();
    options.keepFileDate = KeepFileDate();
    options.programDir = ProgramDir();
    options.tempDir = TempDir();
    ConsoleJobHost host(std::cin, std::cerr, answers);

    std::vector<std::string> paths;
    int status = 0;
    for (const std::string& in : inputs) {
        std::error_code ec;
        const std::string path = std::filesystem::absolute(in, ec).lexically_normal().string();
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::string> names;
            if (int err = listJpegNames(path, names)) {
                std::fprintf(stderr, "glimmet-cli transform: %s: %s\n", in.c_str(), std::strerror(err));
                status = 1;
            }
            for (const std::string& n : names) paths.push_back(addBackslash(path) + n);
        } else {
            paths.push_back(path);
        }
    }
    TransformReport report;
    transformFiles(host, paths, *kind, options, report);
    for (const std::string& f : report.failed)
        std::fprintf(stderr, "glimmet-cli transform: %s: not transformed\n", f.c_str());
    for (const std::string& f : report.skipped)
        std::fprintf(stderr, "glimmet-cli transform: %s: skipped (partial edge blocks)\n", f.c_str());
    for (const std::string& f : report.done) std::printf("%s\n", f.c_str());
    if (!report.failed.empty()) return 1;
    if (report.stopped || report.done.empty()) return status ? status : 2;
    return status;
}

CliRegistrar reg{{"transform",
                  "transform OPTION FILE...|DIR  lossless jpegtran transformation (-rotate 90 ...)",
                  runTransform}};

} // namespace
