// Image information over a folder of 300 camera-like 12-megapixel photos (EXIF with a maker
// note and a thumbnail), with the page cache warm: GGInfo in this process (without and with
// the EXIF dump) and `glimmet-cli info --fields` (the jhead-like summary) on one and two
// threads, against jhead, `exiv2 -pa` and `exiftool -fast2` over the same files in the same
// run. Every tool is one process over all files; wall time, and CPU time per file.
//
// The photos are written once to $GLIMMET_BENCH_PHOTOS (default /tmp/glimmet-bench-info-300)
// and reused by later runs.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "metadata/GGInfo.h"
#include "metadata/JpegBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPhotos = 300;
const char* const kSummary =
    "make,model,captureDate,captureTime,shutter,aperture,focalLength,iso,flash,imageWidth,imageHeight";

std::string pixels(int w, int h, uint32_t seed)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;   // grain, like a real photo
                const int v = (x * (c + 2) / 17 + y * (4 - c) / 13) % 256 + int(seed >> 28);
                px[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = uint8_t(std::min(v, 255));
            }
    return benchsupport::encodeRgbJpeg(px, w, h, 90);
}

// A maker note as many cameras write it: a plain directory of short and rational entries
// whose offsets count from the TIFF header.
Bytes makerNote(uint32_t at, int n)
{
    Bytes b;
    auto put16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v)); put16(uint16_t(v >> 16)); };
    const uint32_t data = at + 2 + 12 * uint32_t(n) + 4;
    put16(uint16_t(n));
    for (int k = 0; k < n; ++k) {
        const bool rational = k % 4 == 3;
        put16(uint16_t(k + 1));
        put16(rational ? 5 : 3);
        put32(1);
        put32(rational ? data + 8 * uint32_t(k / 4) : uint32_t(k * 7));
    }
    put32(0);
    for (int k = 3; k < n; k += 4) {
        put32(uint32_t(k * 10));
        put32(10);
    }
    return b;
}

std::string photoFile(const std::string& mainImage, const Bytes& thumb, int i)
{
    ExifBuilder exif;
    const bool nikon = i % 2 == 0;   // one camera in the database, one not (with 41989)
    char when[32];
    std::snprintf(when, sizeof when, "2024:%02d:%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28,
                  i % 24, i % 60, (i * 7) % 60);
    exif.ascii(ExifDir::IFD0, 271, nikon ? "NIKON CORPORATION" : "Canon")
        .ascii(ExifDir::IFD0, 272, nikon ? "NIKON D300" : "Canon EOS 20D")
        .shorts(ExifDir::IFD0, 274, {1})
        .rationals(ExifDir::IFD0, 282, {{300, 1}})
        .rationals(ExifDir::IFD0, 283, {{300, 1}})
        .shorts(ExifDir::IFD0, 296, {2})
        .ascii(ExifDir::IFD0, 305, "Firmware 1.10")
        .ascii(ExifDir::IFD0, 306, when)
        .shorts(ExifDir::IFD0, 531, {2})
        .rationals(ExifDir::Exif, 33434, {{1, uint32_t(60 + 10 * (i % 50))}})
        .rationals(ExifDir::Exif, 33437, {{uint32_t(28 + i % 60), 10}})
        .shorts(ExifDir::Exif, 34850, {uint16_t(i % 9)})
        .shorts(ExifDir::Exif, 34855, {uint16_t(100 << (i % 5))})
        .undefined(ExifDir::Exif, 36864, "0221")
        .ascii(ExifDir::Exif, 36867, when)
        .ascii(ExifDir::Exif, 36868, when)
        .undefined(ExifDir::Exif, 37121, std::string("\1\2\3\0", 4))
        .srationals(ExifDir::Exif, 37380, {{-(i % 7), 3}})
        .rationals(ExifDir::Exif, 37381, {{30, 10}})
        .shorts(ExifDir::Exif, 37383, {5})
        .shorts(ExifDir::Exif, 37384, {0})
        .shorts(ExifDir::Exif, 37385, {uint16_t(i % 3 == 0 ? 16 : 0)})
        .rationals(ExifDir::Exif, 37386, {{uint32_t(180 + 10 * (i % 100)), 10}})
        .ascii(ExifDir::Exif, 37520, "00")
        .undefined(ExifDir::Exif, 40960, "0100")
        .shorts(ExifDir::Exif, 40961, {1})
        .longs(ExifDir::Exif, 40962, {4000})
        .longs(ExifDir::Exif, 40963, {3000})
        .shorts(ExifDir::Exif, 41986, {0})
        .shorts(ExifDir::Exif, 41987, {0})
        .shorts(ExifDir::Exif, 41989, {uint16_t(27 + 15 * (i % 100) / 10)})
        .shorts(ExifDir::Exif, 41990, {0})
        .ascii(ExifDir::Interop, 1, "R98")
        .undefined(ExifDir::Interop, 2, "0100")
        .makerNote([](uint32_t at) { return makerNote(at, 40); })
        .thumbnail(thumb);
    return JpegBuilder().soi().exif(exif).raw(std::string_view(mainImage).substr(2)).str();
}

