/*
 * Reads the TIFF directories inside an EXIF block into a table of entry rows. The rows are then
 * shown as table cells, value lists and a text dump. EXIFDirectoryReader::run finds the "Exif\0\0"
 * header and the byte order, and reads the IFD-0 chain. It then reads the sub-directories reached
 * through tags 34665 and 40965, and the maker-note directory located from tag 37500. When full
 * detail is asked for, it also builds the dump. Every position comes from file bytes, so each read
 * is bounds-checked through ByteCursor and each value range is tested before its bytes are used.
 * EXIFData's getters walk the rows in table order, so the first row with a tag answers.
 */
#include "metadata/EXIFReader.h"

#include "common/CheckedNumber.h"
#include "common/TextFunctions.h"
#include "common/cTraceLog.h"
#include "metadata/ByteCursor.h"
#include "metadata/JpegSegments.h"
#include "metadata/EXIFNumbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

const std::string kEmptyText;
const char* const CRLF = "\r\n";

// The error number the reader raises when the IFD-0 chain cannot be read.
constexpr long kFailedIFDHeaders = -2147221503;
// A hostile file can chain thousands of overlapping directories inside 64 KiB; no camera
// writes more than a few hundred entries, so reading stops quietly here.
constexpr size_t kMaxRows = 4096;

// Reads through the checked cursor; positions computed from file offsets can be anything,
// negative ones included.
bool readUnsigned(std::span<const uint8_t> b, int64_t off, int len, bool big, uint64_t& out)
{
    // A negative position is refused before the cast, which would otherwise turn it into a huge
    // size_t.
    if (off < 0) return false;
    ByteCursor c(b);
    const size_t at = static_cast<size_t>(off);
    const ByteOrder order = big ? ByteOrder::Big : ByteOrder::Little;
    // Any length other than 1 or 2 reads four bytes. Callers pass only 1, 2 or 4.
    if (len == 1) {
        uint8_t v;
        if (!c.get8(at, v)) return false;
        out = v;
    } else if (len == 2) {
        uint16_t v;
        if (!c.get16(at, order, v)) return false;
        out = v;
    } else {
        uint32_t v;
        if (!c.get32(at, order, v)) return false;
        out = v;
    }
    return true;
}

bool rangeInside(std::span<const uint8_t> b, int64_t off, uint64_t len)
{
    // On a platform where size_t is narrower than uint64_t, the SIZE_MAX test keeps len from being
    // truncated before the bounds check.
    return off >= 0 && len <= SIZE_MAX && ByteCursor(b).has(static_cast<size_t>(off), len);
}

