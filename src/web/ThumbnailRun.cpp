/*
 * Turns a folder's selection into thumbnails and then a page. Options come from the settings, and
 * each image's thumbnail is either taken from its embedded preview or decoded, scaled and encoded.
 * Thumbnails are prepared on worker threads. Messages, counts and writes happen on the job thread
 * in image order, and the writes are batched in a WriteGroup that is flushed once the loop ends.
 * makeThumbnailsAndPage runs the thumbnail loop, the resized copies and the page writer for one
 * folder, while subBatchThumbExtract does the same for each subfolder in turn. Both stop at the
 * first failure.
 */
#include "web/ThumbnailRun.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/MappedFile.h"
#include "common/OrderedParallel.h"
#include "common/SameFile.h"
#include "image/EmbeddedThumbnail.h"
#include "image/Orientation.h"
#include "image/cDIBSection.h"
#include "image/ColourProfile.h"
#include "image/cJPG.h"
#include "metadata/JpegSegments.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/PageHtml.h"
#include "web/PageSettings.h"
#include "web/ResizeOriginals.h"
#include "web/cThumbnailPageMaker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using Messages = ThumbnailMessages;

// The number the classic error of a thumbnail folder that cannot be made carries: 33000
// above the base of application-defined errors.
constexpr int32_t kThumbDirError = -2147221504 + 33000;

// How long the job thread waits for a worker before it lets window events run again: well
// inside the tenth of a second in which a click on "Stop" must take effect.
constexpr std::chrono::milliseconds kPoll{20};

// Out-of-range and NaN values give 0 instead of an undefined conversion. Inside the range,
// nearbyint under the default rounding mode sends ties to even, so 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v)
{
    if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
    return static_cast<int>(std::nearbyint(v));
}

void show(JobHost& host, const Messages& messages)
{
    for (const auto& [m, icon] : messages) host.showMessage(m, icon);
}

// Only the file-name part is kept, so the thumbnail lands directly in thumbDir.
std::string targetOf(const std::string& thumbDir, const std::string& fileName)
{
    return thumbDir + thumbnailFileName(fileNamePart(fileName));
}

// Replaces the thumbnail in one step: a failed write leaves no half file behind.
int writeThumbnail(const std::string& target, const std::string& bytes)
{
    // The result is 0 on success, otherwise an error number that writeCreated passes to strerror.
    return AtomicWriteFile(target, AsBytes(bytes));
}

} // namespace

ThumbnailOptions ThumbnailOptionsFromSettings(const cPrefs& prefs, const ControlState& controls,
                                              int jobs)
{
    ThumbnailOptions o;
    // The clamp keeps any stored value inside the three methods: a negative value becomes 0 and
    // anything above 2 becomes 2.
    o.method = static_cast<ThumbMethod>(std::clamp(controls.optThumbMethod, 0, 2));
    o.percentMode = controls.optThumbResizeMethod == 1;
    o.widthText = controls.txtThumbWidthConstraint;
    o.heightText = controls.txtThumbHeightConstraint;
    o.percentText = controls.txtThumbResizePercent;
    o.quality = controls.hsbThumbQuality;
    o.loadMethod = prefs.LoadMethod();
    o.resampleMethod = prefs.ResampleMethod();
    o.autoOrientation = prefs.AutoOrientation();
    o.outputDir = prefs.ThumbnailOutputDir();
    o.outputDirAbsolute = prefs.ThumbnailOutputDirAbsolute();
    o.jobs = jobs;
    return o;
}

int defaultThumbnailJobs()
{
    // hardware_concurrency may return 0 when the count is unknown. The clamp then gives 1 worker,
    // and it never allows more than 4.
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 4u));
}

ThumbnailCounts& ThumbnailCounts::operator+=(const ThumbnailCounts& o)
{
    // Only the three stored counts are summed; the failed figure comes from failed().
    processed += o.processed;
    extracted += o.extracted;
    created += o.created;
    return *this;
}

