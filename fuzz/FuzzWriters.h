#pragma once
// Every routine that writes what came from outside into a user's photo, a file name, a page
// or a settings file, as the fuzz targets (one each) and the regression table of tests/fuzz
// run it. Each checks its result inside the target: a broken promise ends in std::abort().
// Nothing here touches the disk per input, except the batch target's one small picture.
#include "FuzzReaders.h"

#include "batch/BatchScript.h"
#include "common/ProfileFile.h"
#include "fileops/ExifOrientation.h"
#include "fileops/FileMask.h"
#include "fileops/JpegFrame.h"
#include "fileops/RenameJournal.h"
#include "image/Orientation.h"
#include "image/cJPG.h"
#include "metadata/ExifOrientationTag.h"
#include "metadata/ImageDataBlock.h"
#include "metadata/ImageInfo.h"
#include "settings/PasswordStore.h"
#include "settings/SettingsFile.h"
#include "web/PageHtml.h"
#include "web/cThumbnailPageMaker.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzwriters {

using fuzzreaders::Bytes;
using fuzzreaders::check;

inline std::span<const uint8_t> asBytes(std::string_view s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The input cut into `n` texts at NUL bytes (the last takes the rest; missing ones are "").
inline std::vector<std::string> fields(Bytes bytes, size_t n)
{
    std::vector<std::string> out(n);
    size_t k = 0;
    for (uint8_t b : bytes) {
        if (b == 0 && k + 1 < n) ++k;
        else out[k] += static_cast<char>(b);
    }
    return out;
}

// Merging a side file into a photo: the first two bytes give the side file's length, the
// photo follows it. A block that passes the check goes in right after the start of the
// photo, the rest of the photo follows unchanged, and reading the result finds the block.
inline void dataBlockMerge(Bytes bytes)
{
    if (bytes.size() < 2) return;
    const size_t sideLength = std::min<size_t>(bytes.size() - 2, size_t(bytes[0]) << 8 | bytes[1]);
    const std::string side(reinterpret_cast<const char*>(bytes.data() + 2), sideLength);
    const Bytes photo = bytes.subspan(2 + sideLength);
    const std::string why = checkImageDataBlock(side);
    if (why.empty()) {
        check(side.size() >= 4 && uint8_t(side[0]) == 0xFF &&
              (uint8_t(side[1]) == 0xE1 || uint8_t(side[1]) == 0xEC) &&
              (size_t(uint8_t(side[2])) << 8 | uint8_t(side[3])) + 2 == side.size());
    }
    const ImageDataSegments before = findImageDataSegments(photo);
    check(before.block.empty() || checkImageDataBlock(before.block).empty() ||
          uint8_t(before.block[1]) == 0xE1);
    if (!why.empty() || imageDataMarker(photo) != 0 || photo.size() < 3 || photo[0] != 0xFF ||
        photo[1] != 0xD8 || photo[2] != 0xFF)
        return;
    const std::string original(reinterpret_cast<const char*>(photo.data()), photo.size());
    const std::string merged = withImageDataBlock(original, side);
    const std::string_view m = merged;
    check(m.size() == original.size() + side.size() && m.substr(0, 2) == "\xFF\xD8" &&
          m.substr(2, side.size()) == side && m.substr(2 + side.size()) == original.substr(2));
    check(imageDataMarker(asBytes(merged)) == uint8_t(side[1]));
    const ImageDataSegments after = findImageDataSegments(asBytes(merged));
    if (before.block.empty()) check(after.block == side);
    const EXIFData exif = GetEXIFDataView(asBytes(merged), EXIFDetail::Values);
    check(exif.ok() || !exif.messages().empty());
}

// The checks around a lossless transformation (the frame, which edges it can move, the size
// of the result, the check of a result) and putting the EXIF block right afterwards, in
// memory: the size never changes, nothing outside the EXIF segment changes, and a reset
// orientation reads 1.
inline void transformAndOrientation(Bytes bytes)
{
    const TransformKind kinds[] = {TransformKind::Rotate90, TransformKind::Rotate180,
                                   TransformKind::Rotate270, TransformKind::FlipHorizontal,
                                   TransformKind::FlipVertical, TransformKind::Transpose,
                                   TransformKind::Transverse, TransformKind::Grayscale,
                                   TransformKind::Trim};
    const TransformKind kind = kinds[bytes.size() % std::size(kinds)];
    JpegFrame frame;
    if (readJpegFrame(bytes, frame)) {
        for (TransformKind k : kinds) {
            isPerfectTransform(frame, k);
            for (bool trim : {false, true}) {
                int w = -1, h = -1;
                expectedSize(frame, k, trim, w, h);
                const int sideW = swapsSides(k) ? frame.height : frame.width;
                const int sideH = swapsSides(k) ? frame.width : frame.height;
                check(w >= 0 && h >= 0 && w <= sideW && h <= sideH);
            }
        }
        if (checkTransformOutput(bytes, frame.width, frame.height).empty())
            check(frame.hasScan && frame.endsWithEOI);
    } else {
        check(!checkTransformOutput(bytes, 1, 1).empty());
    }
    const int orientation = ExifOrientation(bytes);
    check(orientation >= 1 && orientation <= 8);

    const std::optional<ExifTiffPlace> place = FindExifTiff(bytes);
    auto unchangedOutside = [&](const std::vector<uint8_t>& head) {
        check(head.size() == bytes.size());
        const size_t from = place ? place->tiff : head.size();
        const size_t to = place ? place->end : head.size();
        check(std::equal(head.begin(), head.begin() + static_cast<ptrdiff_t>(from), bytes.begin()) &&
              std::equal(head.begin() + static_cast<ptrdiff_t>(to), head.end(),
                         bytes.begin() + static_cast<ptrdiff_t>(to)));
    };
    std::vector<uint8_t> head(bytes.begin(), bytes.end());
    const ExifFixResult reset = ResetExifOrientation(head, kLeaveThumbnail, false);
    unchangedOutside(head);
    if (reset.orientationReset) check(ExifOrientation(head) == 1);
    if (!place) check(!reset.orientationReset);

    head.assign(bytes.begin(), bytes.end());
    const ExifFixResult fixed = fixExifAfterTransform(head, kind);
    unchangedOutside(head);
    if (fixed.orientationReset) check(ExifOrientation(head) == 1);
}

// File masks with hostile metadata: the input holds the mask, the file's name and the values
// the codes read. Whatever they hold, the name stays in its folder.
inline void fileMask(Bytes bytes)
{
    const std::vector<std::string> f = fields(bytes.first(std::min<size_t>(bytes.size(), 4096)), 10);
    ImageInfo info;
    info.captureDate = f[2];
    info.captureTime = f[3];
    info.shutter = f[4];
    info.flash = f[5];
    info.aperture = f[6];
    info.quality = f[7];
    info.zoom = f[8];
    MaskFormats formats;
    formats.counterStart = f[9];
    formats.yearFormat = static_cast<int>(bytes.size() % 2);
    formats.monthFormat = static_cast<int>(bytes.size() % 3);
    formats.dayFormat = static_cast<int>(bytes.size() / 2 % 2);
    formats.timeFormat = static_cast<int>(bytes.size() / 3 % 2);
    // A file's own name never holds "/".
    std::string name = f[1];
    std::replace(name.begin(), name.end(), '/', '_');
    std::string error;
    const std::string result = expandFileMaskWithInfo(info, "/photos/" + name, f[0],
                                                      static_cast<int>(bytes.size() % 1000), formats, &error);
    check(result.find('/') == std::string::npos && result != "." && result != ".." &&
          result.find('\0') == std::string::npos);
    check(!result.empty() || !error.empty());
    if (!checkFileMask(f[0]).empty()) check(result.empty());
}

// Text inside an HTML element: no markup and no entity but the four htmlEscape writes.
inline void checkHtmlText(std::string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        check(s[i] != '<' && s[i] != '>' && s[i] != '"');
        if (s[i] == '&') {
            const std::string_view rest = s.substr(i);
            check(rest.starts_with("&amp;") || rest.starts_with("&lt;") ||
                  rest.starts_with("&gt;") || rest.starts_with("&quot;"));
        }
    }
}

