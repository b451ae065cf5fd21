/*
 * Works out the program's folders from environment variables and from the executable's own
 * location read through /proc/self/exe. ProgramDir picks the per-user folder and creates it;
 * DataDir and PackageLibraryPath prefer files lying beside the executable and otherwise fall back
 * to folders relative to it set by the compile-time macros. Every folder passes through withSlash,
 * so callers can append file names directly.
 */
#include "common/ProgramDir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string withSlash(std::string p)
{
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

// mkdir -p; failures are left for the first write to report with its own message.
void makeDirs(const std::string& path)
{
    // Starting at 1 skips the root "/": for "/a/b/" this makes "/a", then "/a/b", then "/a/b/"
    // again, which already exists (EEXIST) and is passed over.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        }
    }
}

std::string envOrEmpty(const char* name)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string();
}

} // namespace

std::string ProgramDir()
{
    std::string dir = envOrEmpty("GLIMMET_HOME");
    if (dir.empty()) {
        std::string base = envOrEmpty("XDG_CONFIG_HOME");
        if (base.empty()) {
            std::string home = envOrEmpty("HOME");
            // With no HOME either, the folder becomes /tmp/.config/Glimmet.
            base = (home.empty() ? std::string("/tmp") : home) + "/.config";
        }
        dir = withSlash(base) + "Glimmet";
    }
    dir = withSlash(dir);
    makeDirs(dir);
    return dir;
}

std::string ExecutableDir()
{
    char buf[4096];
    // readlink writes no terminating NUL, so the string is built from the byte count n.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string exe(buf, static_cast<size_t>(n));
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

#ifndef GLIMMET_DATADIR_FROM_BIN
#define GLIMMET_DATADIR_FROM_BIN "../share/glimmet"
#endif
#ifndef GLIMMET_LIBDIR_FROM_BIN
#define GLIMMET_LIBDIR_FROM_BIN "../lib/glimmet"
#endif

namespace {
bool isFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

std::string DataDir()
{
    const std::string exe = ExecutableDir();
    if (isFile(exe + "cameras.txt")) return exe;
    return withSlash(exe + GLIMMET_DATADIR_FROM_BIN);
}

std::string PackageLibraryPath(const std::string& file)
{
    const std::string beside = ExecutableDir() + file;
    if (isFile(beside)) return beside;
    const std::string installed = withSlash(ExecutableDir() + GLIMMET_LIBDIR_FROM_BIN) + file;
    // When neither exists, the path beside the executable is returned, so a failed open names that
    // place.
    return isFile(installed) ? installed : beside;
}

std::string PixelLibraryPath()
{
    return PackageLibraryPath("libresample.so");
}

std::string TempDir()
{
    std::string t = envOrEmpty("TMPDIR");
    return withSlash(t.empty() ? std::string("/tmp") : t);
}
