#pragma once
#include "metadata/ImageInfo.h"
#include "metadata/InfoOptions.h"

#include <string>

// The texts the main window shows for an image: the two columns of the information panel
// and the window caption. Lines end with CR LF, as the panel has always had them.
struct InfoPanelTexts {
    bool hasInfo = false;   // false: the file has neither EXIF nor APP12 data; both columns empty
    std::string left;       // lblJPGinfo
    std::string right;      // lblJPGinfo2
};

struct CaptionTexts {
    std::string caption;          // "640x480  Size: 61,264 bytes  Thumb: 4,022 bytes"
    bool thumbnailMark = false;   // true: the green mark, false: the red one
};

InfoPanelTexts ShowInfoPanelText(const ImageInfo& info, const InfoOptions& options);
// The size in the caption is the picture's as shown: upright with options.AutoOrientation.
CaptionTexts ShowCaptionInfoText(const ImageInfo& info, const InfoOptions& options = {});

// A whole number with thousands separators and no decimals ("#,###,###"); "" for 0.
std::string ThousandsText(double v);
