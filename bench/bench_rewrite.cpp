// Durable rewrites against jhead in the same run: `glimmet-cli comment --add TEXT` over 300
// copies of a 12-megapixel photo (/0), or of camera samples (/1), against `jhead -cl TEXT`
// over 300 other copies, a new text each round (jhead leaves a file alone whose comment is
// already the text). Goal: at least
// jhead's files per second, wall time, although every file of ours reaches the disk before
// the command ends (jhead leaves its files to the page cache).
//
// The copies live on the normal disk: $GLIMMET_BENCH_DIR, default /var/tmp (never /dev/shm,
// where flushing costs nothing). Counters: files_per_s (wall), cpu_ms (the child's user +
// system time per round).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 300;

std::string binDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// A 4000 x 3000 photo: smooth light with grain, about as large as a camera's JPEG.
std::string twelveMegapixels()
{
    const int w = 4000, h = 3000;
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(90 + 100 * x / w + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(70 + int(60 * std::sin(y / 300.0)) + grain, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(160 - 80 * y / h + grain, 0, 255));
        }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 92, 0);
    std::string out(reinterpret_cast<char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

struct Copies {
    std::string root;
    std::vector<std::string> ours, jhead;
};

// Ordinary camera files, a few hundred KB at most.
std::vector<std::string> samplePhotos()
{
    std::vector<std::string> out;
    for (const char* name : {"Canon_40D.jpg", "DSCN0010.jpg", "kodak-dc210.jpg", "sony-cybershot.jpg"}) {
        std::ifstream in(std::string(GLIMMET_SAMPLES_DIR) + "/" + name, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

std::vector<std::string> made;   // folders to remove at the end

Copies makeCopies(const std::vector<std::string>& photos)
{
    Copies c;
    const char* base = std::getenv("GLIMMET_BENCH_DIR");
    std::string tmpl = std::string(base ? base : "/var/tmp") + "/glimmet-bench-rewrite-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return c;
    c.root = tmpl;
    ::setenv("GLIMMET_HOME", c.root.c_str(), 1);   // never the user's own settings
    for (const char* side : {"/ours", "/jhead"}) fs::create_directory(c.root + side);
    for (int i = 0; i < kCopies; ++i) {
        const std::string name = "IMG_" + std::to_string(1000 + i) + ".jpg";
        for (auto [side, list] : {std::pair{"/ours/", &c.ours}, std::pair{"/jhead/", &c.jhead}}) {
            list->push_back(c.root + side + name);
            std::ofstream(list->back(), std::ios::binary) << photos[size_t(i) % photos.size()];
        }
    }
    ::sync();
    made.push_back(c.root);
    return c;
}

const Copies& copies(int kind)
{
    static const Copies big = makeCopies({twelveMegapixels()});
    static const Copies small = makeCopies(samplePhotos());
    return kind == 0 ? big : small;
}

void rounds(benchmark::State& state, const std::vector<std::string>& command,
            const std::vector<std::string>& files)
{
    if (files.empty()) {
        state.SkipWithError("cannot make the copies");
        return;
    }
    double cpu = 0, wall = 0;
    int round = 0;
    for (auto _ : state) {
        std::vector<std::string> args = command;
        args.push_back("a new text for round " + std::to_string(++round) + " of " +
                       std::to_string(::getpid()));
        args.insert(args.end(), files.begin(), files.end());
        rusage ru{};
        const auto start = std::chrono::steady_clock::now();
        if (benchsupport::spawnAndWait(args, &ru, true) != 0) {
            state.SkipWithError((command[0] + " failed").c_str());
            return;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wall += s;
        state.SetIterationTime(s);
        cpu += ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    }
    state.counters["files_per_s"] = kCopies * double(state.iterations()) / wall;
    state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
}

void BM_GlimmetCommentAdd(benchmark::State& state)
{
    rounds(state, {binDir() + "glimmet-cli", "comment", "--add"}, copies(int(state.range(0))).ours);
}

void BM_JheadCommentAdd(benchmark::State& state)
{
    rounds(state, {"jhead", "-q", "-cl"}, copies(int(state.range(0))).jhead);
}

} // namespace

BENCHMARK(BM_GlimmetCommentAdd)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JheadCommentAdd)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& root : made) fs::remove_all(root);
    return 0;
}
