#include "GlimmetVersion.h"
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"

#include <cstdio>

static CliRegistrar reg{{"version", "version                 print the program version",
                         [](const std::vector<std::string>& args) {
                             CliArgs a(args);
                             std::vector<std::string> none;
                             if (!a.operands(none, 0, 0)) return a.usageError();
                             std::printf("Glimmet %s\n", GLIMMET_VERSION);
                             return 0;
                         }}};
