/*
 * Builds the master index page of one folder and prints the path of the page written. The single
 * DIR operand gets a trailing separator, and its sub-folders are listed first, so a folder that
 * cannot be listed exits 2 before anything is written. The page is then made from the saved
 * preferences and control state through the context's job host. Exit 1 means the page failed or a
 * sub-folder was unreadable; exit 2 means DIR could not be listed or the run was stopped.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/MasterIndex.h"
#include "web/PageSettings.h"

#include <cstdio>
#include <string>
#include <vector>

// glimmet-cli master-index: the page listing the thumbnail pages of a folder's sub-folders,
// with the saved settings. It never opens a browser.
namespace {

int runMasterIndex(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> operands;
    // Exactly one operand is accepted, because both the least and the most count are 1.
    if (!a.paths(operands, 1, 1)) return a.usageError();
    const std::string dir = addBackslash(operands[0]);
    UserMessage listError;
    // The returned listing is discarded. The call only brings out a listing error before the page
    // maker runs.
    listSubdirectories(dir, &listError);
    if (!listError.empty()) {
        cli().error(removeTrailingBackslash(dir) + ": " + listError.text);
        return 2;
    }
    // The page maker fills this with the written page's path, whether the run was stopped, and the
    // sub-folders it could not read.
    MasterIndexResult result;
    // The font list is the desktop's; without one the page uses the browser's font.
    if (!createMasterIndexPage(cli().host(), dir,
                               makePageSettings(cli().prefs(), cli().controls(), {"Default"},
                                                localNow()),
                               &result))
        return result.stopped ? 2 : 1;
    // On success the page's path goes to stdout, even when some sub-folders were left out.
    std::printf("%s\n", result.page.c_str());
    // Unreadable sub-folders do not stop the page, but any of them turns the exit status to 1.
    return result.unreadable.empty() ? 0 : 1;
}

CliRegistrar reg{
    {"master-index", "master-index DIR  write MasterList.htm listing the sub-folders' thumbnail pages",
     runMasterIndex,
     "Writes DIR/MasterList.htm: one row per sub-folder of DIR (one level deep) with a link\n"
     "to its thumbnail page (the page name of the saved settings, thumbs.htm by default),\n"
     "the size of its JPEG files in KB and their number (thumbnails not counted), and a\n"
     "total row. An earlier page is replaced only by a complete one. Prints the page.\n"
     "Exit 1 when a sub-folder could not be read (it is left out) or the page could not be\n"
     "written; 2 when DIR cannot be listed.\n"
     "example:\n"
     "  glimmet-cli master-index ~/Pictures/2024\n"}};

} // namespace
