#pragma once
#include "common/UserMessage.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// The one rule for every job that writes files made from other files (batch, bad pixels,
// thumbnails, resized copies, transfer, saved data, reports, pages): an output is never the
// same file as an input of the run. Two names are the same file when they reach the same
// inode (hard links, symbolic links, "dir/../dir/a.jpg") or, for names that do not exist
// yet, when they are the same path after resolving what exists of it.

// True when a and b name one file.
bool sameFile(const std::string& a, const std::string& b);

class RunInputs {
public:
    RunInputs() = default;
    // Looks at every input once (a stat each), so each output costs one stat, not one per
    // input, on folders of many thousands of photos.
    explicit RunInputs(std::span<const std::string> inputs);
    // The inputs as a selection holds them: the folder, then names ("" = not selected).
    static RunInputs ofSelection(const std::vector<std::string>& selected);
    void add(const std::string& input);

    // The input that `output` would write over, or "" when there is none.
    std::string inputAt(const std::string& output) const;
    // The refusal to show when `output` is one of the inputs, naming both; empty otherwise.
    UserMessage refusal(const std::string& output) const;

private:
    struct Key {
        uint64_t dev, ino;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.ino * 31 + k.dev); }
    };
    std::unordered_map<Key, std::string, KeyHash> byInode_;
    std::unordered_map<std::string, std::string> byPath_; // inputs that do not exist
};

// The message for an output that would replace one of the job's inputs.
UserMessage sameFileRefusal(const std::string& output, const std::string& input);
