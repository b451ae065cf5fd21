#pragma once
// Every reader of untrusted bytes, as the fuzz targets (one per reader) and the regression
// table of tests/fuzz run it. Each must be safe on any input: no crash, no sanitizer report,
// no read outside `bytes`; a broken promise of a reader's result ends in std::abort().
// A reader's function does only that reader's work, so each input costs little.
#include "common/ProfileFile.h"
#include "common/cTraceLog.h"
#include "editor/BadPixelMap.h"
#include "image/EmbeddedThumbnail.h"
#include "image/ResampleLib.h"
#include "image/JpegCodec.h"
#include "metadata/APP12.h"
#include "metadata/CameraDatabase.h"
#include "metadata/EXIFReader.h"
#include "metadata/GGInfo.h"
#include "metadata/GpsPosition.h"
#include "metadata/IccProfile.h"
#include "metadata/InfoPanelText.h"
#include "metadata/JpegComment.h"
#include "metadata/JpegSegments.h"
#include "settings/cPrefs.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzreaders {

using Bytes = std::span<const uint8_t>;

inline std::string asText(Bytes bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void check(bool promise)
{
    if (!promise) std::abort();
}

// Text inputs (settings, scripts, journals) longer than this only repeat what shorter ones
// reach, at a cost that grows with every lookup in them.
inline constexpr size_t kTextInputLimit = 16384;

// The segment scanner, its tool tip and the picture size from the frame header.
inline void segments(Bytes bytes)
{
    UserMessage msg;
    if (auto list = ScanForMarkers(bytes, &msg)) {
        std::string tip = ShowMarkersToolTipText(*list);
        check(list->count() == 0 || !tip.empty());
    } else {
        check(!msg.empty());   // a failed scan says why
    }
    int16_t w = -1, h = -1;
    bool ok = GetJPEGDimensions(bytes, w, h);
    check(w >= 0 && h >= 0 && (ok || (w == 0 && h == 0)));
}

// The EXIF table, its dump and cells, and the lookups callers make afterwards.
inline void exifTable(Bytes bytes)
{
    const EXIFData d = GetEXIFData(bytes);
    check(d.ok() || !d.messages().empty());   // a failed read says why
    const TagTable& t = d.Table();
    for (size_t r = 0; r <= t.upperRow() && r < 64; ++r)
        for (int c = 0; c <= 9; ++c) t.Cell(r, c);
    TagValues v;
    // The maker note's thousands of values are read by the dump already.
    for (uint32_t tag : {272u, 33434u, 34855u, 37510u}) {
        d.GetTagValues(tag, v);
        d.GetTagString(tag);
    }
    d.GetMakerNoteValue("ISO");
}

// The payload of a picture's first APP12 segment (found by stepping from segment to
// segment, so the samples make good seeds) or, for anything else, the input itself; the
// options take turns with the size.
inline void app12(Bytes bytes)
{
    if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        size_t p = 2;
        while (p + 4 <= bytes.size() && bytes[p] == 0xFF && bytes[p + 1] != 0xDA) {
            const size_t len = size_t(bytes[p + 2]) << 8 | bytes[p + 3];
            if (len < 2 || len > bytes.size() - p - 2) break;
            if (bytes[p + 1] == 0xEC) {
                bytes = bytes.subspan(p + 4, len - 2);
                break;
            }
            p += 2 + len;
        }
    }
    // Cameras wrote a few hundred bytes of text; every field is a search through all of it,
    // so longer inputs only slow the fuzzer down without reaching other code.
    bytes = bytes.first(std::min<size_t>(bytes.size(), 4096));
    InfoOptions options;
    options.APEXSmartDecode = bytes.size() % 2 == 0;
    options.TimeZoneCorrection = static_cast<int>(bytes.size() % 24);
    options.TimeZoneDST = bytes.size() % 3 == 0;
    options.customNames = {"Zoom=", "", "q", "StartHere="};
    ImageInfo info;
    ReadAPP12Fields(info, APP12Text(asText(bytes)), options);
}

