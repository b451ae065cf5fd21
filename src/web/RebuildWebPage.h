#pragma once
#include <string>

#include "web/cThumbnailPageMaker.h"

// "Rebuild Last Thumbnail Web Page": writes the last page again from the page maker's own
// images, thumbnail and resized-copy flags, with the web page settings as they are now.
// Nothing is made again but the HTML. The confirmation (when mnuShowConfirmHTMLRebuild is
// checked) and every message go through `host`; `nameReplaced` tells the window to put
// "thumbs.htm" back into txtFileName. True when the page was written: the caller then opens
// lastWrittenWebPageName() when "Launch in web browser" is checked.
bool RebuildLastWebPage(cThumbnailPageMaker& pageMaker, const PageSettings& settings,
                        const std::string& currentDirectory, JobHost& host,
                        bool* nameReplaced = nullptr);
