/*
 * Builds the information block shown under one thumbnail: name, file size, pixel size and the
 * camera facts chosen by checkboxes, with the user's comment in its own colour. getImageInfoHTML
 * measures the copy the page links to, either the original or its resized copy. It reads the image
 * record through GGInfo only when some box needs it, and passes that record to imageInfoFactLines.
 * Messages from reading the record go to the JobHost, and the text ends by closing a FONT and a
 * CENTER opened before it.
 */
#include "web/cThumbnailPageMaker.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/TextFunctions.h"
#include "image/cJPG.h"
#include "metadata/CameraDatabase.h"
#include "metadata/GGInfo.h"
#include "settings/OptionsFromSettings.h"

#include <cmath>
#include <filesystem>

namespace {

// "--" marks a value the record could not give, so it is treated like empty.
bool known(const std::string& v) { return !v.empty() && v != "--"; }

// Every fact box but Name and File Size needs the image's record.
bool needsRecord(const ControlState& c)
{
    // A box value of 1 means checked; any other value leaves the box out.
    for (int v : {c.chkImageSize, c.chkDate, c.chkTime, c.chkMakeModel, c.chkSoftware, c.chkZoom,
                  c.chkShutter, c.chkFNumber, c.chkEVBias, c.chkExposureProgram, c.chkExposureEV,
                  c.chkBrightnessEV, c.chkISOSpeed, c.chkMetering, c.chkLightSource,
                  c.chkFocalLength, c.chkFieldOfView, c.chkResolution, c.chkMacro, c.chkFlash,
                  c.chkPicNo, c.chkQF, c.chkComments, c.chkCustom[0], c.chkCustom[1],
                  c.chkCustom[2], c.chkCustom[3]})
        if (v == 1) return true;
    return false;
}

} // namespace

// The lines of the record's facts, in the page's order, each ending in "<BR>".
std::string imageInfoFactLines(const ImageInfo& info, const PageSettings& s)
{
    const ControlState& c = s.controls;
    std::string out;
    // The label is pasted in as given and the value is HTML-escaped; a line appears only when its
    // box is checked and its condition holds.
    auto line = [&](int box, bool when, const std::string& label, const std::string& value) {
        if (box == 1 && when) out += label + htmlEscape(value) + "<BR>";
    };
    // Date and time need more than four characters, and exposure compensation and program need
    // more than two, so very short values produce no line.
    line(c.chkDate, info.captureDate.size() > 4, "", info.captureDate);
    line(c.chkTime, info.captureTime.size() > 4, "", info.captureTime);
    line(c.chkMakeModel, !info.make.empty(), "Make: ", info.make);
    line(c.chkMakeModel, !info.model.empty(), "Model: ", info.model);
    line(c.chkSoftware, !info.software.empty(), "Software: ", info.software);
    line(c.chkZoom, known(info.zoom), "Zoom: ", info.zoom);
    line(c.chkShutter, known(info.shutter), "Shutter: ", info.shutter);
    line(c.chkFNumber, known(info.aperture), "Aperture: ", info.aperture);
    line(c.chkEVBias, info.evBias.size() > 2, "Exp. Comp: ", info.evBias);
    line(c.chkExposureProgram, info.programMode.size() > 2, "Program: ", info.programMode);
    line(c.chkExposureEV, known(info.exposureValue), "Exposure EV: ", info.exposureValue);
    line(c.chkBrightnessEV, known(info.brightnessValue), "Brightness EV: ", info.brightnessValue);
    line(c.chkISOSpeed, known(info.iso), "ISO Speed: ", info.iso);
    line(c.chkMetering, known(info.metering), "Metering Mode: ", info.metering);
    line(c.chkLightSource, known(info.whiteBalance), "White Balance: ", info.whiteBalance);
    if (s.prefs.ConvertFocalLengths())
        line(c.chkFocalLength, !info.focalLength35.empty(), "Focal Length (35mm Equiv): ",
             info.focalLength35);
    else
        line(c.chkFocalLength, !info.focalLength.empty(), "Focal Length (Actual): ", info.focalLength);
    // Only the horizontal value is tested, and the two values are joined as "h, v".
    line(c.chkFieldOfView, !info.fovHorizontal.empty(), "Field of view (h,v): ",
         info.fovHorizontal + ", " + info.fovVertical);
    line(c.chkResolution, known(info.resolutionMode), "Res Mode: ", info.resolutionMode);
    if (c.chkMacro == 1) {
        // Only "On" and "Off", in any case, give a line; for flash "0" and "1" count too, and any
        // other value writes nothing.
        if (equalsIgnoreCase(info.macro, "Off")) out += "Macro: Off<BR>";
        else if (equalsIgnoreCase(info.macro, "On")) out += "Macro: On<BR>";
    }
    if (c.chkFlash == 1) {
        if (info.flash == "0" || equalsIgnoreCase(info.flash, "Off")) out += "Flash: Off<BR>";
        else if (info.flash == "1" || equalsIgnoreCase(info.flash, "On")) out += "Flash: On<BR>";
    }
    line(c.chkPicNo, known(info.pictureNumber), "Pict #: ", info.pictureNumber);
    line(c.chkQF, known(info.quality), "Quality: ", info.quality);
    for (size_t k = 0; k < 4; ++k)
        line(c.chkCustom[k], known(info.customValues[k]), htmlEscape(c.txtCustName[k]),
             info.customValues[k]);
    return out;
}

