#pragma once
#include "common/UserMessage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class WriteFaults;

// The marker segments at the head of a JPEG file and the whole-file byte services that the
// metadata readers, comments, data blocks and page writers share.
//
// Functions that would show a message box take an optional `UserMessage* msg`; on failure
// they fill it with the box's title and text and the caller shows it (or not).

// ---- Whole-file byte services ------------------------------------------------------------

// Whether rewriting a file keeps its access and write times; the callers take it from the
// menu item mnuKeepFileDate (ControlState).
enum class FileTimes { Keep, New };

// The whole file as bytes, one char per byte. On failure (missing, unreadable, empty, not a
// regular file) returns "" and fills msg: title "Error # <n>", text "<description>\n
// An error occurred trying to open:\n<path>".
std::string ReadFileToString(const std::string& path, UserMessage* msg = nullptr);

// Replaces `path` with `data`, keeping its times or not. The original stays untouched until
// the new content is complete on disk (see AtomicFile). Empty data writes nothing and
// returns false. On failure returns false and fills msg ("WriteToDiskError", or
// "WriteToDiskError #<n>").
bool WriteStringToFile(std::string_view data, const std::string& path, FileTimes times,
                       UserMessage* msg = nullptr, WriteFaults* faults = nullptr);
// The message of a write that failed with `err` (an errno), as WriteStringToFile gives it.
UserMessage WriteFailedMessage(int err, const std::string& path);
// The same, but the file always gets the current time.
bool WriteStringToFileNewDate(std::string_view data, const std::string& path,
                              UserMessage* msg = nullptr);

// 256 x first byte + last byte (so one byte b gives 257 x b). Empty: 0 and msg
// (title "5", text "Invalid procedure call or argument").
int32_t WordFromBytes(std::string_view s, UserMessage* msg = nullptr);

// ---- Segment scanner --------------------------------------------------------------------

// One marker segment: 1-based position of its 0xFF byte, marker code, and the stored length
// (two length bytes + payload; the segment ends at position + length + 1).
struct SegmentRow {
    int32_t position = 0;
    int32_t code = 0;
    int32_t length = 0;
    bool operator==(const SegmentRow&) const = default;
};

// The segments before the first start-of-frame: at most kMaxSegments rows in file order,
// every later row all zeros (row kMaxSegments never filled), so consumers walk rows until
// the first position of 0.
struct SegmentList {
    static constexpr int kMaxSegments = 100;
    std::array<SegmentRow, kMaxSegments + 1> rows{};

    const SegmentRow& operator[](int r) const { return rows[static_cast<size_t>(r)]; }
    int count() const;                                   // rows filled
    std::span<const SegmentRow> filled() const { return {rows.data(), size_t(count())}; }
    bool operator==(const SegmentList&) const = default;
};

// The start-of-frame codes (0xC0-0xCF except DHT 0xC4, JPG 0xC8, DAC 0xCC).
bool IsStartOfFrame(int code);

// Walks the segments from byte 3 (SOI is assumed, not checked) until a start-of-frame or
// EOI, a byte that is not 0xFF where a marker should be, or 100 rows. Fill bytes are not
// skipped and lengths are trusted. A walk that runs past the end of the data (a length
// beyond the file, or no stop before the end) is an error: nullopt, and msg gets title
// "Scanning for JPG markers: 5". With log code 32 the walk is written to the log.
std::optional<SegmentList> ScanForMarkers(std::span<const uint8_t> bytes,
                                          UserMessage* msg = nullptr);
// Reads the file (a read-only map) and scans it; a read error comes back as
// ReadFileToString's message.
std::optional<SegmentList> ScanForMarkers(const std::string& path, UserMessage* msg = nullptr);

// The largest height and width over the frame headers met while walking at most 100
// segments from byte 3. A non-JPEG gives true with 0 x 0; a walk past the end or a
// dimension above 32767 gives false with 0 x 0 (silently).
bool GetJPEGDimensions(std::span<const uint8_t> bytes, int16_t& width, int16_t& height);
bool GetJPEGDimensions(std::string_view fileString, int16_t& width, int16_t& height);
// Reads the file first; a read error fills msg as ReadFileToString does and returns false.
bool GetJPEGFileDimensions(const std::string& path, int16_t& width, int16_t& height,
                           UserMessage* msg = nullptr);

// The tool tip of the main window's comment frame: "JPEG Markers (Tag, Pos, Len):   "
// followed by "<code hex>: <pos>, <len>    " per row; empty when there are no rows.
std::string ShowMarkersToolTipText(const SegmentList& markers);

// ---- Shared with the other readers --------------------------------------------------------

// The bytes of a string, for the span overloads.
inline std::span<const uint8_t> AsBytes(std::string_view s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
