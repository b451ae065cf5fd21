/*
 * These are the helpers shared by the core tests: finding the sample JPEGs, reading and writing
 * whole files, running shell commands and glimmet-cli through popen, and making scratch folders.
 * TempDir creates its folder under GLIMMET_HOME, which the test main points at a per-run folder.
 * `copySample` copies into a TempDir, and `runCli` uses one to catch the program's standard error,
 * since popen only reads standard output.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

std::string samplesDir()
{
    return std::string(GLIMMET_SAMPLES_DIR) + "/";
}

std::vector<std::string> sampleJpegs()
{
    std::vector<std::string> out;
    // This overload throws std::filesystem::error when the samples folder is missing.
    for (const auto& e : fs::directory_iterator(samplesDir())) {
        std::string ext = e.path().extension().string();
        // The extension is lowercased, so "a.JPG" counts as well; sorting gives the same order on
        // every file system.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && ext == ".jpg") out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened throws instead of giving "", so a missing output cannot pass
    // for an empty one.
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after the write, so a failed open or a failed write both throw.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string copySample(const TempDir& dir, const std::string& name, const std::string& as)
{
    // An empty `as` keeps the sample's own name; a name such as "sub/x.jpg" gets its folder from
    // create_directories.
    const std::string to = dir.file(as.empty() ? name : as);
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(samplesDir() + name, to, fs::copy_options::overwrite_existing);
    // `add` sets only the owner's read and write bits and keeps the rest, so the copy can be
    // changed even when the samples are read-only.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return to;
}

bool cliBuilt() { return ::access((std::string(GLIMMET_BIN_DIR) + "/glimmet-cli").c_str(), X_OK) == 0; }

std::string commandOutput(const std::string& cmd)
{
    std::string out;
    // pclose is the deleter, so the pipe is closed on every return.
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(cmd.c_str(), "r"), ::pclose);
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p.get())) > 0;) out.append(buf, n);
    return out;
}

CliRun runCli(const std::string& args, const std::string& workDir, const std::string& env)
{
    TempDir scratch;
    const std::string errFile = scratch.file("stderr");
    // Standard input comes from /dev/null, so a prompt reads end of file instead of waiting.
    // Standard error goes to a file, and `workDir` is single-quoted.
    const std::string cmd = (workDir.empty() ? std::string() : "cd '" + workDir + "' && ") + env +
                            std::string(GLIMMET_BIN_DIR) + "/glimmet-cli " + args + " </dev/null 2>'" +
                            errFile + "'";
    CliRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    // If popen fails, `r` keeps status -1 and empty output.
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int st = ::pclose(p);
    // pclose gives a wait status: a run killed by a signal is not WIFEXITED and is reported as -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // This is read after pclose, so the stderr file is complete, and while `scratch` still exists.
    r.err = readFile(errFile);
    return r;
}

TempDir::TempDir()
{
    const char* home = std::getenv("GLIMMET_HOME");
    // mkdtemp replaces the trailing XXXXXX in place, which is why the buffer must be writable.
    // Without GLIMMET_HOME the folder goes under /tmp.
    std::string tmpl = std::string(home ? home : "/tmp") + "/tmpXXXXXX";
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable so cleanup succeeds.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator does not visit the root itself. Every call here takes `ec`, so the destructor
    // never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::map<std::string, std::string> folderContents(const std::string& dir)
{
    std::map<std::string, std::string> m;
    std::error_code ec;
    // With the `ec` overload a missing folder gives an empty map instead of an exception.
    for (const auto& e : fs::directory_iterator(dir, ec))
        m[e.path().filename().string()] = e.is_directory() ? "<dir>" : readFile(e.path().string());
    return m;
}

} // namespace testsupport