std::string thumbnailDirectory(const std::string& directory, const ThumbnailOptions& options)
{
    // An absolute setting ignores `directory`, so every folder of a batch writes into the same
    // thumbnail folder.
    if (isAbsolutePath(options.outputDirAbsolute)) return addBackslash(options.outputDirAbsolute);
    return addBackslash(directory + options.outputDir);
}

void computeTargetSize(int width, int height, int& targetWidth, int& targetHeight,
                       bool percentMode, int percent)
{
    if (percentMode) {
        // Percent mode scales both sides and overwrites whatever was typed: 20 percent of 4000 x
        // 3000 gives 800 x 600.
        targetWidth = roundHalfEven(0.01 * percent * width);
        targetHeight = roundHalfEven(0.01 * percent * height);
        return;
    }
    // A zero height would make the ratio a division by zero, so the typed sides are left
    // unchanged.
    if (height == 0) return;
    // Single precision, as the ratio has always been worked out.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    // A side of 0 follows the other through the picture's ratio. For 3000 x 4000 with height 600
    // the ratio is 0.75, so the width becomes 450. When both sides are 0 both stay 0, and when
    // both are set both are kept even if the shape changes.
    if (targetWidth == 0) targetWidth = roundHalfEven(static_cast<float>(targetHeight) * ratio);
    if (targetHeight == 0) targetHeight = roundHalfEven(static_cast<float>(targetWidth) / ratio);
}

int thumbnailSide(const std::string& text)
{
    // Blank text gives 0, which computeTargetSize reads as "derive this side from the other one".
    return text.empty() ? 0 : roundHalfEven(valOf(text));
}

int thumbnailPercent(const std::string& percentText)
{
    // Anything outside 1..99 falls back to 20, so "100" gives 20 rather than a same-size
    // thumbnail.
    const int p = roundHalfEven(valOf(percentText));
    return p <= 0 || p >= 100 ? 20 : p;
}

std::string thumbnailSizeProblem(const ThumbnailOptions& options)
{
    // Extract never scales, and percent mode always has a percent through the fallback. Only pixel
    // mode with neither side set can lack a size.
    if (options.method == ThumbMethod::Extract || options.percentMode) return {};
    if (thumbnailSide(options.widthText) != 0 || thumbnailSide(options.heightText) != 0) return {};
    return "No thumbnail size is set: enter a width, a height or both (the other side then "
           "follows the picture's shape).  No thumbnails were made.";
}

bool readEmbeddedThumbnail(const std::string& path, std::string& bytes, UserMessage* message,
                           bool upright)
{
    bytes.clear();
    MappedFile map(path);
    // The file is read again only so the message has the common wording; the bytes read are not
    // used.
    if (!map.ok()) {
        // The reading helper words the failure as every job does.
        ReadFileToString(path, message);
        return false;
    }
    const std::span<const uint8_t> preview = FindEmbeddedThumbnail(map.bytes());
    // Finding no preview returns false with no message, which lets prepareThumbnail go on to
    // create a thumbnail when the method allows it.
    if (preview.empty()) return false;
    std::string turnError;
    // With `upright` set, the preview is turned according to the EXIF orientation of the whole
    // file. The result of UprightJpeg is returned as it is.
    if (upright) return UprightJpeg(preview, ExifOrientation(map.bytes()), bytes, turnError);
    bytes.assign(reinterpret_cast<const char*>(preview.data()), preview.size());
    return true;
}

