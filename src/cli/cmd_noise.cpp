// glimmet-cli noise: the noise analysis table of a dark frame.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliReports.h"
#include "editor/NoiseReport.h"
#include "image/cJPG.h"
#include "metadata/GGInfo.h"
#include "settings/OptionsFromSettings.h"

namespace {

// Formats the noise report of one photo and returns printReport's status.
int runNoise(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> files;
    // A malformed command line ends here with the usage error's status.
    if (!a.files(files)) return a.usageError();
    // The expanded arguments must come to exactly one path. None or several give a usage error
    // before any file is read.
    if (files.size() != 1) return cli().usageError("one photo is needed");
    const std::string& path = files.front();

    // Shutter and ISO as the main window shows them with the user's settings.
    std::vector<UserMessage> messages;
    // Only the shutter and ISO of this record are used below. The messages gathered while reading
    // it are handed on to loadReportPhoto.
    const ImageInfo info = GGInfo(path, InfoOptionsFromPrefs(cli().prefs(), cli().controls()),
                                  *CurrentCameraDatabase(), &messages, EXIFDetail::Values);
    cJPG jpg;
    // loadReportPhoto decodes the photo into jpg and takes over the metadata messages. A false
    // return ends the command with status 1.
    if (!loadReportPhoto(jpg, path, std::move(messages))) return 1;
    // The report is built from the decoded pixels, the file name, the shutter and the ISO, and the
    // exit status is printReport's result.
    return printReport(path, noiseReport(jpg.Picture(), jpg.FileName(), info.shutter, info.iso));
}

CliRegistrar reg{{"noise", "noise FILE               noise analysis of a dark frame (lens cap on)",
                  runNoise,
                  "Prints the share of the photo's pixels in each low brightness range, per colour\n"
                  "channel and for the mean of the three, with each channel's mean and standard\n"
                  "deviation. The photo is decoded at full size and left as it is.\n"
                  "example:\n"
                  "  glimmet-cli noise ~/Pictures/darkframe.jpg\n"}};

} // namespace