// Bytes per value of each TIFF field type. An unknown type gives 0, and its entries then show no
// values.
unsigned unitSize(uint32_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// Appends the decimal text of v (no allocation while out has room).
void appendNumber(std::string& out, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The leading-sign number text: a space before a non-negative number.
void appendSigned(std::string& out, long long v)
{
    if (v >= 0) out += ' ';
    appendNumber(out, v);
}

} // namespace

std::string IFDName(int ifdNumber)
{
    switch (ifdNumber) {
    case -1: return "EXIF sub-IFD";
    case kMakerNoteIFD: return "Maker Note IFD";
    case -3: return "Interoperability IFD";
    default: return "IFD Number " + std::to_string(ifdNumber);
    }
}

namespace {

uint64_t numberAt(const uint8_t* q, int len, bool big)
{
    uint64_t v = 0;
    // Reads len bytes with no bounds check, so callers must have checked the range first.
    // Little-endian 01 02 gives 0x0201, and big-endian gives 0x0102.
    for (int i = 0; i < len; ++i) v = (v << 8) | q[big ? i : len - 1 - i];
    return v;
}

// Appends one value of a numeric entry (type 1 and 3..12) whose bytes start at q.
void appendItem(std::string& out, const uint8_t* q, uint32_t type, bool big)
{
    switch (type) {
    case 1: case 7: appendNumber(out, q[0]); break;
    case 3: appendNumber(out, static_cast<long long>(numberAt(q, 2, big))); break;
    case 4: case 11: appendNumber(out, static_cast<long long>(numberAt(q, 4, big))); break;
    case 5:
        appendNumber(out, static_cast<long long>(numberAt(q, 4, big)));
        out += '/';
        appendNumber(out, static_cast<long long>(numberAt(q + 4, 4, big)));
        break;
    case 6: appendNumber(out, static_cast<int8_t>(q[0])); break;
    case 8: appendNumber(out, static_cast<int16_t>(numberAt(q, 2, big))); break;
    case 9: appendNumber(out, static_cast<int32_t>(numberAt(q, 4, big))); break;
    case 10:
        // Signed rationals put a blank before each non-negative part. For example, 1 over -3 is
        // written " 1/-3".
        appendSigned(out, static_cast<int32_t>(numberAt(q, 4, big)));
        out += '/';
        appendSigned(out, static_cast<int32_t>(numberAt(q + 4, 4, big)));
        break;
    case 12: {
        // Summed as a real in the order the bytes carry weight, like every other
        // number of the reader; no floating-point decoding.
        double v = 0;
        if (big)
            for (int i = 0; i < 8; ++i) v += q[i] * std::ldexp(1.0, 8 * (7 - i));
        else
            for (int i = 0; i < 8; ++i) v += q[i] * std::ldexp(1.0, 8 * i);
        out += realText(v);
        break;
    }
    }
}

// Where an entry's values are: nullptr when there are none to show (an unknown type), and
// the "Read Error" case when they are not inside the bytes.
struct ValueBytes {
    const uint8_t* p = nullptr;
    bool readError = false;
};

ValueBytes valueBytes(std::span<const uint8_t> b, const TagRow& row)
{
    const unsigned unit = unitSize(row.type);
    if (unit == 0) return {};
    // The product is taken in 64 bits, so a count of 4 billion 8-byte values cannot wrap. Text
    // values (type 2) are not held to kMaxTagValues.
    const uint64_t total = static_cast<uint64_t>(row.count) * unit;
    if ((row.type != 2 && row.count > kMaxTagValues) || !rangeInside(b, row.dataPos, total))
        return {nullptr, true};
    // rangeInside has proven dataPos non-negative and the whole value inside b, so the pointer
    // covers total bytes.
    return {b.data() + row.dataPos, false};
}

TagValues readValues(std::span<const uint8_t> b, const TagRow& row, size_t maxValues)
{
    TagValues out;
    const ValueBytes v = valueBytes(b, row);
    if (v.readError) {
        out.items.push_back("Read Error");
        return out;
    }
    if (!v.p) return out;
    if (row.type == 2) {
        // The text keeps all count bytes, including any NULs and padding. Callers trim it where
        // needed.
        out.items.emplace_back(reinterpret_cast<const char*>(v.p), row.count);
        return out;
    }
    // Numeric values beyond maxValues are not produced.
    const size_t n = std::min<size_t>(row.count, maxValues);
    const unsigned unit = unitSize(row.type);
    out.items.resize(n);
    for (size_t k = 0; k < n; ++k) appendItem(out.items[k], v.p + k * unit, row.type, row.bigEndian);
    return out;
}

// The first position of what in b, or -1.
int64_t findBytes(std::span<const uint8_t> b, const char* what, size_t len)
{
    if (b.size() < len) return -1;
    // memmem returns the first match, and its offset from the start of b is the result.
    const void* at = ::memmem(b.data(), b.size(), what, len);
    return at ? static_cast<const uint8_t*>(at) - b.data() : -1;
}

// The first FF D8 FF DB (an embedded JPEG's start) and the first FF D9 (an end of image) in
// one pass over the 0xFF bytes; -1 for either that is not there.
void findThumbnailMarkers(std::span<const uint8_t> b, int64_t& start, int64_t& end)
{
    start = end = -1;
    if (b.size() < 2) return;
    const uint8_t* base = b.data();
    const uint8_t* last = base + b.size();
    for (const uint8_t* p = base; p + 1 < last && (start < 0 || end < 0); ++p) {
        // The length stops one byte before the end, so p[1] is always inside. Once both markers
        // are found, the loop ends.
        p = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(last - 1 - p)));
        if (!p) break;
        if (p[1] == 0xD9) {
            // The end marker is the first FF D9 anywhere in the block, not necessarily one after
            // the start marker.
            if (end < 0) end = p - base;
        } else if (p[1] == 0xD8 && start < 0 && last - p >= 4 && p[2] == 0xFF && p[3] == 0xDB) {
            start = p - base;
        }
    }
}

