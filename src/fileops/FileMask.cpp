/*
 * Builds file names from a rename mask, whose "%" codes are filled from the photo's capture date
 * and time, its exposure values, its original name or a counter. expandMask does the substitution
 * for every caller. expandFileMask decides how much of the file to read first: nothing for masks
 * without metadata codes, only the EXIF date entries for masks of date and time codes, and a full
 * image record otherwise. The checkbox helpers turn the rename dialog's state into a mask and its
 * format choices.
 */
#include "fileops/FileMask.h"

#include "common/FileFunctions.h"
#include "common/Formats.h"
#include "common/MappedFile.h"
#include "common/VBError.h"
#include "metadata/CaptureTime.h"
#include "metadata/EXIFReader.h"
#include "metadata/GGInfo.h"
#include "settings/ControlState.h"

#include <cstdio>
#include <optional>

namespace {

// A metadata text made safe to stand in a file name.
std::string nameSafe(std::string_view value)
{
    std::string out(value);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // Example: "1/2" becomes "1-2", and a tab or DEL becomes "-".
        if (c == '/' || u < 32 || u == 127) c = '-';
    }
    return out;
}

// The zoom text keeps printable characters and tab, backspace, CR and LF only.
std::string printableOnly(std::string_view value)
{
    std::string out;
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        // DEL (127) and the four control characters kept here are later turned into "-" by
        // nameSafe, since %Z passes through both.
        if ((u >= 32 && u <= 127) || c == '\t' || c == '\b' || c == '\r' || c == '\n') out += c;
    }
    return out;
}

std::string twoDigits(int v)
{
    // Example: 7 gives "07", while 2007 and -3 are written in full.
    if (v >= 0 && v < 100) return {char('0' + v / 10), char('0' + v % 10)};
    return std::to_string(v);
}

bool isInfoCode(char c)
{
    switch (c) {
    case 'Y': case 'M': case 'W': case 'D': case 'H': case 'N': case 'S': case 'P':
    case 'U': case 'F': case 'A': case 'Q': case 'Z':
        return true;
    default:
        return false;
    }
}

// True when every record code of the mask is a date or time code (%Y %M %W %D %H %N %S %P).
bool onlyCaptureCodes(std::string_view mask)
{
    // Each code takes the character after "%" with it, so "%%Q" holds no code; a mask without
    // codes passes.
    for (size_t i = 0; i + 1 < mask.size(); ++i) {
        if (mask[i] != '%') continue;
        const char c = mask[++i];
        if (isInfoCode(c) && !(c == 'Y' || c == 'M' || c == 'W' || c == 'D' || c == 'H' ||
                               c == 'N' || c == 'S' || c == 'P'))
            return false;
    }
    return true;
}

bool isDateCode(char c) { return c == 'Y' || c == 'M' || c == 'W' || c == 'D'; }
bool isTimeCode(char c) { return c == 'H' || c == 'N' || c == 'S' || c == 'P'; }

} // namespace

MaskFormats MaskFormatsFromControls(const ControlState& controls)
{
    MaskFormats f;
    f.yearFormat = controls.optYearFormat;
    f.monthFormat = controls.optMonthFormat;
    f.dayFormat = controls.optDayFormat;
    f.timeFormat = controls.optTimeFormat;
    f.counterStart = controls.txtCounterStartNumber;
    return f;
}

std::string fileMaskFromCheckBoxes(const ControlState& c)
{
    // The order here fixes the order of the parts in the mask; only a value of exactly 1 counts as
    // checked.
    const std::pair<int, const char*> parts[] = {
        {c.chkRenameCounter, "Image%C-"}, {c.chkRenameDay, "%W-"},       {c.chkRenameMonth, "%M-"},
        {c.chkRenameDate, "%D-"},         {c.chkRenameYear, "%Y-"},      {c.chkRenameHour, "%H-"},
        {c.chkRenameMinute, "%N-"},       {c.chkRenameSecond, "%S-"},    {c.chkRenameAMPM, "%P-"},
        {c.chkRenameShutter, "%U-"},      {c.chkRenameZoom, "%Z-"},      {c.chkRenameAperture, "%A-"},
        {c.chkRenameOriginal, "%O-"},     {c.chkRenameFlash, "%F-"},     {c.chkRenameQuality, "%Q-"},
    };
    std::string mask;
    for (const auto& [checked, part] : parts)
        if (checked == 1) mask += part;
    // Example: with counter and year checked the mask is "Image%C-%Y.jpg"; with nothing checked it
    // is ".jpg".
    if (!mask.empty() && mask.back() == '-') mask.pop_back();
    return mask + ".jpg";
}

