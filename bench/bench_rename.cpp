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

#include "metadata/GGInfo.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// `count` photos, each with a capture time of its own (every EXIF date in the file rewritten
// to one second of 1 January 2020), so that no two files ask for the same name.
const std::vector<std::string>& renamePhotos(int count)
{
    static std::map<int, std::vector<std::string>> made;
    if (made.count(count)) return made[count];
    made[count] = [count] {
        scratch();   // GGInfo reads settings: never the user's own
        std::vector<std::string> sources;
        const std::regex date("[0-9]{4}:[0-9]{2}:[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
        for (const std::string& f : benchsupport::sampleJpegs()) {
            const std::string bytes = readAll(f);
            // Only files whose capture time both tools read (jhead falls back to other dates).
            if (bytes.size() < 200000 && std::regex_search(bytes.substr(0, 65536), date) &&
                GGInfo(f, InfoOptions{}).captureDate.size() > 4 &&
                std::system(("jhead '" + f + "' 2>/dev/null | grep -q '^Date/Time'").c_str()) == 0)
                sources.push_back(bytes);
        }
        std::vector<std::string> out;
        for (int i = 0; i < count && !sources.empty(); ++i) {
            std::string bytes = sources[i % sources.size()];
            char stamp[40];
            std::snprintf(stamp, sizeof stamp, "2020:01:01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
            const size_t head = std::min<size_t>(bytes.size(), 65536);
            std::string front = std::regex_replace(bytes.substr(0, head), date, stamp);
            out.push_back(front + bytes.substr(head));
        }
        return out;
    }();
    return made[count];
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

// One side of a comparison: a folder laid out afresh (clock stopped), the command, and
// what the clock includes after it (a flush of what the command wrote).
struct Side {
    Side(std::function<void()> p, std::vector<std::string> a, std::vector<std::string> f = {})
        : prepare(std::move(p)), args(std::move(a)), after(std::move(f))
    {
    }
    std::function<void()> prepare;
    std::vector<std::string> args;
    std::vector<std::string> after;   // empty: nothing
    double seconds = 0, cpu = 0;
    bool failed = false;
};

using Clock = std::chrono::steady_clock;

void runSide(Side& s)
{
    s.prepare();
    benchsupport::spawnAndWait({"sync"}, nullptr, true);   // no earlier writes in the timing
    rusage ru{};
    const auto start = Clock::now();
    if (benchsupport::spawnAndWait(s.args, &ru, true) != 0) s.failed = true;
    if (!s.after.empty()) benchsupport::spawnAndWait(s.after, nullptr, true);
    s.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    s.cpu += cpuSeconds(ru);
}

// Both tools in every iteration, taking turns at going first, so that the load other
// programs put on the machine and the disk falls on both alike. Reports each side's rate
// (`unit` per second of wall clock), its CPU time per run, and ours / theirs.
void comparePair(benchmark::State& state, Side ours, Side theirs, double itemsPerRun,
                 const std::string& unit)
{
    int n = 0;
    for (auto _ : state) {
        if (n++ % 2 == 0) {
            runSide(ours);
            runSide(theirs);
        } else {
            runSide(theirs);
            runSide(ours);
        }
        if (ours.failed || theirs.failed) {
            state.SkipWithError(((ours.failed ? ours.args[0] : theirs.args[0]) + " failed").c_str());
            return;
        }
    }
    const double oursRate = itemsPerRun * n / ours.seconds, theirsRate = itemsPerRun * n / theirs.seconds;
    state.counters["ours_" + unit] = oursRate;
    state.counters["theirs_" + unit] = theirsRate;
    state.counters["ours/theirs"] = oursRate / theirsRate;
    state.counters["oursCPU_ms"] = 1000 * ours.cpu / n;
    state.counters["theirsCPU_ms"] = 1000 * theirs.cpu / n;
}

std::vector<std::string> numberedPhotos(const std::string& dir, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%03d.jpg", i);
        out.push_back(dir + name);
    }
    return out;
}

// glimmet-cli rename against jhead -n, both naming by the capture time: the 300 photos of a
// card, and 3000, where the start of a program (glimmet-cli loads some forty libraries,
// jhead three) weighs less than the work per file.
void BM_RenameAgainstJhead(benchmark::State& state)
{
    const int files = int(state.range(0));
    const std::string ours = scratch() + "/rename-ours", theirs = scratch() + "/rename-jhead";
    if (renamePhotos(files).size() != size_t(files)) {
        state.SkipWithError("no sample photo with a capture time");
        return;
    }
    std::vector<std::string> jhead = {"jhead", "-q", "-n%Y%m%d-%H%M%S"};
    for (const std::string& f : numberedPhotos(theirs, files)) jhead.push_back(f);
    comparePair(state,
                {[&] { freshFolder(ours, renamePhotos(files)); },
                 {binDir() + "glimmet-cli", "--set", "optYearFormat=0", "--set", "optMonthFormat=2",
                  "--set", "optTimeFormat=0", "rename", "--mask", "%Y%M%D-%H%N%S", ours}},
                {[&] { freshFolder(theirs, renamePhotos(files)); }, jhead}, files, "files/s");
}
BENCHMARK(BM_RenameAgainstJhead)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(10);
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

// glimmet-cli transfer against cp -r, each followed by a flush of the file system it wrote.
void BM_TransferAgainstCp(benchmark::State& state)
{
    const std::string ours = scratch() + "/dest-ours", theirs = scratch() + "/dest-cp";
    card();
    comparePair(state,
                {[&] { fs::remove_all(ours); },
                 {binDir() + "glimmet-cli", "transfer", "--types", "JPG", card(), ours},
                 {"sync", "-f", scratch()}},
                {[&] { fs::remove_all(theirs); }, {"cp", "-r", card(), theirs}, {"sync", "-f", scratch()}},
                double(transferMB()), "MB/s");
}
BENCHMARK(BM_TransferAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(4);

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