std::string trimmedModel(const std::string& v)
{
    return trimChars(trimNull(v));
}

std::string errorDescription(int err)
{
    switch (err) {
    case ENOENT: return "File not found";
    case EACCES: case EPERM: return "Permission denied";
    case EISDIR: return "Path/File access error";
    default: return std::strerror(err);
    }
}

// The values of an entry as a dump row shows them: joined with ", ", at most
// kDumpValueLimit of them and then " (truncated)"; "Read Error" when they are not there.
void appendDumpValues(std::string& out, const TagRow& r, const ValueBytes& v)
{
    if (v.readError) {
        out += "Read Error";
        return;
    }
    if (!v.p) return;
    if (r.type == 2) {
        out.append(reinterpret_cast<const char*>(v.p), r.count);
        return;
    }
    const size_t n = std::min<size_t>(r.count, kDumpValueLimit);
    const unsigned unit = unitSize(r.type);
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) out += ", ";
        appendItem(out, v.p + k * unit, r.type, r.bigEndian);
    }
    if (n == kDumpValueLimit) out += " (truncated)";
}

// The maker note's values as two-digit hexadecimal numbers, each after a space. Anything
// but a whole number (a "Read Error", a text-typed note, a real too big for any integer) is
// shown as it is rather than failing the table. Bytes, what cameras write, need no detour
// through the number's text.
void appendMakerNoteHex(std::string& out, std::span<const uint8_t> b, const TagRow& r,
                        const ValueBytes& v)
{
    out += "(HEX)";
    size_t written = 0;
    // Byte-typed notes are written straight from the bytes. Other types go through their value
    // texts.
    if (v.p && (r.type == 1 || r.type == 7)) {
        written = std::min<size_t>(r.count, kDumpValueLimit);
        for (size_t k = 0; k < written; ++k) {
            out += ' ';
            appendHex(out, v.p[k], "00");
        }
    } else {
        const TagValues values = readValues(b, r, kDumpValueLimit);
        // TagValues is 1-based and gives an empty text past its end, so the loop stops at the
        // first missing value.
        for (size_t k = 1; k <= kDumpValueLimit && !values[k].empty(); ++k, ++written) {
            out += ' ';
            double number;
            std::optional<int64_t> whole;
            // A number that is not whole, or does not fit int64_t, is written as its text.
            if (numberFromText(values[k], number) && (whole = exactWhole<int64_t>(number)))
                appendHex(out, *whole, "00");
            else
                out += values[k];
        }
    }
    if (written == kDumpValueLimit) out += " (truncated)";
}

// A user comment as text: every value that is a character code below 255 as that
// character, every value that is not a number as it is.
void appendCommentText(std::string& out, std::span<const uint8_t> b, const TagRow& r,
                       const ValueBytes& v)
{
    if (v.p && (r.type == 1 || r.type == 7)) {
        for (size_t k = 0; k < r.count; ++k)
            if (v.p[k] < 255) out += static_cast<char>(v.p[k]);
        return;
    }
    for (const std::string& e : readValues(b, r, kMaxTagValues).items) {
        double number;
        if (!numberFromText(e, number)) {
            out += e;
        } else if (std::optional<uint8_t> c = exactWhole<uint8_t>(number); c && *c < 255) {
            out += static_cast<char>(*c);
        }
    }
}

// The maker-note pair list, with its first pair per name found without walking the list
// (a hostile note has thousands of entries); addPair's rule otherwise.
class PairList {
public:
    explicit PairList(MakerNotePairs& pairs) : pairs_(pairs) {}
    void add(const std::string& key, const std::string& value)
    {
        // first_ remembers the index of the first pair added under each key, so the check costs
        // one hash lookup.
        auto [at, added] = first_.try_emplace(key, pairs_.size());
        // A repeated key is appended only while the first pair of that name still has an empty
        // value. A repeat after a non-empty first value is dropped.
        if (!added && !pairs_[at->second].second.empty()) return;
        pairs_.emplace_back(key, value);
    }

private:
    MakerNotePairs& pairs_;
    std::unordered_map<std::string, size_t> first_;
};

} // namespace

const std::string& TagValues::operator[](size_t k) const
{
    // Rows are numbered from 1. Index 0 or one past the end returns the shared empty text, which
    // callers use as a stop mark.
    return k >= 1 && k <= items.size() ? items[k - 1] : kEmptyText;
}

