#include "cli/CliCommand.h"

#include <cstdio>

static CliRegistrar reg{{"version", "version                 print the program version",
                         [](const std::vector<std::string>&) {
                             std::printf("Glimmet %s\n", GLIMMET_VERSION);
                             return 0;
                         }}};
