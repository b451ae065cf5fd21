#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Each command of glimmet-cli lives in its own file and registers itself with a static
// CliRegistrar, so adding a command never touches main.cpp. docs/architecture.md says how a
// command reads its options (CliArgs), the settings and the job host (cli()).
struct CliCommand {
    using Run = std::function<int(const std::vector<std::string>& args)>;
    CliCommand(std::string name, std::string usage, Run run, std::string help = {})
        : name(std::move(name)), usage(std::move(usage)), run(std::move(run)), help(std::move(help))
    {
    }

    std::string name;
    std::string usage;   // one line shown by "glimmet-cli help"
    // `args` are the words after the command name, without the global options.
    Run run;             // returns the exit status
    std::string help;    // more lines for "glimmet-cli help NAME": options, what it prints
};

std::vector<CliCommand>& cliCommands();
const CliCommand* findCliCommand(const std::string& name);

struct CliRegistrar {
    explicit CliRegistrar(CliCommand c) { cliCommands().push_back(std::move(c)); }
};
