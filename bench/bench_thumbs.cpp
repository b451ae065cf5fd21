// The thumbnail run (method create, 160 x 120) over 60 generated 12-megapixel photos, against
// two thumbnail programs on copies of the same files, with djpeg at 1/8 scale as the floor of
// what decoding alone costs:
//
//   glimmet/jobs:N   ThumbnailExtractLoop with N workers (1 = everything on this thread)
//   gm               gm mogrify -size 320x240 -thumbnail 160x120 (one process, all files)
//   vipsthumbnail    vipsthumbnail -s 160x120 (one process, all files)
//   djpeg_1/8        djpeg -scale 1/8 per file, output to /dev/null
//
// Counters: wall = seconds of wall clock per run; cpu = CPU seconds (user + system) per run,
// ours from getrusage(RUSAGE_SELF) (every thread), the programs' from wait4. The machine is
// shared, so the summary at the end compares the CPU time per file as well as the wall clock:
//   speed-up  = fastest program's wall / ours (goal >= 1.6 on 2 cores)
//   per core  = djpeg 1/8 CPU per file / ours with one worker (goal >= 0.95)
// GLIMMET_BENCH_PHOTOS=N makes fewer photos for a quick look. The programs come from the
// Debian packages graphicsmagick, libvips-tools and libjpeg-turbo-progs; a missing one is
// reported as an error of its row.
#include "common/ConsoleJobHost.h"
#include "web/ThumbnailRun.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4000, kHeight = 3000;

std::string photo(uint32_t seed) { return benchsupport::photoLikeJpeg(seed, kWidth, kHeight); }

struct Photos {
    std::string dir;                  // ends with "/"
    std::vector<std::string> names;
    std::vector<std::string> paths;
    size_t bytes = 0;
};

const Photos& photos()
{
    static const Photos p = [] {
        Photos out;
        const char* n = std::getenv("GLIMMET_BENCH_PHOTOS");
        const int count = n ? std::max(1, std::atoi(n)) : 60;
        out.dir = (fs::temp_directory_path() / ("glimmet_bench_thumbs_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(out.dir + "src");
        std::vector<std::thread> makers;
        out.names.resize(static_cast<size_t>(count));
        out.paths.resize(static_cast<size_t>(count));
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned t = 0; t < threads; ++t)
            makers.emplace_back([&, t] {
                for (int i = static_cast<int>(t); i < count; i += static_cast<int>(threads)) {
                    char name[32];
                    std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
                    out.names[static_cast<size_t>(i)] = name;
                    out.paths[static_cast<size_t>(i)] = out.dir + "src/" + name;
                    std::ofstream(out.paths[static_cast<size_t>(i)], std::ios::binary)
                        << photo(static_cast<uint32_t>(i));
                }
            });
        for (auto& m : makers) m.join();
        for (const auto& p : out.paths) out.bytes += fs::file_size(p);
        return out;
    }();
    return p;
}

double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }
double cpuOf(const rusage& u) { return seconds(u.ru_utime) + seconds(u.ru_stime); }
double cpuSelf()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuOf(u);
}

struct Figure {
    double wall = 1e9, cpu = 1e9;   // the best run
};
std::map<std::string, Figure>& figures()
{
    static std::map<std::string, Figure> f;
    return f;
}

void record(benchmark::State& state, const std::string& name, double wall, double cpu)
{
    state.SetIterationTime(wall);
    Figure& f = figures()[name];
    f.wall = std::min(f.wall, wall);
    f.cpu = std::min(f.cpu, cpu);
    state.counters["wall_s"] = f.wall;
    state.counters["cpu_s"] = f.cpu;
    state.counters["cpu_ms_per_file"] = 1000 * f.cpu / static_cast<double>(photos().names.size());
}

// A fresh copy of the photos for a program that writes beside them.
std::string copyFor(const std::string& tool)
{
    const Photos& p = photos();
    const std::string dir = p.dir + tool + "/";
    fs::remove_all(dir);
    fs::create_directories(dir + "out");
    for (size_t i = 0; i < p.paths.size(); ++i) fs::copy_file(p.paths[i], dir + p.names[i]);
    return dir;
}

