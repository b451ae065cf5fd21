// Every reader of untrusted JPEG bytes, run on whatever libFuzzer makes up. A reader joins
// with one function below and one line in kReaders; it must be safe on any input (no
// crash, no sanitizer report, no read outside `bytes`).
#include "common/cTraceLog.h"
#include "metadata/EXIFReader.h"
#include "metadata/GGInfo.h"
#include "metadata/InfoPanelText.h"
#include "metadata/JpegSegments.h"
#include "settings/cPrefs.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <unistd.h>

namespace {

using Bytes = std::span<const uint8_t>;

void scanMarkers(Bytes bytes)
{
    UserMessage msg;
    if (auto list = ScanForMarkers(bytes, &msg)) {
        std::string tip = ShowMarkersToolTipText(*list);
        if (list->count() > 0 && tip.empty()) std::abort();
    } else if (msg.empty()) {
        std::abort();   // a failed scan must say why
    }
}

void jpegDimensions(Bytes bytes)
{
    int16_t w = -1, h = -1;
    bool ok = GetJPEGDimensions(bytes, w, h);
    if (w < 0 || h < 0 || (!ok && (w != 0 || h != 0))) std::abort();
}

// The EXIF table, its dump and cells, and the lookups callers make afterwards.
void exifTable(Bytes bytes)
{
    const EXIFData d = GetEXIFData(bytes);
    if (!d.ok() && d.messages().empty()) std::abort();   // a failed read must say why
    const TagTable& t = d.Table();
    for (size_t r = 0; r <= t.upperRow() && r < 64; ++r)
        for (int c = 0; c <= 9; ++c) t.Cell(r, c);
    TagValues v;
    for (uint32_t tag : {272u, 33434u, 34855u, 37500u, 37510u}) {
        d.GetTagValues(tag, v);
        d.GetTagString(tag);
    }
    d.GetMakerNoteValue("ISO");
}

// The whole information record, with the APP12 custom search strings and the panel texts;
// the smart APEX decoding and the time-zone arithmetic take turns with the input's size.
void imageInformation(Bytes bytes)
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
    if (info.fileSize != static_cast<int32_t>(bytes.size())) std::abort();
    InfoPanelTexts panel = ShowInfoPanelText(info, options);
    if (panel.hasInfo && panel.right.empty()) std::abort();
    ShowCaptionInfoText(info);
    // Without the dump and the table every other field comes out the same.
    ImageInfo values = GGInfoFromBytes(bytes, options, cameras, nullptr, EXIFDetail::Values);
    info.exifText.clear();
    info.exifTable = TagTable{};
    if (!(values == info)) std::abort();
}

constexpr void (*kReaders[])(Bytes) = {
    scanMarkers,
    jpegDimensions,
    exifTable,
    imageInformation,
};

char homeDir[] = "/tmp/glimmet-fuzz-XXXXXX";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Never touch the user's own folder; the log itself goes to /dev/null.
    if (::mkdtemp(homeDir)) {
        ::setenv("GLIMMET_HOME", homeDir, 1);
        std::atexit([] { ::rmdir(homeDir); });
    }
    TraceLog().setFileName("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A quarter of the inputs also run the log's code paths (the hex dumps of short files).
    Prefs().setKeepLogFile(size % 4 == 0);
    Prefs().setLogCode(127);
    Bytes bytes(data, size);
    for (auto reader : kReaders) reader(bytes);
    return 0;
}
