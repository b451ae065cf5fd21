// Resized copies of the originals (1024 pixels wide, quality 85) over 40 generated
// 12-megapixel photos, against vipsthumbnail -s 1024 on copies of the same files:
//
//   glimmet/jobs:N   subResizeOriginals with N workers, EXIF block carried over
//   vipsthumbnail    vipsthumbnail -s 1024 -o %s.jpg[Q=85] (one process, all files)
//
// Counters: wall and CPU seconds (user + system) of the best run; ours from
// getrusage(RUSAGE_SELF), the program's from wait4. The summary gives files per CPU second
// ("per core"), the fair figure on a shared machine; goal: ours >= 2 x vipsthumbnail's.
// GLIMMET_BENCH_PHOTOS=N makes fewer photos for a quick look.
#include "common/ConsoleJobHost.h"
#include "web/ResizeOriginals.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The generated photo set: dir is a folder for this process only, and names holds bare file names
// under dir + "src/", where entry i is photo i.
struct Photos {
    std::string dir;   // ends with "/"
    std::vector<std::string> names;
};

const Photos& photos()
{
    // Built once, on the first call; main makes that call before any benchmark starts, so
    // generating the photos is never timed. The count comes from GLIMMET_BENCH_PHOTOS and is at
    // least 1 (a value of 0 or text that is not a number gives 1); without the variable it is 40.
    static const Photos p = [] {
        Photos out;
        const char* n = std::getenv("GLIMMET_BENCH_PHOTOS");
        const int count = n ? std::max(1, std::atoi(n)) : 40;
        // The process id in the folder name keeps two runs at the same time from sharing files.
        out.dir = (fs::temp_directory_path() / ("glimmet_bench_resized_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(out.dir + "src");
        // The vector is sized before any thread starts, so each thread only writes its own slots
        // and nothing reallocates under them.
        out.names.resize(static_cast<size_t>(count));
        std::vector<std::thread> makers;
        // hardware_concurrency may report 0; the max keeps at least one maker thread.
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned t = 0; t < threads; ++t)
            makers.emplace_back([&, t] {
                // Thread t takes indices t, t + threads, and so on: with 4 threads and 40 photos,
                // thread 1 makes 1, 5, …, 37, so every index is made exactly once. Using the index
                // as the seed gives each photo its own content.
                for (int i = static_cast<int>(t); i < count; i += static_cast<int>(threads)) {
                    char name[32];
                    std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
                    out.names[static_cast<size_t>(i)] = name;
                    std::ofstream(out.dir + "src/" + name, std::ios::binary)
                        << benchsupport::photoLikeJpeg(static_cast<uint32_t>(i), 4000, 3000);
                }
            });
        for (auto& m : makers) m.join();
        return out;
    }();
    return p;
}

// Turns a timeval into seconds; cpuOf adds user and system time.
double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }
double cpuOf(const rusage& u) { return seconds(u.ru_utime) + seconds(u.ru_stime); }
double cpuSelf()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuOf(u);
}

// Starts at 1e9 so the first min() in record takes the measured value.
struct Figure {
    double wall = 1e9, cpu = 1e9;
};
// Best figures per row name; the map keeps them sorted by name, which is the order the summary
// prints them in.
std::map<std::string, Figure>& figures()
{
    static std::map<std::string, Figure> f;
    return f;
}

void record(benchmark::State& state, const std::string& name, double wall, double cpu)
{
    // With UseManualTime, this wall time is what the framework reports for the iteration. The
    // counters show the best run so far, not this one.
    state.SetIterationTime(wall);
    Figure& f = figures()[name];
    f.wall = std::min(f.wall, wall);
    f.cpu = std::min(f.cpu, cpu);
    state.counters["wall_s"] = f.wall;
    state.counters["cpu_s"] = f.cpu;
}