bool makeThumbnailBytes(const std::string& path, const ThumbnailOptions& options,
                        std::string& bytes, Messages& messages)
{
    bytes.clear();
    cJPG jpg;
    jpg.setMessageSink([&messages](const UserMessage& m, MsgIcon icon) {
        messages.emplace_back(m, icon);
    });
    jpg.setQuality(options.quality);
    jpg.setAutoOrientation(options.autoOrientation);
    jpg.setFileName(path);
    const int width = jpg.Width();   // a file that cannot be read says so here
    if (width <= 0) return false;
    const int height = jpg.Height();
    // A header can claim any size; one beyond what the decoder may allocate is refused
    // before anything is decoded, whatever the reduced scale would need.
    if (!cDIBSection::PlausibleSize(width, height)) {
        messages.push_back({{{}, "The picture size stored in " + path + " (" +
                                     std::to_string(width) + " x " + std::to_string(height) +
                                     ") is beyond what can be decoded; no thumbnail was made."},
                            MsgIcon::Exclamation});
        return false;
    }
    // Both sides are parsed even in percent mode, where computeTargetSize then overwrites them.
    int w = thumbnailSide(options.widthText), h = thumbnailSide(options.heightText);
    computeTargetSize(width, height, w, h, options.percentMode,
                      options.percentMode ? thumbnailPercent(options.percentText) : 0);
    if (options.loadMethod == 2) {
        if (!jpg.Load(cJPG::kReadWhole)) return false;
        jpg.Resample(w, h, options.resampleMethod);   // a refused size keeps the decoded one
    } else if (!jpg.LoadSized(w, h, /*allowEighth=*/true)) {
        return false;
    }
    // The thumbnail carries no profile: a browser takes it as sRGB.
    ConvertToSrgb(jpg.Picture(), path);
    return jpg.Encode(bytes);
}

PreparedThumbnail prepareThumbnail(const std::string& path, const ThumbnailOptions& options)
{
    PreparedThumbnail t;
    // Every method except Create tries the embedded preview first, and a found preview skips
    // decoding entirely.
    if (options.method != ThumbMethod::Create) {
        UserMessage readError;
        if (readEmbeddedThumbnail(path, t.bytes, &readError, options.autoOrientation)) {
            t.kind = PreparedThumbnail::Kind::Extracted;
            return t;
        }
        // A read failure is kept for the job thread to show later. A file that simply has no
        // preview adds no message.
        if (!readError.empty()) t.extractMessages.emplace_back(readError, MsgIcon::None);
        // Extract stops here without attempting a decode, so createAttempted stays false.
        if (options.method == ThumbMethod::Extract) return t;
    }
    // This marks that a decode was tried, whether or not it produced bytes.
    t.createAttempted = true;
    if (makeThumbnailBytes(path, options, t.bytes, t.createMessages))
        t.kind = PreparedThumbnail::Kind::Created;
    return t;
}

// Extracts one image's thumbnail and writes it straight away, without a write group. It returns
// true only when a preview was found and the write returned 0.
bool ripOutThumbnail(JobHost& host, const std::string& directory, const std::string& fileName,
                     const std::string& thumbDir, bool upright)
{
    std::string bytes;
    UserMessage readError;
    if (!readEmbeddedThumbnail(directory + fileName, bytes, &readError, upright)) {
        // A file that merely has no preview shows nothing.
        if (!readError.empty()) host.showMessage(readError);
        return false;
    }
    return writeThumbnail(targetOf(thumbDir, fileName), bytes) == 0;
}

namespace {

// Writes a created thumbnail; only a thumbnail that reached the disk counts as created.
bool writeCreated(JobHost& host, const std::string& target, const std::string& bytes)
{
    // A nonzero error number becomes one save-failed message, and the thumbnail is not counted as
    // created.
    if (const int err = writeThumbnail(target, bytes)) {
        host.showMessage(cJPG::SaveFailedMessage(err, std::strerror(err)), MsgIcon::Exclamation);
        return false;
    }
    return true;
}

} // namespace

bool createThumbnail(JobHost& host, const std::string& directory, const std::string& fileName,
                     const std::string& thumbDir, const ThumbnailOptions& options)
{
    std::string bytes;
    Messages messages;
    // Decode messages are shown before the write is attempted, so a failed decode still reports
    // its reason.
    const bool made = makeThumbnailBytes(directory + fileName, options, bytes, messages);
    show(host, messages);
    return made && writeCreated(host, targetOf(thumbDir, fileName), bytes);
}

