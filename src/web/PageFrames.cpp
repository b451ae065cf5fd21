#include "web/cThumbnailPageMaker.h"

#include <cstdint>

// The frameset page the user opens for the frame styles: the navigation page in a frame
// named "navbar" (left or top) and the image frame "main", empty, or in the script version
// showing its page's cover.
std::string cThumbnailPageMaker::createWrapperPage(const PageSettings& s) const
{
    const cPrefs& p = s.prefs;
    int64_t size = 0;
    if (p.LeftFrameMode() == 1) {
        const auto margin = (static_cast<int64_t>(valOf(s.options().txtCellPadding)) +
                             static_cast<int64_t>(valOf(s.options().txtCellSpacing)) +
                             static_cast<int64_t>(valOf(s.options().txtBorder)) + 40) *
                            2;
        if (PageType == 1) size = static_cast<int64_t>(PicsPerRow) * (widestThumbnail() + margin);
        else if (PageType == 2) size = tallestThumbnail() + margin;
    } else {
        size = p.LeftFrameWidth();
    }
    const std::string split = p.PageType() == 2 ? "ROWS=" : "COLS=";
    return "<HTML>\r\n<HEAD>\r\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
           "<TITLE>" +
           PageName + "</TITLE>\r\n</HEAD>\r\n\r\n<FRAMESET " + split +
           quoted(std::to_string(size) + ", *") + " FRAMEBORDER=0>\r\n\r\n   <FRAME SRC=" +
           quoted(safeURL(FileName)) + " NAME=" + quoted("navbar") +
           " MARGINWIDTH=0 MARGINHEIGHT=0>\r\n   <FRAME SRC=" +
           quoted(scriptVersion() ? safeURL(scriptMainPageName()) : "") + " NAME=" +
           quoted("main") + ">\r\n</FRAMESET>\r\n</HTML>";
}