const std::vector<std::string>& photos()
{
    static const std::vector<std::string> files = [] {
        const char* env = std::getenv("GLIMMET_BENCH_PHOTOS");
        const std::string dir = env && *env ? env : "/tmp/glimmet-bench-info-300";
        std::filesystem::create_directories(dir);
        std::vector<std::string> out;
        for (int i = 0; i < kPhotos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/DSC_%04d.JPG", i + 1);
            out.push_back(dir + name);
        }
        if (!std::filesystem::exists(out.back())) {
            // Camera thumbnails start with their tables (FF D8 FF DB), without a JFIF segment.
            std::string thumb = pixels(160, 120, 7);
            if (thumb.size() > 6 && uint8_t(thumb[3]) == 0xE0)
                thumb.erase(2, 2 + (uint8_t(thumb[4]) << 8 | uint8_t(thumb[5])));
            const Bytes thumbBytes(thumb.begin(), thumb.end());
            std::vector<std::string> mains;
            for (uint32_t k = 0; k < 4; ++k) mains.push_back(pixels(4000, 3000, 12345u + k));
            for (int i = 0; i < kPhotos; ++i)
                std::ofstream(out[size_t(i)], std::ios::binary)
                    << photoFile(mains[size_t(i) % mains.size()], thumbBytes, i);
        }
        // The page cache warm: every file read once.
        std::vector<char> buf(1 << 20);
        for (const std::string& f : out) {
            int fd = ::open(f.c_str(), O_RDONLY);
            while (fd >= 0 && ::read(fd, buf.data(), buf.size()) > 0) {
            }
            if (fd >= 0) ::close(fd);
        }
        return out;
    }();
    return files;
}

void setUp()
{
    // Never the user's own settings folder (cameras.txt is copied there on first use).
    static bool done = false;
    if (done) return;
    done = true;
    static char home[] = "/tmp/glimmet-bench-XXXXXX";
    if (::mkdtemp(home)) ::setenv("GLIMMET_HOME", home, 1);
}

double cpuSeconds(const rusage& u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void perFile(benchmark::State& state, double cpu, size_t files)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files));
    state.counters["cpu_us_per_file"] =
        benchmark::Counter(cpu * 1e6 / double(state.iterations()) / double(files));
}

void BM_GGInfo(benchmark::State& state)
{
    setUp();
    const auto& files = photos();
    const EXIFDetail detail = state.range(0) ? EXIFDetail::Full : EXIFDetail::Values;
    const InfoOptions options;
    const auto cameras = CurrentCameraDatabase();
    for (auto _ : state)
        for (const std::string& f : files) {
            ImageInfo info = GGInfo(f, options, *cameras, nullptr, detail);
            benchmark::DoNotOptimize(info.exposureValue.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
    state.SetLabel(detail == EXIFDetail::Full ? "with the dump" : "without the dump");
}
BENCHMARK(BM_GGInfo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work on files already in memory: what the reading costs without opening,
// mapping and faulting in the files.
void BM_GGInfoFromBytes(benchmark::State& state)
{
    setUp();
    std::vector<std::string> bytes;
    for (const std::string& f : photos()) {
        std::ifstream in(f, std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const InfoOptions options;
    const auto cameras = CurrentCameraDatabase();
    for (auto _ : state)
        for (const std::string& b : bytes) {
            ImageInfo info = GGInfoFromBytes(AsBytes(b), options, *cameras, nullptr, EXIFDetail::Values);
            benchmark::DoNotOptimize(info.exposureValue.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_GGInfoFromBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tool over every file in one process; arg: how many threads glimmet-cli uses.
void runTool(benchmark::State& state, std::vector<std::string> args)
{
    setUp();
    const auto& files = photos();
    args.insert(args.end(), files.begin(), files.end());
    double cpu = 0;
    for (auto _ : state) {
        rusage u{};
        const int status = benchsupport::spawnAndWait(args, &u, true);
        if (status == -1) {
            state.SkipWithError((args[0] + " is not installed").c_str());
            return;
        }
        if (status != 0) {
            state.SkipWithError((args[0] + " failed").c_str());
            return;
        }
        cpu += cpuSeconds(u);
    }
    perFile(state, cpu, files.size());
}

void BM_CliInfoFields(benchmark::State& state)
{
    // glimmet-cli is built beside this program.
    const std::string cli = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "glimmet-cli";
    runTool(state, {cli, "--jobs", std::to_string(state.range(0)), "info", "--fields", kSummary});
}
BENCHMARK(BM_CliInfoFields)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Jhead(benchmark::State& state) { runTool(state, {"jhead"}); }
BENCHMARK(BM_Jhead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Exiv2_pa(benchmark::State& state) { runTool(state, {"exiv2", "-q", "-pa"}); }
BENCHMARK(BM_Exiv2_pa)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Exiftool_fast2(benchmark::State& state) { runTool(state, {"exiftool", "-q", "-q", "-fast2"}); }
BENCHMARK(BM_Exiftool_fast2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
