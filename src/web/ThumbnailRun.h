#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/JobHost.h"
#include "common/UserMessage.h"

class cPrefs;
class cThumbnailPageMaker;
struct ControlState;
struct PageSettings;

// The thumbnail run: one small JPEG per image of a folder, copied out of the file (the
// preview a camera embeds) or decoded, scaled and encoded anew, then the thumbnail page.
//
// Files are prepared (read, decoded, scaled, encoded: core code only) by up to `jobs` worker
// threads, while the calling thread takes the results in file order and does everything
// the user sees: it writes each thumbnail, counts, shows the status and the messages. So a
// run gives the same files, counters, page and messages with any number of workers, and a
// stopped run leaves only whole thumbnails of the files before the stop.

enum class ThumbMethod { Extract = 0, ExtractOrCreate = 1, Create = 2 };

struct ThumbnailOptions {
    ThumbMethod method = ThumbMethod::ExtractOrCreate;
    bool percentMode = false;        // size in percent of the original, else in pixels
    std::string widthText = "160";   // as typed: blank derives the side from the other one
    std::string heightText = "120";
    std::string percentText = "15";
    int quality = 50;                // JPEG quality of created thumbnails
    int loadMethod = 1;              // cPrefs.LoadMethod: 2 decodes whole, else at reduced scale
    int resampleMethod = 0;          // cPrefs.ResampleMethod, for the whole-picture path
    bool autoOrientation = false;    // cPrefs.AutoOrientation: thumbnails upright
    // The thumbnail folder setting and what it resolves to (cPrefs.ThumbnailOutputDir and
    // ThumbnailOutputDirAbsolute).
    std::string outputDir = "thumbdir/";
    std::string outputDirAbsolute = ".";
    int jobs = 1;                    // worker threads (1: everything on the calling thread)
};

// The options as the main window's thumbnail frame and the settings hold them.
ThumbnailOptions ThumbnailOptionsFromSettings(const cPrefs& prefs, const ControlState& controls,
                                              int jobs);
// Worker threads by default: the processors, at most 4.
int defaultThumbnailJobs();

struct ThumbnailCounts {
    int32_t processed = 0;
    int32_t extracted = 0;
    int32_t created = 0;
    int32_t failed() const { return processed - extracted - created; }
    ThumbnailCounts& operator+=(const ThumbnailCounts& o);
    bool operator==(const ThumbnailCounts&) const = default;
};

// IMG.JPG of folder D -> its thumbnail folder: an absolute ThumbnailOutputDirAbsolute as it
// is, else D + ThumbnailOutputDir. Ends with "/".
std::string thumbnailDirectory(const std::string& directory, const ThumbnailOptions& options);

// Target size of a thumbnail. Percent mode: `percent` of each side. Pixel mode: a side
// given as 0 is derived from the other through the aspect ratio; both given are used as
// they are (the picture is distorted to fit). Halves round to even.
void computeTargetSize(int width, int height, int& targetWidth, int& targetHeight,
                       bool percentMode, int percent);
// The typed percent, rounded; anything outside 1..99 is 20.
int thumbnailPercent(const std::string& percentText);
// A typed side: the leading number, rounded; blank or no number is 0.
int thumbnailSide(const std::string& text);

using ThumbnailMessages = std::vector<std::pair<UserMessage, MsgIcon>>;

// What a worker made of one file: the thumbnail's bytes, or none, and the messages each
// attempt raised, in order.
struct PreparedThumbnail {
    enum class Kind { None, Extracted, Created } kind = Kind::None;
    std::string bytes;
    bool createAttempted = false;
    ThumbnailMessages extractMessages;
    ThumbnailMessages createMessages;
};

// The embedded preview of `path`, byte for byte (the one the image object shows as the
// file's thumbnail); false when it has none or cannot be read (then `message` is set).
// With `upright` a preview of a photo whose EXIF orientation says to turn it is turned
// losslessly; one the codec cannot turn counts as none.
bool readEmbeddedThumbnail(const std::string& path, std::string& bytes, UserMessage* message,
                           bool upright = false);
// Decodes `path`, scales it to the options' size and encodes it at their quality. False
// when the picture cannot be decoded (its size beyond the decoder's limit included).
bool makeThumbnailBytes(const std::string& path, const ThumbnailOptions& options,
                        std::string& bytes, ThumbnailMessages& messages);
// The worker's share for one file of the method.
PreparedThumbnail prepareThumbnail(const std::string& path, const ThumbnailOptions& options);

// The thumbnail of D + F, written into thumbDir (made by the caller). ripOutThumbnail
// copies the embedded preview; createThumbnail makes a new one. Messages go to `host`.
bool ripOutThumbnail(JobHost& host, const std::string& directory, const std::string& fileName,
                     const std::string& thumbDir, bool upright = false);
bool createThumbnail(JobHost& host, const std::string& directory, const std::string& fileName,
                     const std::string& thumbDir, const ThumbnailOptions& options);

// The message shown, before anything is read, when the run would have to create
// thumbnails without any size: empty when the options are usable.
std::string thumbnailSizeProblem(const ThumbnailOptions& options);

// The per-file loop over `selectedFiles` (element 0 the folder ending in "/", 1..n bare
// names). Fills `thumbExists` (0..n) and the counts. False when the user stopped the run
// or it failed (the thumbnail folder could not be made); the caller then writes no page.
bool ThumbnailExtractLoop(JobHost& host, const std::vector<std::string>& selectedFiles,
                          const ThumbnailOptions& options, std::vector<bool>& thumbExists,
                          ThumbnailCounts& counts);

// The closing message: counts and the page(s) written.
std::string thumbnailSummaryText(const ThumbnailCounts& counts, int pages,
                                 const std::string& pageFileName);
void showThumbnailSummary(JobHost& host, const ThumbnailCounts& counts, int pages,
                          const std::string& pageFileName);

// The one-folder job: thumbnails of `selectedFiles`, then the page through `pageMaker`
// (scanWebPageParameters, then CreateWebPage), then the summary. False when the loop or the
// page stopped it (no summary then). The caller opens the page in the browser when wanted
// (pageMaker.lastWrittenWebPageName()).
bool makeThumbnailsAndPage(JobHost& host, const std::vector<std::string>& selectedFiles,
                           const ThumbnailOptions& options, cThumbnailPageMaker& pageMaker,
                           const PageSettings& page, const std::string& currentDirectory,
                           ThumbnailCounts* counts = nullptr);

// The multi-folder job's loop: each sub-folder of `path` (ending in "/") in turn, its JPEGs
// sorted, thumbnails and page as a one-folder run; the counts are added to `counts`. Asks
// for confirmation first. False when there is no sub-folder, the user said No or stopped,
// or a step failed.
bool subBatchThumbExtract(JobHost& host, const std::string& path,
                          const std::vector<std::string>& subDirs, const ThumbnailOptions& options,
                          cThumbnailPageMaker& pageMaker, const PageSettings& page,
                          ThumbnailCounts& counts);
