/*
 * Builds an image's information record from its bytes: it scans the marker segments and locates
 * any ICC profile. It then either maps the EXIF tags and GPS position or, for a non-EXIF file,
 * reads the size, the JFIF resolution, a JFIF thumbnail and the APP12 fields. Both branches then
 * look up the comment block and derive exposure and brightness values from text fields already
 * filled. The integer x records how far a read got and appears in failure log lines; the partly
 * filled record is returned even after a failure.
 */
#include "metadata/GGInfo.h"

#include "common/MappedFile.h"
#include "common/cTraceLog.h"
#include "metadata/APP12.h"
#include "metadata/ExifOrientationTag.h"
#include "metadata/GpsPosition.h"
#include "metadata/JpegComment.h"
#include "metadata/PhotoCalc.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kLog = 32;

bool logging() { return TraceLog().Trace_Debug(kLog); }
void logLine(const std::string& text) { TraceLog().LogPrint(text); }

// Bytes [pos0, pos0 + len) of the file as text, cut at the end of the data.
std::string bytesAt(std::span<const uint8_t> bytes, int64_t pos0, int64_t len)
{
    if (pos0 < 0 || len <= 0 || static_cast<uint64_t>(pos0) >= bytes.size()) return "";
    size_t n = std::min<size_t>(static_cast<size_t>(len), bytes.size() - static_cast<size_t>(pos0));
    return std::string(reinterpret_cast<const char*>(bytes.data()) + pos0, n);
}

// 1-based position of the first occurrence of needle at or after the 1-based from, or 0.
int64_t positionOf(std::span<const uint8_t> bytes, int64_t from, std::span<const uint8_t> needle)
{
    if (from < 1 || static_cast<uint64_t>(from - 1) >= bytes.size()) return 0;
    auto it = std::search(bytes.begin() + (from - 1), bytes.end(), needle.begin(), needle.end());
    return it == bytes.end() ? 0 : (it - bytes.begin()) + 1;
}

int32_t wordAt(std::span<const uint8_t> bytes, int64_t pos1)
{
    // Reads a big-endian 16-bit value with its high byte at 1-based position pos1 and its low byte
    // at pos1+1. It gives 0 when the low byte would lie past the data, so pos1 must be less than
    // the size.
    if (pos1 < 1 || static_cast<uint64_t>(pos1) >= bytes.size()) return 0;
    return 256 * bytes[static_cast<size_t>(pos1 - 1)] + bytes[static_cast<size_t>(pos1)];
}

// The first row with the code among rows 0..98 that is usable (rows 0..97), or -1.
int findRow(const SegmentList& m, int code)
{
    // Rows 0..98 are searched, but a match at row 98 yields -1, so a caller can always read the
    // row after a usable match (readNonEXIF reads app0 + 1).
    for (int r = 0; r <= 98; ++r)
        if (m[r].code == code) return r <= 97 ? r : -1;
    return -1;
}

const UserMessage kInvalidFile{"Invalid File",
                               "This file does not appear to be a valid JPG file...cannot read JPG markers"};
const char* const kScanFailedTitle = "Scanning for JPG markers";

struct Failure {
    int number;
    std::string description;
};

// Number 9 becomes the fixed "Invalid File" box and other numbers a box titled with the number.
// The log line is written whether or not messages is null.
void reportFailure(const Failure& f, int progress, std::vector<UserMessage>* messages)
{
    logLine("GGInfo Error # " + std::to_string(f.number) + ":  " + f.description + "(x=" +
            std::to_string(progress) + ")");
    if (!messages) return;
    if (f.number == 9)
        messages->push_back(kInvalidFile);
    else
        messages->push_back({"GGInfo Error # " + std::to_string(f.number), f.description});
}

void readNonEXIF(ImageInfo& info, std::span<const uint8_t> bytes, const InfoOptions& options,
                 int& x)
{
    // x is raised before each step so that the caller's failure report can say where the read
    // stopped.
    x = 3;
    if (logging()) logLine("Trying to parse APP12 data");
    x = 4;
    int16_t w = 0, h = 0;
    GetJPEGDimensions(bytes, w, h);
    info.imageWidth = w;
    info.imageHeight = h;
    if (logging()) logLine("Dimensions: " + std::to_string(w) + "x" + std::to_string(h));

    x = 5;
    int app0 = findRow(info.Markers, 0xE0);
    if (app0 >= 0) {
        int32_t p = info.Markers[app0].position;
        info.xResolution = wordAt(bytes, p + 12);
        info.yResolution = wordAt(bytes, p + 14);
        if (logging()) logLine("Found APP0 at " + std::to_string(p));
        x = 6;
        // A JFIF extension segment right behind the JFIF one carries a JPEG thumbnail.
        if (info.Markers[app0].length != 0 && info.Markers[app0 + 1].code == 0xE0) {
            int32_t e = info.Markers[app0 + 1].position;
            if (logging()) logLine("Found APP0Ext at " + std::to_string(e));
            static const uint8_t soi[] = {0xFF, 0xD8, 0xFF, 0xDB};
            static const uint8_t eoi[] = {0xFF, 0xD9};
            int64_t start = positionOf(bytes, e + 1, soi);
            // The size runs from 11 bytes past the extension segment's position to the first FF D9
            // after it; e.g. e = 100 and FF D9 at position 5100 give 5100 - 111 = 4989. When
            // either marker is missing, positionOf returns 0, so start or size falls below 1 and
            // no thumbnail is recorded.
            int64_t size = positionOf(bytes, e + 1, eoi) - (int64_t{e} + 11);
            info.hasThumbnail = !(size < 1 || start < 1);
            info.thumbnailSize = info.hasThumbnail ? static_cast<int32_t>(size) : 0;
        }
    }
    x = 7;
    if (logging()) logLine("UBound(Markers): 100");
    x = 8;
    int app12 = findRow(info.Markers, 0xEC);
    if (app12 < 0) return;
    x = 9;
    const SegmentRow& row = info.Markers[app12];
    info.app12Position = row.position;
    if (logging()) logLine("Found APP12 at " + std::to_string(row.position));
    x = 10;
    // position is the 1-based place of the segment's 0xFF, so position + 3 is the 0-based start of
    // the payload after the marker and two length bytes. The length field counts those two bytes,
    // hence the minus 2.
    ReadAPP12Fields(info, APP12Text(bytesAt(bytes, int64_t{row.position} + 3, int64_t{row.length} - 2)),
                    options);
    x = 17;
}

} // namespace

