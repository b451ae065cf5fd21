#include "cli/CliCommand.h"
#include "tools/DemoFolder.h"

#include <cstdio>

static CliRegistrar reg{{"demo", "demo DIR                write a folder of demo pictures with camera data",
                         [](const std::vector<std::string>& args) {
                             if (args.size() != 1) {
                                 std::fprintf(stderr, "usage: glimmet-cli demo DIR\n");
                                 return 2;
                             }
                             std::string error;
                             const int n = writeDemoFolder(args[0], error);
                             if (!error.empty()) {
                                 std::fprintf(stderr, "glimmet-cli demo: %s\n", error.c_str());
                                 return 1;
                             }
                             std::printf("%d pictures written to %s\n", n, args[0].c_str());
                             return 0;
                         }}};
