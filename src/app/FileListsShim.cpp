/*
 * Fills DirectoryImages with a folder path followed by the names of its visible .jpg files, sorted
 * without regard to case.
 */
#include "app/FileListsShim.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

void readDirectoryImages(const std::string& directory)
{
    namespace fs = std::filesystem;
    std::string dir = directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        // Names beginning with a dot are skipped, and the error_code overloads report problems
        // through ec instead of throwing.
        if (n.empty() || n[0] == '.' || !e.is_regular_file(ec)) continue;
        if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".jpg") == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    // Index 0 is always the directory. An empty folder gets one empty name after it, so the list
    // always holds at least two entries.
    DirectoryImages.assign(1, dir);
    if (names.empty()) DirectoryImages.emplace_back();
    DirectoryImages.insert(DirectoryImages.end(), names.begin(), names.end());
}
