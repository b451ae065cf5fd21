#include "cli/CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

std::vector<CliCommand>& cliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

static int usage(FILE* out)
{
    auto cmds = cliCommands();
    std::sort(cmds.begin(), cmds.end(),
              [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
    std::fprintf(out, "usage: glimmet-cli COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : cmds) std::fprintf(out, "  %s\n", c.usage.c_str());
    return out == stdout ? 0 : 2;
}

int main(int argc, char** argv)
{
    if (argc < 2) return usage(stderr);
    std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") return usage(stdout);
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : cliCommands())
        if (c.name == name) return c.run(args);
    std::fprintf(stderr, "glimmet-cli: unknown command '%s'\n", name.c_str());
    return usage(stderr);
}
