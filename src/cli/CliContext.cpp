/*
 * Holds the one context shared by the command-line program, reached through cli() as a
 * function-local static. Settings and the job host are made on first request. prefs() and
 * controls() both go through loadSettings, which applies defaults, the saved file and then each
 * --set once. host() builds the console host from the global answers on its first call, and the
 * rest resolves paths, picks the worker count and writes errors and usage lines on stderr.
 */
#include "cli/CliContext.h"

#include "cli/CliCommand.h"
#include "settings/ControlState.h"
#include "settings/SettingNames.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>

CliContext& cli()
{
    static CliContext context;
    return context;
}

void CliContext::loadSettings()
{
    // The flag is set before loading, so a later call returns at once instead of applying the
    // --set values again.
    if (settingsLoaded_) return;
    settingsLoaded_ = true;
    setDefaults();
    const RestoreResult restored = restoreSettings();
    if (restored.resetNotice && !quiet())
        error(restored.resetNotice->title + ": " + restored.resetNotice->text);
    // main() has tried every --set on scratch copies already, so none fails here.
    for (const auto& [name, value] : globals.settings)
        setSettingByName(Prefs(), Controls(), name, value);
}

cPrefs& CliContext::prefs()
{
    loadSettings();
    return Prefs();
}

ControlState& CliContext::controls()
{
    loadSettings();
    return Controls();
}

ConsoleJobHost& CliContext::host()
{
    if (!host_) {
        ConsoleJobHost::Answers answers = globals.answers;
        // Ask without a terminal on stdin becomes Refuse, so a question in a pipe does not wait
        // for input that cannot come.
        if (answers == ConsoleJobHost::Answers::Ask && !::isatty(STDIN_FILENO))
            answers = ConsoleJobHost::Answers::Refuse;
        host_ = std::make_unique<ConsoleJobHost>(std::cin, std::cerr, answers);
        host_->setStatusLines(!quiet() && ::isatty(STDERR_FILENO));
        host_->setProblemPrefix("glimmet-cli" + (command.empty() ? std::string() : " " + command) + ": ");
        ConsoleJobHost::watchInterrupt();
    }
    return *host_;
}

std::string CliContext::absolute(const std::string& path) const
{
    // Empty and absolute paths are returned unchanged; with startDir "/home/u", "pics/." becomes
    // "/home/u/pics".
    if (path.empty() || path[0] == '/') return path;
    std::filesystem::path p = std::filesystem::path(globals.startDir) / path;
    std::string s = p.lexically_normal().string();
    // "dir/." normalises to "dir/"; a folder is still a folder without its final "/".
    if (s.size() > 1 && s.back() == '/' && !path.ends_with('/')) s.pop_back();
    return s;
}

int CliContext::jobs() const
{
    if (globals.jobs > 0) return globals.jobs;
    // hardware_concurrency returns 0 when the count is unknown, and one job is used then.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

void CliContext::error(const std::string& text) const
{
    std::fprintf(stderr, "glimmet-cli%s%s: %s\n", command.empty() ? "" : " ", command.c_str(),
                 text.c_str());
}

int CliContext::usageError(const std::string& text) const
{
    if (!text.empty()) error(text);
    // The usage line is cut at its first double space, dropping its description: "badpixels MAP
    // FILE... --out DIR  repair..." prints as "badpixels MAP FILE... --out DIR".
    if (const CliCommand* c = findCliCommand(command))
        std::fprintf(stderr, "usage: glimmet-cli [GLOBAL OPTIONS] %s\n",
                     c->usage.substr(0, c->usage.find("  ")).c_str());
    else
        std::fprintf(stderr, "usage: glimmet-cli [GLOBAL OPTIONS] COMMAND [ARGS...]\n");
    return 2;
}
