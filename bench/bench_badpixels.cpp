// Applying a bad-pixel map to a 12-megapixel photo: every block repaired inside the band of
// rows it reaches (what the program does), against one library call per block on the whole
// picture (each call copies all 36 MB). Both give the same bytes (BadPixelMapTest).
#include "BenchSupport.h"
#include "image/cJPG.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

const int kWidth = 4000, kHeight = 3000;

// A 4000 x 3000 photo-like picture, decoded once into an image object.
cJPG& photo()
{
    static cJPG* jpg = [] {
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 3);
        std::mt19937 gen(42);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i / 3 % kWidth) * 200 / kWidth + gen() % 16);
        const std::string path = std::filesystem::temp_directory_path() /
                                 ("bench_badpixels_" + std::to_string(::getpid()) + ".jpg");
        FILE* f = std::fopen(path.c_str(), "wb");
        const std::string jpeg = benchsupport::encodeRgbJpeg(px, kWidth, kHeight, 90);
        std::fwrite(jpeg.data(), 1, jpeg.size(), f);
        std::fclose(f);
        auto* j = new cJPG;
        j->setFileName(path);
        if (!j->Load(cJPG::kReadWhole)) std::exit(1);
        std::filesystem::remove(path);
        return j;
    }();
    return *jpg;
}

// `n` small blocks spread over the picture, as a camera's hot-pixel map lists them.
std::vector<PixelBlock> blocks(int n)
{
    std::mt19937 gen(7);
    std::vector<PixelBlock> out;
    for (int i = 0; i < n; ++i) {
        const int x = int(gen() % (kWidth - 4)), y = int(gen() % (kHeight - 4));
        out.push_back({x, y, x + int(gen() % 3), y + int(gen() % 3), 1});
    }
    return out;
}

void BM_MapInBands(benchmark::State& state)
{
    const std::vector<PixelBlock> map = blocks(int(state.range(0)));
    const cDIBSection& pic = photo().Picture();
    for (auto _ : state) benchmark::DoNotOptimize(pic.removeBadPixels(map));
}

void BM_MapOneCallPerBlock(benchmark::State& state)
{
    const std::vector<PixelBlock> map = blocks(int(state.range(0)));
    const cDIBSection& pic = photo().Picture();
    for (auto _ : state) {
        std::unique_ptr<cDIBSection> cur;
        for (const PixelBlock& b : map) {
            cur = (cur ? *cur : pic).removeBadPixel(b.left, b.top, b.right, b.bottom, b.distance);
        }
        benchmark::DoNotOptimize(cur);
    }
}

} // namespace

BENCHMARK(BM_MapInBands)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MapOneCallPerBlock)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