// The inside of a script string in either quote: every quote, backslash, CR and LF escaped,
// and no "</" that would end the SCRIPT element.
inline void checkScriptString(std::string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\') {
            check(i + 1 < s.size());
            ++i;
            continue;
        }
        check(s[i] != '"' && s[i] != '\'' && s[i] != '\r' && s[i] != '\n');
        check(!(s[i] == '<' && i + 1 < s.size() && s[i + 1] == '/'));
    }
}

// A URL as safeURL writes it: nothing that ends an attribute, quoted or not, nor a blank;
// every "%" starts an escape.
inline void checkURL(std::string_view s)
{
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        check(c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\');
        if (c == '%') check(i + 2 < s.size() && hex(s[i + 1]) && hex(s[i + 2]));
    }
}

// The page writers' building blocks and an image's information block with hostile values:
// file names, metadata values, comments, custom names.
inline void pageBlocks(Bytes bytes)
{
    const std::vector<std::string> v = fields(bytes.first(std::min<size_t>(bytes.size(), 4096)), 8);
    for (const std::string& value : v) {
        checkHtmlText(htmlEscape(value));
        checkScriptString(jsEscape(value));
        checkScriptString(jsEscape(htmlEscape(value)));
        checkURL(safeURL(value));
        const std::string a = link(value, "main");
        check(a.starts_with("<A TARGET=\"main\" HREF=\"") && a.ends_with("\">"));
        checkURL(std::string_view(a).substr(23, a.size() - 25));
    }

    static PageSettings settings = [] {
        PageSettings s;
        ControlState& c = s.controls;
        for (int* box : {&c.chkDate, &c.chkTime, &c.chkMakeModel, &c.chkSoftware, &c.chkZoom,
                         &c.chkShutter, &c.chkFNumber, &c.chkEVBias, &c.chkExposureProgram,
                         &c.chkExposureEV, &c.chkBrightnessEV, &c.chkISOSpeed, &c.chkMetering,
                         &c.chkLightSource, &c.chkFocalLength, &c.chkFieldOfView,
                         &c.chkResolution, &c.chkMacro, &c.chkFlash, &c.chkPicNo, &c.chkQF,
                         &c.chkCustom[0], &c.chkCustom[1], &c.chkCustom[2], &c.chkCustom[3]})
            *box = 1;
        return s;
    }();
    ImageInfo info;
    for (std::string* field : {&info.captureDate, &info.captureTime, &info.make, &info.model,
                               &info.software, &info.zoom, &info.shutter, &info.aperture})
        *field = v[0];
    for (std::string* field : {&info.evBias, &info.programMode, &info.exposureValue,
                               &info.brightnessValue, &info.iso, &info.metering, &info.whiteBalance,
                               &info.focalLength, &info.focalLength35, &info.fovHorizontal,
                               &info.fovVertical, &info.resolutionMode, &info.macro, &info.flash,
                               &info.pictureNumber, &info.quality})
        *field = v[1];
    for (size_t k = 0; k < 4; ++k) {
        info.customValues[k] = v[2 + k];
        settings.controls.txtCustName[k] = v[6];
    }
    std::string facts = imageInfoFactLines(info, settings);
    // Between the line breaks the writer adds there is only escaped text.
    for (size_t at; (at = facts.find("<BR>")) != std::string::npos;) facts.erase(at, 4);
    checkHtmlText(facts);
}