void BM_Glimmet(benchmark::State& state)
{
    const Photos& p = photos();
    // The list is the source folder followed by the bare photo names.
    std::vector<std::string> files{p.dir + "src/"};
    files.insert(files.end(), p.names.begin(), p.names.end());
    ResizeOptions o;
    o.enabled = true;
    o.widthText = "1024";
    o.heightText = "";
    o.quality = 85;
    o.jobs = static_cast<int>(state.range(0));
    std::istringstream noInput;
    // An empty input and AlwaysNo mean the host never waits for a reply.
    ConsoleJobHost host(noInput, std::cerr, ConsoleJobHost::Answers::AlwaysNo);
    host.setStatusLines(false);
    for (auto _ : state) {
        // Each run starts with no copies left over from the run before.
        fs::remove_all(p.dir + "src/resized");
        std::vector<bool> flags;
        // RUSAGE_SELF covers every thread of the process, so the difference includes the workers'
        // time.
        const double cpu0 = cpuSelf();
        const auto t0 = std::chrono::steady_clock::now();
        subResizeOriginals(host, files, o, flags);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // flags must hold one true per photo; otherwise the row is marked as an error, but its
        // times are still recorded.
        if (std::count(flags.begin(), flags.end(), true) != static_cast<long>(p.names.size()))
            state.SkipWithError("not every copy was made");
        record(state, "glimmet/jobs:" + std::to_string(o.jobs), wall, cpuSelf() - cpu0);
    }
}
BENCHMARK(BM_Glimmet)->Arg(1)->Arg(2)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Vipsthumbnail(benchmark::State& state)
{
    const Photos& p = photos();
    for (auto _ : state) {
        // Copying the inputs is left out of the timing; only the spawned program is measured.
        state.PauseTiming();
        const std::string dir = p.dir + "vips/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        // %s puts each output beside its input, so the folder is cleared and refilled on every
        // iteration.
        std::vector<std::string> argv{"vipsthumbnail", "-s", "1024", "-o", "%s.jpg[Q=85]"};
        for (const auto& n : p.names) {
            fs::copy_file(p.dir + "src/" + n, dir + n);
            argv.push_back(dir + n);
        }
        state.ResumeTiming();
        rusage u{};
        const auto t0 = std::chrono::steady_clock::now();
        // spawnAndWait fills u with the child's own usage; a nonzero result ends the row as an
        // error.
        if (benchsupport::spawnAndWait(argv, &u, true) != 0) {
            state.SkipWithError("vipsthumbnail failed or is not installed");
            return;
        }
        record(state, "vipsthumbnail",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpuOf(u));
    }
}
BENCHMARK(BM_Vipsthumbnail)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void summary()
{
    const double files = static_cast<double>(photos().names.size());
    std::printf("\n%d photos of 4000x3000\n%-16s %8s %8s %10s %14s\n", static_cast<int>(files), "",
                "wall s", "cpu s", "files/s", "files/cpu-s");
    for (const auto& [name, f] : figures())
        std::printf("%-16s %8.2f %8.2f %10.1f %14.1f\n", name.c_str(), f.wall, f.cpu, files / f.wall, files / f.cpu);
    const auto& f = figures();
    // Printed only when both rows ran (a filter can skip one). For example, 6.0 CPU s for
    // vipsthumbnail over 2.5 for ours gives 2.40.
    if (f.count("vipsthumbnail") && f.count("glimmet/jobs:1"))
        std::printf("per core, ours (one worker) / vipsthumbnail: %.2f (goal >= 2)\n",
                    f.at("vipsthumbnail").cpu / f.at("glimmet/jobs:1").cpu);
    double load[3] = {0, 0, 0};
    // Printed only when all three averages are available.
    if (getloadavg(load, 3) == 3) std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Makes the photos before any timing; the folder is removed only after the summary, which
    // still reads the names.
    photos();
    benchmark::RunSpecifiedBenchmarks();
    summary();
    benchmark::Shutdown();
    fs::remove_all(photos().dir);
    return 0;
}
