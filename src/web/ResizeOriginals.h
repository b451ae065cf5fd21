#pragma once
#include <string>
#include <vector>

#include "web/ThumbnailRun.h"

class JobHost;
class cPrefs;
struct ControlState;

// Resized copies of the originals, made by a thumbnail run that asks for them after the
// thumbnails and before the page: each image of the folder as IMG_0001Resized.jpg in the
// resized folder, with the original's EXIF block, so the page can link to a copy a browser
// shows quickly.

struct ResizeOptions {
    bool enabled = false;
    bool percentMode = false;        // size in percent of the original, else in pixels
    std::string widthText = "800";   // as typed: blank derives the side from the other one
    std::string heightText = "600";
    std::string percentText = "50";
    int quality = 75;
    int loadMethod = 1;              // cPrefs.LoadMethod: 2 decodes whole, else at reduced scale
    int resampleMethod = 0;
    bool autoOrientation = false;    // cPrefs.AutoOrientation: copies upright, orientation 1
    bool keepImageData = true;       // carry the EXIF block and first comment over
    // The resized folder setting and what it resolves to (cPrefs.resizedOutputDir and
    // ResizedOutputDirAbsolute).
    std::string outputDir = "resized/";
    std::string outputDirAbsolute = ".";
    int jobs = 1;                    // worker threads, as the thumbnail run's
};

ResizeOptions ResizeOptionsFromSettings(const cPrefs& prefs, const ControlState& controls);

// The typed percent, rounded; anything outside 1..600 is 50.
int resizePercent(const std::string& percentText);

// Folder D's resized folder: an absolute outputDirAbsolute as it is, else D + outputDir.
std::string resizedDirectory(const std::string& directory, const ResizeOptions& options);

// The copy of `path` written as `target`: decoded at the reduced scale just above the size,
// resampled to exactly that size, encoded at the quality. A picture that cannot be decoded
// or resampled leaves no file (an older copy stays as it was). Messages go to `messages`.
bool createResizedImage(const std::string& path, const std::string& target,
                        const ResizeOptions& options, ThumbnailMessages& messages);

// The copies of selectedFiles[1..n] (element 0 the folder ending in "/"); flags[i] is true
// when image i got one. Thumbnails among the files are skipped. False when the user
// stopped the run or the resized folder could not be made (one message); the caller then
// writes no page. With the feature off: true, all flags false, nothing made.
bool subResizeOriginals(JobHost& host, const std::vector<std::string>& selectedFiles,
                        const ResizeOptions& options, std::vector<bool>& flags);