// The rename journal: what is read is written back to a text that reads the same, and
// following a name through the jobs ends.
inline void renameJournal(Bytes bytes)
{
    const std::string text = fuzzreaders::asText(bytes.first(std::min<size_t>(bytes.size(), fuzzreaders::kTextInputLimit)));
    const std::vector<RenameJournalJob> jobs = parseRenameJournal(text);
    const std::vector<RenameJournalJob> again = parseRenameJournal(renameJournalText(jobs));
    check(again.size() == jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        check(again[i].time == jobs[i].time && again[i].renames == jobs[i].renames);
    if (!jobs.empty() && !jobs.front().renames.empty())
        followRenames(jobs, jobs.front().renames.front().from);
}

// A 16 x 16 photo written once for the batch target in a folder of its own (removed at
// exit); "" when it cannot be written.
inline const std::string& batchPicture()
{
    static const std::string path = [] {
        static char dir[] = "/tmp/glimmet-fuzz-batch-XXXXXX";
        if (!::mkdtemp(dir)) return std::string();
        static const std::string p = std::string(dir) + "/picture.jpg";
        std::atexit([] {
            std::remove(p.c_str());
            ::rmdir(dir);
        });
        std::vector<uint8_t> bgr(16 * 48);
        for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<uint8_t>(i * 37);
        jpegcodec::Codec encoder(jpegcodec::Codec::Kind::Compress);
        std::string jpeg;
        if (!encoder.encode(bgr.data(), 16, 48, 16, 90, jpeg)) return std::string();
        FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) return std::string();
        const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), f) == jpeg.size();
        return std::fclose(f) == 0 && written ? p : std::string();
    }();
    return path;
}