std::string checkFileMask(std::string_view mask)
{
    if (mask.find('/') != std::string_view::npos)
        return "The file mask " + std::string(mask) +
               " contains \"/\": a mask names files, it cannot move them to another folder.";
    return {};
}

bool maskNeedsInfo(std::string_view mask)
{
    for (size_t i = 0; i + 1 < mask.size(); ++i) {
        if (mask[i] != '%') continue;
        if (isInfoCode(mask[i + 1])) return true;
        // Example: in "%%Y" the second "%" is skipped with the first, so Y is plain text and no
        // record is needed.
        ++i;   // "%%" and the unknown codes take their second character with them
    }
    return false;
}

std::string maskCounterText(const std::string& counterStart, int position)
{
    std::string start = counterStart;
    bool digits = !start.empty();
    for (char c : start) digits = digits && c >= '0' && c <= '9';
    // Leading zeros make no value too large; what is left decides.
    size_t first = start.find_first_not_of('0');
    // Example: "007" counts as 7 and passes, while "12345678901" (eleven significant digits) or
    // "3000000000" fall back to "001". A start of all zeros leaves first at npos and passes.
    if (digits && first != std::string::npos &&
        (start.size() - first > 10 || std::stoull(start.substr(first)) > 2147483648ULL))
        digits = false;
    if (!digits) start = "001";
    const unsigned long long value =
        std::stoull(start) + static_cast<unsigned long long>(position < 1 ? 1 : position) - 1;
    std::string text = std::to_string(value);
    // The width only pads; a value with more digits than the start keeps them all.
    if (text.size() < start.size()) text.insert(0, start.size() - text.size(), '0');
    return text;
}

namespace {

// Capture moments known before the expansion (the date-mask path reads them directly).
struct KnownMoments {
    std::optional<CaptureMoment> date, time;
};

std::string expandMask(const ImageInfo& info, const KnownMoments* known, const std::string& path,
                       std::string_view mask, int position, const MaskFormats& formats,
                       std::string* error)
{
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::string();
    };
    if (std::string why = checkFileMask(mask); !why.empty()) return fail(why);

    std::optional<CaptureMoment> date, time;
    // With known moments the record's date and time texts are never parsed, and a moment missing
    // there fails its code.
    if (known) date = known->date, time = known->time;
    bool dateRead = known != nullptr, timeRead = known != nullptr;
    std::string name;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != '%') {
            name += mask[i];
            continue;
        }
        if (++i >= mask.size()) break;   // a "%" at the end gives nothing
        const char code = mask[i];
        if (isDateCode(code)) {
            // The date is parsed at most once, and only when the mask uses a date code.
            if (!dateRead) date = ParseCaptureDate(info.captureDate), dateRead = true;
            if (!date) return fail("no capture date for %" + std::string(1, code));
        }
        if (isTimeCode(code)) {
            if (!timeRead) time = ParseCaptureTime(info.captureTime), timeRead = true;
            if (!time) return fail("no capture time for %" + std::string(1, code));
        }
        switch (code) {
        case 'Y':
            // Year format 0 gives the full year; any other format gives two digits, so 2007
            // becomes "07".
            name += formats.yearFormat == 0 ? std::to_string(date->year) : twoDigits(date->year % 100);
            break;
        case 'M':
            // Month format 2 gives the number, format 1 the first three characters of the name,
            // and any other the full name.
            name += formats.monthFormat == 2 ? twoDigits(date->month)
                    : formats.monthFormat == 1
                        ? std::string(kMonthNames[date->month - 1], 3)
                        : std::string(kMonthNames[date->month - 1]);
            break;
        case 'W': {
            const char* day = kDayNames[weekday(*date) - 1];
            name += formats.dayFormat == 0 ? std::string(day) : std::string(day, 3);
            break;
        }
        case 'D':
            name += twoDigits(date->day);
            break;
        case 'H':
            name += formats.timeFormat == 0 ? twoDigits(time->hour)
                                            : std::to_string((time->hour + 11) % 12 + 1);
            break;
        case 'N':
            name += twoDigits(time->minute);
            break;
        case 'S':
            name += twoDigits(time->second);
            break;
        case 'P':
            name += time->hour < 12 ? "am" : "pm";
            break;
        case 'U': {
            // Only the first "/" becomes "-", so "1/250" gives "1-250"; nameSafe turns any further
            // "/" into "-".
            const size_t slash = info.shutter.find('/');
            name += nameSafe(slash == std::string::npos
                                 ? info.shutter
                                 : info.shutter.substr(0, slash) + "-" + info.shutter.substr(slash + 1));
            break;
        }
        case 'F':
            name += nameSafe(info.flash);
            break;
        case 'A':
            name += nameSafe(info.aperture);
            break;
        case 'Q':
            name += nameSafe(info.quality);
            break;
        case 'Z':
            name += nameSafe(printableOnly(info.zoom));
            break;
        case 'O':
            // The source file's name without its extension; it is not passed through nameSafe.
            name += stripExtension(fileNamePart(path));
            break;
        case 'C':
            name += maskCounterText(formats.counterStart, position);
            break;
        case '%':
            name += '%';
            break;
        default:
            break;   // an unknown code gives nothing
        }
    }
    if (!isJpegName(name)) name += ".jpg";
    if (name.empty() || name == "." || name == "..")
        return fail("the mask gives the name \"" + name + "\"");
    return name;
}

} // namespace

