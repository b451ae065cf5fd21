/*
 * Rewrites only the HTML of the most recent page, using the images the page maker still holds. It
 * refuses when none are held and asks for confirmation when that menu item is checked. It then
 * runs the parameter scan again on a copy of those images and writes the page while the process
 * window is shown. Each refusal or failed step returns false before anything is written.
 */
#include "web/RebuildWebPage.h"

#include "common/JobHost.h"

bool RebuildLastWebPage(cThumbnailPageMaker& m, const PageSettings& s,
                        const std::string& currentDirectory, JobHost& host, bool* nameReplaced)
{
    if (!m.hasImages()) {
        host.messageBox("Cannot rebuild HTML page",
                        "No HTML page to rebuild.  Glimmet only remembers the images that you "
                        "used to build the most recent web page during this session. ",
                        MsgButtons::OK, MsgIcon::Information);
        return false;
    }
    if (s.controls.mnuShowConfirmHTMLRebuild) {
        const std::string question =
            std::string(kProgramTitle) +
            " is about to rebuild the HTML code for the last page it \r\ncreated: " +
            m.lastDirectoryName() +
            "\r\n\r\nContinue?\r\n\r\nNote: This will not recreate thumbnails or resized "
            "images, but will rewrite the HTML page allowing you to modify and of the web page "
            "content settings.\r\nYou can disable this warning from the options menu.";
        if (host.confirm(question) == MsgAnswer::No) return false;
    }
    // The list is copied, so the list passed to the scan is not a reference into the page maker
    // that the scan also receives.
    const std::vector<std::string> images = m.ImageArray;
    if (!scanWebPageParameters(m, s.controls, s.prefs, images, currentDirectory, host,
                               nameReplaced))
        return false;
    host.setStatus("Rebuilding HTML for:\r\n" + m.lastDirectoryName());
    host.showProcess();
    const bool written = m.CreateWebPage(host, s);
    // The process window is hidden whatever CreateWebPage returned, so a failed write does not
    // leave it on screen.
    host.hideProcess();
    return written;
}
