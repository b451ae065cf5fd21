// Renaming and card transfer through glimmet-cli against the command-line tools people use
// for them, in the same run on copies of the same files:
//   rename    `glimmet-cli rename --mask %Y%M%D-%H%N%S` over 300 photos against
//             `jhead -n%Y%m%d-%H%M%S` (goal: at least jhead's files per second);
//   transfer  `glimmet-cli transfer` of a folder of large files against `cp -r` on the same
//             disk (goal: throughput within 10 %). GLIMMET_BENCH_TRANSFER_MB sets the amount
//             (default 2048).
// Each iteration works on fresh copies made while the clock is stopped. CPU time is that of
// the child process (user + system).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string binDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

const std::string& scratch()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/glimmet-bench-rename-XXXXXX";
        std::string d = ::mkdtemp(tmpl) ? tmpl : "/tmp";
        // Never the user's own settings folder (the undo journal goes there).
        ::setenv("GLIMMET_HOME", (d + "/home").c_str(), 1);
        fs::create_directories(d + "/home");
        return d;
    }();
    return dir;
}

double cpuSeconds(const rusage& ru)
{
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec / 1e6;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// 300 photos, each with a capture time of its own (every EXIF date in the file rewritten to
// one second of 1 January 2020), so that no two files ask for the same name.
constexpr int kRenameFiles = 300;
const std::vector<std::string>& renamePhotos()
{
    static const std::vector<std::string> photos = [] {
        std::vector<std::string> sources;
        const std::regex date("[0-9]{4}:[0-9]{2}:[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
        for (const std::string& f : benchsupport::sampleJpegs()) {
            const std::string bytes = readAll(f);
            if (bytes.size() < 200000 && std::regex_search(bytes.substr(0, 65536), date) &&
                std::system(("jhead '" + f + "' 2>/dev/null | grep -q '^Date/Time'").c_str()) == 0)
                sources.push_back(bytes);
        }
        std::vector<std::string> out;
        for (int i = 0; i < kRenameFiles && !sources.empty(); ++i) {
            std::string bytes = sources[i % sources.size()];
            char stamp[20];
            std::snprintf(stamp, sizeof stamp, "2020:01:01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
            const size_t head = std::min<size_t>(bytes.size(), 65536);
            std::string front = std::regex_replace(bytes.substr(0, head), date, stamp);
            out.push_back(front + bytes.substr(head));
        }
        return out;
    }();
    return photos;
}

void freshFolder(const std::string& dir, const std::vector<std::string>& photos)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (size_t i = 0; i < photos.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%03zu.jpg", i);
        std::ofstream(dir + name, std::ios::binary).write(photos[i].data(), std::streamsize(photos[i].size()));
    }
}

// Runs `args` once per iteration on a folder laid out afresh by `prepare`.
template <class Prepare>
void runTool(benchmark::State& state, Prepare prepare, const std::vector<std::string>& args,
             double itemsPerRun, const char* rateName)
{
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        rusage ru{};
        if (benchsupport::spawnAndWait(args, &ru, true) != 0) {
            state.SkipWithError((args[0] + " failed").c_str());
            return;
        }
        cpu += cpuSeconds(ru);
    }
    state.counters[rateName] =
        benchmark::Counter(itemsPerRun * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["childCPU_ms"] = 1000 * cpu / state.iterations();
}

void BM_RenameGlimmet(benchmark::State& state)
{
    const std::string dir = scratch() + "/rename-ours";
    runTool(state, [&] { freshFolder(dir, renamePhotos()); },
            {binDir() + "glimmet-cli", "--set", "optYearFormat=0", "--set", "optMonthFormat=2",
             "--set", "optTimeFormat=0", "rename", "--mask", "%Y%M%D-%H%N%S", dir},
            kRenameFiles, "files/s");
}
BENCHMARK(BM_RenameGlimmet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_RenameJhead(benchmark::State& state)
{
    const std::string dir = scratch() + "/rename-jhead";
    std::vector<std::string> args = {"jhead", "-q", "-n%Y%m%d-%H%M%S"};
    for (int i = 0; i < kRenameFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%03d.jpg", i);
        args.push_back(dir + name);
    }
    runTool(state, [&] { freshFolder(dir, renamePhotos()); }, args, kRenameFiles, "files/s");
}
BENCHMARK(BM_RenameJhead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The card: files of 8 MB (a raw-plus-JPEG camera's size) adding up to the amount asked for.
int64_t transferMB()
{
    const char* env = std::getenv("GLIMMET_BENCH_TRANSFER_MB");
    return env && std::atoll(env) > 0 ? std::atoll(env) : 2048;
}

const std::string& card()
{
    static const std::string dir = [] {
        const std::string d = scratch() + "/card";
        fs::create_directories(d);
        std::string chunk(8 << 20, '\0');
        uint32_t seed = 7;
        for (char& c : chunk) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
        for (int64_t i = 0; i < transferMB() / 8; ++i) {
            chunk[0] = char(i);   // no two files alike
            std::ofstream(d + "/DSC" + std::to_string(10000 + i) + ".JPG", std::ios::binary)
                .write(chunk.data(), std::streamsize(chunk.size()));
        }
        return d;
    }();
    return dir;
}

void BM_TransferGlimmet(benchmark::State& state)
{
    const std::string dst = scratch() + "/dest-ours";
    card();
    runTool(state, [&] { fs::remove_all(dst); },
            {binDir() + "glimmet-cli", "transfer", "--types", "JPG", card(), dst},
            double(transferMB()), "MB/s");
}
BENCHMARK(BM_TransferGlimmet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TransferCp(benchmark::State& state)
{
    const std::string dst = scratch() + "/dest-cp";
    card();
    runTool(state, [&] { fs::remove_all(dst); }, {"cp", "-r", card(), dst}, double(transferMB()),
            "MB/s");
}
BENCHMARK(BM_TransferCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
