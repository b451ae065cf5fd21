/*
 * Registers the version command, which prints the program version and, with --verbose, where the
 * pixel library, the network module and the data folder were found. It takes no operands. With
 * --verbose the exit status is 1 when either library did not load, and otherwise it is 0.
 */
#include "GlimmetVersion.h"
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "common/NetModule.h"
#include "common/ProgramDir.h"
#include "image/ResampleLib.h"

#include <cstdio>

namespace {

// Where the pieces an installed program needs were found: a broken installation shows
// here first.
void printLibraries()
{
    const ResampleLib& lib = ResampleLib::get();
    // The version is asked for only when the library loaded and exposes a version function. It
    // writes into the zeroed 256-byte buffer.
    if (lib.ok() && lib.version) {
        char buffer[256] = {};
        std::printf("pixel library: %s (%s)\n", ResampleLib::LibraryPath().c_str(), lib.version(buffer));
    } else {
        std::printf("pixel library: not available (%s)\n", lib.error().c_str());
    }
    const NetModule& net = NetModule::get();
    if (net.ok())
        std::printf("network module: %s\n", net.path().c_str());
    else
        std::printf("network module: not available (%s)\n", net.error().c_str());
    std::printf("data folder: %s\n", DataDir().c_str());
}

} // namespace

static CliRegistrar reg{{"version", "version                 print the program version",
                         [](const std::vector<std::string>& args) {
                             CliArgs a(args);
                             const bool verbose = a.flag("--verbose");
                             std::vector<std::string> none;
                             // Any operand at all is a usage error.
                             if (!a.operands(none, 0, 0)) return a.usageError();
                             std::printf("Glimmet %s\n", GLIMMET_VERSION);
                             if (verbose) printLibraries();
                             const bool libraryMissing =
                                 verbose && (!ResampleLib::get().ok() || !NetModule::get().ok());
                             return libraryMissing ? 1 : 0;
                         },
                         "  --verbose     also where the pixel library, the network module and the data files\n"
                         "                were found\n"
                         "example:\n"
                         "  glimmet-cli version --verbose\n"}};