std::string expandFileMaskWithInfo(const ImageInfo& info, const std::string& path,
                                   std::string_view mask, int position, const MaskFormats& formats,
                                   std::string* error)
{
    return expandMask(info, nullptr, path, mask, position, formats, error);
}

bool maskNeedsWholeRecord(std::string_view mask)
{
    return maskNeedsInfo(mask) && !onlyCaptureCodes(mask);
}

std::string expandFileMask(const std::string& path, std::string_view mask, int position,
                           const FileMaskOptions& options, std::string* error)
{
    // With no metadata code the file is never opened, and path serves only %O.
    if (!maskNeedsInfo(mask))
        return expandMask(ImageInfo{}, nullptr, path, mask, position, options.formats, error);
    MappedFile file(path);
    if (!file.ok()) {
        // Only the description of the error built from the errno is passed on.
        if (error) *error = vbErrorFromErrno(file.error(), path).description;
        return {};
    }
    // A mask of dates and times needs only the capture time: it comes from the EXIF entries
    // by the record's own rule (the original date, and the digitized one where that is
    // missing or no date), without the derived values that make up most of a record's read.
    if (onlyCaptureCodes(mask)) {
        const EXIFData exif = GetEXIFDataView(file.bytes(), EXIFDetail::Values);
        // A file without EXIF data falls through to the full record read below.
        if (exif.isEXIF()) {
            KnownMoments known;
            std::string value;
            const std::vector<TagRow>& rows = exif.Table().rows;
            // All rows of the first tag are read, then all rows of the second, so a second-tag
            // value that parses as a date overrides any first-tag one.
            for (uint32_t tag : {36868u, 36867u})
                for (size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].tag == tag) {
                        exif.FirstValue(i + 1, value);
                        // "2007:09:03 16:03:45": a later row overrides an earlier one; a
                        // value that is no date leaves both alone.
                        std::string v = value.substr(0, value.find('\0'));
                        const size_t space = v.find(' ');
                        std::string day = v.substr(0, space);
                        // Colons become slashes except in the last character, so "2007:09:03"
                        // turns into "2007/09/03" for ParseSlashDate.
                        for (size_t k = 0; k + 1 < day.size(); ++k)
                            if (day[k] == ':') day[k] = '/';
                        if (auto d = ParseSlashDate(day)) {
                            known.date = d;
                            // When a date parses but its time does not, any time found earlier is
                            // kept.
                            if (auto t = ParseClockTime(space == std::string::npos ? "" : v.substr(space + 1)))
                                known.time = t;
                        }
                    }
            // If no row gave a date, time stays empty too, and the expansion fails at the first
            // date or time code instead of reading the full record.
            return expandMask(ImageInfo{}, &known, path, mask, position, options.formats, error);
        }
    }
    // Built once; it is used when the options give no camera database.
    static const CameraDatabase kNoCameras;
    const ImageInfo info =
        GGInfoFromBytes(file.bytes(), options.info, options.cameras ? *options.cameras : kNoCameras,
                        nullptr, EXIFDetail::Values);
    return expandFileMaskWithInfo(info, path, mask, position, options.formats, error);
}
