#pragma once
#include <functional>
#include <string>
#include <vector>

// Each command of glimmet-cli lives in its own file and registers itself with a static
// CliRegistrar, so adding a command never touches main.cpp.
struct CliCommand {
    std::string name;
    std::string usage;   // one line shown by "glimmet-cli help"
    std::function<int(const std::vector<std::string>& args)> run;  // returns the exit status
};

std::vector<CliCommand>& cliCommands();

struct CliRegistrar {
    explicit CliRegistrar(CliCommand c) { cliCommands().push_back(std::move(c)); }
};
