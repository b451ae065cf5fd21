#pragma once
#include <string>
#include <vector>

class JobHost;

// Repairs the blocks of one bad-pixel map in many photos and writes the repaired copies,
// under the same file names, into another folder. The command line runs it, batch
// processing reuses it.
struct BadPixelFilesOptions {
    std::string mapFile;          // the map, as a full path
    std::string outDir;           // where the copies go; never a photo's own folder
    int quality = 80;             // JPEG quality of the copies (cPrefs.JPEGQuality)
    bool keepImageData = false;   // carry EXIF/APP12 block and first comment over (cPrefs.KeepImageData)
    bool autoOrientation = false; // copies upright, the map turned with them (cPrefs.AutoOrientation)
};

struct BadPixelFilesResult {
    bool mapRead = false;               // false: the map could not be used, nothing was done
    std::vector<std::string> written;   // the copies, in order
    std::vector<std::string> failed;    // the photos that were not repaired
    bool stopped = false;               // "Stop" ended the run early
};

// The map is read once; every message (reading the map, a block outside a picture, a
// photo that cannot be read or written) goes to `host` and names the photo. A copy that
// exists already is replaced only when `host` answers Yes.
BadPixelFilesResult removeBadPixelsFromFiles(JobHost& host, const std::vector<std::string>& files,
                                             const BadPixelFilesOptions& options);
