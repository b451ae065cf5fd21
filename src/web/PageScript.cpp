#include "web/cThumbnailPageMaker.h"

// The script version of the frame pages: a click writes a small page with the image and
// its information block into the image frame. Not built yet; the frame pages are written
// in their plain version meanwhile.
bool cThumbnailPageMaker::scriptVersionAvailable() { return false; }

std::string cThumbnailPageMaker::writeJavaScriptFunctions(const PageSettings& /*s*/) const
{
    return "";
}

std::string cThumbnailPageMaker::scriptAnchor(const std::string& location,
                                              const std::string& target, int /*index*/) const
{
    return link(location, target);
}

std::string cThumbnailPageMaker::blocksScript() const { return ""; }

std::string cThumbnailPageMaker::scriptBodyAttribute() const { return ""; }
