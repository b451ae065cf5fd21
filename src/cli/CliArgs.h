#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A command's own options and operands. Ask for each option the command knows, then take
// the operands; an option nobody asked for is a usage error:
//
//     CliArgs a(args);
//     const bool recursive = a.flag("--recursive");
//     const auto fields = a.value("--fields");
//     std::vector<std::string> files;
//     if (!a.files(files, recursive)) return a.usageError();
//
// Options may come before, between or after the operands; "--name VALUE" and
// "--name=VALUE" are the same; after "--" every word is an operand.
class CliArgs {
public:
    explicit CliArgs(std::vector<std::string> args);

    bool flag(std::string_view name);                          // given at least once
    std::optional<std::string> value(std::string_view name);   // the last one given
    std::vector<std::string> values(std::string_view name);    // every one, in order

    // The operands as they were written (min..max of them).
    bool operands(std::vector<std::string>& out, size_t min = 0, size_t max = SIZE_MAX);
    // The operands as absolute paths (min..max of them).
    bool paths(std::vector<std::string>& out, size_t min = 0, size_t max = SIZE_MAX);
    // The operands as JPEG files: absolute, a folder replaced by its JPEG files in the
    // listing order of the window (and, with `recursive`, followed by those of its
    // sub-folders, depth first). Needs at least one operand. A folder that cannot be listed
    // is reported on stderr and makes listingFailed() true; a file is not checked here, so
    // the command reports a missing one with its own reading error.
    bool files(std::vector<std::string>& out, bool recursive = false);
    bool listingFailed() const { return listingFailed_; }

    // Why the last call failed (unknown option, missing value, wrong number of operands).
    const std::string& error() const { return error_; }
    // Prints error() and the command's usage on stderr; returns 2.
    int usageError() const;

private:
    bool fail(std::string text);
    void listFolder(const std::string& dir, bool recursive, std::vector<std::string>& out);

    std::vector<std::string> words_;
    std::vector<bool> taken_;
    std::string error_;
    bool listingFailed_ = false;
};
