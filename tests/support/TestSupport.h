#pragma once
#include <map>
#include <string>
#include <vector>

// Shared by the core tests: where the real camera files are, and scratch folders.
namespace testsupport {

std::string samplesDir();                  // "../shared/samples" as seen from the build, with "/"
std::vector<std::string> sampleJpegs();    // full paths of every *.jpg there, sorted
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Name -> bytes of every entry of a folder ("<dir>" for a sub-folder); empty when it is missing.
std::map<std::string, std::string> folderContents(const std::string& dir);

// glimmet-cli run as the program it is, with `args` (quoted where needed) after its name,
// input from /dev/null; in `workDir` when given, after `env` ("NAME='value' ...") when given.
struct CliRun {
    int status = -1;   // the exit status, -1 when it did not exit normally
    std::string out, err;
};
bool cliBuilt();
CliRun runCli(const std::string& args, const std::string& workDir = {}, const std::string& env = {});
// What a shell command prints on its standard output ("" when it cannot be started).
std::string commandOutput(const std::string& cmd);

// A fresh folder under the test's temporary GLIMMET_HOME, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }   // ends with "/"
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// A sample copied into `dir` (as `as` when given, folders made) for a test to change: the
// copy is writable by its owner even where the samples themselves are read-only.
std::string copySample(const TempDir& dir, const std::string& name, const std::string& as = {});

} // namespace testsupport
