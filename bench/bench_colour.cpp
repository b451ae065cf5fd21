// The colour conversion a prepared picture gets when it carries a profile (Adobe RGB to the
// display's sRGB), against the decode of the same picture, both at the size a maximised
// window on a 1920 x 1080 screen decodes a 12-megapixel photo at ("Load fast"). Both run on
// the preparing thread; the ratio is what colour management adds to preparing a picture.
#include "image/ColourProfile.h"
#include "image/cJPG.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// The picture area of the maximised window (what the display asks the decoder for).
constexpr int kAreaWidth = 1600, kAreaHeight = 960;

const std::string& photo()
{
    static const std::string path = [] {
        const int w = 4000, h = 3000;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 3);
        uint32_t seed = 7;
        for (size_t i = 0; i < px.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            px[i] = uint8_t((i / 3 % size_t(w)) * 255 / size_t(w) / 2 + (seed >> 26));
        }
        char tmpl[] = "/tmp/bench_colourXXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd >= 0) ::close(fd);
        std::ofstream(tmpl, std::ios::binary) << benchsupport::encodeRgbJpeg(px, w, h, 90);
        return std::string(tmpl);
    }();
    return path;
}

const std::string& adobeRgb()
{
    static const std::string icc =
        EmbeddedColourProfile(std::string(GLIMMET_SAMPLES_DIR) + "/ExifTool.jpg");
    return icc;
}

void BM_PreparedDecode_Maximised(benchmark::State& state)
{
    for (auto _ : state) {
        cJPG jpg;
        jpg.setFileName(photo());
        if (!jpg.Load(jpg.SuggestSize(kAreaWidth, kAreaHeight))) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(jpg.Picture().DIBSectionBitsPtr());
        state.counters["width"] = jpg.Picture().Width();
    }
}

void BM_PreparedColourConversion_Maximised(benchmark::State& state)
{
    if (adobeRgb().empty()) {
        state.SkipWithError("the Adobe RGB sample has no profile");
        return;
    }
    cJPG jpg;
    jpg.setFileName(photo());
    if (!jpg.Load(jpg.SuggestSize(kAreaWidth, kAreaHeight))) {
        state.SkipWithError("decode failed");
        return;
    }
    ConvertColours(jpg.Picture(), adobeRgb(), "");   // the transform is built once per session
    for (auto _ : state) ConvertColours(jpg.Picture(), adobeRgb(), "");
    state.counters["width"] = jpg.Picture().Width();
}

BENCHMARK(BM_PreparedDecode_Maximised)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PreparedColourConversion_Maximised)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