namespace {

// When a run tries the preview and then creates a thumbnail, an image without a preview shows the
// extracting line first and then the creating line.
const char* const kExtracting = "Extracting thumbnail from: \r\n";
const char* const kCreating = "Creating thumbnail for: \r\n";

// Hands a finished thumbnail to the run's write group, which makes many of them durable with
// one flush instead of two per file; `written` runs with 0 once it is in place, or with the
// errno of the step that failed (the message is shown then).
void addThumbnail(JobHost& host, WriteGroup& group, const std::string& target,
                  const std::string& bytes, std::function<void()> written)
{
    AtomicFile f(target);
    f.write(bytes);   // a failure is the group's to report, with its errno
    // `written` is moved into the callback that the group runs later, and host is captured by
    // reference, so host must outlive the group. Counts and flags change only when err is 0.
    group.add(std::move(f), {}, [&host, written = std::move(written)](const std::string&, int err) {
        if (err == 0) written();
        else host.showMessage(cJPG::SaveFailedMessage(err, std::strerror(err)), MsgIcon::Exclamation);
    });
}

// The job thread's share for image D + F: what the user sees, in the order a run on one
// thread shows it, and the thumbnail file. `made` runs once the thumbnail is on disk.
void commitThumbnail(JobProgress& progress, WriteGroup& group, const std::string& D,
                     const std::string& F, const std::string& thumbDir,
                     const ThumbnailOptions& options, PreparedThumbnail& t,
                     ThumbnailCounts& counts, const std::function<void()>& made)
{
    JobHost& host = progress.host();
    const std::string target = targetOf(thumbDir, F);
    if (options.method != ThumbMethod::Create) {
        progress.status(kExtracting + D + F);
        // When the preview was found, its bytes are queued and the function returns, so the
        // extract messages are not shown.
        if (t.kind == PreparedThumbnail::Kind::Extracted) {
            addThumbnail(host, group, target, t.bytes, [&counts, made] {
                ++counts.extracted;
                made();
            });
            return;
        }
        // Without a preview, the extract messages come before the creating status, which is the
        // order a run on one thread produces.
        show(host, t.extractMessages);
        if (options.method == ThumbMethod::Extract) return;
    }
    progress.status(kCreating + D + F);
    show(host, t.createMessages);
    // Counts and thumbExists change only inside the callback, that is, once the group reports the
    // file in place.
    if (t.kind == PreparedThumbnail::Kind::Created)
        addThumbnail(host, group, target, t.bytes, [&counts, made] {
            ++counts.created;
            made();
        });
}

} // namespace

