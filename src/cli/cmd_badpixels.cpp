// glimmet-cli badpixels: repairs the blocks of a bad-pixel map in photos, writing copies.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "editor/BadPixelJob.h"
#include "settings/cPrefs.h"

#include <cstdio>
#include <filesystem>

namespace {

int runBadPixels(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const std::optional<std::string> out = a.value("--out");
    std::vector<std::string> operands;
    // The map goes through files() as well, so it comes back absolute and stays first as long as
    // it is not a folder.
    if (!a.files(operands)) return a.usageError();
    if (operands.size() < 2) return cli().usageError("a map file and at least one photo are needed");
    // --out is required and checked before any settings or photos are read.
    if (!out || out->empty()) return cli().usageError("--out DIR is needed (the photos are never replaced)");

    BadPixelFilesOptions options;
    options.mapFile = operands.front();
    options.outDir = cli().absolute(*out);
    std::error_code ec;
    // Errors are kept in ec rather than thrown. Success is judged by is_directory afterwards, so
    // an existing folder passes whatever create_directories reported.
    std::filesystem::create_directories(options.outDir, ec);
    if (!std::filesystem::is_directory(options.outDir)) {
        cli().error("cannot make the folder " + options.outDir + (ec ? ": " + ec.message() : ""));
        return 2;
    }
    // Settings are read only now, after the arguments were accepted.
    const cPrefs& prefs = cli().prefs();
    options.quality = prefs.JPEGQuality();
    options.keepImageData = prefs.KeepImageData();
    options.autoOrientation = prefs.AutoOrientation();

    // Everything after the map is a photo, with folders already expanded into their JPEG files.
    const std::vector<std::string> photos(operands.begin() + 1, operands.end());
    const BadPixelFilesResult r = removeBadPixelsFromFiles(cli().host(), photos, options);
    // Each written copy is printed on stdout, one per line, even when the exit status reports
    // failures.
    for (const std::string& f : r.written) std::printf("%s\n", f.c_str());
    // Exit 2 when the map was not read or nothing was written; 1 when a photo failed, Stop was
    // given or a folder could not be listed; 0 otherwise.
    if (!r.mapRead || r.written.empty()) return 2;
    return r.failed.empty() && !r.stopped && !a.listingFailed() ? 0 : 1;
}

// Registered during static initialisation. usageError prints only the part of the usage line
// before its double space.
CliRegistrar reg{{"badpixels",
                  "badpixels MAP FILE... --out DIR  repair the blocks of a bad-pixel map, writing copies",
                  runBadPixels,
                  "Reads the map (one left|top|right|bottom|distance line per block, \"#\" comments)\n"
                  "and writes each photo with its blocks repaired into DIR under its own name\n"
                  "(made if missing), at the JPEG quality of the settings. Prints each copy written.\n"
                  "A block outside a photo, or a photo that cannot be read, is named on stderr.\n"
                  "An existing copy is replaced only with --yes (or a Yes on the terminal).\n"
                  "  --out DIR   the folder for the repaired copies (never a photo's own folder)\n"
                  "example:\n"
                  "  glimmet-cli badpixels ~/.config/Glimmet/PixelMap.txt ~/Pictures/night \\\n"
                  "      --out ~/Pictures/repaired\n"}};

} // namespace
