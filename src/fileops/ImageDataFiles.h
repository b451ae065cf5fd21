#pragma once
#include "metadata/JpegSegments.h"

#include <string>
#include <utility>
#include <vector>

class JobHost;

// "Save image data from files..." and "Merge image data into files...": each photo's EXIF
// or APP12 block goes to its side file "[FILENAME]Data.bin" beside it, and back into the
// photo after another program dropped it. Both show their summary through the host;
// `times` says whether a rewritten file keeps its times (the mnuKeepFileDate check mark).

struct ImageDataRunResult {
    std::vector<std::string> done;   // the side files written, or the photos merged into
    // The files that were not done, each with the reason when no message box gave it.
    std::vector<std::pair<std::string, std::string>> failed;
    std::string summary;             // the closing message, as shown
};

// An existing side file (perhaps the only copy of the camera's data) is replaced only when
// the host answers Yes.
ImageDataRunResult saveImageData(JobHost& host, const std::vector<std::string>& files, FileTimes times);

// Merges only a side file that holds exactly one EXIF or APP12 segment; a photo that still
// has its data, or is no JPEG, is left alone. The photo is rewritten in one write.
ImageDataRunResult mergeImageData(JobHost& host, const std::vector<std::string>& files, FileTimes times);
