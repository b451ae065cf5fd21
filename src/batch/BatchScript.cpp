/*
 * Turns batch script text into commands ready to run and applies them to a picture.
 * parseBatchScript walks the lines and maps the keyword before ':' to a function number through a
 * fixed 32-slot table. It checks the count of comma-separated pieces, and addCommand converts
 * those pieces once into integers, a float and a channel; JPGQuality becomes the script's quality
 * rather than a command. loadBatchMaps then resolves each bad-pixel map path and reads each map
 * once, sharing it among the commands that name it. runBatchCommand dispatches one command to the
 * image object. Any error stops further parsing or map loading and is held in BatchScript::error.
 */
#include "batch/BatchScript.h"

#include "common/TextFunctions.h"
#include "common/FileFunctions.h"
#include "image/cJPG.h"
#include "metadata/JpegSegments.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace {

// One table slot: the keyword and the exact number of comma-separated pieces its line must have;
// free slots hold "" and -1.
struct Entry {
    const char* keyword;
    int parameters;
};

// Slots 13 to 30 are free; their numbers are kept so that a function number never changes.
const std::array<Entry, 32>& table()
{
    // Built once on the first call; every slot is first filled with the free entry, and then the
    // used ones are named.
    static const std::array<Entry, 32> t = [] {
        std::array<Entry, 32> a{};
        for (Entry& e : a) e = {"", -1};
        a[0] = {"Nothing", 0};
        a[1] = {"RemoveBadPixels", 1};
        a[2] = {"Resample", 3};
        // Filter takes 12 pieces: nine matrix weights, the divisor, the shift and a channel
        // letter.
        a[3] = {"Filter", 12};
        a[4] = {"Brightness", 2};
        a[5] = {"Contrast", 2};
        a[6] = {"Gamma", 2};
        a[7] = {"MakeGray", 0};
        a[8] = {"ColorAdjust", 3};
        a[9] = {"HSV", 3};
        a[10] = {"SmartSaturate", 1};
        a[11] = {"JPGQuality", 1};
        a[12] = {"Crop", 4};
        a[31] = {"ScriptFile", 1};
        return a;
    }();
    return t;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Only the first letter after trimming counts, so "red" and "r" both give 2; capitals, an empty
// piece or any other letter give -1, meaning all channels.
int channelLetter(std::string_view piece)
{
    const std::string t = trimChars(piece, " \t");
    if (t.empty()) return -1;
    switch (t[0]) {
    case 'b': return 0;
    case 'g': return 1;
    case 'r': return 2;
    default: return -1;
    }
}

UserMessage typeMismatch()
{
    return {"Batch error: 13",
            "An error occurred trying to execute commands in batch script file:\r\nType mismatch"};
}

// Converts the pieces of one executable command; false for a piece that is no number.
bool convert(BatchCommand& c, const std::vector<std::string>& pieces)
{
    // numbers() parses the first `count` pieces into n in order and stops at the first piece that
    // is not a number; each case then reads n by position.
    std::vector<double> n;
    const auto numbers = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const std::optional<double> v = batchNumber(pieces[i]);
            if (!v) return false;
            n.push_back(*v);
        }
        return true;
    };
    const auto ints32 = [&](size_t from, size_t count) {
        // Appends n[from] through n[from+count-1] to ints, each one rounded and clamped to int32.
        for (size_t i = from; i < from + count; ++i) c.ints.push_back(saturateInt32(n[i]));
    };
    switch (c.function) {
    case batchfn::RemoveBadPixels:
        // The map name is kept as trimmed text; loadBatchMaps resolves the path and reads the map
        // later.
        c.mapFile = trimChars(pieces[0], " \t");
        return true;
    case batchfn::Resample:
        if (!numbers(3)) return false;
        // Resample's three values are clamped to int16, so 70000 becomes 32767.
        for (double v : n) c.ints.push_back(saturateInt16(v));
        return true;
    case batchfn::Filter:
        if (!numbers(11)) return false;
        ints32(0, 9);
        c.number = static_cast<float>(n[9]);
        // Pushed after the nine weights, so runBatchCommand finds the shift at ints[9].
        c.ints.push_back(saturateInt32(n[10]));   // the shift, after the matrix
        c.channel = channelLetter(pieces[11]);
        return true;
    case batchfn::Brightness:
        if (!numbers(1)) return false;
        ints32(0, 1);
        c.channel = channelLetter(pieces[1]);
        return true;
    case batchfn::Contrast:
    case batchfn::Gamma:
        if (!numbers(1)) return false;
        c.number = static_cast<float>(n[0]);
        c.channel = channelLetter(pieces[1]);
        return true;
    case batchfn::ColorAdjust:
    case batchfn::HSV:
        if (!numbers(3)) return false;
        ints32(0, 3);
        return true;
    case batchfn::Crop:
        if (!numbers(4)) return false;
        ints32(0, 4);
        return true;
    case batchfn::SmartSaturate:
        if (!numbers(1)) return false;
        c.number = static_cast<float>(n[0]);
        return true;
    case batchfn::JPGQuality:
        if (!numbers(1)) return false;
        c.ints.push_back(saturateInt16(n[0]));
        return true;
    // MakeGray has no pieces and ScriptFile's piece is never read, so neither can fail here.
    default:   // MakeGray, ScriptFile
        return true;
    }
}