// Batch scripts: the parser, then the first commands on a small picture. Only sizes a
// picture of a few thousand pixels can have are run: a script asking for a bigger one is a
// user's wish, not a fault.
inline void batchScript(Bytes bytes)
{
    const BatchScript script =
        parseBatchScript(fuzzreaders::asText(bytes.first(std::min<size_t>(bytes.size(), fuzzreaders::kTextInputLimit))));
    // A script with an error may hold the commands read before it; none of them runs.
    for (const BatchCommand& c : script.commands) {
        const int params = batchParameterCount(c.function);
        check(params >= 0 && c.line > 0 && c.ints.size() <= static_cast<size_t>(params));
    }
    if (!script.ok() || script.commands.empty() || batchPicture().empty()) return;
    cJPG jpg;
    jpg.setMessageSink([](const UserMessage&, MsgIcon) {});
    jpg.setFileName(batchPicture());
    if (!jpg.Load(cJPG::kReadWhole)) return;
    size_t run = 0;
    for (const BatchCommand& c : script.commands) {
        if (run == 4) break;
        if (c.function == batchfn::RemoveBadPixels || c.function == batchfn::ScriptFile) continue;
        if (c.function == batchfn::Resample &&
            (c.ints.size() < 2 || c.ints[0] < 0 || c.ints[1] < 0 ||
             static_cast<int64_t>(c.ints[0]) * c.ints[1] > 4096))
            continue;
        std::string why;
        runBatchCommand(jpg, c, why);
        ++run;
        check(jpg.Picture().Width() >= 0 && jpg.Picture().Height() >= 0);
    }
}

// The settings file: the settings read from any file and saved into it (as a save writes
// into the file there is), and the settings read back from that save, are the same: saving
// them again changes nothing. The target starts from settings read back once, so that
// every value is in the form reading gives it (a folder with its "/"). The password goes to
// a store in memory.
inline std::string readAndSaveSettings(const std::string& file)
{
    ProfileFile profile = ProfileFile::FromText(file);
    restoreSettingsFrom(profile);
    writeSettingsTo(profile, "/photos/");
    return profile.text();
}

inline void settingsRoundTrip(Bytes bytes)
{
    const std::string saved = readAndSaveSettings(
        fuzzreaders::asText(bytes.first(std::min<size_t>(bytes.size(), fuzzreaders::kTextInputLimit))));
    check(readAndSaveSettings(saved) == saved);
}

inline void setUpSettings()
{
    fuzzreaders::setUp();
    setPasswordStore(std::make_unique<cMemoryPasswordStore>());
    readAndSaveSettings(readAndSaveSettings(""));
}

// Every target's function by its name in fuzz/targets.txt, with what it needs set up first.
struct Target {
    const char* name;
    void (*run)(Bytes);
    void (*setUp)();
};
inline constexpr Target kTargets[] = {
    {"segments", fuzzreaders::segments, fuzzreaders::setUp},
    {"exif", fuzzreaders::exifTable, fuzzreaders::setUp},
    {"app12", fuzzreaders::app12, fuzzreaders::setUp},
    {"comment", fuzzreaders::commentSplice, fuzzreaders::setUp},
    {"gginfo", fuzzreaders::imageInformation, fuzzreaders::setUp},
    {"codec", fuzzreaders::codec, fuzzreaders::setUp},
    {"profile", fuzzreaders::profile, fuzzreaders::setUp},
    {"cameras", fuzzreaders::cameraDatabase, fuzzreaders::setUp},
    {"pixelmap", fuzzreaders::pixelMap, fuzzreaders::setUp},
    {"datablock", dataBlockMerge, fuzzreaders::setUp},
    {"orientation", transformAndOrientation, fuzzreaders::setUp},
    {"filemask", fileMask, fuzzreaders::setUp},
    {"page", pageBlocks, fuzzreaders::setUp},
    {"journal", renameJournal, fuzzreaders::setUp},
    {"batch", batchScript, fuzzreaders::setUp},
    {"settings", settingsRoundTrip, setUpSettings},
};

} // namespace fuzzwriters
