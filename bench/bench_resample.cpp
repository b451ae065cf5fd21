// Every routine of libresample.so over a 4000 x 3000 picture, reached through the program's
// dlopen binding, with memcpy of the same buffer as the physical reference. Each result
// shows bytes/s and "of_memcpy", the fraction of memcpy's speed.
#include "image/ResampleLib.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <time.h>
#include <vector>

namespace {

const int32_t kWidth = 4000, kHeight = 3000;
// Rows are padded to a multiple of 4 bytes. Here 3 * 4000 = 12000 is already a multiple of 4, so
// kStride is 12000 and kSize is 36,000,000 bytes.
const int32_t kStride = (3 * kWidth + 3) & ~3;
const size_t kSize = static_cast<size_t>(kStride) * kHeight;
// measureMemcpy sets this in main before any benchmark runs. report divides by it, so it has to be
// set first.
double g_memcpyRate = 0; // bytes per second

// Same padding as kStride. strideOf(3000) = 9000, while strideOf(1) = (3 + 3) & ~3 = 4.
int32_t strideOf(int32_t w) {
    return (3 * w + 3) & ~3;
}

// A photograph-like picture: smooth gradients with a little noise.
const std::vector<uint8_t>& picture() {
    // Built once, on the first call; the fixed seed 42 gives every run the same pixels.
    static const std::vector<uint8_t> pic = [] {
        std::vector<uint8_t> p(kSize);
        std::mt19937 gen(42);
        for (int32_t r = 0; r < kHeight; ++r)
            for (int32_t x = 0; x < kWidth; ++x) {
                // A single noise value from 0 to 15 is added to all three bytes of a pixel. The
                // first byte ramps with x from 0 to 199, the second with the row, and the third
                // with x + r, starting at 60.
                const int noise = static_cast<int>(gen() % 16);
                p[r * kStride + 3 * x] = static_cast<uint8_t>((x * 200 / kWidth + noise) & 0xff);
                p[r * kStride + 3 * x + 1] =
                    static_cast<uint8_t>((r * 200 / kHeight + noise) & 0xff);
                p[r * kStride + 3 * x + 2] =
                    static_cast<uint8_t>(((x + r) * 120 / (kWidth + kHeight) + 60 + noise) & 0xff);
            }
        return p;
    }();
    return pic;
}

const ResampleLib& lib() {
    // If the binding failed to load, this prints its error and exits, so benchmarks call lib()
    // without checking it.
    const ResampleLib& l = ResampleLib::get();
    if (!l.ok()) {
        std::fprintf(stderr, "%s\n", l.error().c_str());
        std::exit(1);
    }
    return l;
}

void report(benchmark::State& state, size_t bytes) {
    // The bytes are counted as the picture's size, not as what the routine reads or writes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    // kIsRate divides iterations * bytes / g_memcpyRate by the measured time. With memcpy at 10
    // GB/s and a routine taking 7.2 ms per 36 MB, each iteration is worth 0.0036 s of memcpy, so
    // the counter shows 0.5.
    state.counters["of_memcpy"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                         static_cast<double>(bytes) / g_memcpyRate,
                                                     benchmark::Counter::kIsRate);
}

// Runs `call(src, dst)` over the picture into a same-size destination.
template <typename Call> void same(benchmark::State& state, Call call) {
    const std::vector<uint8_t>& src = picture();
    // Allocated outside the loop so the allocation and the first page faults are not timed.
    std::vector<uint8_t> dst(kSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(src.data(), dst.data()));
        // ClobberMemory keeps the writes into dst from being treated as unused.
        benchmark::ClobberMemory();
    }
    report(state, kSize);
}

void BM_memcpy(benchmark::State& state) {
    // Going through same() gives memcpy the same loop and counters as the routines; main's
    // reference is measured separately.
    same(state, [](const uint8_t* s, uint8_t* d) { return std::memcpy(d, s, kSize); });
}

