#include "cli/CliCommand.h"

#include "common/ConsoleJobHost.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/VBError.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"
#include "web/cThumbnailPageMaker.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

// glimmet-cli page: the thumbnail page of a folder whose thumbnails were made earlier, with
// the saved settings. It never opens a browser.
namespace {

const char* const kUsage =
    "page [--style single|vertical|horizontal] [--title T] [--yes|--no] DIR";

int usageError(const std::string& why)
{
    std::fprintf(stderr, "glimmet-cli page: %s\nusage: glimmet-cli %s\n", why.c_str(), kUsage);
    return 2;
}

void report(const std::string& title, const std::string& text)
{
    std::string flat = text;
    for (size_t p; (p = flat.find("\r\n")) != std::string::npos;) flat.replace(p, 2, "\n");
    std::fprintf(stderr, "glimmet-cli page: %s%s%s\n", title.c_str(), title.empty() ? "" : ": ",
                 flat.c_str());
}

// Messages go to stderr verbatim; questions are answered by --yes/--no or on the terminal.
class PageHost : public ConsoleJobHost {
public:
    using ConsoleJobHost::ConsoleJobHost;
    // A progress line only for a person watching the terminal.
    void setStatus(const std::string& text) override
    {
        if (isatty(STDERR_FILENO)) ConsoleJobHost::setStatus(text);
    }
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons buttons,
                         MsgIcon icon) override
    {
        if (buttons == MsgButtons::OK) {
            report(title, text);
            ++shown;
            return MsgAnswer::OK;
        }
        return ConsoleJobHost::messageBox(title, text, buttons, icon);
    }
    int shown = 0;
};

int runPage(const std::vector<std::string>& argsIn)
{
    std::vector<std::string> args = argsIn;
    const auto answers = ConsoleJobHost::takeAnswerFlags(args);
    std::optional<int> style;
    std::optional<std::string> title;
    std::vector<std::string> operands;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const std::string& name) -> std::optional<std::string> {
            if (a == name) {
                if (i + 1 >= args.size()) return std::nullopt;
                return args[++i];
            }
            return a.substr(name.size() + 1);
        };
        if (a == "--style" || a.rfind("--style=", 0) == 0) {
            const auto v = value("--style");
            if (!v) return usageError("--style needs a value");
            if (*v == "single") style = 0;
            else if (*v == "vertical") style = 1;
            else if (*v == "horizontal") style = 2;
            else return usageError("unknown style '" + *v + "'");
        } else if (a == "--title" || a.rfind("--title=", 0) == 0) {
            title = value("--title");
            if (!title) return usageError("--title needs a value");
        } else if (a == "--") {
            operands.insert(operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("unknown option '" + a + "'");
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() != 1) return usageError("one folder is needed");

    setDefaults();
    restoreSettings();
    cPrefs prefs = Prefs();
    ControlState controls = Controls();
    if (style) prefs.setPageType(*style);
    if (title) {
        controls.txtPageTitle = *title;
        controls.chkUseDirName = 0;
    }
    const std::string cwd = currentDirectory();
    std::string dir = operands[0];
    if (!isAbsolutePath(dir)) dir = cwd + "/" + dir;
    dir = addBackslash(dir);
    // Paths are made absolute here, at the edge; the page writer never reads the working
    // folder.
    if (!prefs.useImageDirectory() && !prefs.WebPageOutputDir().empty() &&
        !isAbsolutePath(prefs.WebPageOutputDir()))
        prefs.setWebPageOutputDir(cwd + "/" + prefs.WebPageOutputDir());

    std::vector<std::string> names;
    if (const int err = listJpegNames(dir, names)) {
        const VBError e = vbErrorFromErrno(err, dir);
        report("", dir + ": " + e.description);
        return 2;
    }
    // The font list is the desktop's; without one the page uses the browser's font.
    PageSettings settings = makePageSettings(prefs, controls, {"Default"}, localNow());
    cThumbnailPageMaker maker;
    std::vector<std::string> files{dir};
    std::vector<bool> thumbs{false};
    int withThumbnail = 0;
    const std::string thumbDirAbsolute = prefs.ThumbnailOutputDirAbsolute();
    for (const std::string& n : names) {
        files.push_back(n);
        const std::string thumb = isAbsolutePath(thumbDirAbsolute)
                                      ? inFolder(thumbDirAbsolute, thumbnailFileName(n))
                                      : dir + inFolder(prefs.ThumbnailOutputDir(), thumbnailFileName(n));
        const bool exists = !isThumbnailName(n) && fileExists(thumb);
        thumbs.push_back(exists);
        withThumbnail += exists ? 1 : 0;
    }
    if (withThumbnail == 0) {
        report("", "no thumbnails in " + dir + prefs.ThumbnailOutputDir() +
                       " (make them first); no page written");
        return 2;
    }

    PageHost host(std::cin, std::cerr, answers);
    bool replaced = false;
    if (!scanWebPageParameters(maker, controls, prefs, files, removeTrailingBackslash(dir), host,
                               &replaced))
        return 2;
    maker.ThumbExists = thumbs;
    maker.ResizedArray.assign(files.size(), false);
    if (!maker.CreateWebPage(host, settings)) return host.shown > 0 ? 1 : 2;
    std::printf("%s\n", maker.lastWrittenWebPageName().c_str());
    return 0;
}

CliRegistrar reg{{"page", std::string(kUsage) + "  write the thumbnail page of a folder",
                  runPage}};

} // namespace
