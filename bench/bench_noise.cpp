// The noise and hot-pixel reports over a 12-megapixel dark frame, beside a memcpy of the
// same buffer as the physical reference. The hot-pixel search walks its kept records for
// every pixel above the threshold, so its cost grows with hot pixels x records listed.
#include "editor/NoiseReport.h"
#include "image/cDIBSection.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

const int kWidth = 4000, kHeight = 3000;

// Sensor noise 0 ... 8 in every channel and `hot` pixels of 40 ... 255 spread over it.
const cDIBSection& darkFrame(int hot)
{
    static std::map<int, std::unique_ptr<cDIBSection>> frames;
    std::unique_ptr<cDIBSection>& pic = frames[hot];
    if (pic) return *pic;
    pic = std::make_unique<cDIBSection>();
    if (!pic->Create(kWidth, kHeight)) std::exit(1);
    std::mt19937 gen(11);
    uint8_t* bits = pic->DIBSectionBitsPtr();
    for (size_t i = 0; i < pic->ImageSize(); ++i) bits[i] = uint8_t(gen() % 9);
    for (int k = 0; k < hot; ++k) {
        const size_t at = size_t(gen() % kHeight) * pic->BytesPerScanLine() + 3 * size_t(gen() % (kWidth - 1));
        std::memset(bits + at, int(40 + gen() % 216), 3);
    }
    return *pic;
}

void BM_Memcpy(benchmark::State& state)
{
    const cDIBSection& pic = darkFrame(100);
    std::vector<uint8_t> copy(pic.ImageSize());
    for (auto _ : state) {
        std::memcpy(copy.data(), pic.DIBSectionBitsPtr(), copy.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pic.ImageSize()));
}

void BM_NoiseReport(benchmark::State& state)
{
    const cDIBSection& pic = darkFrame(100);
    for (auto _ : state) benchmark::DoNotOptimize(noiseReport(pic, "dark.jpg", "1/30", "400"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pic.ImageSize()));
}

// Arguments: hot pixels in the frame, records listed.
void BM_HotPixelReport(benchmark::State& state)
{
    const cDIBSection& pic = darkFrame(int(state.range(0)));
    const HotPixelOptions options{int(state.range(1)), 10};
    for (auto _ : state) benchmark::DoNotOptimize(hotPixelReport(pic, options));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pic.ImageSize()));
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_NoiseReport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HotPixelReport)
    ->Args({100, 20})
    ->Args({100, 999})
    ->Args({10000, 20})
    ->Args({10000, 999})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