void BM_Brighten(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().Brighten(s, d, 1.3f, -12, kStride, kHeight, static_cast<int32_t>(-1));
    });
}
void BM_Brighten_red(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        // Differs from BM_Brighten only in its last argument, 2 in place of -1.
        return lib().Brighten(s, d, 1.3f, -12, kStride, kHeight, 2);
    });
}
void BM_BrightenAdditive(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().BrightenAdditive(s, d, 20, kStride, kHeight, -1);
    });
}
void BM_Contrast(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().Contrast(s, d, 1.4f, kStride, kHeight, -1);
    });
}
void BM_Gamma(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().Gamma(s, d, 1.8f, kStride, kHeight, -1);
    });
}
void BM_ColorAdjust(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().ColorAdjust(s, d, 10, -5, 20, kStride, kHeight);
    });
}
void BM_makeGrey(benchmark::State& state) {
    same(state,
         [](const uint8_t* s, uint8_t* d) { return lib().makeGrey(s, d, kStride, kHeight); });
}
void BM_Convolve3x3(benchmark::State& state) {
    // The weights add up to 16, the same as the 16.0f passed after the kernel.
    static const int32_t k[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().ConvolveDLL(s, d, k, 16.0f, 0, 3, kStride, kHeight, -1);
    });
}
void BM_Convolve3x3_red(benchmark::State& state) {
    // The weights add up to 1 (5 - 4), the same as the 1.0f passed.
    static const int32_t k[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().ConvolveDLL(s, d, k, 1.0f, 0, 3, kStride, kHeight, 2);
    });
}
void BM_ConvolveSingleCentre(benchmark::State& state) {
    // Only the centre weight is non-zero.
    static const int32_t k[9] = {0, 0, 0, 0, 255, 0, 0, 0, 0};
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().ConvolveDLL(s, d, k, 190.0f, -10, 3, kStride, kHeight, -1);
    });
}
void BM_Sharpen(benchmark::State& state) {
    same(state,
         [](const uint8_t* s, uint8_t* d) { return lib().Sharpen(s, d, 0, kStride, kHeight); });
}
void BM_AutoLevel(benchmark::State& state) {
    same(state,
         [](const uint8_t* s, uint8_t* d) { return lib().AutoLevel(s, d, kStride, kHeight, 1); });
}
void BM_removeBadPixel(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().removeBadPixel(s, d, 100, 100, 104, 103, 1, kStride, kHeight);
    });
}
void BM_saturate(benchmark::State& state) {
    same(state,
         [](const uint8_t* s, uint8_t* d) { return lib().saturate(s, d, kStride, kHeight, 1.5f); });
}
void BM_changeHSV(benchmark::State& state) {
    same(state, [](const uint8_t* s, uint8_t* d) {
        return lib().changeHSV(s, d, kStride, kHeight, 30, 10, -5);
    });
}

void BM_histogram(benchmark::State& state) {
    const std::vector<uint8_t>& src = picture();
    std::vector<int32_t> hist(1024);
    for (auto _ : state) {
        // Zeroed inside the timed loop so that each call starts from empty counts; filling 1024
        // ints costs little next to the 36 MB scan.
        std::fill(hist.begin(), hist.end(), 0);
        benchmark::DoNotOptimize(
            lib().histogram(src.data(), hist.data(), kStride, kHeight, 2000, 0));
    }
    report(state, kSize);
}

void BM_findHotPixels(benchmark::State& state) {
    const std::vector<uint8_t>& src = picture();
    // 5 * 100 + 1 ints, where 100 is the same count passed as the last argument.
    std::vector<int32_t> recs(5 * 100 + 1);
    for (auto _ : state) {
        std::fill(recs.begin(), recs.end(), 0);
        benchmark::DoNotOptimize(
            lib().findHotPixels(src.data(), recs.data(), kStride, kHeight, 250, 100));
    }
    report(state, kSize);
}

