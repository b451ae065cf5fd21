#include "web/cThumbnailPageMaker.h"

// The "Full Size Image" link under a thumbnail that links to a resized copy. No copies are
// made yet, so there is never such a link.
std::string cThumbnailPageMaker::addLinkToFullSized(const std::string& /*fileName*/,
                                                    bool /*resizedImage*/,
                                                    const PageSettings& /*s*/) const
{
    return "";
}
