// glimmet-cli batch: a batch script (or the bad-pixel map) applied to photos, new files out.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "batch/cBatchProcessor.h"
#include "common/ProgramDir.h"
#include "metadata/CameraDatabase.h"
#include "settings/OptionsFromSettings.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"

#include <cstdio>

namespace {

// Builds BatchOptions from the saved settings, lets --out and --mask override them, and then runs
// either the bad-pixel repair or the script. Exit status: 2 for nothing to do or nothing written,
// 1 for a partial run, 0 when every photo was written.
int runBatchCommand(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const auto script = a.value("--script");
    const auto map = a.value("--remove-bad-pixels");
    const auto out = a.value("--out");
    const auto mask = a.value("--mask");
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();
    // The two modes exclude each other; giving neither means the script from the settings is used.
    if (script && map) return cli().usageError("--script and --remove-bad-pixels exclude each other");
    // An empty list after a successful parse exits with 2, the same status used when the batch
    // wrote nothing.
    if (files.empty()) {
        cli().error("no JPEG file to process");
        return 2;
    }

    const cPrefs& prefs = cli().prefs();
    BatchOptions options;
    // Only a path given on the command line is made absolute; the setting is used as it is stored.
    options.outputDirectory = out ? cli().absolute(*out) : prefs.BatchOutputDirectory();
    options.outputMask = mask ? *mask : prefs.BatchOutputFilemask();
    // The mask's rename codes draw on these formats, info options and camera database.
    options.maskOptions = {MaskFormatsFromControls(cli().controls()), InfoOptionsFromPrefs(prefs, cli().controls()),
                           CurrentCameraDatabase()};
    options.quality = prefs.JPEGQuality();
    options.keepImageData = prefs.KeepImageData();
    options.autoOrientation = prefs.AutoOrientation();
    options.jobs = cli().jobs();
    // Both modes get the PixelMappingFile setting and the program folder.
    const PixelMapOptions maps{prefs.PixelMappingFile(), ProgramDir()};

    // With --remove-bad-pixels the map's path is made absolute; otherwise the script comes from
    // --script, or else from the BatchScriptFile setting.
    const BatchResult r =
        map ? batchRemoveBadPixels(cli().host(), files, cli().absolute(*map), maps, options)
            : batchProcessScript(cli().host(), files,
                                 script ? cli().absolute(*script) : prefs.BatchScriptFile(), maps, options);
    // The written files are printed even when the status below is 1.
    for (const std::string& f : r.written) std::printf("%s\n", f.c_str());
    if (!r.ran || r.written.empty()) return 2;
    // Any failed, kept or stopped photo, or a failed folder listing, gives 1; for example, 3
    // written and 1 failed gives 1.
    return r.failed.empty() && r.kept.empty() && !r.stopped && !a.listingFailed() ? 0 : 1;
}

CliRegistrar reg{{"batch",
                  "batch [--script FILE | --remove-bad-pixels MAP] FILE...|DIR  edit photos by script into new files",
                  runBatchCommand,
                  "Decodes each photo, runs the batch script's commands on it (or repairs the\n"
                  "blocks of a bad-pixel map) and saves the result as a new JPEG named by the\n"
                  "output mask in the output folder; the photos are never written. Prints each\n"
                  "file written; failures are named on stderr and such a photo is not saved.\n"
                  "An existing output is replaced only with --yes (or a Yes on the terminal).\n"
                  "  --script FILE             the script (default: the BatchScriptFile setting)\n"
                  "  --remove-bad-pixels MAP   repair the map's blocks instead of a script\n"
                  "  --out DIR                 the output folder (default: BatchOutputDirectory)\n"
                  "  --mask MASK               the output name mask (default: BatchOutputFilemask,\n"
                  "                            \"%O_Processed.jpg\"); the rename codes apply\n"
                  "  --jobs N                  photos processed at once (default: the processors)\n"
                  "Script lines: Keyword:piece,piece,...  (\"#\" starts a comment), e.g.\n"
                  "  Resample:1024,768,2   Filter:0,-1,0,-1,5,-1,0,-1,0,1,0,a   JPGQuality:90\n"
                  "example:\n"
                  "  glimmet-cli batch --script ~/BatchScript.txt --out ~/Pictures/web \\\n"
                  "      ~/Pictures/holiday\n"}};

} // namespace
