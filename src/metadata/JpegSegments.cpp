/*
 * Reads whole files into memory, writes them back through AtomicWriteFile, and walks the marker
 * segments at the head of JPEG data. The readers map an errno to a VBError and put it into the
 * optional UserMessage. The writers all go through writeFailed, so a failed write gives the same
 * title and text whichever entry point was used. ScanForMarkers and GetJPEGDimensions both step
 * from byte index 2 by each stored length plus two. They rely on ByteCursor turning any read past
 * the end into a not-ok state, and they log under trace code 32 when that level is on.
 */
#include "metadata/JpegSegments.h"

#include "common/AtomicFile.h"
#include "common/MappedFile.h"
#include "common/VBError.h"
#include "common/cTraceLog.h"
#include "metadata/ByteCursor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLogMetadata = 32;

// A file that is there but is no regular file (FIFO, device) reads as an access error.
VBError fromErrno(int e, const std::string& path, bool writing)
{
    // ReadFileToString sets EINVAL for a FIFO, device or other non-regular file; any EINVAL, from
    // there or from MappedFile, becomes error 75 instead of the errno mapping.
    if (e == EINVAL) return {75, vbErrorDescription(75)};
    // Opening for writing fails on a missing folder, never on a missing file.
    return vbErrorFromErrno(e, writing ? path : std::string());
}

std::string hexNoPad(uint32_t v)
{
    // Twelve chars hold the eight hex digits of any uint32_t plus the terminator; output is
    // uppercase with no leading zeros, so 0x0A gives "A".
    char buf[12];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

void setMessage(UserMessage* msg, std::string title, std::string text)
{
    if (msg) *msg = {std::move(title), std::move(text)};
}

void readFailed(UserMessage* msg, const std::string& path, const VBError& e)
{
    setMessage(msg, "Error # " + std::to_string(e.number),
               e.description + "\nAn error occurred trying to open:\n" + path);
}

// The error of a file that opened but cannot be read as a whole file.
VBError emptyFile()
{
    return {9, "Subscript out of range (the file is empty)"};
}

void logFileStart(std::span<const uint8_t> bytes)
{
    if (!TraceLog().Trace_Debug(kLogMetadata)) return;
    std::string list;
    // Byte indices 0..40 (41 bytes) are listed, and only when the data has more than 40 bytes;
    // shorter data logs the label with an empty list.
    if (bytes.size() > 40)
        for (size_t i = 0; i <= 40; ++i) list += hexNoPad(bytes[i]) + " ";
    TraceLog().LogPrint("Start of Byte array: " + list);
}

UserMessage writeFailed(int err, const std::string& path)
{
    VBError e = fromErrno(err, path, true);
    // Error 75, which also covers EINVAL, gets a fixed explanatory text; every other error puts
    // its number in the title and its description in the text.
    if (e.number == 75)
        return {"WriteToDiskError",
                "There was an error trying to write a file to disk. "
                "This error can occur for a number of reasons.  Sometimes this happens "
                "when you have the image file open in another application, or if you are "
                "trying to modify a \"read-only\"file, or there has been an error in this "
                "or another application. If this error persists, try rebooting your "
                "machine."};
    return {"WriteToDiskError #" + std::to_string(e.number), e.description};
}

bool writeFile(std::string_view data, const std::string& path, bool keepTimes, UserMessage* msg,
               WriteFaults* faults = nullptr)
{
    // Returns before touching the file, and msg is left as it was.
    if (data.empty()) return false;
    int err = AtomicWriteFile(path, AsBytes(data), keepTimes, faults);
    if (err == 0) return true;
    const UserMessage m = writeFailed(err, path);
    setMessage(msg, m.title, m.text);
    return false;
}

} // namespace

std::string ReadFileToString(const std::string& path, UserMessage* msg)
{
    // One read() into the string: callers splice the result, so a map would only add a copy.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        readFailed(msg, path, fromErrno(errno, path, false));
        return {};
    }
    std::string out;
    struct stat st{};
    int err = 0;
    // O_NONBLOCK lets open return at once on a FIFO with no writer; fstat then rejects anything
    // that is not a regular file, a directory as EISDIR and everything else as EINVAL.
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // Only st_size bytes are read, so data appended after the fstat is not included; a size of 0
    // skips the read and ends as the empty-file error below.
    if (err == 0 && st.st_size > 0) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            // A read() interrupted by a signal is retried without advancing.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0) break;   // shrank while we read: keep what is there
            got += static_cast<size_t>(n);
        }
        out.resize(got);
    }
    ::close(fd);
    if (err != 0) {
        readFailed(msg, path, fromErrno(err, path, false));
        return {};
    }
    // Also reached when the file was emptied between fstat and the first read.
    if (out.empty()) {
        readFailed(msg, path, emptyFile());
        return {};
    }
    logFileStart(AsBytes(out));
    return out;
}

bool WriteStringToFile(std::string_view data, const std::string& path, FileTimes times,
                       UserMessage* msg, WriteFaults* faults)
{
    return writeFile(data, path, times == FileTimes::Keep, msg, faults);
}

UserMessage WriteFailedMessage(int err, const std::string& path)
{
    return writeFailed(err, path);
}

bool WriteStringToFileNewDate(std::string_view data, const std::string& path, UserMessage* msg)
{
    return writeFile(data, path, false, msg);
}

int32_t WordFromBytes(std::string_view s, UserMessage* msg)
{
    if (s.empty()) {
        setMessage(msg, "5", "Invalid procedure call or argument");
        return 0;
    }
    // Only the first and last chars count, read as unsigned bytes: "\x01\x02\x03" gives 256 + 3 =
    // 259, and a two-byte string gives its big-endian word.
    return 256 * static_cast<uint8_t>(s.front()) + static_cast<uint8_t>(s.back());
}

