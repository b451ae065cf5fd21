#pragma once
#include "common/UserMessage.h"
#include "metadata/MakerNotes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The EXIF/TIFF directory reader. It is pure: the file's bytes go in, and the entry table,
// its text dump, the maker-note pairs and any message box texts come out in one EXIFData
// value. Nothing is kept between calls, so several files can be read at once.

// The reader looks at the first 65537 bytes of a file only (everything it needs must be
// there); offsets beyond them read as missing data.
inline constexpr size_t kEXIFReadLimit = 65536;
// Values shown per entry in the text dump before " (truncated)".
inline constexpr size_t kDumpValueLimit = 512;
// Values one entry may yield (the array the values live in has 65536 slots).
inline constexpr size_t kMaxTagValues = 65536;

// The formatted values of one entry, numbered from 1; an absent number gives "".
struct TagValues {
    std::vector<std::string> items;   // items[0] is value 1

    const std::string& operator[](size_t k) const;
    size_t size() const { return items.size(); }
};

// How much a reader builds. Values: the entries (without their formatted value and their
// directory's name, columns 5 and 7) and what is needed to format any value on demand; the
// information record needs no more. Full: also columns 5 and 7, the text dump and the
// maker-note pair list, which take most of a read's time.
enum class EXIFDetail { Values, Full };

// The directory number of the maker note's entries (column 7 "Maker Note IFD").
inline constexpr int kMakerNoteIFD = -2;

// One directory entry (a row 1..n of the table).
struct TagRow {
    uint32_t tag = 0;          // column 1
    uint32_t type = 0;         // column 2: 1 BYTE … 12 DOUBLE
    uint32_t count = 0;        // column 3
    int64_t dataPos = 0;       // column 4: 0-based file offset of the value bytes
    std::string value;         // column 5: the first formatted value (Full only)
    std::string ifdName;       // column 7 (Full only)
    int ifdNumber = 0;         // 0, 1, ... the IFD chain; -1 EXIF, -2 maker note, -3 interop.
    int entryNumber = 0;       // column 8: from 1 within its directory
    int64_t entryPos = 0;      // column 9: 0-based file offset of the entry
    bool bigEndian = false;    // byte order of the directory the entry was read from

    bool operator==(const TagRow&) const = default;
};

struct TagTable {
    bool notExif = false;          // a file without an EXIF block: only "Not EXIF" in row 1
    std::vector<TagRow> rows;      // table rows 1..n are rows[0..n-1]
    std::string dump;              // row 0, column 6
    int64_t thumbnailStart = 0;    // row 1, column 6: 1-based position of FF D8 FF DB, or 0
    int64_t thumbnailEnd = 2;      // row 2, column 6: 1-based position of FF D9, plus 2
    int height = 0;                // row 3, column 6
    int width = 0;                 // row 4, column 6

    // The upper row index (n, or 1 for "Not EXIF").
    size_t upperRow() const { return notExif ? 1 : rows.size(); }
    // The cell as text, with the meanings of the columns above ("" for empty cells).
    std::string Cell(size_t row, int column) const;

    bool operator==(const TagTable&) const = default;
};

class EXIFData {
public:
    // False when the table could not be built (the "empty holder"); see messages().
    bool ok() const { return ok_; }
    bool isEXIF() const { return ok_ && !table_.notExif; }
    bool full() const { return detail_ == EXIFDetail::Full; }
    const TagTable& Table() const { return table_; }
    // The table, moved out (the rows' values cannot be read from this object afterwards).
    TagTable TakeTable() { return std::move(table_); }
    const std::string& ByteOrder() const { return byteOrder_; }         // "II" or "MM"
    const std::string& MakerNoteByteOrder() const { return makerOrder_; }
    const std::string& CameraModel() const { return cameraModel_; }     // "unknown" if absent
    int64_t TIFFStart() const { return tiffStart_; }
    std::span<const uint8_t> EXIFBytes() const { return owned_ ? std::span(bytes_) : view_; }
    // Message boxes the reader would have shown, in order ({title, text}).
    const std::vector<UserMessage>& messages() const { return messages_; }

    // Tag name -> first value of every maker-note entry, plus the decoded settings (Full).
    const MakerNotePairs& MakerNoteValues() const { return makerNoteValues_; }
    // The value of the first pair with this name, as the list above would give it (at any
    // detail); "" when there is none.
    std::string GetMakerNoteValue(const std::string& name) const;
    // The same for several names (at most 64) in one pass over the maker-note entries.
    void GetMakerNoteValues(std::span<const std::string_view> names,
                            std::span<std::string> values) const;

    // Lookups over the rows in table order; the first row with the tag wins.
    bool FindTagPosition(uint32_t tag, int64_t& position) const;
    bool GetTagValues(uint32_t tag, TagValues& values) const;
    std::string GetTagString(uint32_t tag) const;
    // Values of table row `row` (1..n), at most maxValues of them; "Read Error" as value 1
    // when the value bytes are not there.
    TagValues ReadTagValues(size_t row, size_t maxValues = kMaxTagValues) const;
    // Value 1 of table row `row` into out (column 5 at either detail, without allocating
    // when out has room): ReadTagValues(row, 1)[1].
    void FirstValue(size_t row, std::string& out) const;

private:
    friend EXIFData GetEXIFData(std::span<const uint8_t> fileBytes);
    friend EXIFData GetEXIFData(const std::string& path, EXIFDetail detail);
    friend EXIFData GetEXIFDataView(std::span<const uint8_t> fileBytes, EXIFDetail detail);
    friend class EXIFDirectoryReader;
    std::span<const uint8_t> bytes() const { return EXIFBytes(); }
    bool ok_ = false;
    EXIFDetail detail_ = EXIFDetail::Full;
    bool owned_ = true;
    std::span<const uint8_t> view_;   // the caller's bytes when not owned
    TagTable table_;
    std::string byteOrder_ = "II";
    std::string makerOrder_;
    std::string cameraModel_ = "unknown";
    int64_t tiffStart_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<UserMessage> messages_;
    MakerNotePairs makerNoteValues_;
};

// Reads the table from a file's bytes (only the first 65537 are used, and copied).
EXIFData GetEXIFData(std::span<const uint8_t> fileBytes);
// The same without the copy: the result reads fileBytes, which must outlive it.
EXIFData GetEXIFDataView(std::span<const uint8_t> fileBytes, EXIFDetail detail);
// Reads the first 65537 bytes of the file and the table from them. A file that cannot be
// read gives a "ReadIntoArrayError" message and the "Not EXIF" table.
EXIFData GetEXIFData(const std::string& path, EXIFDetail detail = EXIFDetail::Full);

// Column 7 of a row from its directory number: "EXIF sub-IFD", "IFD Number 1", ...
std::string IFDName(int ifdNumber);

// Bytes 0..maxBytes of the file (maxBytes + 1 of them), or the whole file when it is not
// longer than that; empty, with *error set, when it cannot be read.
std::vector<uint8_t> ReadIntoArray(const std::string& path, int64_t maxBytes,
                                   UserMessage* error = nullptr);

// True when a value of this type and count does not fit in the entry's four value bytes.
bool ValueNeedsOffset(uint32_t type, uint32_t count);

// The entry's name in a directory, with the camera model's own names for its group.
std::string TagName(uint32_t tag, const std::string& ifdName, const std::string& cameraModel);
// The same for the Interoperability directory or any other, with the model's group.
const char* TagNameOf(uint32_t tag, bool interoperability, MakerNoteGroup group);
