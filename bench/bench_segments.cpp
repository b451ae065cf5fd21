// The segment walk over real camera files: from the path (open, map, scan) as a folder
// listing would run it, and over bytes already in memory.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "metadata/JpegSegments.h"

namespace {

void BM_ScanForMarkersFile(benchmark::State& state)
{
    // Each iteration takes the next sample path, so opening and reading the file are timed along
    // with the scan.
    const auto& files = benchsupport::sampleJpegs();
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
    // The files are read once, before the loop, so only the scan and the size lookup are timed.
    for (const auto& f : benchsupport::sampleJpegs()) bytes.push_back(ReadFileToString(f));
    size_t i = 0;
    for (auto _ : state) {
        const std::string& b = bytes[i++ % bytes.size()];
        auto list = ScanForMarkers(AsBytes(b));
        // These are outputs of GetJPEGDimensions; its result is kept from being optimized away.
        int16_t w, h;
        benchmark::DoNotOptimize(GetJPEGDimensions(AsBytes(b), w, h));
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanForMarkersBytes);

void BM_ReadFileToString(benchmark::State& state)
{
    const auto& files = benchsupport::sampleJpegs();
    size_t i = 0, total = 0;
    for (auto _ : state) {
        std::string s = ReadFileToString(files[i++ % files.size()]);
        total += s.size();
        benchmark::DoNotOptimize(s);
    }
    // The byte total across all reads gives the reported read throughput.
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ReadFileToString);

} // namespace

BENCHMARK_MAIN();
