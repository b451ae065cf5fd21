/*
 * Prints, for each file, the information record that GGInfo reads with the options from the saved
 * settings, as name=value lines in the order of the kFields table. --fields narrows the record to
 * the named fields, can add the rating and pick read from the XMP packet, and drops the panel
 * texts. Files are read by the read callback on cli().jobs() workers, and ForEachOrdered hands
 * each result to the print callback, which writes the messages, sets the status and writes stdout
 * in argument order. chosen, cull and fieldList are captured by reference, so they must be settled
 * before ForEachOrdered starts.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "metadata/GGInfo.h"
#include "metadata/GpsPosition.h"
#include "metadata/InfoPanelText.h"
#include "common/OrderedParallel.h"
#include "fileops/Culling.h"
#include "settings/OptionsFromSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One line per field: control characters are written as escapes so that every value stays
// on its line (\r, \n, \t, \\ and \xHH).
void appendEscaped(std::string& out, std::string_view s)
{
    // Only bytes below 32 and DEL are escaped here, so bytes above 127, such as UTF-8 text, pass
    // through as they are; 0x07 becomes "\x07".
    for (unsigned char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 32 || c == 127) {
            // Eight bytes hold "\xHH" and its terminating NUL.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
}

void appendNumber(std::string& out, long long v)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Writes each filled segment as position:code:length, separated by spaces, with the code as at
// least two hex digits; position 2, code 0xE1 and length 1200 give "2:E1:1200".
void appendMarkers(std::string& out, const SegmentList& m)
{
    bool first = true;
    for (const SegmentRow& r : m.filled()) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%d:%02X:%d", first ? "" : " ", r.position, r.code, r.length);
        out += buf;
        first = false;
    }
}

// The window shows lines broken by CR LF; the terminal gets plain line feeds.
std::string lines(const std::string& s)
{
    // Drops only the CR of each CR LF pair, so a lone CR is kept: "a\r\nb\r" becomes "a\nb\r".
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}

// The record's fields in record order, each with how its value is written.
struct Field {
    // The name printed before '=', which is also the key that --fields matches.
    const char* name;
    // A lambda without captures converts to this function pointer, which the macros below rely on.
    void (*write)(std::string& out, const ImageInfo& i);
};

// #f turns the member name into the field's name, so each printed name is the ImageInfo member it
// comes from.
#define GLIMMET_TEXT(f) {#f, [](std::string& o, const ImageInfo& i) { appendEscaped(o, i.f); }}
#define GLIMMET_NUMBER(f) {#f, [](std::string& o, const ImageInfo& i) { appendNumber(o, i.f); }}
// The value is optional: if it is absent the line is just "name=", and if present it is written
// with six decimals.
#define GLIMMET_DECIMAL(f) \
    {#f, [](std::string& o, const ImageInfo& i) { if (i.f) o += FixedDecimals(*i.f, 6); }}
// Names the fields customValues(0) through customValues(4), which is also how --fields must spell
// them.
#define GLIMMET_CUSTOM(k) \
    {"customValues(" #k ")", [](std::string& o, const ImageInfo& i) { appendEscaped(o, i.customValues[k]); }}

// The order of this table is the order of every record; chooseFields and isChosen index into it.
const Field kFields[] = {
    GLIMMET_NUMBER(xResolution),
    GLIMMET_NUMBER(yResolution),
    GLIMMET_NUMBER(imageHeight),
    GLIMMET_NUMBER(imageWidth),
    GLIMMET_NUMBER(app12Position),
    GLIMMET_TEXT(app12Text),
    GLIMMET_TEXT(flash),
    GLIMMET_TEXT(resolutionMode),
    GLIMMET_TEXT(aperture),
    GLIMMET_TEXT(zoom),
    GLIMMET_TEXT(focalLength),
    GLIMMET_TEXT(focalLength35),
    GLIMMET_TEXT(fovHorizontal),
    GLIMMET_TEXT(fovVertical),
    GLIMMET_TEXT(macro),
    GLIMMET_TEXT(shutter),
    GLIMMET_TEXT(pictureNumber),
    GLIMMET_TEXT(quality),
    GLIMMET_TEXT(captureTime),
    GLIMMET_TEXT(captureDate),
    GLIMMET_NUMBER(commentStart),
    GLIMMET_NUMBER(commentLength),
    GLIMMET_NUMBER(commentEnd),
    GLIMMET_TEXT(comment),
    {"hasThumbnail", [](std::string& o, const ImageInfo& i) { o += i.hasThumbnail ? "True" : "False"; }},
    GLIMMET_NUMBER(thumbnailSize),
    GLIMMET_NUMBER(fileSize),
    {"Markers", [](std::string& o, const ImageInfo& i) { appendMarkers(o, i.Markers); }},
    GLIMMET_CUSTOM(0),
    GLIMMET_CUSTOM(1),
    GLIMMET_CUSTOM(2),
    GLIMMET_CUSTOM(3),
    GLIMMET_CUSTOM(4),
    GLIMMET_TEXT(exifText),
    {"exifTable",
     [](std::string& o, const ImageInfo& i) {
         // Gives the number of entry rows, and 0 for a file that is not EXIF.
         appendNumber(o, i.exifTable.notExif ? 0 : static_cast<long long>(i.exifTable.rows.size()));
     }},
    GLIMMET_TEXT(evBias),
    GLIMMET_TEXT(metering),
    GLIMMET_TEXT(iso),
    GLIMMET_TEXT(make),
    GLIMMET_TEXT(model),
    GLIMMET_TEXT(software),
    GLIMMET_TEXT(exposureValue),
    GLIMMET_TEXT(brightnessValue),
    GLIMMET_TEXT(whiteBalance),
    GLIMMET_TEXT(programMode),
    GLIMMET_TEXT(subjectDistance),
    GLIMMET_TEXT(afPoint),
    GLIMMET_TEXT(manualFocusDistance),
    GLIMMET_TEXT(imageAdjustment),
    GLIMMET_TEXT(sharpening),
    GLIMMET_TEXT(contrast),
    GLIMMET_TEXT(brightness),
    GLIMMET_TEXT(saturation),
    GLIMMET_TEXT(focusMode),
    GLIMMET_DECIMAL(gpsLatitude),
    GLIMMET_DECIMAL(gpsLongitude),
    GLIMMET_DECIMAL(gpsAltitude),
};

#undef GLIMMET_TEXT
#undef GLIMMET_NUMBER
#undef GLIMMET_CUSTOM
#undef GLIMMET_DECIMAL

constexpr size_t kFieldCount = std::size(kFields);

// Read from the photo's XMP packet rather than the record, and printed only when named,
// after the record's fields: rating (0..5, -1 for a reject) and pick (pick, reject, none).
struct CullFields {
    // Set by chooseFields only when the name is listed, so a full record never reads the XMP
    // packet.
    bool rating = false;
    bool pick = false;
    bool any() const { return rating || pick; }
};

// A reject is shown as rating -1 whatever its stars; any flag other than pick or reject is shown
// as "none".
void appendCullFields(std::string& out, const CullFields& fields, const CullMark& mark)
{
    if (fields.rating)
        out += "rating=" + std::to_string(mark.flag == CullFlag::Reject ? -1 : mark.stars) + "\n";
    if (fields.pick)
        out += std::string("pick=") +
               (mark.flag == CullFlag::Pick ? "pick" : mark.flag == CullFlag::Reject ? "reject" : "none") + "\n";
}

// --fields a,b,c: which fields to print (all of them without the option).
bool chooseFields(const std::string& list, std::vector<bool>& chosen, CullFields& cull, std::string& error)
{
    // Starts with every field off and turns on each name in the list. Empty pieces are skipped, so
    // "make,,model" works, and one unknown name rejects the whole list.
    chosen.assign(kFieldCount, false);
    size_t named = 0;
    // Running up to at == size handles the last piece; "make,model" yields "make" with at=5, then
    // "model" with at=11, and the loop ends.
    for (size_t at = 0; at <= list.size();) {
        // find returns npos when there is no further comma, and min turns that into the end of the
        // list.
        size_t comma = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, comma - at);
        at = comma + 1;
        if (name.empty()) continue;
        if (name == "rating" || name == "pick") {
            (name == "rating" ? cull.rating : cull.pick) = true;
            ++named;
            continue;
        }
        auto it = std::find_if(std::begin(kFields), std::end(kFields),
                               [&](const Field& f) { return name == f.name; });
        if (it == std::end(kFields)) {
            error = "no field is called \"" + name + "\"";
            return false;
        }
        chosen[static_cast<size_t>(it - std::begin(kFields))] = true;
        ++named;
    }
    // A list made only of commas, or an empty list, names nothing and is refused.
    if (named == 0) error = "--fields needs at least one field name";
    return named > 0;
}

// Looks for a name among the chosen fields by a linear search of the table.
bool isChosen(const std::vector<bool>& chosen, std::string_view name)
{
    for (size_t k = 0; k < kFieldCount; ++k)
        if (chosen[k] && name == kFields[k].name) return true;
    return false;
}

// What one file gives: its messages (shown in argument order) and its text.
struct FileResult {
    // Collected while reading, on any worker, and printed to stderr by print before the record.
    std::vector<UserMessage> messages;
    bool unreadable = false;
    std::string text;
};

int runInfo(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const std::optional<std::string> fieldList = a.value("--fields");
    std::vector<std::string> files;
    if (!a.files(files, a.flag("--recursive"))) return a.usageError();
    // Every field is on unless --fields replaces the choice.
    std::vector<bool> chosen(kFieldCount, true);
    std::string fieldError;
    CullFields cull;
    if (fieldList && !chooseFields(*fieldList, chosen, cull, fieldError)) return cli().usageError(fieldError);
    // The dump and the entry table are most of the work; a script asking for other fields
    // does not pay for them.
    const EXIFDetail detail = !fieldList || isChosen(chosen, "exifText") || isChosen(chosen, "exifTable")
                                  ? EXIFDetail::Full
                                  : EXIFDetail::Values;
    // The texts come out as the main window shows them with the user's saved settings
    // (clock, time zone, focal-length conversion, APEX decoding, custom search strings).
    const InfoOptions options = InfoOptionsFromPrefs(cli().prefs(), cli().controls());
    // Held for the whole run, because each read dereferences it.
    const std::shared_ptr<const CameraDatabase> cameras = CurrentCameraDatabase();

    // Runs once per file index; it writes only its own FileResult and reads the shared values,
    // which do not change while the files are read.
    auto read = [&](size_t n) {
        FileResult r;
        const std::string& path = files[n];
        const ImageInfo info = GGInfo(path, options, *cameras, &r.messages, detail);
        // Any message of the unreadable kind marks the whole file, and its record is skipped.
        for (const UserMessage& m : r.messages)
            if (IsUnreadableFileMessage(m)) r.unreadable = true;
        if (r.unreadable) return r;   // its error is all there is to say about it
        std::string& out = r.text;
        // Reserves a rough size: a short record for --fields, or room for the dump together with
        // the full record.
        out.reserve(fieldList ? 512 : 4096 + info.exifText.size());
        out += "== ";
        out += path;
        out += '\n';
        for (size_t k = 0; k < kFieldCount; ++k) {
            if (!chosen[k]) continue;
            out += kFields[k].name;
            out += '=';
            kFields[k].write(out, info);
            out += '\n';
        }
        if (cull.any()) {
            const CullRead mark = readCullMark(path);
            // A failed XMP read adds a Rating message, but the two fields are still written from
            // the mark that came back.
            if (!mark.ok()) r.messages.push_back({"Rating", mark.error});
            appendCullFields(out, cull, mark.mark);
        }
        // With --fields the record ends here, without the window texts.
        if (fieldList) return r;
        const InfoPanelTexts panel = ShowInfoPanelText(info, options);
        const CaptionTexts caption = ShowCaptionInfoText(info);
        out += "--- lblJPGinfo\n" + lines(panel.left) + "\n";
        out += "--- lblJPGinfo2\n" + lines(panel.right);
        out += "--- caption\n" + caption.caption + "\n";
        return r;
    };
    // A failed folder listing makes the status 1 from the start.
    int status = a.listingFailed() ? 1 : 0;
    bool first = true;
    // The messages go to stderr first. Only an unreadable file sets the status to 1, so a Rating
    // message alone leaves it at 0.
    auto print = [&](size_t n, FileResult& r) {
        for (const UserMessage& m : r.messages)
            cli().error(files[n] + ": " + m.title + ": " + lines(m.text));
        if (r.unreadable) {
            status = 1;
            return;
        }
        // Writes a blank line between two records, but none before the first.
        if (!first) std::fputc('\n', stdout);
        first = false;
        std::fwrite(r.text.data(), 1, r.text.size(), stdout);
    };
    // Results are printed in file order even though they are read on several threads.
    ForEachOrdered<FileResult>(files.size(), cli().jobs(), read, print);
    return status;
}

CliRegistrar reg{{"info", "info FILE...            print the information record and panel texts",
                  runInfo,
                  "Each file starts with \"== FILE\", then every field as name=value, then the\n"
                  "texts of the main window: --- lblJPGinfo, --- lblJPGinfo2, --- caption. The\n"
                  "settings are those saved in Glimmet.ini (and any --set). A file that cannot be\n"
                  "read prints its error on stderr and no record. Files are read on --jobs\n"
                  "threads and printed in argument order.\n"
                  "  --fields A,B,...  only these fields (record order), without the window texts;\n"
                  "                    e.g. make,model,captureDate,captureTime,shutter,aperture,\n"
                  "                    focalLength,iso,flash,imageWidth,imageHeight; rating (0 to 5,\n"
                  "                    -1 for a reject) and pick (pick, reject or none) come from\n"
                  "                    the XMP packet\n"
                  "  --recursive       a folder argument includes its sub-folders\n"
                  "example:\n"
                  "  glimmet-cli info --fields make,model,captureDate,shutter,aperture \\\n"
                  "      ~/Pictures/holiday\n"}};

} // namespace