int SegmentList::count() const
{
    int n = 0;
    while (n < kMaxSegments && rows[static_cast<size_t>(n)].position != 0) ++n;
    return n;
}

bool IsStartOfFrame(int code)
{
    // 0xC0..0xCF minus three codes: 0xC2 counts, 0xC4 does not.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

std::optional<SegmentList> ScanForMarkers(std::span<const uint8_t> bytes, UserMessage* msg)
{
    const bool log = TraceLog().Trace_Debug(kLogMetadata);
    if (log) {
        std::string list;
        for (size_t i = 0; i < 40 && i < bytes.size(); ++i) list += hexNoPad(bytes[i]) + " ";
        TraceLog().LogPrint("Start of unicode file string: " + list);
    }
    ByteCursor cur(bytes);
    SegmentList out;
    size_t p = 2;   // 0-based: the byte after the start-of-image marker
    for (int n = 0; n < SegmentList::kMaxSegments; ++n) {
        uint8_t code = 0, mark = 0;
        uint16_t length = 0;
        // The code byte is read before the 0xFF check, so data that ends right after a marker's
        // 0xFF fails the walk instead of stopping it.
        if (!cur.get8(p + 1, code)) break;
        // EOI or a start-of-frame ends the list before its length is read, so that segment gets no
        // row.
        if (code == 0xD9 || IsStartOfFrame(code)) return out;
        if (!cur.get8(p, mark) || mark != 0xFF) return out;
        if (!cur.get16(p + 2, ByteOrder::Big, length)) break;
        // With SOI at indices 0..1 and an APP0 of stored length 16 at index 2, the row is {3,
        // 0xE0, 16} and the next marker is looked for at index 20.
        out.rows[static_cast<size_t>(n)] = {static_cast<int32_t>(p + 1), code, length};
        if (log)
            TraceLog().LogPrint("Markers: Start, Tag, Len:" + std::to_string(p + 1) + ", 0x" +
                                hexNoPad(code) + ", " + std::to_string(length));
        p += size_t(length) + 2;
    }
    // Only 100 rows without a stop reach here with the cursor still ok; rows[100] stays all zeros,
    // as count() expects.
    if (cur.ok()) return out;   // 100 rows
    // Only a read past the end of the data gets here.
    setMessage(msg, "Scanning for JPG markers: 5", "Invalid procedure call or argument");
    if (log) TraceLog().LogPrint("ScanForMarkers: Error 5");
    return std::nullopt;
}

std::optional<SegmentList> ScanForMarkers(const std::string& path, UserMessage* msg)
{
    MappedFile file(path);
    if (!file.ok()) {
        readFailed(msg, path, fromErrno(file.error(), path, false));
        return std::nullopt;
    }
    // An empty file is refused before scanning; otherwise the scan would fail on its first read as
    // error 5.
    if (file.size() == 0) {
        readFailed(msg, path, emptyFile());
        return std::nullopt;
    }
    logFileStart(file.bytes());
    return ScanForMarkers(file.bytes(), msg);
}

bool GetJPEGDimensions(std::span<const uint8_t> bytes, int16_t& width, int16_t& height)
{
    width = 0;
    height = 0;
    ByteCursor cur(bytes);
    int32_t w = 0, h = 0;
    size_t p = 2;
    for (int n = 0; n < SegmentList::kMaxSegments; ++n) {
        // Unlike ScanForMarkers, this walk does not stop at a start-of-frame. It goes on until a
        // non-0xFF byte, 100 segments, or a read past the end.
        if (cur.u8(p) != 0xFF) break;
        // In a frame header the height sits at p+5 and the width at p+7, after the marker, the two
        // length bytes and the precision byte; the largest of each over all frames is kept.
        if (IsStartOfFrame(cur.u8(p + 1))) {
            h = std::max<int32_t>(h, cur.u16(p + 5));
            w = std::max<int32_t>(w, cur.u16(p + 7));
        }
        p += size_t(cur.u16(p + 2)) + 2;
        // Checked after advancing, so a failed u8 or u16 read anywhere in this segment also ends
        // the walk as a failure.
        if (!cur.ok()) break;
    }
    // A read past the end leaves width and height at 0 and returns false; values above 32767 would
    // not fit int16_t.
    if (!cur.ok() || w > INT16_MAX || h > INT16_MAX) return false;
    width = static_cast<int16_t>(w);
    height = static_cast<int16_t>(h);
    return true;
}

bool GetJPEGDimensions(std::string_view fileString, int16_t& width, int16_t& height)
{
    return GetJPEGDimensions(AsBytes(fileString), width, height);
}

bool GetJPEGFileDimensions(const std::string& path, int16_t& width, int16_t& height,
                           UserMessage* msg)
{
    width = 0;
    height = 0;
    MappedFile file(path);
    if (!file.ok() || file.size() == 0) {
        // A missing or unreadable file reports its errno, and an empty one the empty-file error,
        // as ReadFileToString does.
        readFailed(msg, path, file.ok() ? emptyFile() : fromErrno(file.error(), path, false));
        return false;
    }
    logFileStart(file.bytes());
    return GetJPEGDimensions(file.bytes(), width, height);
}

std::string ShowMarkersToolTipText(const SegmentList& markers)
{
    std::string list;
    for (const SegmentRow& r : markers.filled())
        list += hexNoPad(static_cast<uint32_t>(r.code)) + ": " + std::to_string(r.position) +
                ", " + std::to_string(r.length) + "    ";
    // No filled rows gives an empty tip, not the bare heading.
    if (list.empty()) return {};
    return "JPEG Markers (Tag, Pos, Len):   " + list;
}
