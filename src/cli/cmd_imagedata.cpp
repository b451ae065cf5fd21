// glimmet-cli save-data / merge-data: a photo's EXIF or APP12 block to its side file and back.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "fileops/ImageDataFiles.h"
#include "settings/ControlState.h"

#include <cstdio>

namespace {

// Both save-data and merge-data keep the file times when the Keep file date control is on, and set
// new ones otherwise.
FileTimes fileTimes() { return cli().controls().mnuKeepFileDate ? FileTimes::Keep : FileTimes::New; }

// Prints each finished path on stdout, and each failure that has a reason on stderr; a failure
// with an empty reason still counts but prints nothing. Status: 2 when nothing was done, 1 when
// anything failed or a folder listing failed, 0 otherwise.
int finish(const ImageDataRunResult& r, bool listingFailed)
{
    for (const std::string& f : r.done) std::printf("%s\n", f.c_str());
    // For example, two files done and one refused print two paths and one error, and return 1.
    for (const auto& [file, why] : r.failed)
        if (!why.empty()) cli().error(file + ": " + why);
    if (r.done.empty()) return 2;
    return r.failed.empty() && !listingFailed ? 0 : 1;
}

int runSaveData(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();
    // A failed listing is passed on, so finish can still return 1 after the other files succeed.
    return finish(saveImageData(cli().host(), files, fileTimes()), a.listingFailed());
}

int runMergeData(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();
    // Merging has the same result shape, and so the same output and statuses, as saving.
    return finish(mergeImageData(cli().host(), files, fileTimes()), a.listingFailed());
}

CliRegistrar regSave{{"save-data", "save-data FILE...       copy each photo's EXIF/APP12 block to [FILENAME]Data.bin",
                      runSaveData,
                      "Writes the photo's EXIF or APP12 segment, byte for byte, to a side file named\n"
                      "after the photo (IMG_7.JPG -> IMG_7Data.bin) in the same folder, and prints\n"
                      "each side file written. An existing side file is replaced only with --yes (or\n"
                      "a Yes on the terminal). A folder stands for its JPEG files.\n"
                      "example:\n"
                      "  glimmet-cli save-data ~/Pictures/holiday/dscn0012.jpg\n"}};
CliRegistrar regMerge{{"merge-data", "merge-data FILE...      put each photo's [FILENAME]Data.bin back into it",
                       runMergeData,
                       "Splices the side file's segment back in right after the start-of-image marker\n"
                       "and prints each photo merged into. A side file that is not exactly one EXIF or\n"
                       "APP12 segment is refused, and so is a photo that still holds such data; the\n"
                       "photo is then left as it was.\n"
                       "example:\n"
                       "  glimmet-cli merge-data ~/Pictures/holiday/dscn0012.jpg\n"}};

} // namespace
