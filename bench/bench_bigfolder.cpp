// A whole year in one folder: what each command costs as the folder grows from 1,000 to
// 10,000 files (and 100,000 with GLIMMET_BENCH_100K=1 on a quiet machine: its files are hard
// links to the 10,000 made first, which the commands read like any other file).
// The files are small camera-like JPEGs with EXIF data and an embedded thumbnail, made here.
//
// Each benchmark runs its work in a child process and reports that child's
//   cpu_s         user + system CPU seconds (the iteration time is the same figure)
//   maxrss_mb     peak resident memory
// Goals: each figure grows at most 11x per 10x files; peak memory of every command under
// 40 MB at 100,000 files; a step near the end of the folder costs what it costs in a small
// one. jhead over the same files is measured in the same run for the ratio.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/FolderBrowser.h"
#include "tools/DemoFolder.h"

namespace fs = std::filesystem;

namespace {

std::string binDir() { return fs::read_symlink("/proc/self/exe").parent_path().string() + "/"; }

const std::string& root()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/glimmet-bench-bigfolder-XXXXXX";
        std::string d = ::mkdtemp(tmpl) ? tmpl : "/tmp/glimmet-bench-bigfolder";
        ::setenv("GLIMMET_HOME", (d + "/home").c_str(), 1);   // never the user's settings
        std::atexit([] { std::error_code ec; fs::remove_all(root(), ec); });
        return d;
    }();
    return dir;
}

std::string fileName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
    return name;
}

// The folder of `n` photos, made once per run.
const std::string& folder(int n)
{
    static std::map<int, std::string> made;
    if (auto it = made.find(n); it != made.end()) return it->second;
    const std::string dir = root() + "/f" + std::to_string(n);
    fs::create_directories(dir);
    const int copies = std::min(n, 10000);
    const std::string source = n > 10000 ? folder(10000) : std::string();
    std::vector<std::string> bodies;
    for (const DemoPicture& p : demoPictures()) bodies.push_back(buildDemoJpeg(p, 320, 240));
    for (int i = 0; i < n; ++i) {
        const std::string path = dir + "/" + fileName(i);
        if (!source.empty()) {
            fs::create_hard_link(source + "/" + fileName(i % copies), path);
            continue;
        }
        std::ofstream(path, std::ios::binary) << bodies[size_t(i) % bodies.size()];
    }
    return made[n] = dir;
}

// Runs `work` in a child process and reports its CPU time and peak memory.
template <class Work>
void inChild(benchmark::State& state, Work work)
{
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0) _exit(work());
        int status = 0;
        rusage ru{};
        ::wait4(pid, &status, 0, &ru);
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) state.SkipWithError("failed");
        const double cpu = benchsupport::cpuSeconds(ru);
        state.SetIterationTime(cpu);
        state.counters["cpu_s"] = cpu;
        state.counters["maxrss_mb"] = double(ru.ru_maxrss) / 1024.0;
    }
    state.counters["files"] = double(state.range(0));
}

void command(benchmark::State& state, std::vector<std::string> args)
{
    const std::string dir = folder(int(state.range(0)));
    for (std::string& a : args)
        if (a == "DIR") a = dir;
    inChild(state, [&] {
        const int fd = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        return 3;
    });
}

const std::string cli() { return binDir() + "glimmet-cli"; }

// The viewer's core: list the folder and find the first picture, then 50 steps from near
// the end (the position found again on every step).
void BM_ListAndFirstPicture(benchmark::State& state)
{
    const std::string dir = folder(int(state.range(0)));
    inChild(state, [&] {
        FolderBrowser b;
        b.setFolder(dir);
        const auto first = b.targetFile(FolderBrowser::Move::First);
        return first ? 0 : 2;
    });
}

void BM_FiftyStepsNearTheEnd(benchmark::State& state)
{
    const std::string dir = folder(int(state.range(0)));
    FolderBrowser b;
    b.setFolder(dir);
    b.ensureList();
    b.moveTo(b.path(b.size() - 60));
    inChild(state, [&] {
        for (int i = 0; i < 50; ++i) b.moveTo(*b.targetFile(FolderBrowser::Move::Next));
        return 0;
    });
}

void BM_InfoFieldsJobs1(benchmark::State& s) { command(s, {cli(), "--jobs", "1", "info", "--fields", "make,model,captureDate,shutter", "DIR"}); }
void BM_InfoFieldsJobs2(benchmark::State& s) { command(s, {cli(), "--jobs", "2", "info", "--fields", "make,model,captureDate,shutter", "DIR"}); }
void BM_ReportTab(benchmark::State& s) { command(s, {cli(), "report", "--tab", "DIR"}); }
void BM_RenameDryRun(benchmark::State& s) { command(s, {cli(), "rename", "--dry-run", "--mask", "%Y%M%D_%C", "DIR"}); }
void BM_ThumbsExtract(benchmark::State& s) { command(s, {cli(), "--yes", "thumbs", "--method", "extract", "--no-page", "DIR"}); }
void BM_Page(benchmark::State& s) { command(s, {cli(), "--yes", "page", "DIR"}); }
void BM_JheadSummary(benchmark::State& s)
{
    const std::string dir = folder(int(s.range(0)));
    command(s, {"/bin/sh", "-c", "cd '" + dir + "' && exec jhead *.JPG"});
}
void BM_JheadExtractThumbnails(benchmark::State& s)
{
    const std::string dir = folder(int(s.range(0)));
    command(s, {"/bin/sh", "-c", "cd '" + dir + "' && mkdir -p jt && exec jhead -st 'jt/&i' *.JPG"});
}

// 100,000 files only when GLIMMET_BENCH_100K is set: making and reading them takes minutes.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000);
    if (std::getenv("GLIMMET_BENCH_100K")) b->Arg(100000);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}
#define SIZES ->Apply(sizes)
BENCHMARK(BM_ListAndFirstPicture) SIZES;
BENCHMARK(BM_FiftyStepsNearTheEnd) SIZES;
BENCHMARK(BM_InfoFieldsJobs1) SIZES;
BENCHMARK(BM_InfoFieldsJobs2) SIZES;
BENCHMARK(BM_JheadSummary) SIZES;
BENCHMARK(BM_ReportTab) SIZES;
BENCHMARK(BM_RenameDryRun) SIZES;
BENCHMARK(BM_ThumbsExtract) SIZES;
BENCHMARK(BM_JheadExtractThumbnails) SIZES;
BENCHMARK(BM_Page) SIZES;

} // namespace

BENCHMARK_MAIN();