bool ThumbnailExtractLoop(JobHost& host, const std::vector<std::string>& selectedFiles,
                          const ThumbnailOptions& options, std::vector<bool>& thumbExists,
                          ThumbnailCounts& counts)
{
    // Counts and flags are reset first, so an early failure leaves zeros and all-false flags.
    counts = {};
    const size_t n = selectedFiles.empty() ? 0 : selectedFiles.size() - 1;
    thumbExists.assign(n + 1, false);
    if (const std::string problem = thumbnailSizeProblem(options); !problem.empty()) {
        host.showMessage({{}, problem}, MsgIcon::Exclamation);
        return false;
    }
    // The condition is true only for an empty list, which gives D empty; otherwise element 0 is
    // the folder.
    const std::string D = n == 0 && selectedFiles.empty() ? std::string() : selectedFiles[0];
    const std::string thumbDir = thumbnailDirectory(D, options);
    auto skipped = [&](size_t i) { return selectedFiles[i].empty() || isThumbnailName(selectedFiles[i]); };
    {
        // The input set is built from the images that are not skipped, and every target thumbnail
        // is checked against it before any worker starts.
        RunInputs inputs;
        for (size_t i = 1; i <= n; ++i)
            if (!skipped(i)) inputs.add(D + selectedFiles[i]);
        for (size_t i = 1; i <= n; ++i)
            if (UserMessage refused = skipped(i) ? UserMessage{} : inputs.refusal(targetOf(thumbDir, selectedFiles[i]));
                !refused.empty()) {
                host.showMessage(refused, MsgIcon::Critical);
                return false;
            }
    }
    UserMessage dirError;
    // Any folder error is shown first, followed by the fixed error box that carries
    // kThumbDirError, so the user can see two messages.
    if (!makeDirectoryPath(removeTrailingBackslash(thumbDir), &dirError)) {
        if (!dirError.empty()) host.showMessage(dirError);
        host.messageBox("ThumbnailExtractLoop",
                        "Error # " + std::to_string(kThumbDirError) +
                            "\r\nCould not create Thumbnail directory",
                        MsgButtons::OK, MsgIcon::None);
        return false;
    }

    JobStyle style;
    style.askBeforeAbort = true;
    JobProgress progress(host, style, "");
    // Two pictures per worker at most: the one it decodes and one waiting to be taken.
    const int jobs = std::max(1, options.jobs);
    // Declared before the workers, so a stopped run still waits for them first and then
    // puts what was finished in place.
    WriteGroup group;
    // Worker k prepares image k + 1. A skipped entry gives an empty result, so the indices stay
    // aligned with the list.
    OrderedWorkers<PreparedThumbnail> workers(
        n, jobs, 2 * static_cast<size_t>(jobs), [&](size_t k) {
            return skipped(k + 1) ? PreparedThumbnail{} : prepareThumbnail(D + selectedFiles[k + 1], options);
        });

    for (size_t i = 1; i <= n; ++i) {
        // Stop is checked before and during each wait, so a click takes effect within about kPoll
        // even while a slow image is decoding.
        bool stop = progress.shouldStop();
        while (!stop && !workers.waitFor(i - 1, kPoll)) {
            progress.yield();
            stop = progress.shouldStop();
        }
        if (stop) {
            workers.cancel();
            // processed becomes the number of images already taken, 1..i-1, skipped ones included.
            counts.processed = static_cast<int32_t>(i - 1);
            return false;
        }
        PreparedThumbnail t = workers.take(i - 1);
        // A skipped image is still taken so that the order holds, but nothing about it is shown or
        // counted.
        if (skipped(i)) continue;
        commitThumbnail(progress, group, D, selectedFiles[i], thumbDir, options, t, counts,
                        [&thumbExists, i] { thumbExists[i] = true; });
    }
    // Counts and thumbExists are updated by the group's callbacks, so they are complete only once
    // flush has put the files in place.
    group.flush();
    // processed includes skipped images, so they appear in the Ignored/Failed figure of the
    // summary.
    counts.processed = static_cast<int32_t>(n);
    return true;
}

std::string thumbnailSummaryText(const ThumbnailCounts& c, int pages, const std::string& pageFileName)
{
    std::string s = "Processed: " + std::to_string(c.processed) + " files\r\n" +
                    "Extracted: " + std::to_string(c.extracted) + " files\r\n" +
                    "Created: " + std::to_string(c.created) + " files\r\n" +
                    "Ignored/Failed: " + std::to_string(c.failed()) + " files\r\n\r\n";
    // A pages value of 0 means no page was written; any other value names the page file.
    if (pages != 0) s += std::to_string(pages) + " HTML page(s) stored as \"" + pageFileName + "\"";
    else s += "No HTML page created";
    return s + "\r\n";
}

void showThumbnailSummary(JobHost& host, const ThumbnailCounts& counts, int pages,
                          const std::string& pageFileName)
{
    host.messageBox("", thumbnailSummaryText(counts, pages, pageFileName), MsgButtons::OK,
                    MsgIcon::None);
}

