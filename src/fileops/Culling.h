#pragma once
#include "common/UserMessage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WriteFaults;

// Culling: a star rating, a pick or a reject per photo, kept where photo programs read them,
// in the photo's own XMP packet:
//   xmp:Rating          0..5 stars; -1 marks a reject (as raw developers write it)
//   digiKam:PickLabel   3 for a pick, 1 for a reject (written with the -1), absent otherwise
// The pick label is used rather than xmp:Label, which other programs keep for colour labels.
// A raw file beside the JPEG with the same name (IMG_1.CR2 next to IMG_1.JPG) gets the same
// properties in its side file IMG_1.xmp, so the pair stays one photo.
//
// Only those properties change: the rest of the packet is kept (Exempi parses and writes
// it), and every other byte of the JPEG stays as it was (metadata/XmpSegment.h). The file is
// replaced through the atomic writer; a file that cannot take the packet is left alone with
// a message saying why.

enum class CullFlag { None, Pick, Reject };

struct CullMark {
    int stars = 0;   // 0..5
    CullFlag flag = CullFlag::None;
    bool operator==(const CullMark&) const = default;
};

// What a key or a command asks for.
struct CullChange {
    enum Kind { Stars, Pick, Reject, Clear } kind = Stars;
    int stars = 0;   // for Stars, 0..5
};

// A reject has no stars: giving stars or a pick takes the reject back, a reject drops the
// stars, Clear takes away a pick or a reject and keeps the stars.
CullMark applyCullChange(CullMark mark, CullChange change);

// "★★★☆☆", "★★★☆☆ Pick", "Rejected"; "" for an unrated photo without a flag.
std::string cullMarkText(const CullMark& mark);

// ---- The packet (Exempi) ------------------------------------------------------------------

// The mark a packet holds; an empty packet holds none. Nothing when it cannot be parsed.
std::optional<CullMark> cullMarkFromXmp(std::string_view packet);
// The packet with the mark's properties set and everything else kept (an empty packet starts
// a new one). `sidecar` writes a side file's form (no packet wrapper, no padding). Nothing
// when the packet cannot be parsed.
std::optional<std::string> xmpWithCullMark(std::string_view packet, const CullMark& mark,
                                           bool sidecar);

// ---- Files ---------------------------------------------------------------------------------

struct CullRead {
    CullMark mark;
    std::string error;   // "" or why the file could not be read ("it is not a JPEG file")
    bool ok() const { return error.empty(); }
};
// Reads only the head of the file (a map).
CullRead readCullMark(const std::string& path);

// The raw file that forms a pair with this JPEG (same folder and name, a raw extension, any
// letter case), or "".
std::string rawPartner(const std::string& jpegPath);
// The side file of a raw file: its name with the extension ".xmp".
std::string sidecarPath(const std::string& rawPath);

struct CullOptions {
    bool keepFileDate = true;   // the photo keeps its access and write times
    WriteFaults* faults = nullptr;   // tests: make the writes fail
};

struct CullWriteResult {
    CullMark mark;          // what the photo holds now (unchanged when the write failed)
    std::string error;      // "" or a sentence naming the file and why it was left as it was
    std::string sidecar;    // the side file written with it, or ""
    bool ok() const { return error.empty(); }
};

// Changes one photo (and its raw partner's side file). Photos are changed one at a time:
// the JPEG first, then the side file, each through the atomic writer.
CullWriteResult writeCullChange(const std::string& path, CullChange change,
                                const CullOptions& options = {});

// ---- Choosing photos by their marks ---------------------------------------------------------

struct CullFilter {
    int minStars = 0;          // 0: any
    bool picksOnly = false;
    bool notRejected = false;
    bool rejectsOnly = false;
    bool matches(const CullMark& mark) const;
};
