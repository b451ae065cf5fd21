// glimmet-cli [GLOBAL OPTIONS] COMMAND [OPTIONS] FILE...|DIR
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "settings/ControlState.h"
#include "settings/SettingNames.h"
#include "settings/cPrefs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// A function-local static, so registrars in other files can add commands during static
// initialization whatever order those files are initialized in.
std::vector<CliCommand>& cliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

// A linear search by exact name that returns the first match, or null when no command has that
// name.
const CliCommand* findCliCommand(const std::string& name)
{
    for (const CliCommand& c : cliCommands())
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

const char* const kGlobalHelp =
    "global options (before or after the command):\n"
    "  --home DIR          use DIR as the per-user folder (Glimmet.ini, cameras.txt, the log)\n"
    "  --set NAME=VALUE    a setting by its name for this run only, e.g. --set optMonthFormat=2\n"
    "                      (repeatable; the saved Glimmet.ini is not changed)\n"
    "  --yes, --no         answer every question of the job; without them a question is asked\n"
    "                      on the terminal, and stops the job (exit 2) when there is none\n"
    "  --jobs N            use up to N processors where the job can\n"
    "  --quiet             no progress lines\n"
    "A FILE argument may be a folder: its JPEG files, in the order the viewer shows them.\n"
    "Exit status: 0 all done, 1 a file failed (named on stderr), 2 usage error or nothing done.\n";

// Sorts pointers by name, so the registry keeps its own order. The status is 0 when the list was
// asked for on stdout, and 2 when it is printed on stderr because the command was missing or
// unknown.
int listCommands(FILE* out)
{
    std::vector<const CliCommand*> cmds;
    for (const CliCommand& c : cliCommands()) cmds.push_back(&c);
    std::sort(cmds.begin(), cmds.end(),
              [](const CliCommand* a, const CliCommand* b) { return a->name < b->name; });
    std::fprintf(out, "usage: glimmet-cli [GLOBAL OPTIONS] COMMAND [OPTIONS] FILE...|DIR\n"
                      "       glimmet-cli help [COMMAND]\n\ncommands:\n");
    for (const CliCommand* c : cmds) std::fprintf(out, "  %s\n", c->usage.c_str());
    std::fprintf(out, "\n%s", kGlobalHelp);
    return out == stdout ? 0 : 2;
}

int helpFor(const std::string& name)
{
    // An unknown name prints the command list on stderr and gives status 2.
    const CliCommand* c = findCliCommand(name);
    if (!c) {
        std::fprintf(stderr, "glimmet-cli: unknown command '%s'\n", name.c_str());
        return listCommands(stderr);
    }
    // The usage line is "SYNOPSIS   description".
    const size_t gap = c->usage.find("  ");
    // The usage line splits at the first double space. "version                 print the program
    // version" gives the synopsis "version" and the text "print the program version". Without a
    // double space, gap and text are both npos, so the whole line is the synopsis and no text is
    // printed.
    const size_t text = c->usage.find_first_not_of(' ', gap);
    std::printf("usage: glimmet-cli [GLOBAL OPTIONS] %s\n", c->usage.substr(0, gap).c_str());
    if (text != std::string::npos) std::printf("\n%s\n", c->usage.substr(text).c_str());
    // A trailing newline is added only when the help text lacks one.
    if (!c->help.empty()) std::printf("\n%s%s", c->help.c_str(), c->help.ends_with('\n') ? "" : "\n");
    std::printf("\n%s", kGlobalHelp);
    return 0;
}

std::string workingDirectory()
{
    // A 4096-byte buffer. getcwd fails on a longer path, and the result is then empty. The string
    // is cut at the first NUL that getcwd wrote.
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return {};
    buf.resize(buf.find('\0'));
    return buf;
}

// Prints the message first, then takes the status from the context's usageError with an empty
// text.
int usageError(const std::string& text)
{
    cli().error(text);
    return cli().usageError("");
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else: every relative argument means this folder, whatever happens later.
    CliContext& ctx = cli();
    CliGlobals& g = ctx.globals;
    // Relative paths given to --home and to the commands are resolved against this folder.
    g.startDir = workingDirectory();

    // The global options come out of the words wherever they stand (up to a "--"); the first
    // other word is the command, the rest are its own.
    std::vector<std::string> words;
    std::string commandName;
    bool separator = false;
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i];
        // Accepts NAME=VALUE in one word, or takes the next word whatever it is and advances i
        // past it. "--jobs 4" and "--jobs=4" both give "4". On the last word with no '=', there is
        // no value.
        auto valueOf = [&](const char* name) -> std::optional<std::string> {
            const std::string prefix = std::string(name) + "=";
            if (w.starts_with(prefix)) return w.substr(prefix.size());
            if (i + 1 < argc) return std::string(argv[++i]);
            return std::nullopt;
        };
        // Matches the exact option or its "=" form, so "--homes" is not taken for --home.
        auto is = [&](const char* name) { return w == name || w.starts_with(std::string(name) + "="); };
        // After "--" every word goes to the command unchanged. The "--" itself is kept so the
        // command can tell operands from options.
        if (separator) {
            words.push_back(w);
        } else if (w == "--") {
            separator = true;
            words.push_back(w);
        } else if (w == "--yes" || w == "-y") {
            g.answers = ConsoleJobHost::Answers::AlwaysYes;
        } else if (w == "--no" || w == "-n") {
            g.answers = ConsoleJobHost::Answers::AlwaysNo;
        } else if (w == "--quiet" || w == "-q") {
            g.quiet = true;
        } else if (is("--home")) {
            auto v = valueOf("--home");
            if (!v || v->empty()) return usageError("--home needs a folder");
            g.home = ctx.absolute(*v);
        } else if (is("--jobs")) {
            auto v = valueOf("--jobs");
            int n = 0;
            // from_chars must consume the whole value and give at least 1, so "4x", "" and "0" are
            // all rejected.
            auto [end, ec] = v ? std::from_chars(v->data(), v->data() + v->size(), n)
                               : std::from_chars_result{nullptr, std::errc::invalid_argument};
            if (!v || ec != std::errc() || end != v->data() + v->size() || n < 1)
                return usageError("--jobs needs a number of at least 1");
            g.jobs = n;
        } else if (is("--set")) {
            auto v = valueOf("--set");
            const size_t eq = v ? v->find('=') : std::string::npos;
            if (eq == std::string::npos || eq == 0) return usageError("--set needs NAME=VALUE");
            g.settings.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (commandName.empty() && (w == "--help" || w == "-h")) {
            commandName = "help";
        } else if (commandName.empty() && w == "--version") {
            commandName = "version";
        } else if (commandName.empty() && w.size() > 1 && w[0] == '-') {
            return usageError("unknown option " + w);
        } else if (commandName.empty()) {
            commandName = w;
        } else {
            words.push_back(w);
        }
    }

    // The home folder reaches the rest of the program through the environment. It is set before
    // the settings are read and overrides any inherited value.
    if (!g.home.empty()) ::setenv("GLIMMET_HOME", g.home.c_str(), 1);
    if (!g.settings.empty()) {
        // Every --set is tried on scratch copies first, so a misspelt name stops the run
        // before the command touches anything.
        cPrefs scratchPrefs;
        ControlState scratchControls;
        // Each pair is applied in order to fresh objects. The first name that setSettingByName
        // rejects stops the run with its reason.
        for (const auto& [name, value] : g.settings)
            if (std::string why = setSettingByName(scratchPrefs, scratchControls, name, value);
                !why.empty())
                return usageError("--set " + why);
    }

    // Without a command, the list goes to stderr and the status is 2.
    if (commandName.empty()) return listCommands(stderr);
    if (commandName == "help") {
        if (words.empty()) return listCommands(stdout);
        // More than one name after help is a usage error.
        if (words.size() > 1) return usageError("help takes one command name");
        return helpFor(words[0]);
    }
    const CliCommand* command = findCliCommand(commandName);
    if (!command) {
        std::fprintf(stderr, "glimmet-cli: unknown command '%s'\n", commandName.c_str());
        return listCommands(stderr);
    }
    ctx.command = command->name;
    // "--help" asks for help only among the options; after "--" it is a file name.
    const auto operandsOnly = std::find(words.begin(), words.end(), "--");
    if (std::find(words.begin(), operandsOnly, "--help") != operandsOnly) return helpFor(command->name);
    const int status = command->run(words);
    std::fflush(stdout);
    // An unanswered question turns any status into 2.
    return ctx.questionUnanswered() ? 2 : status;
}
