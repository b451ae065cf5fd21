#pragma once
#include "common/UserMessage.h"
#include "image/cDIBSection.h"

#include <string>
#include <string_view>
#include <vector>

class cJPG;
class JobHost;

// The bad-pixel map: a text file listing the blocks of defective sensor pixels of a camera,
// one "left|top|right|bottom|distance" entry a line (columns and rows from 0 at the
// top-left, right and bottom inclusive). Lines starting with "#" and lines without "|" are
// skipped, and so are entries with more or fewer than five fields.

inline constexpr size_t kMaxPixelMapEntries = 10001;

struct PixelMapEntry {
    PixelBlock block;
    int line = 0;   // 1-based line of the file, for messages
};

struct PixelMapResult {
    std::vector<PixelMapEntry> entries;
    UserMessage error;   // set when the map cannot be used; entries are then empty
    bool ok() const { return error.empty(); }
};

// Reads the map at `path`. Fails with the "parsePixelMapFile Error # n" message for a
// missing file, a field that is no whole number (C locale: "12", " -3 ", never "1,5") or
// more than kMaxPixelMapEntries entries, and with "Could not find any valid lines" when
// the file holds no entry at all.
PixelMapResult parsePixelMapFile(const std::string& path);
// The same over the map's text; `path` is only named in the messages.
PixelMapResult parsePixelMapText(std::string_view text, const std::string& path);

// The message for the first entry whose block does not lie inside a width x height
// picture (0 <= left <= right < width, 0 <= top <= bottom < height) or whose distance is
// below 1; empty when every entry is fine. Such a block would make the repair read and
// write pixels of other rows, or outside the picture.
UserMessage checkPixelMap(const std::vector<PixelMapEntry>& entries, int width, int height,
                          const std::string& path);

// Checks the map against the picture of `jpg` and repairs every block of it as one operation
// of the image object. The map holds sensor positions: in a picture decoded upright from a
// photo taken on its side they are turned with it. A map that does not fit the picture
// gives its message in `problem` and repairs nothing. False when nothing was repaired.
bool repairPixelMap(cJPG& jpg, const std::vector<PixelMapEntry>& entries, const std::string& path,
                    UserMessage& problem);

struct PixelMapOptions {
    std::string PixelMappingFile;   // the map used when the caller names none
    std::string programDir;         // where a map named without a folder is looked for
};

// The file a map name refers to: `mapFile`, or the options' map when it is empty; a name
// without "/" is taken from the program's folder.
std::string pixelMapPath(const std::string& mapFile, const PixelMapOptions& options);

// Reads and checks the map and repairs every block of it in the picture of `jpg`, as one
// operation of the image object (one Undo takes the whole map back). Reading and checking
// errors are shown through `host` and leave the picture as it was. False when nothing was
// repaired.
bool removeBadPixelsFromMap(cJPG& jpg, const std::string& mapFile, const PixelMapOptions& options,
                            JobHost& host);
