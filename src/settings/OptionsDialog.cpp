/*
 * Checks the options dialog's text boxes and writes its values into cPrefs in two stages.
 * applyOptionsDialog first runs checkOptionNumbers and checkDateFormat; if either fails, it shows
 * a message and stores nothing. Next it stores the general, image, hot-pixel and web page values
 * and sets storedThrough to 6. It then checks the batch file mask and the web output directory,
 * and only if both pass does it store the rest and set 9. Text is parsed by wholeNumber, and
 * numberOf turns text it cannot parse into 0.
 */
#include "settings/OptionsDialog.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "settings/cPrefs.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// A whole number, blanks around it allowed; nullopt for anything else or beyond 32 bits.
std::optional<int32_t> wholeNumber(const std::string& text)
{
    // Only spaces are trimmed. A tab or other blank stays in the range, so from_chars stops short
    // of last and the text is refused.
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    // For empty or all-space text, b is npos (and so is e), so b is tested before either is used.
    if (b == std::string::npos) return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars takes a leading '-' but not '+', so the plus is skipped here; " +12 " gives 12.
    if (*first == '+') ++first;
    int32_t v = 0;
    const auto r = std::from_chars(first, last, v);
    // Overflow sets result_out_of_range, so "3000000000" is refused. Trailing text such as "12px"
    // leaves ptr short of last and is refused too.
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    return v;
}

// Returns 0 for a blank log code (allowed by checkOptionNumbers) and for colour labels that hold
// no number.
int32_t numberOf(const std::string& text) { return wholeNumber(text).value_or(0); }

// Rewrites a colour label as plain decimal text: "00255" gives "255", and non-numeric text gives
// "0".
std::string colorText(const std::string& swatch) { return std::to_string(numberOf(swatch)); }

} // namespace

std::string checkDateFormat(const std::string& format)
{
    // Counts letters anywhere in the format, not in runs: "dd/mm dd" counts d as 4, which is still
    // accepted.
    int m = 0, d = 0, y = 0;
    for (char c : format) {
        m += c == 'm';
        d += c == 'd';
        y += c == 'y';
    }
    std::string message;
    // Each message starts with "\r\n", so the result is empty exactly when every check passes.
    if (format.empty()) message += "\r\nIllgal date format -- try: \"mmm, dd yyyy\"";
    if (m > 4) message += "\r\nIllegal month format in date format.";
    if (d > 4) message += "\r\nIllegal day format in date format.";
    // Zero, one, two or four 'y' pass; "yyy" or five or more are refused.
    if (y > 4 || y == 3) message += "\r\nIllegal year format in date format.";
    if (!isValidFileName(format)) message += "\r\nIllegal characters in date format.";
    return message;
}

std::string checkOptionNumbers(const OptionsDialogState& d)
{
    // Holds references into d, so the table is valid only during this call.
    struct Box {
        const std::string& text;
        const char* name;
        bool blankAllowed;
        int32_t min, max;
    };
    const Box boxes[] = {
        {d.txtLogCode, "Log code", true, INT16_MIN, INT16_MAX},
        {d.txtHotPixelThreshold, "Hot Pixel Threshold (1-254)", false, INT32_MIN, INT32_MAX},
        {d.txtHotPixelToFindCount, "Number to Find", false, INT32_MIN, INT32_MAX},
        {d.txtBorder, "Cell Border", false, INT32_MIN, INT32_MAX},
        {d.txtCellPadding, "Cell Padding", false, INT32_MIN, INT32_MAX},
        {d.txtCellSpacing, "Cell Spacing", false, INT32_MIN, INT32_MAX},
        {d.txtLeftFrameWidth, "Frame size (pixels)", false, INT32_MIN, INT32_MAX},
    };
    for (const Box& b : boxes) {
        // A blank log code skips the check and is later stored as 0.
        if (b.blankAllowed && b.text.find_first_not_of(' ') == std::string::npos) continue;
        const auto v = wholeNumber(b.text);
        // Returns at the first failing box in table order, so a message names one box even if
        // several are wrong.
        if (!v || *v > b.max || *v < b.min)
            return "\"" + std::string(b.name) + "\" must be a whole number, not \"" + b.text +
                   "\".";
    }
    return "";
}

