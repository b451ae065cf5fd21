#include "web/cThumbnailPageMaker.h"

#include "common/FileFunctions.h"

// The "Full Size Image" link under a thumbnail that links to a resized copy: the original,
// found as the thumbnail's own link would find it. Never a script anchor, so it opens the
// full picture alone.
std::string cThumbnailPageMaker::addLinkToFullSized(const std::string& fileName,
                                                    bool resizedImage,
                                                    const PageSettings& s) const
{
    if (s.controls.chkLinkToOriginal != 1 || s.controls.chkResizeOriginal != 1 || !resizedImage)
        return "";
    const cPrefs& p = s.prefs;
    std::string relative;
    const std::string location =
        p.useImageDirectory() || !relativePath(p.WebPageOutputDir(), lastDirectoryName(), relative)
            ? fileName
            : relative + fileName;
    return link(location, linkTarget()) + "Full Size Image</A><BR>\r\n";
}
