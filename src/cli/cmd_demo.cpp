/*
 * Registers the demo command, which writes the demo folder into the single path given and prints
 * how many pictures were written, or prints the error and exits with 1.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "tools/DemoFolder.h"

#include <cstdio>

static CliRegistrar reg{{"demo", "demo DIR                write a folder of demo pictures with camera data",
                         [](const std::vector<std::string>& args) {
                             CliArgs a(args);
                             std::vector<std::string> dir;
                             // Exactly one path is accepted (at least one, at most one).
                             if (!a.paths(dir, 1, 1)) return a.usageError();
                             std::string error;
                             const int n = writeDemoFolder(dir[0], error);
                             // Only a non-empty error string counts as failure, whatever count
                             // came back; the count is printed only on success.
                             if (!error.empty()) {
                                 cli().error(error);
                                 return 1;
                             }
                             std::printf("%d pictures written to %s\n", n, dir[0].c_str());
                             return 0;
                         },
                         "Creates DIR if needed and writes a dozen small JPEG files with EXIF data of\n"
                         "several camera makes into it (the pictures `bash scripts/run` opens).\n"
                         "example:\n"
                         "  glimmet-cli demo /tmp/glimmet-demo\n"}};
