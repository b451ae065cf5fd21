/*
 * Builds the texts for the image information panel and the window caption from an ImageInfo and
 * the display options. ShowInfoPanelText fills two CR LF separated columns, shooting data on the
 * left and camera and file data on the right. Each field line is written only when its value is
 * known, meaning neither empty nor "--". ShowCaptionInfoText formats pixel size, file size and
 * thumbnail size, and swaps width and height for pictures shown upright.
 */
#include "metadata/InfoPanelText.h"

#include "common/Formats.h"
#include "metadata/CaptureTime.h"
#include "metadata/ExifOrientationTag.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const CRLF = "\r\n";

// Empty values and "--" both count as unknown. appendIfKnown writes the label and value together
// or not at all, so a missing value leaves no bare label.
bool known(const std::string& v) { return !v.empty() && v != "--"; }

void appendIfKnown(std::string& text, const std::string& label, const std::string& value)
{
    if (known(value)) text += label + value;
}

} // namespace

std::string ThousandsText(double v)
{
    return formatNumber(v, "#,###,###");
}

InfoPanelTexts ShowInfoPanelText(const ImageInfo& info, const InfoOptions& options)
{
    InfoPanelTexts t;
    // With no APP12 data, no EXIF and fewer than 20 characters of EXIF text, the panel stays empty
    // and hasInfo stays false.
    if (info.app12Position == 0 && !info.hasEXIF && info.exifText.size() < 20) return t;
    t.hasInfo = true;
    const std::string nl = CRLF;

    std::string& l = t.left;
    if (known(info.captureDate)) appendIfKnown(l, "", PanelDateText(info.captureDate));
    // The time line is written even when the time is unknown, so the dashed rule always sits on
    // the third line.
    l += nl + (known(info.captureTime) ? PanelTimeText(info.captureTime, options.Time24Hour) : "");
    l += nl + "--------------";
    appendIfKnown(l, nl + "Zoom: ", info.zoom);
    appendIfKnown(l, nl + "Focal Len: ",
                  options.ConvertFocalLengths ? info.focalLength35 : info.focalLength);
    appendIfKnown(l, nl + "FOV (h,v): ", info.fovHorizontal + ", " + info.fovVertical);
    // A single space counts as known, so this always adds a line holding one space, which
    // separates the groups.
    appendIfKnown(l, nl + " ", " ");
    appendIfKnown(l, nl + "Shutter: ", info.shutter);
    appendIfKnown(l, nl + "Aperture: ", info.aperture);
    appendIfKnown(l, nl + "EV Bias: ", info.evBias);
    appendIfKnown(l, nl + "Program: ", info.programMode);
    appendIfKnown(l, nl + " ", " ");
    appendIfKnown(l, nl + "ISO Speed: ", info.iso);
    appendIfKnown(l, nl + "Exp. Value EV: ", info.exposureValue);
    appendIfKnown(l, nl + "Brightness EV: ", info.brightnessValue);

    std::string& r = t.right;
    appendIfKnown(r, "Make: ", info.make);
    appendIfKnown(r, nl + "Model: ", info.model);
    appendIfKnown(r, nl + "Software: ", info.software);
    appendIfKnown(r, nl + " ", " ");
    appendIfKnown(r, nl + "Distance: ", info.subjectDistance);
    appendIfKnown(r, nl + "Metering: ", info.metering);
    appendIfKnown(r, nl + "Whitebal: ", info.whiteBalance);
    appendIfKnown(r, nl + "Flash: ", info.flash);
    appendIfKnown(r, nl + "Macro: ", info.macro);
    appendIfKnown(r, nl + "Resolution: ", info.resolutionMode);
    appendIfKnown(r, nl + "JPG compress: ", info.quality);
    appendIfKnown(r, nl + "Picture #: ", info.pictureNumber);
    // Bytes become kilobytes here. A file size of 0 gives an empty text and drops the line.
    appendIfKnown(r, nl + "Size (KB): ", ThousandsText(info.fileSize / 1024.0));
    appendIfKnown(r, nl + " ", " ");
    appendIfKnown(r, nl + "Focus: ", info.focusMode);
    appendIfKnown(r, nl + "Focus: ", info.afPoint);
    appendIfKnown(r, nl + "Sharpen: ", info.sharpening);
    appendIfKnown(r, nl + "Img Adj: ", info.imageAdjustment);
    appendIfKnown(r, nl + "Img Bright: ", info.brightness);
    appendIfKnown(r, nl + "Img Cntrst: ", info.contrast);
    appendIfKnown(r, nl + "Img Sat: ", info.saturation);
    if (info.manualFocusDistance != "0.00 M")
        appendIfKnown(r, nl + "Man. Foc: ", info.manualFocusDistance);
    r += nl;
    return t;
}

CaptionTexts ShowCaptionInfoText(const ImageInfo& info, const InfoOptions& options)
{
    CaptionTexts c;
    // Only with AutoOrientation on, an orientation that swaps the sides turns a stored 640x480
    // into a caption of 480x640.
    const bool turned = options.AutoOrientation && OrientationSwapsSides(info.orientation);
    c.caption = std::to_string(turned ? info.imageHeight : info.imageWidth) + "x" +
                std::to_string(turned ? info.imageWidth : info.imageHeight) +
                "  Size: " + ThousandsText(info.fileSize) + " bytes";
    c.thumbnailMark = info.hasThumbnail;
    if (info.hasThumbnail)
        c.caption += "  Thumb: " + ThousandsText(info.thumbnailSize - 2.0) + " bytes";
    else
        c.caption += "  No Thumb";
    return c;
}
