#pragma once
#include "common/UserMessage.h"
#include "editor/BadPixelMap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class cJPG;

// Batch functions: the index of a keyword in the batch table is its function number.
namespace batchfn {
inline constexpr int Nothing = 0, RemoveBadPixels = 1, Resample = 2, Filter = 3, Brightness = 4,
                     Contrast = 5, Gamma = 6, MakeGray = 7, ColorAdjust = 8, HSV = 9,
                     SmartSaturate = 10, JPGQuality = 11, Crop = 12, ScriptFile = 31;
}

// The index of the table entry equal to `keyword` (exact case, nothing trimmed); 0 for an
// empty or unknown text.
int batchKeywordIndex(std::string_view keyword);
std::string batchKeyword(int function);        // "" for an empty slot
int batchParameterCount(int function);         // -1 for an empty slot
inline bool validKeyword(std::string_view k) { return batchKeywordIndex(k) > 0; }

// One command ready to run: its numbers converted once, a bad-pixel map read once.
struct BatchCommand {
    int function = batchfn::Nothing;
    int line = 0;                    // 1-based line of the script; 0 for a menu command
    std::string text;                // the script line (or keyword), for messages
    std::vector<int32_t> ints;       // whole-number parameters, in order
    float number = 0;                // Filter's weight; the percent of Contrast, Gamma, SmartSaturate
    int channel = -1;                // -1 all, 0 blue, 1 green, 2 red
    std::string mapFile;             // RemoveBadPixels: the map's path
    std::shared_ptr<const std::vector<PixelMapEntry>> map;   // shared by every file of the run
};

// A line of the script as written, with its 1-based number.
struct BatchScriptLine {
    int number = 0;
    std::string text;
};

struct BatchScript {
    std::vector<BatchCommand> commands;
    // Lines with a keyword the table does not know ("sharpen:1"): they do nothing, and the
    // run names them so that a misspelling is seen.
    std::vector<BatchScriptLine> unknownLines;
    std::optional<int> quality;      // the last JPGQuality: the quality of this run's files
    UserMessage error;               // why the script cannot run; nothing may be done then
    bool ok() const { return error.empty(); }
};

// The script's text: "#" lines are comments, lines without ":" and unknown keywords are
// ignored (the unknown ones noted in unknownLines), and a line runs only with as many ","-separated pieces as its keyword takes.
// A piece that is no number makes the whole script unusable ("Batch error: 13").
BatchScript parseBatchScript(std::string_view text);
// The script file; a missing one gives the message that names it.
BatchScript readBatchScript(const std::string& path);
// One command given by function number and pieces (a menu command).
BatchScript singleBatchCommand(int function, const std::vector<std::string>& pieces);

// Reads every bad-pixel map the commands name, once for the whole run (`options` says
// where an empty or bare name points). A map that cannot be read sets script.error.
void loadBatchMaps(BatchScript& script, const PixelMapOptions& options);

// Runs one command on the picture of `jpg`. False when it failed; `why` then says so when
// the image object gave no message of its own.
bool runBatchCommand(cJPG& jpg, const BatchCommand& command, std::string& why);

// A number piece as the script reads it: blanks around it allowed, C locale digits with an
// optional "." fraction and exponent; nullopt for anything else.
std::optional<double> batchNumber(std::string_view piece);
// Rounded half to even and held to the type's range.
int32_t saturateInt32(double v);
int16_t saturateInt16(double v);
