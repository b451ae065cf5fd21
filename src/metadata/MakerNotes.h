#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct TagValues;

// Camera families whose maker-note entries we can name. Membership is decided by the whole
// EXIF Model text, compared exactly.
enum class MakerNoteGroup { None, Nikon1, Nikon2, Casio, Olympus, Canon, Minolta };

MakerNoteGroup makerNoteGroup(const std::string& cameraModel);

// The model group's name for a tag, or nullptr when the group does not name it.
const char* MakerNoteTagName(MakerNoteGroup group, uint32_t tag);

// Ordered name/value pairs; a key that already has a non-empty value keeps it.
using MakerNotePairs = std::vector<std::pair<std::string, std::string>>;
void addPair(MakerNotePairs& pairs, const std::string& key, const std::string& value);

// Start (0-based index into bytes) of the maker-note directory whose value begins at
// position, reading numbers big- or little-endian; -99 when no directory is recognised.
int64_t FindMakerNoteIFD(std::span<const uint8_t> bytes, int64_t position, bool bigEndian);

// Clears pairs and, for the Canon models, fills them with the settings coded in the
// entry's values (tag 1 camera settings, tag 4 shot information). Returns the pair count.
int DecodeMakerNote(MakerNoteGroup group, const TagValues& values, uint32_t tag,
                    MakerNotePairs& pairs);
