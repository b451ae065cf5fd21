#pragma once
// Stand-in for the shared file lists until the helpers land; same names and meaning.
#include <string>
#include <vector>

inline std::vector<std::string> DirectoryImages{"", ""};
void readDirectoryImages(const std::string& directory);