void addCommand(BatchScript& s, int function, int line, std::string text,
                const std::vector<std::string>& pieces)
{
    // Once an error is set, no more commands are added.
    if (!s.ok()) return;
    BatchCommand c;
    c.function = function;
    c.line = line;
    c.text = std::move(text);
    if (!convert(c, pieces)) {
        s.error = typeMismatch();
        return;
    }
    // ScriptFile is converted only to pass the type check, and is then dropped.
    if (function == batchfn::ScriptFile) return;   // does nothing inside a script
    // Each JPGQuality line replaces the previous value, so the last one wins; it adds no command.
    if (function == batchfn::JPGQuality) s.quality = c.ints[0];
    else s.commands.push_back(std::move(c));
}

} // namespace

int batchKeywordIndex(std::string_view keyword)
{
    if (keyword.empty()) return 0;
    int found = 0;
    // The scan does not stop at a match, so the last matching slot wins; the empty slots cannot
    // match, because an empty keyword has already returned 0 above. "Nothing" also yields 0.
    for (size_t i = 0; i < table().size(); ++i)
        if (keyword == table()[i].keyword) found = static_cast<int>(i);
    return found;
}

std::string batchKeyword(int function)
{
    // A function number outside 0–31 gives "", the same as a free slot.
    return function >= 0 && function < 32 ? table()[static_cast<size_t>(function)].keyword : "";
}

int batchParameterCount(int function)
{
    return function >= 0 && function < 32 ? table()[static_cast<size_t>(function)].parameters : -1;
}

std::optional<double> batchNumber(std::string_view piece)
{
    // Only spaces and tabs are trimmed, from both ends.
    size_t b = 0, e = piece.size();
    while (b < e && isBlank(piece[b])) ++b;
    while (e > b && isBlank(piece[e - 1])) --e;
    std::string_view t = piece.substr(b, e - b);
    bool negative = false;
    // The sign is removed by hand because from_chars does not accept a leading '+'; it is applied
    // again at the end.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // Digits with an optional fraction and exponent, nothing else: no "nan", "inf" or hex.
    size_t i = 0, digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    // At least one digit is needed before or after the point: "." and "-" fail, while "5." and
    // ".5" pass.
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const size_t first = j;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
        // An 'e' needs digits after its optional sign, so "1e" and "1e+" fail.
        if (j == first) return std::nullopt;
        i = j;
    }
    // Any leftover character rejects the whole piece, e.g. "12x" or "1,5".
    if (i != t.size()) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // An out-of-range result is kept as infinity rather than rejected, e.g. "1e400"; the saturate
    // functions later clamp it.
    if (r.ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
    else if (r.ec != std::errc()) return std::nullopt;
    return negative ? -v : v;
}

