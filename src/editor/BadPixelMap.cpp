/*
 * Reads a bad-pixel map into numbered entries, checks them against a picture and hands them to the
 * image object for repair. parsePixelMapFile loads the whole file and passes the text to
 * parsePixelMapText. parsePixelMapText keeps only five-field lines and stops at the first bad
 * field or at too many entries; on error it leaves no entries. repairPixelMap brings the picture's
 * size back to sensor size, runs checkPixelMap, turns each block to picture positions and repairs
 * them in one call. removeBadPixelsFromMap chains the path, parse and repair steps and reports
 * each failure through the host.
 */
#include "editor/BadPixelMap.h"

#include "common/CheckedNumber.h"
#include "common/JobHost.h"
#include "common/TextFunctions.h"
#include "common/VBError.h"
#include "common/cTraceLog.h"
#include "image/Orientation.h"
#include "image/cJPG.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace {

// Error numbers shown in the "Error # n" title and looked up through vbErrorDescription.
constexpr int kTypeMismatch = 13;
constexpr int kOverflow = 6;
constexpr int kSubscriptOutOfRange = 9;

UserMessage readingError(const std::string& path, int number, const std::string& description)
{
    return {"parsePixelMapFile Error # " + std::to_string(number),
            "There was a problem reading the Pixel Map File: " + path + "\r\n" + description};
}

// A whole number with blanks around it, in the C locale whatever the user's locale says:
// an optional sign, digits, and an optional "." fraction rounded half to even ("2.5" -> 2).
// nullopt for anything else; `overflow` tells a number too large for 32 bits.
std::optional<int32_t> parseField(std::string_view text, bool& overflow)
{
    // overflow is reset up front so a caller never sees a value left over from an earlier field.
    overflow = false;
    const std::string t = trimChars(text, " \t");
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    const bool negative = t[0] == '-';
    // The sign is stepped over here and applied after parsing, so from_chars only sees digits and
    // an optional fraction.
    if (t[0] == '+' || t[0] == '-') ++i;
    const size_t digitsStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    const size_t intDigits = i - digitsStart;
    size_t fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        const size_t f = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        fracDigits = i - f;
    }
    // This refuses text with anything after the number and a bare sign or "." with no digits: "-",
    // "." and "1e5" all fail here.
    if (i != t.size() || intDigits + fracDigits == 0) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data() + digitsStart, t.data() + t.size(), value,
                                           std::chars_format::fixed);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    // overflow is set exactly when rounding to 32 bits yields nothing, so the caller can tell a
    // too-large number from a malformed one.
    const std::optional<int32_t> whole = roundedWhole<int32_t>(negative ? -value : value);
    overflow = !whole;
    return whole;
}

std::string blockText(const PixelBlock& b)
{
    return std::to_string(b.left) + "|" + std::to_string(b.top) + "|" + std::to_string(b.right) + "|" +
           std::to_string(b.bottom) + "|" + std::to_string(b.distance);
}

// The whole file, or the classic error for why it cannot be read.
std::optional<std::string> readMapFile(const std::string& path, VBError& error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = vbErrorFromErrno(errno, path);
        return std::nullopt;
    }
    // A path that exists but is not a regular file, such as a folder, is reported as EISDIR rather
    // than being opened.
    if (!S_ISREG(st.st_mode)) {
        error = vbErrorFromErrno(EISDIR, path);
        return std::nullopt;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = vbErrorFromErrno(errno, path);
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // The read error flag is taken before fclose, because the stream cannot be asked once it is
    // closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = vbErrorFromErrno(EIO, path);
        return std::nullopt;
    }
    return text;
}

} // namespace

PixelMapResult parsePixelMapFile(const std::string& path)
{
    VBError readError;
    const std::optional<std::string> text = readMapFile(path, readError);
    if (!text) {
        PixelMapResult result;
        result.error = readingError(path, readError.number, readError.description);
        return result;
    }
    return parsePixelMapText(*text, path);
}

PixelMapResult parsePixelMapText(std::string_view text, const std::string& path)
{
    PixelMapResult result;
    std::vector<std::string> fields;
    size_t start = 0;
    int lineNo = 0;
    // A last line with no newline is still read, because a missing '\n' makes end the text's size.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        // Maps written on any system read alike: CR LF ends lose their CR here.
        const std::string line = trimLineEnds(text.substr(start, end - start));
        // start moves past the '\n', so the next line begins on its first character.
        start = end + 1;
        // Blank lines, comments and lines without '|' are skipped silently but still counted in
        // lineNo, so messages name the real line of the file.
        if (line.empty() || line[0] == '#' || line.find('|') == std::string::npos) continue;
        // Lines with more or fewer than five fields are skipped, not refused.
        if (splitText(line, '|', fields) != 5) continue;
        PixelMapEntry entry;
        entry.line = lineNo;
        int32_t* target[5] = {&entry.block.left, &entry.block.top, &entry.block.right,
                              &entry.block.bottom, &entry.block.distance};
        for (size_t k = 0; k < 5; ++k) {
            bool overflow = false;
            const std::optional<int32_t> v = parseField(fields[k], overflow);
            if (!v) {
                const int number = overflow ? kOverflow : kTypeMismatch;
                // Entries already read are dropped, so an error always comes with an empty list
                // and no partial map is used.
                result.entries.clear();
                result.error = readingError(path, number,
                                            vbErrorDescription(number).empty()
                                                ? std::string(overflow ? "Overflow" : "Type mismatch")
                                                : vbErrorDescription(number));
                result.error.text += " (line " + std::to_string(lineNo) + ": \"" + fields[k] + "\")";
                return result;
            }
            *target[k] = *v;
        }
        // The count is checked before the push, so exactly kMaxPixelMapEntries entries are
        // accepted and the next valid line fails.
        if (result.entries.size() == kMaxPixelMapEntries) {
            result.entries.clear();
            result.error = readingError(path, kSubscriptOutOfRange,
                                        "Subscript out of range (more than " +
                                            std::to_string(kMaxPixelMapEntries) + " entries)");
            return result;
        }
        result.entries.push_back(entry);
    }
    if (result.entries.empty())
        result.error = {"Error", "Error: Could not find any valid lines in " + path + "\r\n" +
                                     "Each line in this file should describe a bad pixel block.  See " +
                                     kProgramTitle + "'s help file for more details."};
    return result;
}

