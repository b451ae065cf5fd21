/*
 * Hands out a command's words on request. Each flag or value lookup marks the words it used in
 * taken_, and the operand call collects every word left, so an option-like word nobody asked for
 * becomes an error. The first failure's text is kept in error_ for usageError, and once it is set,
 * operands refuses at once. paths and files build on operands, making operands absolute and
 * expanding folders into their JPEG files.
 */
#include "cli/CliArgs.h"

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "common/FileLists.h"
#include "common/VBError.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// A lone "-" is not an option, so it passes as an operand.
bool isOption(const std::string& w) { return w.size() > 1 && w[0] == '-'; }

} // namespace

CliArgs::CliArgs(std::vector<std::string> args) : words_(std::move(args)), taken_(words_.size()) {}

// Keeps only the first error, so a later failure cannot hide the cause; returns false so callers
// can write `return fail(...)`.
bool CliArgs::fail(std::string text)
{
    if (error_.empty()) error_ = std::move(text);
    return false;
}

bool CliArgs::flag(std::string_view name)
{
    bool given = false;
    // The scan stops at "--", so a word after it that equals the flag stays an operand.
    for (size_t i = 0; i < words_.size() && words_[i] != "--"; ++i) {
        if (words_[i] != name) continue;
        taken_[i] = true;
        given = true;
    }
    return given;
}

// Takes both "--name=VALUE" and "--name VALUE". In the second form the next word is marked taken
// as the value even if it starts with "-". A name that is the last word records an error and ends
// the scan.
std::vector<std::string> CliArgs::values(std::string_view name)
{
    std::vector<std::string> out;
    const std::string prefix = std::string(name) + "=";
    for (size_t i = 0; i < words_.size() && words_[i] != "--"; ++i) {
        if (words_[i].starts_with(prefix)) {
            taken_[i] = true;
            out.push_back(words_[i].substr(prefix.size()));
        } else if (words_[i] == name) {
            taken_[i] = true;
            if (i + 1 >= words_.size()) {
                fail("option " + words_[i] + " needs a value");
                break;
            }
            taken_[++i] = true;
            out.push_back(words_[i]);
        }
    }
    return out;
}

// With "--q 1 --q 2" this gives "2"; every matching word is still marked taken.
std::optional<std::string> CliArgs::value(std::string_view name)
{
    std::vector<std::string> all = values(name);
    if (all.empty()) return std::nullopt;
    return all.back();
}

// Errors from earlier option lookups surface here, which is why operands must be taken after every
// flag and value call. Only the first untaken "--" acts as the separator; a later one is an
// operand.
bool CliArgs::operands(std::vector<std::string>& out, size_t min, size_t max)
{
    out.clear();
    if (!error_.empty()) return false;
    bool afterSeparator = false;
    for (size_t i = 0; i < words_.size(); ++i) {
        if (taken_[i]) continue;
        const std::string& w = words_[i];
        if (!afterSeparator && w == "--") {
            afterSeparator = true;
        } else if (!afterSeparator && isOption(w)) {
            return fail("unknown option " + w);
        } else {
            out.push_back(w);
        }
    }
    // With min 1 and nothing left, the message is "nothing to work on".
    if (out.size() < min) return fail(min == 1 ? "nothing to work on" : "too few arguments");
    if (out.size() > max) return fail("too many arguments");
    return true;
}

bool CliArgs::paths(std::vector<std::string>& out, size_t min, size_t max)
{
    if (!operands(out, min, max)) return false;
    // Resolved by cli().absolute against the directory the program started in.
    for (std::string& p : out) p = cli().absolute(p);
    return true;
}

// A folder that cannot be listed is reported on stderr and sets listingFailed_. It adds nothing to
// out, while other operands are kept.
void CliArgs::listFolder(const std::string& dir, bool recursive, std::vector<std::string>& out)
{
    std::vector<std::string> names;
    if (int err = listJpegNames(dir, names)) {
        cli().error(dir + ": " + vbErrorFromErrno(err, dir).description);
        listingFailed_ = true;
        return;
    }
    const std::string prefix = dir.ends_with('/') ? dir : dir + "/";
    for (const std::string& n : names) out.push_back(prefix + n);
    if (!recursive) return;
    UserMessage message;
    const std::vector<std::string> subs = listSubdirectories(dir, &message);
    // Only a one-entry result that carries message text is treated as a failure. Sub-folders are
    // read from index 1 on, so entry 0 is never recursed into.
    if (subs.size() == 1 && !message.text.empty()) {
        std::string text = message.text;
        // Only the first CR LF becomes a space, keeping a two-line message on one stderr line.
        if (auto crlf = text.find("\r\n"); crlf != std::string::npos) text.replace(crlf, 2, " ");
        cli().error(dir + ": " + text);
        listingFailed_ = true;
    }
    for (size_t i = 1; i < subs.size(); ++i) listFolder(prefix + subs[i], true, out);
}

bool CliArgs::files(std::vector<std::string>& out, bool recursive)
{
    std::vector<std::string> given;
    if (!paths(given, 1)) return false;
    out.clear();
    for (const std::string& p : given) {
        // A path that stat cannot read is passed on as a file, so the command reports a missing
        // photo with its own reading error.
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) listFolder(p, recursive, out);
        else out.push_back(p);
    }
    return true;
}

// Prints the first recorded error and the usage line of cli()'s current command; returns 2.
int CliArgs::usageError() const { return cli().usageError(error_); }
