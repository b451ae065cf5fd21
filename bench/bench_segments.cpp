// The segment walk over real camera files: from the path (open, map, scan) as a folder
// listing would run it, and over bytes already in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "metadata/JpegSegments.h"

namespace {

const std::vector<std::string>& samples()
{
    static std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(GLIMMET_SAMPLES_DIR))
            if (e.path().extension() == ".jpg") out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }();
    return files;
}

void BM_ScanForMarkersFile(benchmark::State& state)
{
    const auto& files = samples();
    size_t i = 0;
    for (auto _ : state) {
        auto list = ScanForMarkers(files[i++ % files.size()]);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanForMarkersFile);

void BM_ScanForMarkersBytes(benchmark::State& state)
{
    std::vector<std::string> bytes;
    for (const auto& f : samples()) bytes.push_back(ReadFileToString(f));
    size_t i = 0;
    for (auto _ : state) {
        const std::string& b = bytes[i++ % bytes.size()];
        auto list = ScanForMarkers(AsBytes(b));
        int16_t w, h;
        benchmark::DoNotOptimize(GetJPEGDimensions(AsBytes(b), w, h));
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanForMarkersBytes);

void BM_ReadFileToString(benchmark::State& state)
{
    const auto& files = samples();
    size_t i = 0, total = 0;
    for (auto _ : state) {
        std::string s = ReadFileToString(files[i++ % files.size()]);
        total += s.size();
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ReadFileToString);

} // namespace

BENCHMARK_MAIN();