std::string TagTable::Cell(size_t row, int column) const
{
    // A file without EXIF answers only cell (1, 1).
    if (notExif) return row == 1 && column == 1 ? "Not EXIF" : "";
    // Column 6 does not describe a row. Rows 0 to 4 give the dump, thumbnail start and end, height
    // and width.
    if (column == 6) {
        switch (row) {
        case 0: return dump;
        case 1: return std::to_string(thumbnailStart);
        case 2: return std::to_string(thumbnailEnd);
        case 3: return std::to_string(height);
        case 4: return std::to_string(width);
        default: return "";
        }
    }
    if (row < 1 || row > rows.size()) return "";
    const TagRow& r = rows[row - 1];
    switch (column) {
    case 1: return std::to_string(r.tag);
    case 2: return std::to_string(r.type);
    case 3: return std::to_string(r.count);
    case 4: return std::to_string(r.dataPos);
    case 5: return r.value;
    case 7: return r.ifdName;
    case 8: return std::to_string(r.entryNumber);
    case 9: return std::to_string(r.entryPos);
    default: return "";
    }
}

// Values longer than four bytes are stored at an offset. For example, type 3 with count 2 is 4
// bytes and sits in the entry, while count 3 is 6 bytes and does not. The 8-byte types 5, 10 and
// 12, and every unknown type, always take the offset path.
bool ValueNeedsOffset(uint32_t type, uint32_t count)
{
    switch (type) {
    case 1: case 2: case 6: case 7: case 3: case 8: case 4: case 9: case 11:
        return static_cast<uint64_t>(count) * unitSize(type) > 4;
    default: return true;
    }
}

std::string EXIFData::GetMakerNoteValue(const std::string& name) const
{
    const std::string_view names[] = {name};
    std::string value;
    // The single name goes through the batch form, so both forms keep the same first-pair rule.
    GetMakerNoteValues(names, std::span(&value, 1));
    return value;
}

void EXIFData::GetMakerNoteValues(std::span<const std::string_view> names,
                                  std::span<std::string> values) const
{
    // The pair list gets, per maker-note entry in table order, the entry's name with its
    // first value and then the Canon settings decoded from it; the first pair of a name is
    // the one that counts. Walking the entries gives the same without building the list.
    const size_t n = std::min({names.size(), values.size(), size_t{64}});
    uint64_t found = 0;
    size_t open = n;
    for (size_t k = 0; k < n; ++k) values[k].clear();
    const MakerNoteGroup group = makerNoteGroup(cameraModel_);
    MakerNotePairs decoded;
    std::string first;
    // The walk stops as soon as every name has a value.
    for (size_t i = 0; i < table_.rows.size() && open > 0; ++i) {
        const TagRow& r = table_.rows[i];
        // The maker note's own entry and comments are written as bytes or text, not as pairs.
        if (r.ifdNumber != kMakerNoteIFD || r.tag == 37500 || r.tag == 521 || r.tag == 37510)
            continue;
        const std::string_view name = TagNameOf(r.tag, false, group);
        bool valueRead = false;
        // A name asked for twice gets both slots filled. FirstValue is read at most once per row.
        for (size_t k = 0; k < n; ++k)
            if (!(found >> k & 1) && names[k] == name) {
                if (!valueRead) FirstValue(i + 1, first);
                valueRead = true;
                values[k] = first;
                found |= uint64_t{1} << k;
                --open;
            }
        // Only Canon maker notes, and only their entries 1 and 4, decode into settings pairs.
        if (group != MakerNoteGroup::Canon || (r.tag != 1 && r.tag != 4)) continue;
        DecodeMakerNote(group, ReadTagValues(i + 1, kDumpValueLimit), r.tag, decoded);
        // Decoded pairs are matched after the entry's own name, the order in which buildDump adds
        // them to the pair list.
        for (const auto& [key, value] : decoded)
            for (size_t k = 0; k < n; ++k)
                if (!(found >> k & 1) && names[k] == key) {
                    values[k] = value;
                    found |= uint64_t{1} << k;
                    --open;
                }
    }
}