ImageInfo GGInfoFromBytes(std::span<const uint8_t> bytes, const InfoOptions& options,
                          const CameraDatabase& cameras, std::vector<UserMessage>* messages,
                          EXIFDetail detail)
{
    ImageInfo info;
    int x = 1;
    info.fileSize = static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX));

    UserMessage scanMsg;
    // When the scan fails, Markers keeps its default contents, and the ICC, APP0/APP12 and comment
    // lookups work on that.
    if (auto m = ScanForMarkers(bytes, &scanMsg)) info.Markers = *m;
    else if (messages && !scanMsg.empty()) messages->push_back(scanMsg);
    x = 2;
    info.iccProfile = FindIccProfile(bytes, info.Markers);

    bool isEXIF = false;
    EXIFData exif = GetEXIFDataView(bytes, detail);
    if (messages)
        for (const UserMessage& m : exif.messages()) messages->push_back(m);
    if (logging())
        logLine("Parsed EXIF file, tempArray dimensions 9, " + std::to_string(exif.Table().upperRow()));
    isEXIF = exif.isEXIF();
    // The dimensions come from the EXIF table before MapEXIFToInfo, which needs them for the
    // fields of view. exifText and exifTable are filled only when the reader built its full table.
    if (isEXIF) {
        info.hasEXIF = true;
        info.orientation = ExifOrientation(bytes);
        info.imageHeight = exif.Table().height;
        info.imageWidth = exif.Table().width;
        MapEXIFToInfo(info, exif, options, cameras);
        const GpsPosition gps = ReadGpsPosition(exif);
        info.gpsLatitude = gps.latitude;
        info.gpsLongitude = gps.longitude;
        info.gpsAltitude = gps.altitude;
        if (exif.full()) {
            info.exifText = KeepPrintable(exif.Table().dump);
            info.exifTable = exif.TakeTable();
        }
    }
    if (!isEXIF) readNonEXIF(info, bytes, options, x);

    x = 18;
    if (logging()) logLine("Looking for comments...");
    const CommentBlock c = FindCommentBlock(info.Markers, bytes);
    // The read ends here with failure 9, which becomes "Invalid File". The record keeps what was
    // filled so far but lacks the comment fields and the derived exposure and brightness values.
    if (c.start == 0) {   // no segment at all: there is no place for a comment either
        reportFailure({9, "Subscript out of range"}, x, messages);
        return info;
    }
    if (logging())
        logLine(c.length > 0 ? "Found existing comment block" : "Setting parameters for new comment block");
    info.commentStart = c.start;
    info.commentLength = c.length;
    info.commentEnd = c.end;
    info.comment = c.comment;

    x = 19;
    if (logging()) logLine("Calculating derived attributes");
    // Both derived values come from text fields filled by either branch; the brightness value uses
    // the exposure value computed just before it.
    info.exposureValue = CalcExposureValue(info.shutter, info.aperture);
    info.brightnessValue = CalcBrightnessValue(info.exposureValue, info.evBias, info.iso);
    return info;
}

ImageInfo GGInfo(const std::string& path, const InfoOptions& options,
                 std::vector<UserMessage>* messages, EXIFDetail detail)
{
    return GGInfo(path, options, *CurrentCameraDatabase(), messages, detail);
}

ImageInfo GGInfo(const std::string& path, const InfoOptions& options, const CameraDatabase& cameras,
                 std::vector<UserMessage>* messages, EXIFDetail detail)
{
    MappedFile file(path);
    if (!file.ok()) {
        ImageInfo info;
        // ENOENT or ENOTDIR means the path leads to no file and gives error 53; any other mapping
        // failure gives 75. Either way an empty record is returned with progress 1.
        Failure f = file.error() == ENOENT || file.error() == ENOTDIR
                        ? Failure{53, "File not found"}
                        : Failure{75, "Path/File access error"};
        reportFailure(f, 1, messages);
        return info;
    }
    if (logging())
        logLine("GGInfo: About to scan " + path + " (" + std::to_string(file.size()) +
                " bytes) for information");
    return GGInfoFromBytes(file.bytes(), options, cameras, messages, detail);
}

bool IsUnreadableFileMessage(const UserMessage& m)
{
    return m.title.starts_with("GGInfo Error # ") || m.title == kInvalidFile.title ||
           m.title.starts_with(kScanFailedTitle);
}

std::optional<UserMessage> UnreadableJpegMessage(const std::string& path)
{
    UserMessage msg;
    const std::optional<SegmentList> markers = ScanForMarkers(path, &msg);
    // A failed scan whose message lacks the scan title is passed on as it stands. A scan that
    // failed while walking the markers, or that found no segment, gives "Invalid File".
    if (!markers && !msg.title.starts_with(kScanFailedTitle)) return msg;   // not read at all
    if (!markers || markers->count() == 0) return kInvalidFile;
    return std::nullopt;
}
