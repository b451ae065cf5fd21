/*
 * Makes resized copies of a folder's images. Settings become ResizeOptions, and each copy is
 * decoded, resampled, converted to sRGB and saved together with its EXIF block. Images are
 * prepared on worker threads, while the job thread shows their messages and progress in image
 * order. Before any decoding, every target is checked against the selection and the resized folder
 * is created, so a refusal stops the run with one message.
 */
#include "web/ResizeOriginals.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/OrderedParallel.h"
#include "common/SameFile.h"
#include "image/cDIBSection.h"
#include "image/ColourProfile.h"
#include "image/cJPG.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/PageHtml.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// This is how long the job thread waits for the next image before it lets window events run again.
constexpr std::chrono::milliseconds kPoll{20};

// A worker gathers its messages here instead of showing them, so that the job thread can show them
// in image order.
struct ResizeResult {
    bool made = false;
    ThumbnailMessages messages;
};

} // namespace

ResizeOptions ResizeOptionsFromSettings(const cPrefs& prefs, const ControlState& controls)
{
    ResizeOptions o;
    // Only the value 1 turns the feature on, and optImageResizeMethod 1 selects percent sizing.
    o.enabled = controls.chkResizeOriginal == 1;
    o.percentMode = controls.optImageResizeMethod == 1;
    o.widthText = controls.txtResizeWidth;
    o.heightText = controls.txtResizeHeight;
    o.percentText = controls.txtResizePercent;
    o.quality = controls.hsbResizeQuality;
    o.loadMethod = prefs.LoadMethod();
    o.resampleMethod = prefs.ResampleMethod();
    o.autoOrientation = prefs.AutoOrientation();
    o.keepImageData = prefs.KeepImageData();
    o.outputDir = prefs.resizedOutputDir();
    o.outputDirAbsolute = prefs.ResizedOutputDirAbsolute();
    return o;
}

int resizePercent(const std::string& percentText)
{
    // The value is rounded before the range test. "0.4" rounds to 0 and falls back to 50, while
    // "600.4" rounds to 600 and is kept.
    const double v = std::nearbyint(valOf(percentText));
    return v < 1 || v > 600 ? 50 : static_cast<int>(v);
}

std::string resizedDirectory(const std::string& directory, const ResizeOptions& options)
{
    // An absolute setting ignores `directory`, so every folder of a batch shares that one resized
    // folder.
    if (isAbsolutePath(options.outputDirAbsolute)) return addBackslash(options.outputDirAbsolute);
    return addBackslash(directory + options.outputDir);
}

bool createResizedImage(const std::string& path, const std::string& target,
                        const ResizeOptions& options, ThumbnailMessages& messages)
{
    cJPG jpg;
    jpg.setMessageSink([&messages](const UserMessage& m, MsgIcon icon) { messages.emplace_back(m, icon); });
    jpg.setQuality(options.quality);
    jpg.setAutoOrientation(options.autoOrientation);
    jpg.setFileName(path);
    const int width = jpg.Width();
    // A width of zero or less ends the copy before anything is decoded, and no file is written.
    if (width <= 0) return false;
    const int height = jpg.Height();
    if (!cDIBSection::PlausibleSize(width, height)) {
        messages.push_back({{{}, "The picture size stored in " + path + " (" + std::to_string(width) +
                                     " x " + std::to_string(height) +
                                     ") is beyond what can be decoded; no resized copy was made."},
                            MsgIcon::Exclamation});
        return false;
    }
    // In percent mode both sides start at 0 and computeTargetSize sets them from the percent.
    // Otherwise a blank side is 0 and follows the other: 4000 x 3000 with width 800 and a blank
    // height gives 800 x 600.
    int w = options.percentMode ? 0 : thumbnailSide(options.widthText);
    int h = options.percentMode ? 0 : thumbnailSide(options.heightText);
    computeTargetSize(width, height, w, h, options.percentMode,
                      options.percentMode ? resizePercent(options.percentText) : 0);
    // loadMethod 2 decodes at full size. Any other value lets LoadSized decode at a reduced scale
    // near w x h, and Resample then brings the picture to exactly that size.
    const bool decoded = options.loadMethod == 2 ? jpg.Load(cJPG::kReadWhole) : jpg.LoadSized(w, h);
    if (!decoded) return false;
    // A refused size would otherwise be saved as the decoded picture under the copy's name.
    if (!jpg.Resample(w, h, options.resampleMethod)) {
        messages.push_back({{{}, "No resized copy of " + path + " was made: it cannot be resampled to " +
                                     std::to_string(w) + " x " + std::to_string(h) + "."},
                            MsgIcon::Exclamation});
        return false;
    }
    // The copy carries no profile: a browser takes it as sRGB.
    ConvertToSrgb(jpg.Picture(), path);
    // A picture without an EXIF block gets its copy all the same.
    const bool keep = options.keepImageData && jpg.ExtractImageDataBlock();
    jpg.setFileName(target);
    // The block goes in with the same write as the picture: the copy is whole or absent.
    return jpg.Save(keep);
}