bool EXIFData::FindTagPosition(uint32_t tag, int64_t& position) const
{
    // Rows are in read order (IFD 0, then the sub-directories, then the maker note), so the first
    // match follows that order.
    for (const TagRow& r : table_.rows)
        if (r.tag == tag) {
            position = r.dataPos;
            return true;
        }
    return false;
}

bool EXIFData::GetTagValues(uint32_t tag, TagValues& values) const
{
    for (size_t i = 0; i < table_.rows.size(); ++i)
        if (table_.rows[i].tag == tag) {
            values = ReadTagValues(i + 1);
            return true;
        }
    return false;
}

std::string EXIFData::GetTagString(uint32_t tag) const
{
    std::string v;
    for (size_t i = 0; i < table_.rows.size(); ++i)
        if (table_.rows[i].tag == tag) {
            FirstValue(i + 1, v);
            break;
        }
    return v;
}

TagValues EXIFData::ReadTagValues(size_t row, size_t maxValues) const
{
    if (row < 1 || row > table_.rows.size()) return {};
    // Whatever the caller asks for, at most kMaxTagValues values are produced.
    return readValues(bytes(), table_.rows[row - 1], std::min(maxValues, kMaxTagValues));
}

void EXIFData::FirstValue(size_t row, std::string& out) const
{
    out.clear();
    if (row < 1 || row > table_.rows.size()) return;
    const TagRow& r = table_.rows[row - 1];
    const ValueBytes v = valueBytes(bytes(), r);
    if (v.readError) out = "Read Error";
    else if (!v.p) return;
    else if (r.type == 2) out.assign(reinterpret_cast<const char*>(v.p), r.count);
    else if (r.count > 0) appendItem(out, v.p, r.type, r.bigEndian);
}

// Walks the directories of one file into an EXIFData.
class EXIFDirectoryReader {
public:
    explicit EXIFDirectoryReader(EXIFData& d)
        : d_(d), b_(d.bytes()), log_(TraceLog().Trace_Debug(32)) {}

    void run();

private:
    bool ReadIFDHeaders(int64_t ifdStart, int ifdNumber, bool big);
    bool firstVisit(int64_t ifdStart);
    bool readSubIFDOffset(uint32_t tag, int64_t& start);
    void fail(long number, const std::string& description);
    void buildDump();
    void log(const std::string& text) const
    {
        if (log_) TraceLog().LogPrint(text);
    }

    EXIFData& d_;
    std::span<const uint8_t> b_;
    bool log_;
    bool big_ = false;
    // Directories read so far: a few in every camera file, a set only for hostile chains.
    std::array<int64_t, 16> firstVisited_{};
    size_t visitedCount_ = 0;
    std::unordered_set<int64_t> visited_;
};

bool EXIFDirectoryReader::firstVisit(int64_t ifdStart)
{
    // The first 16 directory starts go in the array and later ones in the set. visitedCount_ keeps
    // counting, so from the 17th on, lookups check the full array and then the set.
    const size_t inline_ = std::min(visitedCount_, firstVisited_.size());
    for (size_t k = 0; k < inline_; ++k)
        if (firstVisited_[k] == ifdStart) return false;
    if (visitedCount_ < firstVisited_.size()) firstVisited_[visitedCount_] = ifdStart;
    else if (!visited_.insert(ifdStart).second) return false;
    ++visitedCount_;
    return true;
}

void EXIFDirectoryReader::fail(long number, const std::string& description)
{
    // A failure empties the whole table, so no partial rows survive it.
    d_.ok_ = false;
    d_.table_ = TagTable{};
    d_.messages_.push_back({"GetEXIFdata" + std::to_string(number), description});
    if (log_) TraceLog().logError(static_cast<int>(number), description, "GetEXIFData");
}

