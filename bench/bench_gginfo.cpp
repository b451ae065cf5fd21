// Information records per second over the real camera files: GGInfo (one read of each file,
// segments, EXIF with maker notes or JFIF/APP12, comment, derived values) against
// `exiftool -fast` reading the same files in one process (its start-up spread over them).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "metadata/GGInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void setUp()
{
    // Never the user's own settings folder (cameras.txt is copied there on first use).
    static bool done = false;
    if (done) return;
    done = true;
    static char home[] = "/tmp/glimmet-bench-XXXXXX";
    if (::mkdtemp(home)) ::setenv("GLIMMET_HOME", home, 1);
}

void BM_GGInfo(benchmark::State& state)
{
    setUp();
    const auto& files = benchsupport::sampleJpegs();
    if (files.empty()) {
        state.SkipWithError("no sample files");
        return;
    }
    for (auto _ : state)
        for (const std::string& f : files) {
            std::vector<UserMessage> messages;
            ImageInfo info = GGInfo(f, InfoOptions{}, &messages);
            benchmark::DoNotOptimize(info.exposureValue.data());
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}
BENCHMARK(BM_GGInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExiftoolFast(benchmark::State& state)
{
    const auto& files = benchsupport::sampleJpegs();
    if (files.empty() || std::system("command -v exiftool >/dev/null 2>&1") != 0) {
        state.SkipWithError("exiftool or the sample files are missing");
        return;
    }
    // The same values the record shows, one line per file.
    std::string cmd = "exiftool -fast -q -q -T -n -DateTimeOriginal -ExposureTime -FNumber -ISO "
                      "-FocalLength -Flash -Make -Model -ImageWidth -ImageHeight -Comment";
    for (const std::string& f : files) cmd += " '" + f + "'";
    cmd += " >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("exiftool failed");
            return;
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files.size()));
}
BENCHMARK(BM_ExiftoolFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
