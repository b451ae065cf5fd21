#include "web/cThumbnailPageMaker.h"

// The information block under a thumbnail. Until the facts of the data check boxes are
// written here, the block is the one of an image with no fact chosen: it only closes the
// CENTER and FONT that the cell opened.
std::string cThumbnailPageMaker::getImageInfoHTML(const std::string& /*fileName*/,
                                                  bool /*resizedImage*/,
                                                  const PageSettings& /*s*/,
                                                  JobHost& /*host*/) const
{
    return "</FONT></CENTER>";
}
