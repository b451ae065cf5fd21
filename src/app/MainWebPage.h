#pragma once
#include <string>

class cThumbnailPageMaker;
class frmMain;
struct PageSettings;

// The program's one thumbnail page maker: it keeps the images of the last page for
// "Rebuild Last Thumbnail Web Page".
cThumbnailPageMaker& ThumbnailPageMaker();

// The page settings as the windows hold them now (Prefs(), Controls(), the font list).
PageSettings currentPageSettings();

// Opens a written page with the desktop's browser when "Launch in web browser" is checked;
// a page that cannot be opened is reported in the window.
void launchWebPageIfWanted(frmMain* w, const std::string& page);

// F6 "Rebuild Last Thumbnail Web Page".
void bindWebPageMenu(frmMain* w);
