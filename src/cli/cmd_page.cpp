/*
 * Writes the thumbnail page of one folder from thumbnails that already exist, then prints the name
 * of the page to open. Option values go into copies of the saved preferences and control state.
 * Then the folder's JPEG names are listed, and each name is checked for an existing thumbnail. The
 * name list and the flag list both start with a folder entry and go to cThumbnailPageMaker. The
 * maker's parameter scan runs before its flag arrays are set and before the page is created.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/VBError.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/cThumbnailPageMaker.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// glimmet-cli page: the thumbnail page of a folder whose thumbnails were made earlier, with
// the saved settings. It never opens a browser.
namespace {

int runPage(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const std::optional<std::string> styleName = a.value("--style");
    const std::optional<std::string> title = a.value("--title");
    std::vector<std::string> operands;
    if (!a.paths(operands, 1, 1)) return a.usageError();
    std::optional<int> style;
    if (styleName) {
        // The three style names map to page types 0, 1 and 2 in that order. Any other name is a
        // usage error before anything is read from disk.
        if (*styleName == "single") style = 0;
        else if (*styleName == "vertical") style = 1;
        else if (*styleName == "horizontal") style = 2;
        else return cli().usageError("unknown style '" + *styleName + "'");
    }

    // These are local copies, so the overrides below change only this run and not the settings the
    // context holds.
    cPrefs prefs = cli().prefs();
    ControlState controls = cli().controls();
    if (style) prefs.setPageType(*style);
    if (title) {
        controls.txtPageTitle = *title;
        // A given title turns off naming the page after the folder, so the given text is the one
        // used.
        controls.chkUseDirName = 0;
    }
    const std::string dir = addBackslash(operands[0]);
    // A relative web page folder is made absolute here, at the edge, as an argument is.
    if (!prefs.useImageDirectory() && !prefs.WebPageOutputDir().empty())
        prefs.setWebPageOutputDir(cli().absolute(prefs.WebPageOutputDir()));

    std::vector<std::string> names;
    // A nonzero errno from listing the folder exits 2 with that error's description.
    if (const int err = listJpegNames(dir, names)) {
        cli().error(dir + ": " + vbErrorFromErrno(err, dir).description);
        return 2;
    }
    // Both lists start with the folder entry, so index i+1 of each belongs to names[i]. The
    // folder's own flag is false.
    std::vector<std::string> files{dir};
    std::vector<bool> thumbs{false};
    int withThumbnail = 0;
    const std::string thumbDirAbsolute = prefs.ThumbnailOutputDirAbsolute();
    for (const std::string& n : names) {
        files.push_back(n);
        // An absolute thumbnail folder is used as it is, and a relative one is taken inside DIR.
        // For example, a relative thumbdir and a.jpg give DIR, then thumbdir joined with a.jpg's
        // thumbnail name.
        const std::string thumb = isAbsolutePath(thumbDirAbsolute)
                                      ? inFolder(thumbDirAbsolute, thumbnailFileName(n))
                                      : dir + inFolder(prefs.ThumbnailOutputDir(), thumbnailFileName(n));
        // A name that is itself a thumbnail never counts as having one, whatever is on disk.
        const bool exists = !isThumbnailName(n) && fileExists(thumb);
        thumbs.push_back(exists);
        withThumbnail += exists ? 1 : 0;
    }
    // If not a single photo has a thumbnail, nothing is written and the command exits 2.
    if (withThumbnail == 0) {
        cli().error("no thumbnails in " + dir + prefs.ThumbnailOutputDir() +
                    " (make them first); no page written");
        return 2;
    }

    JobHost& host = cli().host();
    cThumbnailPageMaker maker;
    // The maker reads its parameters from the settings and the file list first. A false return
    // exits 2.
    if (!scanWebPageParameters(maker, controls, prefs, files, removeTrailingBackslash(dir), host))
        return 2;
    // This holds one flag per element of files, set after the scan.
    maker.ThumbExists = thumbs;
    // No resized copies are linked from this page, so every ResizedArray entry is false.
    maker.ResizedArray.assign(files.size(), false);
    // The font list is the desktop's; without one the page uses the browser's font.
    if (!maker.CreateWebPage(host, makePageSettings(prefs, controls, {"Default"}, localNow())))
        return cli().questionUnanswered() ? 2 : 1;
    // On success the name the maker reports for the last page it wrote is printed.
    std::printf("%s\n", maker.lastWrittenWebPageName().c_str());
    return 0;
}

CliRegistrar reg{
    {"page",
     "page [--style single|vertical|horizontal] [--title T] DIR  write the thumbnail page of a "
     "folder",
     runPage,
     "Writes the thumbnail page of DIR from thumbnails made earlier (thumbdir/ by default),\n"
     "with the saved web page settings: the single page, or for the frame styles the\n"
     "navigation page and the frameset page. --title replaces the page title (HTML allowed).\n"
     "Prints the page to open. Exit 2 when DIR has no thumbnails; 1 when the page could not\n"
     "be written (the message names the error).\n"
     "example:\n"
     "  glimmet-cli page --style vertical --title 'Summer 2024' ~/Pictures/holiday\n"}};

} // namespace