UserMessage checkPixelMap(const std::vector<PixelMapEntry>& entries, int width, int height,
                          const std::string& path)
{
    for (const PixelMapEntry& e : entries) {
        const PixelBlock& b = e.block;
        const std::string where = "Line " + std::to_string(e.line) + " of the Pixel Map File " + path +
                                  " (" + blockText(b) + "): ";
        // Entries are checked in file order and the first bad one is reported, with the distance
        // tested before the bounds.
        if (b.distance < 1)
            return {"Error", where + "the distance of the reference pixels must be 1 or more."};
        if (!(0 <= b.left && b.left <= b.right && b.right < width && 0 <= b.top && b.top <= b.bottom &&
              b.bottom < height))
            return {"Error", where + "the block does not lie inside the picture, which is " +
                                 std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels (columns 0 to " + std::to_string(width - 1) + ", rows 0 to " +
                                 std::to_string(height - 1) + ")."};
    }
    return {};
}

bool repairPixelMap(cJPG& jpg, const std::vector<PixelMapEntry>& entries, const std::string& path,
                    UserMessage& problem)
{
    const cDIBSection& pic = jpg.Picture();
    // Orientation 1 is used for a picture not decoded upright, so its blocks are used as they are.
    const int orientation = jpg.LoadedUpright() ? jpg.Orientation() : 1;
    int sensorWidth = pic.Width(), sensorHeight = pic.Height();
    // Running the same size exchange on the upright size undoes it for an orientation that swaps
    // sides, because a swap is its own inverse. An upright 1200 x 1600 picture is then checked
    // against a 1600 x 1200 sensor.
    UprightSize(orientation, sensorWidth, sensorHeight);   // the same exchange, back
    problem = checkPixelMap(entries, sensorWidth, sensorHeight, path);
    if (!problem.empty()) return false;
    std::vector<PixelBlock> blocks;
    blocks.reserve(entries.size());
    for (const PixelMapEntry& e : entries)
        blocks.push_back(UprightBlock(e.block, orientation, sensorWidth, sensorHeight));
    return jpg.removeBadPixels(blocks);
}

std::string pixelMapPath(const std::string& mapFile, const PixelMapOptions& options)
{
    const std::string name = mapFile.empty() ? options.PixelMappingFile : mapFile;
    // A name that already holds '/' is used as it stands, and so is any name when no program
    // folder is known. "map.txt" with "/opt/app" becomes "/opt/app/map.txt".
    if (name.find('/') != std::string::npos || options.programDir.empty()) return name;
    const std::string& dir = options.programDir;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool removeBadPixelsFromMap(cJPG& jpg, const std::string& mapFile, const PixelMapOptions& options,
                            JobHost& host)
{
    const std::string path = pixelMapPath(mapFile, options);
    const PixelMapResult map = parsePixelMapFile(path);
    if (!map.ok()) {
        host.showMessage(map.error, MsgIcon::Critical);
        return false;
    }
    const cDIBSection& pic = jpg.Picture();
    // An empty picture is only logged; the host shows no message.
    if (pic.empty()) {
        if (TraceLog().Trace_Debug(64)) TraceLog().LogPrint("Problem occured removing bad pixels");
        return false;
    }
    UserMessage bad;
    const bool done = repairPixelMap(jpg, map.entries, path, bad);
    // A non-empty message means the map did not fit the picture. A false result with no message
    // means the image object's repair failed, which only reaches the trace log.
    if (!bad.empty()) {
        host.showMessage(bad, MsgIcon::Critical);
        return false;
    }
    if (TraceLog().Trace_Debug(64)) {
        if (!done) TraceLog().LogPrint("Problem occured removing bad pixels");
        else
            for (const PixelMapEntry& e : map.entries)
                TraceLog().LogPrint("Removed Bad Pixels between " + std::to_string(e.block.left) + ", " +
                                    std::to_string(e.block.top) + " and " + std::to_string(e.block.right) +
                                    ", " + std::to_string(e.block.bottom));
    }
    return done;
}
