#include "cli/CliCommand.h"

#include "common/ConsoleJobHost.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "fileops/FixFileDate.h"
#include "metadata/CameraDatabase.h"
#include "metadata/InfoOptions.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <cstring>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: glimmet-cli touch [--recursive] FILE...|DIR\n");
    return 2;
}

int runTouch(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> args = argsIn;
    ConsoleJobHost::Answers answers = ConsoleJobHost::takeAnswerFlags(args);
    bool recursive = false;
    std::vector<std::string> inputs;
    for (const std::string& a : args) {
        if (a == "--recursive" || a == "-r") recursive = true;
        else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "glimmet-cli touch: unknown option '%s'\n", a.c_str());
            return usage();
        } else inputs.push_back(a);
    }
    if (inputs.empty()) return usage();

    // The capture time comes out as the main window shows it: with the saved time-zone
    // correction and camera database.
    setDefaults();
    restoreSettings();
    FixFileDateOptions options{InfoOptionsFromPrefs(), CurrentCameraDatabase()};
    ConsoleJobHost host(std::cin, std::cerr, answers);
    ConsoleJobHost::watchInterrupt();

    FixFileDateReport total;
    auto add = [&](const FixFileDateReport& r) {
        total.fixed += r.fixed;
        total.failed.insert(total.failed.end(), r.failed.begin(), r.failed.end());
        total.stopped = total.stopped || r.stopped;
    };
    // Files are handed over by folder, in the order given, as the file chooser would.
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (const std::string& in : inputs) {
        std::error_code ec;
        const std::string path = std::filesystem::absolute(in, ec).lexically_normal().string();
        if (std::filesystem::is_directory(path, ec)) {
            if (recursive) {
                add(FixFileDateMultipleDir(host, path, options));
            } else {
                std::vector<std::string> names;
                if (int err = listJpegNames(path, names)) {
                    total.failed.push_back(in + ": " + std::strerror(err));
                    continue;
                }
                std::vector<std::string> list = {addBackslash(path)};
                list.insert(list.end(), names.begin(), names.end());
                add(FixFileDateMultiple(host, list, options));
            }
        } else if (!std::filesystem::exists(path, ec)) {
            total.failed.push_back(in + ": File not found");
        } else {
            const std::string dir = addBackslash(directoryPart(path));
            if (lists.empty() || lists.back().first != dir) lists.push_back({dir, {}});
            lists.back().second.push_back(fileNamePart(path));
        }
        if (total.stopped) break;
    }
    for (const auto& [dir, names] : lists) {
        if (total.stopped) break;
        std::vector<std::string> list = {dir};
        list.insert(list.end(), names.begin(), names.end());
        add(FixFileDateMultiple(host, list, options));
    }
    for (const std::string& f : total.failed) std::fprintf(stderr, "glimmet-cli touch: %s\n", f.c_str());
    if (total.stopped) return 2;
    if (!total.failed.empty()) return 1;
    return total.fixed > 0 ? 0 : 2;
}

CliRegistrar reg{{"touch",
                  "touch [--recursive] FILE...|DIR  set each file's write time to its capture time",
                  runTouch}};

} // namespace