// Crop the middle 3000 x 2000; bytes are those of the cropped picture.
void BM_crop(benchmark::State& state) {
    const std::vector<uint8_t>& src = picture();
    // The rectangle runs from 500 to 3500 across and from 500 to 2500 down, inside the 4000 x 3000
    // picture. strideOf(3000) is 9000, so dst holds 18,000,000 bytes, which is what report counts.
    const int32_t w = 3000, h = 2000;
    std::vector<uint8_t> dst(static_cast<size_t>(strideOf(w)) * h);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            lib().crop(src.data(), dst.data(), 500, 500, 500 + w, 500 + h, kStride, kHeight));
        benchmark::ClobberMemory();
    }
    report(state, dst.size());
}

// Resampling: down from the 4000 x 3000 picture to 3000 x 2250, and up from 3000 x 2250 to
// 4000 x 3000; bytes are those of the 4000 x 3000 side.
void BM_Resample(benchmark::State& state) {
    // ArgsProduct gives 0, 1 or 2 for the method (labelled Simple, Box and Triangle), and 0 or 1
    // for the direction.
    const int32_t method = static_cast<int32_t>(state.range(0));
    const bool up = state.range(1) != 0;
    const int32_t sw = 3000, sh = 2250;
    std::vector<uint8_t> small(static_cast<size_t>(strideOf(sw)) * sh);
    // Fills small once, with method 0, before timing, so the up runs have a source to read. The
    // down runs overwrite it on each iteration.
    lib().ResampleDibDLL(picture().data(), small.data(), kWidth, kHeight, sw, sh, 0);
    std::vector<uint8_t> big(kSize);
    for (auto _ : state) {
        if (up)
            benchmark::DoNotOptimize(
                lib().ResampleDibDLL(small.data(), big.data(), sw, sh, kWidth, kHeight, method));
        else
            benchmark::DoNotOptimize(lib().ResampleDibDLL(picture().data(), small.data(), kWidth,
                                                          kHeight, sw, sh, method));
        benchmark::ClobberMemory();
    }
    // Both directions count the 36,000,000 bytes of the large side, so up and down rates compare
    // on the same amount.
    report(state, kSize);
    state.SetLabel(std::string(method == 0   ? "Simple"
                               : method == 1 ? "Box"
                                             : "Triangle") +
                   (up ? " up" : " down"));
}

// The reference is taken in thread CPU time, as the benchmarks report theirs: the machine
// may be shared, and wall time would then mostly measure the other programs.
double threadSeconds() {
    timespec t{};
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU time, not time spent waiting for the
    // processor.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void measureMemcpy() {
    const std::vector<uint8_t>& src = picture();
    std::vector<uint8_t> dst(kSize);
    // This untimed first copy touches every page of src and dst, so page faults stay out of the 30
    // timed copies.
    std::memcpy(dst.data(), src.data(), kSize);
    const int runs = 30;
    const double t0 = threadSeconds();
    for (int i = 0; i < runs; ++i) {
        std::memcpy(dst.data(), src.data(), kSize);
        benchmark::ClobberMemory();
    }
    // For example, 36,000,000 bytes * 30 copies in 0.108 s of thread time gives 10 GB/s.
    g_memcpyRate = static_cast<double>(kSize) * runs / (threadSeconds() - t0);
}

} // namespace

// None of these use UseRealTime, so times and the of_memcpy rate rest on CPU time, like the
// reference.
BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brighten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brighten_red)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrightenAdditive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorAdjust)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_makeGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convolve3x3_red)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvolveSingleCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_histogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_findHotPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_removeBadPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_saturate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_changeHSV)->Unit(benchmark::kMillisecond);
// 3 methods times 2 directions gives six runs.
BENCHMARK(BM_Resample)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stops with status 1 when arguments are left that the library did not consume.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Loads the library first, so a failed load exits before the picture is built and memcpy is
    // measured.
    lib();
    // Has to come before RunSpecifiedBenchmarks, because report divides by g_memcpyRate.
    measureMemcpy();
    // The rate is in bytes per second, so dividing by 1e9 prints GB/s.
    std::printf("memcpy reference: %.2f GB/s over %zu bytes\n", g_memcpyRate / 1e9, kSize);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