OptionsOkResult applyOptionsDialog(const OptionsDialogState& d, cPrefs& p, JobHost& host)
{
    OptionsOkResult result;
    const std::string numbers = checkOptionNumbers(d);
    if (!numbers.empty()) {
        // Number errors use a message box and date errors use showMessage; both return
        // storedThrough 0, so nothing has reached p.
        host.messageBox("Options", numbers, MsgButtons::OK, MsgIcon::Exclamation);
        return result;
    }
    const std::string dateMessage = checkDateFormat(d.txtDateFormat);
    if (!dateMessage.empty()) {
        host.showMessage({"", dateMessage});
        return result;
    }

    p.setdateFormat(d.txtDateFormat);
    p.setResampleMethod(d.optResampleMethod);
    p.setLoadMethod(d.optLoadStyle);
    p.setColourManagement(d.chkColourManagement == 1);
    p.setAutoOrientation(d.chkAutoOrientation == 1);
    p.setTime24Hour(d.chkDisplay24HourTime == 1);
    p.setAPEXSmartDecode(d.chkSmartAPEX == 1);
    p.setKeepImageData(d.chkKeepImageData == 1);
    p.setDoubleClickOpensInViewer(d.chkDblClickAction == 1);
    p.setKeepLogFile(d.chkKeepLogFile == 1);
    p.setLogCode(static_cast<int16_t>(numberOf(d.txtLogCode)));

    // A missing file only warns; the path is stored either way.
    if (!fileExists(d.txtBadPixelMappingFile))
        host.messageBox("Warning",
                        d.txtBadPixelMappingFile +
                            " does not exist!  This file is needed if you wan't to remove bad "
                            "pixels from your image.",
                        MsgButtons::OK, MsgIcon::Exclamation);
    p.setPixelMappingFile(d.txtBadPixelMappingFile);

    const int32_t count = numberOf(d.txtHotPixelToFindCount);
    // Values outside the range are silently ignored and the previous preference stays: count must
    // be 0..999 and threshold 1..254, so a threshold of 255 changes nothing.
    if (count > -1 && count < 1000) p.sethotPixelCount(count);
    const int32_t threshold = numberOf(d.txtHotPixelThreshold);
    if (threshold > 0 && threshold < 255) p.sethotPixelThreshold(threshold);

    p.setalwaysOnTop(d.chkAlwaysOnTop == 1);

    // Any option other than the first is stored as 1.
    p.setLeftFrameMode(d.optLeftFrame == 0 ? 0 : 1);
    p.setLeftFrameWidth(numberOf(d.txtLeftFrameWidth));
    p.setBGColorLabel(colorText(d.lblBGColor));
    p.setFontColorLabel(colorText(d.lblFontColor));
    p.setLinkColorLabel(colorText(d.lblLinkColor));
    p.setVLinkColorLabel(colorText(d.lblVlinkColor));
    p.setCommentColorLabel(colorText(d.lblCommentColor));
    p.setCellPadding(numberOf(d.txtCellPadding));
    p.setCellSpacing(numberOf(d.txtCellSpacing));
    p.setBorder(numberOf(d.txtBorder));
    p.setLaunchInBrowser(d.chkLaunchInBrowser);
    p.setLaunchInNewWindow(d.chkLaunchInNewWindow);
    p.setFontFace(d.cmbFontFace);
    p.setFontSize(d.cmbFontSize);
    // Everything above is now in p. A return below leaves it stored, and the caller learns this
    // from storedThrough 6.
    result.storedThrough = 6;

    if (!isValidFileName(d.txtOutputFilenameMask)) {
        host.showMessage({"", d.txtOutputFilenameMask + " is not a legal filename"});
        return result;
    }
    // A missing script file only warns, like the pixel map file.
    if (!fileExists(d.txtBatchScriptFile))
        host.showMessage({"", d.txtBatchScriptFile +
                                  " does not exist.  \r\nThis file is needed if you want to do "
                                  "any batch image processing."});
    // Only the web page folder (index 0) must be absolute, and only when pages are not kept with
    // the images. The button the user picks is not read, and both choices return.
    if (d.chkWebPageOutputSameAsImages != 1 && !isAbsolutePath(d.txtWebOutputDirectory[0])) {
        host.messageBox("Error",
                        "Because you have not chosen to store web pages in the same directory "
                        "as your images, you must specify an absolute pathname for the web "
                        "page output directory.",
                        MsgButtons::OKCancel, MsgIcon::None);
        return result;
    }

    p.setBatchOutputDirectory(d.txtOutputDirectory);
    p.setBatchOutputFilemask(d.txtOutputFilenameMask);
    p.setBatchScriptFile(d.txtBatchScriptFile);
    p.setWebPageOutputDir(d.txtWebOutputDirectory[0]);
    p.setThumbnailOutputDir(d.txtWebOutputDirectory[1]);
    p.setresizedOutputDir(d.txtWebOutputDirectory[2]);
    p.setuseImageDirectory(d.chkWebPageOutputSameAsImages == 1);
    p.setConvertFocalLengths(d.chkConvertFocalLengthValues == 1);
    p.setTimeZoneCorrection(d.cmbTimeZonecorr);
    p.setTimeZoneDST(d.chkDSTcorr == 1);
    p.setbeginnerWarnings(d.chkBeginnerWarnings == 1);
    // 9 makes close() true, so the window closes.
    result.storedThrough = 9;
    return result;
}