std::string cThumbnailPageMaker::getImageInfoHTML(const std::string& fileName, bool resizedImage,
                                                  const PageSettings& s, JobHost& host) const
{
    const ControlState& c = s.controls;
    // The first ImageArray entry is joined by plain concatenation in front of every file name, and
    // an empty array leaves names unchanged.
    const std::string D = ImageArray.empty() ? std::string() : ImageArray[0];
    std::string out;
    if (c.chkImageName == 1) out += htmlEscape(fileName) + "<BR>";

    // Size and file size describe the copy the page links to.
    std::string sizeFile = D + fileName;
    if (resizedImage) {
        const std::string absolute = s.prefs.ResizedOutputDirAbsolute();
        // An absolute resized folder is used on its own, while a relative one is placed under D.
        sizeFile = isAbsolutePath(absolute)
                       ? inFolder(absolute, resizedFileName(fileName))
                       : D + inFolder(s.prefs.resizedOutputDir(), resizedFileName(fileName));
    }
    if (c.chkFileSize == 1) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(sizeFile, ec);
        // Cut, not rounded, to tenths of a kilobyte.
        const double k = ec ? 0.0 : 0.1 * std::floor(static_cast<double>(bytes) / 102.4);
        out += formatNumber(k, "###,###.0") + " KB <BR>";
    }

    if (needsRecord(c)) {
        std::vector<UserMessage> messages;
        // The camera table set in the settings is used, and when none is set the current database
        // is used instead.
        const ImageInfo info = GGInfo(D + fileName, InfoOptionsFromPrefs(s.prefs, s.controls),
                                      s.cameras ? *s.cameras : *CurrentCameraDatabase(),
                                      &messages, EXIFDetail::Values);
        for (const UserMessage& m : messages) host.showMessage(m);
        if (c.chkImageSize == 1) {
            cJPG jpg;
            jpg.setAutoOrientation(s.prefs.AutoOrientation());
            jpg.setFileName(sizeFile);
            const int w = jpg.Width();
            // The height is read only when the width is positive, so an unreadable image shows a
            // height of 0.
            out += "Size: " + std::to_string(w) + "x" + std::to_string(w > 0 ? jpg.Height() : 0) + "<BR>";
        }
        // Facts are listed only when the record has EXIF, EXIF text, APP12 text longer than 19
        // characters, or a comment.
        if (info.hasEXIF || !info.exifText.empty() || info.app12Text.size() > 19 ||
            !info.comment.empty()) {
            out += imageInfoFactLines(info, s);
            if (c.chkComments == 1 && info.commentLength > 2) {
                const PageLook look = s.look();
                // The current FONT is closed, the comment is written in the comment colour, and a
                // plain FONT is reopened so the closing tag below still has a partner.
                out += "</FONT>" + fontTag(look, "COLOR", htmlColor(look.CommentColorLabel)) +
                       htmlEscape(info.comment) + "</FONT>" + fontTag(look);
            }
        }
    }
    return out + "</FONT></CENTER>";
}