namespace {
template <typename T>
T saturate(double v)
{
    const double r = std::nearbyint(v);   // the default rounding mode: halves to even
    // The rounded value is compared with the type's limits, so infinities clamp as well: 1e10
    // gives the int32 maximum. Rounding, for example: 2.5 gives 2 and 3.5 gives 4.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
} // namespace

int32_t saturateInt32(double v) { return saturate<int32_t>(v); }
int16_t saturateInt16(double v) { return saturate<int16_t>(v); }

BatchScript parseBatchScript(std::string_view text)
{
    BatchScript s;
    std::vector<std::string> pieces;
    int lineNumber = 0;
    size_t start = 0;
    // Parsing stops at the first line that sets an error; commands added before that line stay in
    // s.commands.
    while (start < text.size() && s.ok()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A trailing '\r' is dropped, so CRLF files parse the same as LF files.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        // Lines without a colon are skipped silently, unlike lines with an unknown keyword.
        if (colon == std::string_view::npos) continue;
        const int function = batchKeywordIndex(line.substr(0, colon));
        // The keyword is the exact text before the colon, so "crop" or " Crop" ends up in
        // unknownLines, and so does "Nothing", whose index is 0.
        if (function <= 0) {
            s.unknownLines.push_back({lineNumber, std::string(line)});
            continue;
        }
        const size_t count = splitText(line.substr(colon + 1), ',', pieces);
        // A wrong piece count skips the line without any message, e.g. "Crop:1,2,3".
        if (static_cast<int>(count) != batchParameterCount(function)) continue;
        addCommand(s, function, lineNumber, std::string(line), pieces);
    }
    return s;
}

BatchScript readBatchScript(const std::string& path)
{
    // An empty path counts as missing and gets the same message.
    if (path.empty() || !fileExists(path)) {
        BatchScript s;
        s.error = {"Error", "Cannot perform any batch processing because the specified script file (" + path +
                                ") does not exist." + "\r\nPlease select a valid script file and try again."};
        return s;
    }
    std::error_code ec;
    // A zero-byte file gives an empty script that can still run; it is checked first because an
    // empty read result below is treated as a failure.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
        return {};   // a script without commands
    UserMessage msg;
    const std::string text = ReadFileToString(path, &msg);
    // Here, empty text means the read failed, and msg carries the reason.
    if (text.empty()) {
        BatchScript s;
        s.error = msg;
        return s;
    }
    return parseBatchScript(text);
}

BatchScript singleBatchCommand(int function, const std::vector<std::string>& pieces)
{
    BatchScript s;
    std::vector<std::string> p = pieces;
    // A short piece list is padded to 12 empty strings, the most any function takes, so convert
    // never reads past the end; an empty number piece then fails as a type mismatch.
    if (p.size() < static_cast<size_t>(std::max(0, batchParameterCount(function)))) p.resize(12);
    addCommand(s, function, 0, batchKeyword(function), p);
    return s;
}

void loadBatchMaps(BatchScript& script, const PixelMapOptions& options)
{
    // The cache is keyed by resolved path, so two commands that name the same map share one parsed
    // copy.
    std::map<std::string, std::shared_ptr<const std::vector<PixelMapEntry>>> read;
    for (BatchCommand& c : script.commands) {
        if (c.function != batchfn::RemoveBadPixels || !script.ok()) continue;
        // The path is resolved in place, so both the cache and later messages use the resolved
        // name.
        c.mapFile = pixelMapPath(c.mapFile, options);
        // operator[] inserts an empty pointer for a new path, which the block below fills.
        auto& entries = read[c.mapFile];
        if (!entries) {
            PixelMapResult map = parsePixelMapFile(c.mapFile);
            if (!map.ok()) {
                // The first map that cannot be read stops loading, and later commands get no map.
                script.error = map.error;
                return;
            }
            entries = std::make_shared<const std::vector<PixelMapEntry>>(std::move(map.entries));
        }
        c.map = entries;
    }
}

bool runBatchCommand(cJPG& jpg, const BatchCommand& c, std::string& why)
{
    const std::vector<int32_t>& n = c.ints;
    switch (c.function) {
    case batchfn::RemoveBadPixels: {
        // A command without a map fails, leaving `why` unchanged.
        if (!c.map) return false;
        UserMessage bad;
        const bool repaired = repairPixelMap(jpg, *c.map, c.mapFile, bad);
        why = bad.text;
        return repaired;
    }
    case batchfn::Resample: return jpg.Resample(n[0], n[1], n[2]);
    case batchfn::Filter:
        // A zero divisor is refused with a reason before Convolve is called.
        if (c.number == 0.0f) {
            why = "the divisor is 0";
            return false;
        }
        // The first nine ints are the matrix, and ints[9] is the shift pushed after it.
        return jpg.Convolve(std::span<const int32_t>(n.data(), 9), c.number, n[9], c.channel);
    case batchfn::Brightness: return jpg.BrightenAdditive(n[0], c.channel);
    // Script percentages become fractions here: 150 means 1.5.
    case batchfn::Contrast: return jpg.Contrast(c.number / 100.0f, c.channel);
    case batchfn::Gamma:
        // Written as !(x > 0) so that NaN is refused along with zero and negative values.
        if (!(c.number > 0.0f)) {
            why = "the gamma must be above 0";
            return false;
        }
        return jpg.gamma(c.number / 100.0f, c.channel);
    case batchfn::MakeGray: return jpg.MakeGrey();
    case batchfn::ColorAdjust: return jpg.ColorAdjust(n[0], n[1], n[2]);
    case batchfn::HSV: return jpg.changeHSV(n[0], n[1], n[2]);
    case batchfn::SmartSaturate: return jpg.SmartSaturate(c.number / 100.0f);
    case batchfn::Crop: return jpg.crop(n[0], n[1], n[2], n[3]);
    // Nothing, ScriptFile and any free slot number fail without giving a reason.
    default: return false;
    }
}
