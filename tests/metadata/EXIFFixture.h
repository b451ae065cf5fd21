#pragma once
// Small EXIF files for the reader tests: directories laid out one after the other behind a
// TIFF header, each followed by the values that do not fit in their entries.
#include <cstdint>
#include <string>
#include <vector>

namespace exiffixture {

struct Entry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;                 // 0: taken from the values
    std::vector<uint32_t> numbers;      // SHORT/LONG/...; RATIONAL as numerator, denominator
    std::vector<uint8_t> raw;           // BYTE/UNDEFINED/ASCII bytes, or an encoded value
    int linkTo = -1;                    // value = offset of that directory (ExifOffset...)
    int64_t offsetOverride = -1;        // value = this offset, for hostile files
};

struct Directory {
    std::vector<Entry> entries;
    int next = -1;                      // directory chained behind this one
    int64_t nextOverride = -1;
};

// The whole file: SOI, APP1 "Exif\0\0", TIFF header, the directories, then EOI.
std::vector<uint8_t> buildExifJpeg(bool bigEndian, const std::vector<Directory>& dirs);

Entry entry(uint16_t tag, uint16_t type, std::vector<uint32_t> numbers = {},
            std::vector<uint8_t> raw = {}, uint32_t count = 0);
Entry ascii(uint16_t tag, const std::string& text);       // NUL added
Entry shorts(uint16_t tag, std::vector<uint32_t> v);
Entry longs(uint16_t tag, std::vector<uint32_t> v);
Entry rational(uint16_t tag, uint32_t num, uint32_t den);
Entry undefined(uint16_t tag, std::vector<uint8_t> bytes);
Entry link(uint16_t tag, int dir);

// A maker-note directory as the bytes of an UNDEFINED value: `prefix`, then the directory
// with inline values only.
std::vector<uint8_t> makerNoteBytes(bool bigEndian, const std::string& prefix,
                                    const std::vector<Entry>& entries);

} // namespace exiffixture
