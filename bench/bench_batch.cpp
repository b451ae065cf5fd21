// A batch script (resize to 1024 px, then sharpen) over 40 12-megapixel photos: one worker,
// two workers, and the same edit by `gm mogrify` on copies of the photos.
#include "BenchSupport.h"
#include "batch/cBatchProcessor.h"
#include "common/JobHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const int kWidth = 4000, kHeight = 3000, kPhotos = 40;
// The script has one command per line, ended by CR LF: a resample, then a 3 x 3 filter whose
// kernel (centre 5, the four neighbours -1) sharpens.
const char* const kScript = "Resample:1024,768,2\r\nFilter:0,-1,0,-1,5,-1,0,-1,0,1,0,a\r\n";

// Answers Yes, shows nothing.
class QuietHost : public JobHost {
public:
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return stop_; }
    void setStopRequested(bool on) override { stop_ = on; }
    MsgAnswer messageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override
    {
        // Every question the batch raises is answered Yes, so the run goes on with no one there to
        // answer.
        return MsgAnswer::Yes;
    }
    MsgAnswer confirm(const std::string&) override { return MsgAnswer::Yes; }

private:
    bool stop_ = false;
};

struct Fixture {
    fs::path dir;
    std::vector<std::string> photos;
};

// 40 photo-like 4000 x 3000 JPEGs (gradients, edges and sensor noise) in a scratch folder.
const Fixture& fixture()
{
    // Built once, on first use; both benchmarks share these photos and this folder.
    static const Fixture f = [] {
        Fixture x;
        // The process id in the name keeps two runs at the same time from sharing one folder.
        x.dir = fs::temp_directory_path() / ("bench_batch_" + std::to_string(::getpid()));
        fs::create_directories(x.dir / "in");
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 3);
        std::mt19937 gen(42);
        // Values wrap with & 0xFF instead of clamping. The tile term adds 60 on alternate 200 x
        // 150 tiles: at xx = 250, y = 0 it is ((1 + 0) % 2) * 60 = 60.
        for (int y = 0; y < kHeight; ++y)
            for (int xx = 0; xx < kWidth; ++xx)
                for (int c = 0; c < 3; ++c)
                    px[(size_t(y) * kWidth + xx) * 3 + c] =
                        uint8_t((xx * (c + 1) / 24 + y / 16 + ((xx / 200 + y / 150) % 2) * 60 + gen() % 24) & 0xFF);
        // Encoded once, then written 40 times, so every photo has the same bytes.
        const std::string jpeg = benchsupport::encodeRgbJpeg(px, kWidth, kHeight, 92);
        for (int i = 0; i < kPhotos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
            const std::string path = (x.dir / "in" / name).string();
            FILE* out = std::fopen(path.c_str(), "wb");
            std::fwrite(jpeg.data(), 1, jpeg.size(), out);
            std::fclose(out);
            x.photos.push_back(path);
        }
        FILE* s = std::fopen((x.dir / "script.txt").c_str(), "wb");
        std::fputs(kScript, s);
        std::fclose(s);
        std::atexit([] { fs::remove_all(fixture().dir); });
        return x;
    }();
    return f;
}

// RUSAGE_SELF sums every thread of this process.
double cpuSeconds(int who)
{
    rusage ru{};
    getrusage(who, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void BM_BatchScript(benchmark::State& state)
{
    const Fixture& f = fixture();
    QuietHost host;
    BatchOptions options;
    options.outputDirectory = (f.dir / "out").string();
    options.quality = 85;
    // The benchmark argument is the worker count, 1 or 2.
    options.jobs = int(state.range(0));
    const PixelMapOptions maps;
    double cpu = 0;
    for (auto _ : state) {
        // Earlier output is deleted outside the timed part, so each pass writes into an empty
        // folder.
        state.PauseTiming();
        fs::remove_all(f.dir / "out");
        state.ResumeTiming();
        const double before = cpuSeconds(RUSAGE_SELF);
        const BatchResult r = batchProcessScript(host, f.photos, (f.dir / "script.txt").string(), maps, options);
        cpu += cpuSeconds(RUSAGE_SELF) - before;
        // A pass that wrote fewer files than it read is reported as an error.
        if (r.written.size() != f.photos.size()) state.SkipWithError("not every photo was written");
    }
    // With one iteration per repetition, this is that pass's CPU time.
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["photos"] = kPhotos;
}

void BM_GmMogrify(benchmark::State& state)
{
    const Fixture& f = fixture();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(f.dir / "gm");
        fs::create_directories(f.dir / "gm");
        // The 1024x1024 box keeps the aspect ratio, so a 4000 x 3000 photo becomes 1024 x 768, the
        // size the script asks for.
        std::vector<std::string> args = {"gm", "mogrify", "-resize", "1024x1024", "-sharpen", "0x1", "-quality", "85"};
        for (const std::string& p : f.photos) {
            const fs::path copy = f.dir / "gm" / fs::path(p).filename();
            // mogrify overwrites its files, so it gets fresh copies on each pass, made while
            // timing is paused.
            fs::copy_file(p, copy);
            args.push_back(copy.string());
        }
        state.ResumeTiming();
        rusage ru{};
        // The usage comes from wait4 and covers gm and any children it waited for.
        if (benchsupport::spawnAndWait(args, &ru, true) != 0) state.SkipWithError("gm mogrify failed");
        cpu += double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["photos"] = kPhotos;
}

} // namespace

// UseRealTime reports wall-clock time, where a second worker's gain shows; cpu_s is kept
// alongside.
BENCHMARK(BM_BatchScript)->Arg(1)->Arg(2)->Iterations(1)->Repetitions(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmMogrify)->Iterations(1)->Repetitions(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
