#include "editor/BadPixelJob.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "editor/BadPixelMap.h"
#include "image/cJPG.h"

#include <filesystem>

namespace {

// True when both names are the same file (a link or another spelling included).
bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

} // namespace

BadPixelFilesResult removeBadPixelsFromFiles(JobHost& host, const std::vector<std::string>& files,
                                             const BadPixelFilesOptions& options)
{
    BadPixelFilesResult result;
    const PixelMapResult map = parsePixelMapFile(options.mapFile);
    if (!map.ok()) {
        host.showMessage(map.error, MsgIcon::Critical);
        return result;
    }
    result.mapRead = true;

    JobProgress progress(host, JobStyle{}, "Removing bad pixels...");
    for (const std::string& file : files) {
        if (progress.shouldStop()) {
            result.stopped = true;
            break;
        }
        progress.status("Removing bad pixels from " + file);
        const std::string out =
            options.outDir + (options.outDir.ends_with('/') ? "" : "/") + fileNamePart(file);
        const auto fail = [&](const std::string& text) {
            if (!text.empty()) host.showMessage({"", file + ": " + text}, MsgIcon::Exclamation);
            result.failed.push_back(file);
        };
        if (sameFile(out, file)) {
            fail("the repaired copy would replace the photo itself; choose another output folder.");
            continue;
        }
        cJPG jpg;
        // The image object's own messages (codec errors) name the photo too.
        jpg.setMessageSink([&](const UserMessage& m, MsgIcon icon) {
            host.showMessage({m.title, file + ": " + m.text}, icon);
        });
        jpg.setAutoOrientation(options.autoOrientation);
        jpg.setFileName(file);
        if (!jpg.Load(cJPG::kReadWhole)) {
            fail("");
            continue;
        }
        UserMessage outside;
        if (!repairPixelMap(jpg, map.entries, options.mapFile, outside)) {
            fail(outside.empty() ? "Problem occured removing bad pixels" : outside.text);
            continue;
        }
        if (options.keepImageData) jpg.ExtractImageDataBlock();   // from the photo
        jpg.setFileName(out);
        if (!confirmOverwrite(out, host)) {
            fail("");
            continue;
        }
        jpg.setQuality(options.quality);
        // The block goes in with the picture, in one write (and says "upright" when the
        // picture was turned).
        if (!jpg.Save(options.keepImageData)) {
            fail("");
            continue;
        }
        result.written.push_back(out);
    }
    return result;
}