bool EXIFDirectoryReader::ReadIFDHeaders(int64_t ifdStart, int ifdNumber, bool big)
{
    if (log_)
        log("About to ReadIFDHeaders...IFDStart=" + std::to_string(ifdStart) +
            ", IFDNumber=" + std::to_string(ifdNumber));
    auto& rows = d_.table_.rows;
    if (rows.capacity() == 0) rows.reserve(128);   // a camera file's directories, all of them
    for (;;) {
        // A directory met a second time ends the chain: chains that loop back end here.
        if (!firstVisit(ifdStart)) return true;
        uint64_t count;
        if (!readUnsigned(b_, ifdStart, 2, big, count)) return false;
        // The directory's name is built only in full detail, because only the dump shows it.
        const std::string name = d_.full() ? IFDName(ifdNumber) : std::string();
        for (uint64_t k = 0; k < count; ++k) {
            if (rows.size() >= kMaxRows) return true;
            // Entries are 12 bytes each after the 2-byte count. For example, entry k = 3 starts at
            // ifdStart + 38.
            const int64_t e = ifdStart + 2 + 12 * static_cast<int64_t>(k);
            uint64_t tag, type, n, field = 0;
            bool fieldRead = false;
            if (rangeInside(b_, e, 12)) {   // the whole entry is there: no check per field
                const uint8_t* q = b_.data() + e;
                tag = numberAt(q, 2, big);
                type = numberAt(q + 2, 2, big);
                n = numberAt(q + 4, 4, big);
                field = numberAt(q + 8, 4, big);
                fieldRead = true;
            } else if (!readUnsigned(b_, e, 2, big, tag) || !readUnsigned(b_, e + 2, 2, big, type) ||
                       !readUnsigned(b_, e + 4, 4, big, n)) {
                return false;
            }
            TagRow& r = rows.emplace_back();
            r.tag = static_cast<uint32_t>(tag);
            r.type = static_cast<uint32_t>(type);
            r.count = static_cast<uint32_t>(n);
            // Values of up to four bytes sit in the entry's own field at e + 8.
            r.dataPos = e + 8;
            if (ValueNeedsOffset(r.type, r.count)) {
                if (!fieldRead && !readUnsigned(b_, e + 8, 4, big, field)) {
                    // The half-built row is removed, so the table never holds an entry without a
                    // valid position.
                    rows.pop_back();
                    return false;
                }
                // Offsets count from the TIFF header. With tiffStart_ 12 and field 8, the value is
                // at 20.
                r.dataPos = d_.tiffStart_ + static_cast<int64_t>(field);
            }
            if (!name.empty()) r.ifdName = name;
            r.ifdNumber = ifdNumber;
            r.entryNumber = static_cast<int>(k) + 1;
            r.entryPos = e;
            r.bigEndian = big;
        }
        uint64_t next;
        // The next-directory offset follows the last entry. An offset of 0 ends the chain.
        if (!readUnsigned(b_, ifdStart + 2 + 12 * static_cast<int64_t>(count), 4, big, next))
            return false;
        if (next == 0) return true;
        ++ifdNumber;
        ifdStart = d_.tiffStart_ + static_cast<int64_t>(next);
    }
}

bool EXIFDirectoryReader::readSubIFDOffset(uint32_t tag, int64_t& start)
{
    int64_t pos;
    // A missing pointer tag is not an error, but a pointer whose offset cannot be read fails the
    // file.
    if (!d_.FindTagPosition(tag, pos)) return false;
    uint64_t off;
    if (!readUnsigned(b_, pos, 4, big_, off)) {
        fail(9, "Subscript out of range");
        return false;
    }
    start = d_.tiffStart_ + static_cast<int64_t>(off);
    return true;
}

