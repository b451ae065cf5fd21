#include "editor/BadPixelJob.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/SameFile.h"
#include "editor/BadPixelMap.h"
#include "image/cJPG.h"


namespace {

std::string copyPath(const std::string& outDir, const std::string& photo)
{
    return outDir + (outDir.ends_with('/') ? "" : "/") + fileNamePart(photo);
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

    // Every copy is checked before the first is written: a later photo of the run must not
    // be replaced by an earlier one's copy either.
    const RunInputs inputs(files);
    for (const std::string& file : files)
        if (UserMessage refused = inputs.refusal(copyPath(options.outDir, file)); !refused.empty()) {
            host.showMessage(refused, MsgIcon::Critical);
            result.failed = files;
            return result;
        }

    JobProgress progress(host, JobStyle{}, "Removing bad pixels...");
    for (const std::string& file : files) {
        if (progress.shouldStop()) {
            result.stopped = true;
            break;
        }
        progress.status("Removing bad pixels from " + file);
        const std::string out = copyPath(options.outDir, file);
        const auto fail = [&](const std::string& text) {
            if (!text.empty()) host.showMessage({"", file + ": " + text}, MsgIcon::Exclamation);
            result.failed.push_back(file);
        };
        cJPG jpg;
        // The image object's own messages name the file it works on: the photo while it is
        // read, the copy while that is written.
        jpg.setMessageSink([&](const UserMessage& m, MsgIcon icon) {
            host.showMessage({m.title, jpg.FileName() + ": " + m.text}, icon);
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
        // The block goes in with the same write as the pixels: a copy is whole or not there.
        const bool keep = options.keepImageData && jpg.ExtractImageDataBlock();   // from the photo
        jpg.setFileName(out);
        if (!confirmOverwrite(out, host)) {
            fail("");
            continue;
        }
        jpg.setQuality(options.quality);
        // (The block says "upright" when the picture was turned.)
        if (!jpg.Save(keep)) {
            fail("");
            continue;
        }
        result.written.push_back(out);
    }
    return result;
}
