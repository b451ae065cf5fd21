/*
 * Tells whether two names are one file: by device and inode when both exist, by resolved path when
 * neither does. RunInputs stats each input once into two maps, by inode for inputs that exist and
 * by resolved path for those that do not; inputAt looks an output up the same way, and refusal
 * turns a match into the message to show.
 */
#include "common/SameFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

// The path with what exists of it resolved (symbolic links, "..", "."), for names that do
// not exist: two such names are one file once written.
std::string resolved(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    // When weakly_canonical fails, the path is only normalized lexically.
    return ec ? std::filesystem::path(path).lexically_normal().string() : p.string();
}

} // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // A name that exists and one that does not are never the same file.
    if (hasA != hasB) return false;
    return a == b || resolved(a) == resolved(b);
}

RunInputs::RunInputs(std::span<const std::string> inputs) {
    byInode_.reserve(inputs.size());
    for (const std::string& in : inputs)
        add(in);
}

RunInputs RunInputs::ofSelection(const std::vector<std::string>& selected) {
    RunInputs inputs;
    // Each name is appended to selected[0] as it stands, so the folder must already end with "/";
    // a selection holding only the folder gives no inputs.
    for (size_t i = 1; i < selected.size(); ++i)
        if (!selected[i].empty()) inputs.add(selected[0] + selected[i]);
    return inputs;
}

// emplace keeps the first name given for an inode or path, so a repeated input is recorded once
// under its first spelling.
void RunInputs::add(const std::string& input) {
    struct stat st {};
    if (::stat(input.c_str(), &st) == 0)
        byInode_.emplace(Key{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
                         input);
    else
        byPath_.emplace(resolved(input), input);
}

std::string RunInputs::inputAt(const std::string& output) const {
    struct stat st {};
    // "out/sub/../a.jpg" does not reach a.jpg while sub is missing, but will once the job
    // makes its folders.
    std::string path = output;
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists) {
        path = resolved(output);
        exists = ::stat(path.c_str(), &st) == 0;
    }
    if (exists) {
        auto it =
            byInode_.find(Key{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
        return it == byInode_.end() ? std::string() : it->second;
    }
    // Inputs that did not exist were stored under resolved(input), and path now holds
    // resolved(output), so both sides are compared in the same form.
    auto it = byPath_.find(path);
    return it == byPath_.end() ? std::string() : it->second;
}

UserMessage RunInputs::refusal(const std::string& output) const {
    const std::string input = inputAt(output);
    return input.empty() ? UserMessage{} : sameFileRefusal(output, input);
}

UserMessage sameFileRefusal(const std::string& output, const std::string& input) {
    return {"Same file", "Nothing was written: the output " + output + " is the same file as " +
                             input +
                             ", which this job reads.  Choose another output folder or name."};
}