void EXIFDirectoryReader::run()
{
    log("About to GetEXIFData");
    TagTable& t = d_.table_;
    d_.ok_ = true;
    const int64_t exif = findBytes(b_, "Exif\0\0", 6);
    const int64_t tiff = exif < 0 ? 0 : exif + 6;
    // A header at position 4 or earlier (tiff up to 10) is treated as not EXIF.
    if (exif < 0 || tiff <= 10) {
        t.notExif = true;
        log("This file was not an EXIF file...");
        return;
    }
    d_.tiffStart_ = tiff;
    std::string order;
    // Up to two bytes are collected, fewer when the bytes end first.
    for (int64_t i = tiff; i < tiff + 2 && static_cast<uint64_t>(i) < b_.size(); ++i)
        order += static_cast<char>(b_[i]);
    log("EXIF Format: " + order);
    big_ = order == "MM";
    // An unknown byte order reads the directory offset as empty, so IFD 0 is looked for at
    // the header itself, and everything after is read little-endian.
    uint64_t offset = 0;
    if ((order == "II" || order == "MM") && !readUnsigned(b_, tiff + 4, 4, big_, offset))
        return fail(9, "Subscript out of range");
    // Any order other than "MM" is recorded and read as "II".
    d_.byteOrder_ = big_ ? "MM" : "II";
    const int64_t ifd0 = tiff + static_cast<int64_t>(offset);
    log("IFDStart: " + std::to_string(offset) + ", IFHStart: " + std::to_string(tiff));
    if (!ReadIFDHeaders(ifd0, 0, big_)) return fail(kFailedIFDHeaders, "Failed to read IFD Headers");

    int64_t thumb, eoi;
    findThumbnailMarkers(b_, thumb, eoi);
    // The start is stored 1-based, with 0 meaning none. The end adds 3 to the FF D9 position: a
    // marker at 100 gives 103, and none gives 2.
    t.thumbnailStart = thumb < 0 ? 0 : thumb + 1;
    t.thumbnailEnd = (eoi < 0 ? 0 : eoi + 1) + 2;
    int16_t width = 0, height = 0;
    GetJPEGDimensions(b_, width, height);
    t.width = width;
    t.height = height;

    int64_t start;
    // The sub-directory results are not checked, so a broken sub chain keeps the rows read before
    // the break. Only fail() in readSubIFDOffset stops the run. The pointer tag 40965 is found
    // among all rows read so far, the EXIF sub-IFD's included.
    if (readSubIFDOffset(34665, start)) ReadIFDHeaders(start, -1, big_);
    if (!d_.ok_) return;
    if (readSubIFDOffset(40965, start)) ReadIFDHeaders(start, -3, big_);
    if (!d_.ok_) return;

    int64_t makerPos;
    if (d_.FindTagPosition(37500, makerPos)) {
        bool makerBig = false;
        // -99 means no maker-note directory was found. Little-endian is tried first, then
        // big-endian.
        int64_t mstart = FindMakerNoteIFD(b_, makerPos, false);
        if (mstart == -99) {
            makerBig = true;
            mstart = FindMakerNoteIFD(b_, makerPos, true);
        }
        if (mstart != -99) ReadIFDHeaders(mstart, -2, makerBig);
        // The recorded order is "II" also when neither attempt found a directory.
        d_.makerOrder_ = makerBig ? "MM" : "II";
    }

    // The model comes from the first row with tag 272, trimmed of NULs and blanks. makerNoteGroup
    // later uses it to choose tag names and decoding.
    for (size_t i = 0; i < t.rows.size(); ++i)
        if (t.rows[i].tag == 272) {
            std::string model;
            d_.FirstValue(i + 1, model);
            d_.cameraModel_ = trimmedModel(model);
            break;
        }

    if (log_)
        log("EXIF data found -- headers array = " + std::to_string(t.rows.size()) +
            " entries");
    if (d_.full()) buildDump();
    if (log_) log("EXIF headers dimensions: 9, " + std::to_string(t.rows.size()));
}