namespace {

// The page of one folder's run; `nameReplaced` tells that the page name was illegal.
bool writeRunPage(JobHost& host, const std::vector<std::string>& files,
                  const std::vector<bool>& thumbExists, cThumbnailPageMaker& pageMaker,
                  const PageSettings& page, const std::string& currentDirectory, int jobs,
                  bool& nameReplaced)
{
    // The resized copies are made before the page scan, so a stopped or refused resize ends the
    // run before any page is written.
    ResizeOptions resize = ResizeOptionsFromSettings(page.prefs, page.controls);
    resize.jobs = jobs;
    std::vector<bool> resized;
    if (!subResizeOriginals(host, files, resize, resized)) return false;
    if (!scanWebPageParameters(pageMaker, page.controls, page.prefs, files, currentDirectory, host,
                               &nameReplaced))
        return false;
    // The flags reach the page maker after the scan succeeded and just before the page is written.
    pageMaker.ResizedArray = resized;
    pageMaker.ThumbExists = thumbExists;
    return pageMaker.CreateWebPage(host, page);
}

} // namespace

bool makeThumbnailsAndPage(JobHost& host, const std::vector<std::string>& selectedFiles,
                           const ThumbnailOptions& options, cThumbnailPageMaker& pageMaker,
                           const PageSettings& page, const std::string& currentDirectory,
                           ThumbnailCounts* countsOut)
{
    ThumbnailCounts counts;
    std::vector<bool> exists;
    // Counts are passed out even when the loop fails, so the caller can report a partial run.
    const bool ran = ThumbnailExtractLoop(host, selectedFiles, options, exists, counts);
    if (countsOut) *countsOut = counts;
    if (!ran) return false;
    bool replaced = false;
    if (!writeRunPage(host, selectedFiles, exists, pageMaker, page, currentDirectory, options.jobs,
                      replaced))
        return false;
    // When the typed page name was illegal, thumbs.htm was used instead, and the summary names
    // that file.
    showThumbnailSummary(host, counts, 1, replaced ? "thumbs.htm" : page.controls.txtFileName);
    return true;
}

bool subBatchThumbExtract(JobHost& host, const std::string& path,
                          const std::vector<std::string>& subDirs, const ThumbnailOptions& options,
                          cThumbnailPageMaker& pageMaker, const PageSettings& page,
                          ThumbnailCounts& counts)
{
    // Element 0 of subDirs is not used by the loop, so k counts the subfolders; a list of one
    // entry counts as none.
    const size_t k = subDirs.empty() ? 0 : subDirs.size() - 1;
    if (k == 0) {
        host.messageBox("", path + " does not appear to have any subdirectories.  Please try again.",
                        MsgButtons::OK, MsgIcon::None);
        return false;
    }
    // The size is checked once before the confirmation, rather than the batch failing in its first
    // folder after the user has agreed.
    if (const std::string problem = thumbnailSizeProblem(options); !problem.empty()) {
        host.showMessage({{}, problem}, MsgIcon::Exclamation);
        return false;
    }
    if (host.messageBox("Confirmation",
                        "Glimmet is about to extract thumbnails from " + std::to_string(k) +
                            " sub-directories of " + path +
                            "\r\nThis could take a while.  Do you want to continue?",
                        MsgButtons::YesNo, MsgIcon::None) != MsgAnswer::Yes)
        return false;
    for (size_t s = 1; s <= k; ++s) {
        FileLists lists;
        UserMessage listError;
        // Each subfolder gets its own list, thumbnails and page. The first listing error ends the
        // batch, and folders already done keep their pages.
        if (!lists.listDirectoryImages(path + subDirs[s], &listError)) {
            // Every failure path in the loop hides the process window before it returns.
            host.hideProcess();
            host.showMessage(listError);
            return false;
        }
        ThumbnailCounts c;
        std::vector<bool> exists;
        if (!ThumbnailExtractLoop(host, lists.SelectedFiles, options, exists, c)) {
            host.hideProcess();
            return false;
        }
        // Counts are added only for folders whose thumbnail loop finished. A later page failure
        // still leaves them in `counts`.
        counts += c;
        bool replaced = false;
        if (!writeRunPage(host, lists.SelectedFiles, exists, pageMaker, page,
                          removeTrailingBackslash(lists.SelectedFiles[0]), options.jobs, replaced)) {
            host.hideProcess();
            return false;
        }
    }
    return true;
}