// The comment splice: positions that fit give a file whose first comment is the new one
// and whose size changed by exactly the difference; positions that do not fit give nothing.
inline void commentSplice(Bytes bytes)
{
    const CommentBlock at = FindCommentBlock(bytes);
    const std::string text(bytes.size() % 7, 'c');
    auto added = SpliceComment(bytes, at, text);
    auto removed = SpliceComment(bytes, at, std::nullopt);
    check(added.has_value() == CommentBlockFits(at, bytes) && added.has_value() == removed.has_value());
    if (!added) return;
    const size_t old = at.length == 0 ? 0 : static_cast<size_t>(at.length) + 2;
    check(added->size() == bytes.size() - old + text.size() + 4 && removed->size() == bytes.size() - old);
}

// The whole information record, with the APP12 custom search strings and the panel texts.
// The log stays off: its hex dumps are a file write per input and test the log, not the reader.
inline void imageInformation(Bytes bytes)
{
    static const CameraDatabase cameras = CameraDatabase::FromText(
        "[unknown]\nActual Focal Length=5.8\nEquivalent Focal Length=35\n"
        "[E995]\nActual Focal Length=8\nEquivalent Focal Length=38\nISO100=125\n");
    InfoOptions options;
    options.APEXSmartDecode = bytes.size() % 2 == 0;
    options.TimeZoneCorrection = static_cast<int>(bytes.size() % 24);
    options.TimeZoneDST = bytes.size() % 3 == 0;
    options.customNames = {"Zoom=", "", "q", "StartHere="};
    std::vector<UserMessage> messages;
    ImageInfo info = GGInfoFromBytes(bytes, options, cameras, &messages);
    check(info.fileSize == static_cast<int32_t>(bytes.size()));
    // Without the dump and the table every other field comes out the same.
    ImageInfo values = GGInfoFromBytes(bytes, options, cameras, nullptr, EXIFDetail::Values);
    info.exifText.clear();
    info.exifTable = TagTable{};
    check(values == info);
    // The position is whole or absent, and the profile's chunks lie inside the file.
    const GpsPosition gps = GpsPositionOf(info);
    check(gps.known() || (!gps.latitude && !gps.longitude && !gps.altitude));
    check(gps.known() == !GpsMapUrl(gps).empty());
    check(info.iccProfile.empty() || !IccProfileBytes(bytes, info.iccProfile).empty());
    InfoPanelTexts panel = ShowInfoPanelText(info, options);
    check(!panel.hasInfo || !panel.right.empty());
    ShowCaptionInfoText(info);
}

// The codec's header of the file and of its embedded preview; small pictures (previews are
// small) are decoded too, at 1/8 so a forged size cannot make a slow input.
inline void codec(Bytes bytes)
{
    static jpegcodec::Codec decoder(jpegcodec::Codec::Kind::Decompress);
    auto look = [](Bytes jpeg) {
        jpegcodec::Header h;
        if (!decoder.readHeader(jpeg, h)) return;
        check(h.width > 0 && h.height > 0);
        if (static_cast<int64_t>(h.width) * h.height > 1024 * 1024) return;
        const int w = jpegcodec::scaledSize(h.width, 8), ht = jpegcodec::scaledSize(h.height, 8);
        const int pitch = (3 * w + 3) & ~3;
        std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * static_cast<size_t>(ht));
        decoder.decode(jpeg, 8, pixels.data(), pitch);
    };
    look(bytes);
    Bytes preview = FindEmbeddedThumbnail(bytes);
    check(preview.empty() || (preview.data() >= bytes.data() &&
                              preview.data() + preview.size() <= bytes.data() + bytes.size()));
    if (!preview.empty()) look(preview);
}