bool subResizeOriginals(JobHost& host, const std::vector<std::string>& selectedFiles,
                        const ResizeOptions& options, std::vector<bool>& flags)
{
    // Element 0 is the folder, so n counts the images. An empty list gives n = 0 and flags of size
    // 1.
    const size_t n = selectedFiles.empty() ? 0 : selectedFiles.size() - 1;
    flags.assign(n + 1, false);
    // With the feature off or no images, the run returns true, so the caller still goes on to
    // write the page.
    if (!options.enabled || n == 0) return true;
    const std::string& D = selectedFiles[0];
    const std::string dir = resizedDirectory(D, options);
    auto skipped = [&](size_t i) { return selectedFiles[i].empty() || isThumbnailName(selectedFiles[i]); };
    {
        const RunInputs inputs = RunInputs::ofSelection(selectedFiles);
        // Every target is checked before any copy is made. One refused name stops the whole run
        // before the folder is created or any image is decoded.
        for (size_t i = 1; i <= n; ++i)
            if (UserMessage refused = skipped(i) ? UserMessage{} : inputs.refusal(dir + resizedFileName(selectedFiles[i]));
                !refused.empty()) {
                host.showMessage(refused, MsgIcon::Critical);
                return false;
            }
    }
    UserMessage dirError;
    if (!makeDirectoryPath(removeTrailingBackslash(dir), &dirError)) {
        // One message for the run, not one failed save per image.
        host.showMessage(dirError.empty() ? UserMessage{{}, "Could not create the folder " + dir}
                                          : dirError);
        return false;
    }

    JobStyle style;
    style.askBeforeAbort = true;
    JobProgress progress(host, style, "");
    // There is at least one worker. The third argument bounds how many finished results may wait
    // ahead of the job thread, at two per worker.
    const int jobs = std::max(1, options.jobs);
    OrderedWorkers<ResizeResult> workers(n, jobs, 2 * static_cast<size_t>(jobs), [&](size_t k) {
        ResizeResult r;
        // Worker k handles image k + 1, because element 0 of the list is the folder. A skipped
        // image gives a result with made false.
        const std::string& F = selectedFiles[k + 1];
        if (!skipped(k + 1))
            r.made = createResizedImage(D + F, dir + resizedFileName(F), options, r.messages);
        return r;
    });
    for (size_t i = 1; i <= n; ++i) {
        if (!skipped(i)) progress.status("Resizing " + D + selectedFiles[i]);
        while (!workers.waitFor(i - 1, kPoll)) progress.yield();
        ResizeResult r = workers.take(i - 1);
        for (const auto& [message, icon] : r.messages) host.showMessage(message, icon);
        flags[i] = r.made;
        // The stop button is looked at after each image.
        if (progress.shouldStop()) {
            // Copies already made stay on disk and in flags, but the false return tells the caller
            // to write no page.
            workers.cancel();
            return false;
        }
    }
    return true;
}