void BM_Glimmet(benchmark::State& state)
{
    const Photos& p = photos();
    std::vector<std::string> files{p.dir + "src/"};
    files.insert(files.end(), p.names.begin(), p.names.end());
    ThumbnailOptions o;
    o.method = ThumbMethod::Create;
    o.widthText = "160";
    o.heightText = "120";
    o.quality = 75;
    o.jobs = static_cast<int>(state.range(0));
    // No status lines; a message (there should be none) goes to stderr.
    std::istringstream noInput;
    ConsoleJobHost host(noInput, std::cerr, ConsoleJobHost::Answers::AlwaysNo);
    host.setStatusLines(false);
    for (auto _ : state) {
        fs::remove_all(p.dir + "src/thumbdir");
        std::vector<bool> exists;
        ThumbnailCounts counts;
        const double cpu0 = cpuSelf();
        const auto t0 = std::chrono::steady_clock::now();
        ThumbnailExtractLoop(host, files, o, exists, counts);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (counts.created != static_cast<int32_t>(p.names.size())) state.SkipWithError("not every thumbnail was made");
        record(state, "glimmet/jobs:" + std::to_string(o.jobs), wall, cpuSelf() - cpu0);
    }
}
BENCHMARK(BM_Glimmet)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// One program run over every file; its own CPU time from wait4.
void runTool(benchmark::State& state, const std::string& name,
             const std::function<std::vector<std::string>(const std::string& dir)>& argv)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = copyFor(name);
        state.ResumeTiming();
        rusage u{};
        const auto t0 = std::chrono::steady_clock::now();
        const int status = benchsupport::spawnAndWait(argv(dir), &u, true);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (status != 0) {
            state.SkipWithError((name + " failed or is not installed").c_str());
            return;
        }
        record(state, name, wall, cpuOf(u));
    }
}

void BM_GmMogrify(benchmark::State& state)
{
    runTool(state, "gm", [](const std::string& dir) {
        std::vector<std::string> a{"gm", "mogrify", "-create-directories", "-output-directory", dir + "out", "-size", "320x240",
                                   "-thumbnail", "160x120"};
        for (const auto& n : photos().names) a.push_back(dir + n);
        return a;
    });
}
BENCHMARK(BM_GmMogrify)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Vipsthumbnail(benchmark::State& state)
{
    runTool(state, "vipsthumbnail", [](const std::string& dir) {
        std::vector<std::string> a{"vipsthumbnail", "-s", "160x120", "-o", dir + "out/%s.jpg"};
        for (const auto& n : photos().names) a.push_back(dir + n);
        return a;
    });
}
BENCHMARK(BM_Vipsthumbnail)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The decode floor: djpeg at 1/8 scale, one process per file, one after the other.
void BM_Djpeg8(benchmark::State& state)
{
    for (auto _ : state) {
        double wall = 0, cpu = 0;
        for (const auto& path : photos().paths) {
            rusage u{};
            const auto t0 = std::chrono::steady_clock::now();
            if (benchsupport::spawnAndWait({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", path}, &u, true) != 0) {
                state.SkipWithError("djpeg failed or is not installed");
                return;
            }
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            cpu += cpuOf(u);
        }
        record(state, "djpeg_1/8", wall, cpu);
    }
}
BENCHMARK(BM_Djpeg8)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void summary()
{
    const auto& f = figures();
    auto get = [&](const std::string& k) { return f.count(k) ? f.at(k) : Figure{}; };
    const double files = static_cast<double>(photos().names.size());
    const Figure peer = get("gm").wall < get("vipsthumbnail").wall ? get("gm") : get("vipsthumbnail");
    std::printf("\n%d photos of %dx%d, %.1f MB each on average\n", static_cast<int>(files), kWidth,
                kHeight, photos().bytes / files / 1e6);
    std::printf("%-16s %10s %10s %14s\n", "", "wall s", "cpu s", "cpu ms/file");
    for (const auto& [name, fig] : f)
        std::printf("%-16s %10.2f %10.2f %14.1f\n", name.c_str(), fig.wall, fig.cpu, 1000 * fig.cpu / files);
    const bool peers = f.count("gm") || f.count("vipsthumbnail");
    for (const char* ours : {"glimmet/jobs:2", "glimmet/jobs:4"})
        if (peers && f.count(ours)) std::printf("wall speed-up of %s over the faster program: %.2f (goal >= 1.6)\n", ours,
                    peer.wall / get(ours).wall);
    if (f.count("djpeg_1/8") && f.count("glimmet/jobs:1"))
        std::printf("per core, djpeg 1/8 CPU / ours with one worker: %.2f (goal >= 0.95)\n",
                get("djpeg_1/8").cpu / get("glimmet/jobs:1").cpu);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    photos();
    benchmark::RunSpecifiedBenchmarks();
    summary();
    benchmark::Shutdown();
    fs::remove_all(photos().dir);
    return 0;
}