void EXIFDirectoryReader::buildDump()
{
    TagTable& t = d_.table_;
    std::string& out = t.dump;
    out.reserve(64 * t.rows.size() + 256);
    out = " Tag     Pos   Data Pos     Description = Value (" + d_.byteOrder_ + ")" + CRLF +
          std::string(85, '-');
    const MakerNoteGroup group = makerNoteGroup(d_.cameraModel_);
    MakerNotePairs pairs;
    PairList makerValues(d_.makerNoteValues_);
    for (size_t i = 1; i <= t.rows.size(); ++i) {
        TagRow& r = t.rows[i - 1];
        const bool userComment = r.tag == 521 || r.tag == 37510;
        const ValueBytes v = valueBytes(b_, r);
        // r.value is filled for every row only here, so it stays empty outside full detail.
        d_.FirstValue(i, r.value);
        const bool makerRow = r.ifdNumber == kMakerNoteIFD;
        // A heading is written whenever the directory number changes from the previous row.
        if (i == 1 || r.ifdNumber != t.rows[i - 2].ifdNumber) {
            out += CRLF;
            out += "    **** ";
            out += r.ifdName;
            out += " ****";
            out += CRLF;
            // The maker-note remark follows every maker-note heading except one on the table's
            // first row.
            if (i > 1 && makerRow) {
                out += "   Note: There is no official EXIF format for the data contained ";
                out += CRLF;
                out += "within the \"MakerNote\" tag.  In this image, the data (shown below) ";
                out += CRLF;
                out += "appear to be in an EXIF-like format (" + d_.makerOrder_ +
                       "), although the tag definitions ";
                out += CRLF;
                out += "are undefined.  Contact your camera manufacturer for more ";
                out += CRLF;
                out += "information on these tags.";
                out += CRLF;
                out += CRLF;
            }
        }
        const char* name = TagNameOf(r.tag, r.ifdNumber == -3, group);
        if (log_)
            log(std::to_string(i) + " Printing data for tag " + formatHex(r.tag) + ": " + name +
                " @ " + formatHex(r.entryPos));
        appendHex(out, r.tag, "0x0000");
        out += "  ";
        appendHex(out, r.entryPos, "0x0000");
        out += "  ";
        appendHex(out, r.dataPos, "0x0000");
        out += '\t';
        out += name;
        out += " = ";

        if (r.tag == 37500) {
            appendMakerNoteHex(out, b_, r, v);
        } else if (userComment) {
            appendCommentText(out, b_, r, v);
        } else {
            appendDumpValues(out, r, v);
            if (makerRow) {
                // The entry's name and first value go into the pair list before the pairs decoded
                // from that entry.
                makerValues.add(name, r.value);
                // Only these entries decode to settings; the others need no value list.
                if (group == MakerNoteGroup::Canon && (r.tag == 1 || r.tag == 4))
                    DecodeMakerNote(group, readValues(b_, r, kDumpValueLimit), r.tag, pairs);
                else
                    pairs.clear();
                for (const auto& [key, value] : pairs) {
                    out += CRLF;
                    out += "\t\t\t";
                    out += key;
                    out += " = ";
                    out += value;
                    makerValues.add(key, value);
                }
            }
        }
        out += CRLF;
    }
}

EXIFData GetEXIFData(std::span<const uint8_t> fileBytes)
{
    EXIFData d;
    // One byte past kEXIFReadLimit is kept, matching what ReadIntoArray returns for a long file.
    const size_t n = std::min(fileBytes.size(), kEXIFReadLimit + 1);
    d.bytes_.assign(fileBytes.begin(), fileBytes.begin() + static_cast<ptrdiff_t>(n));
    EXIFDirectoryReader(d).run();
    return d;
}

EXIFData GetEXIFDataView(std::span<const uint8_t> fileBytes, EXIFDetail detail)
{
    EXIFData d;
    d.detail_ = detail;
    d.owned_ = false;
    // The table refers to the caller's bytes without copying them. Those bytes must outlive the
    // returned EXIFData.
    d.view_ = fileBytes.first(std::min(fileBytes.size(), kEXIFReadLimit + 1));
    EXIFDirectoryReader(d).run();
    return d;
}

EXIFData GetEXIFData(const std::string& path, EXIFDetail detail)
{
    EXIFData d;
    d.detail_ = detail;
    UserMessage err;
    d.bytes_ = ReadIntoArray(path, static_cast<int64_t>(kEXIFReadLimit), &err);
    // A read failure leaves no bytes, and run then reports the file as not EXIF besides this
    // message.
    if (!err.empty()) d.messages_.push_back(err);
    EXIFDirectoryReader(d).run();
    return d;
}

std::vector<uint8_t> ReadIntoArray(const std::string& path, int64_t maxBytes,
                                   UserMessage* error)
{
    std::vector<uint8_t> out;
    // The deleter closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    auto failed = [&](const std::string& text) {
        if (error) *error = {"ReadIntoArrayError", text};
        return std::vector<uint8_t>{};
    };
    if (!f) return failed(errorDescription(errno));
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return failed(errorDescription(errno));
    const long length = std::ftell(f.get());
    if (length < 0) return failed(errorDescription(errno));
    // An empty file is reported as an error rather than read.
    if (length == 0) return failed("Subscript out of range");
    std::rewind(f.get());
    int64_t want = length;
    // A file longer than maxBytes + 1 is cut to maxBytes + 1 bytes. With maxBytes 65536 and length
    // 100000, 65537 bytes are read. A maxBytes of 0 or less reads the whole file.
    if (maxBytes > 0 && maxBytes < length - 1) want = maxBytes + 1;
    out.resize(static_cast<size_t>(want));
    if (std::fread(out.data(), 1, out.size(), f.get()) != out.size())
        return failed("Input past end of file");
    return out;
}