// Glimmet.ini: what is read is what a save writes back, and a change is read back.
inline void profile(Bytes bytes)
{
    // A settings file is a few hundred short lines; a longer input only repeats lines.
    bytes = bytes.first(std::min<size_t>(bytes.size(), kTextInputLimit));
    ProfileFile p = ProfileFile::FromText(asText(bytes));
    const std::vector<ProfileFile::Entry> entries = p.entries();
    // A lookup walks the lines; the first and last few entries keep an input linear.
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (i == 16 && n > 32) i = n - 16;
        const ProfileFile::Entry& e = entries[i];
        auto v = p.get(e.section, e.key);
        check(v && *v == e.value);
    }
    const std::vector<ProfileFile::Entry> again = ProfileFile::FromText(p.text()).entries();
    check(again.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        check(again[i].section == entries[i].section && again[i].key == entries[i].key &&
              again[i].value == entries[i].value);
    p.set("Options", "LogCode", "127");
    check(p.get("options", "logcode") == std::optional<std::string>("127"));
    p.remove("Options", "LogCode");
}

// cameras.txt: the database answers exactly what the profile reader reads.
inline void cameraDatabase(Bytes bytes)
{
    bytes = bytes.first(std::min<size_t>(bytes.size(), kTextInputLimit));
    const std::string text = asText(bytes);
    const CameraDatabase db = CameraDatabase::FromText(text);
    for (const ProfileFile::Entry& e : ProfileFile::FromText(text).entries())
        check(db.Get(e.section, e.key) == e.value);
    for (const char* model : {"E995", "Canon PowerShot S10 (Rev 2)", "unknown", ""}) {
        FocalReferenceFor(db, model);
        db.Lookup(model, "ISO100");
    }
}

// The bad-pixel map, its check against a picture whose size the input's length picks, and
// the repair of the first blocks that pass it, through the pixel library.
inline void pixelMap(Bytes bytes)
{
    const PixelMapResult map = parsePixelMapText(asText(bytes), "map.txt");
    check(map.ok() != map.entries.empty() && map.entries.size() <= kMaxPixelMapEntries);
    const int width = 1 + static_cast<int>(bytes.size() % 61), height = 1 + static_cast<int>(bytes.size() % 37);
    if (!map.ok() || !checkPixelMap(map.entries, width, height, "map.txt").empty()) return;
    const ResampleLib& lib = ResampleLib::get();
    if (!lib.ok()) return;
    const int32_t stride = (3 * width + 3) & ~3;
    std::vector<uint8_t> src(static_cast<size_t>(stride) * static_cast<size_t>(height), 0x80);
    std::vector<uint8_t> dst(src.size());
    for (size_t i = 0; i < map.entries.size() && i < 8; ++i) {
        const PixelBlock& b = map.entries[i].block;
        check(lib.removeBadPixel(src.data(), dst.data(), b.left, b.top, b.right, b.bottom,
                                 b.distance, stride, height) == 1);
    }
}

// Where the readers' side effects go: a scratch home, the log to /dev/null.
inline void setUp()
{
    static char homeDir[] = "/tmp/glimmet-fuzz-XXXXXX";
    if (::mkdtemp(homeDir)) {
        ::setenv("GLIMMET_HOME", homeDir, 1);
        std::atexit([] { ::rmdir(homeDir); });
    }
    TraceLog().setFileName("/dev/null");
}

} // namespace fuzzreaders

// One fuzz target per reader: GLIMMET_FUZZ_TARGET(fuzzreaders::segments) in its own file;
// GLIMMET_FUZZ_TARGET_WITH(setUp, reader) for one that needs more set up.
#define GLIMMET_FUZZ_TARGET_WITH(setUpFunction, reader)                                    \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                     \
    {                                                                                      \
        setUpFunction();                                                                   \
        return 0;                                                                          \
    }                                                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                \
    {                                                                                      \
        reader(fuzzreaders::Bytes(data, size));                                            \
        return 0;                                                                          \
    }
#define GLIMMET_FUZZ_TARGET(reader) GLIMMET_FUZZ_TARGET_WITH(fuzzreaders::setUp, reader)
