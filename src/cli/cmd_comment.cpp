#include "cli/CliCommand.h"

#include "common/ConsoleJobHost.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "fileops/CommentJobs.h"
#include "metadata/JpegSegments.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"

#include <cstdio>
#include <iostream>
#include <sys/stat.h>

namespace {

const char* const kUsage = "usage: glimmet-cli comment --add TEXT | --append TEXT | --remove FILE...\n";

int usageError(const std::string& why)
{
    if (!why.empty()) std::fprintf(stderr, "glimmet-cli comment: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

std::string oneLine(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

bool isDirectory(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int runComment(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> args = argsIn;
    ConsoleJobHost::takeAnswerFlags(args);   // the job asks nothing; accepted all the same
    std::optional<CommentMode> mode;
    std::string text;
    std::vector<std::string> files;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--add" || a == "--append" || a == "--remove")) {
            if (mode) return usageError("only one of --add, --append, --remove");
            mode = a == "--add" ? CommentMode::Add : a == "--append" ? CommentMode::Append : CommentMode::Remove;
            if (*mode != CommentMode::Remove) {
                if (i + 1 >= args.size()) return usageError(a + " needs a TEXT");
                text = args[++i];
            }
        } else if (options && a.size() > 1 && a[0] == '-') {
            return usageError("unknown option " + a);
        } else {
            // Absolute before anything else: reading the settings may move the working folder.
            files.push_back(isAbsolutePath(a) ? a : currentDirectory() + "/" + a);
        }
    }
    if (!mode) return usageError("one of --add, --append, --remove is needed");
    if (files.empty()) return usageError("no FILE given");

    setDefaults();
    restoreSettings();
    // A folder stands for its JPEG files.
    std::vector<std::string> paths;
    for (const std::string& f : files) {
        if (!isDirectory(f)) {
            paths.push_back(f);
            continue;
        }
        std::vector<std::string> names;
        if (int err = listJpegNames(f, names)) {
            std::fprintf(stderr, "glimmet-cli comment: %s: cannot list the folder\n", f.c_str());
            (void)err;
            return 1;
        }
        for (const std::string& n : names) paths.push_back(addBackslash(f) + n);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "glimmet-cli comment: no JPEG file to change\n");
        return 2;
    }

    ConsoleJobHost host(std::cin, std::cerr, ConsoleJobHost::Answers::AlwaysNo);
    CommentOptions o;
    o.keepFileDate = KeepFileDate();
    MultipleCommentResult r = MultipleCommentAdd(host, paths, *mode, text, o);
    for (size_t i = 0; i < r.failed.size(); ++i)
        std::fprintf(stderr, "glimmet-cli comment: failed: %s: %s\n", r.failed[i].c_str(),
                     oneLine(r.reasons[i].text).c_str());
    return r.failed.empty() ? 0 : 1;
}

CliRegistrar reg{{"comment", "comment --add TEXT | --append TEXT | --remove FILE...   change the JPEG comment",
                  runComment}};

} // namespace
