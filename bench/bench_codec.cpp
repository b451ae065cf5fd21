// The codec through cJPG against djpeg (the same libjpeg-turbo, as a program) on a
// 12-megapixel photo: full decode, the 320 x 240 display decode and the embedded preview.
// Also the turn that stands a photo taken on its side upright (EXIF orientation), against
// the full decode it follows: alone for a row-order case (3, 180 degrees) and a
// sides-exchanging one (6, 90 degrees clockwise), and as the decode of the photo marked 6.
//
// djpeg is timed as a whole process (spawned, BMP output to /dev/null). Its start-up
// (exec, dynamic linking, codec set-up) is no decoding work, so it is measured separately
// on a 1 x 1 pixel JPEG and taken off: "djpeg net" = djpeg on the photo - djpeg on 1 x 1.
//
// The times are CPU times (user + system) of the work: our thread's for cJPG, the child's
// (from wait4) for djpeg. The build machine is shared and often loaded many times over,
// which makes wall-clock times mostly a measure of the neighbours; CPU time is what the
// decode itself costs. Each figure is the fastest of several repetitions, the one least
// disturbed by cache and core sharing. The summary prints ours / djpeg net; the goal is
// 1.10 at most.
#include "image/EmbeddedThumbnail.h"
#include "image/Orientation.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

extern char** environ;

namespace {

struct Files {
    std::string photo;     // >= 12 megapixels, with an EXIF thumbnail
    std::string sideways;  // the same marked EXIF orientation 6
    std::string preview;   // that thumbnail as a file of its own (for djpeg)
    std::string tiny;      // 1 x 1 pixel
    std::string dir;
};

std::string encode(int w, int h, int quality)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;   // a little grain, like a real photo
                const int v = (x * (c + 2) / 17 + y * (4 - c) / 13) % 256 + static_cast<int>(seed >> 28);
                px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::min(v, 255));
            }
    return benchsupport::encodeRgbJpeg(px, w, h, quality);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const Files& files()
{
    static const Files f = [] {
        Files out;
        char tmpl[] = "/tmp/bench_codecXXXXXX";
        out.dir = mkdtemp(tmpl);
        // A 4032 x 3024 camera photo from the samples when it is there, else a made one.
        const std::string sample = std::string(GLIMMET_SAMPLES_DIR) + "/42_IndexError.jpg";
        std::string photo = readFile(sample);
        if (photo.empty()) {
            const std::string main = encode(4000, 3000, 92);
            const std::string thumb = encode(160, 120, 80);
            ExifBuilder exif;
            exif.ascii(ExifDir::IFD0, 0x010F, "Bench").thumbnail(Bytes(thumb.begin(), thumb.end()));
            photo = JpegBuilder().soi().exif(exif).raw(std::string_view(main).substr(2)).str();
        }
        out.photo = out.dir + "/photo.jpg";
        writeFile(out.photo, photo);
        const auto thumb = FindEmbeddedThumbnail(AsBytes(photo));
        out.preview = out.dir + "/preview.jpg";
        writeFile(out.preview, std::string(reinterpret_cast<const char*>(thumb.data()), thumb.size()));
        ExifBuilder turn;
        turn.shorts(ExifDir::IFD0, 0x0112, {6});
        out.sideways = out.dir + "/sideways.jpg";
        writeFile(out.sideways, JpegBuilder().soi().exif(turn).raw(std::string_view(photo).substr(2)).str());
        out.tiny = out.dir + "/tiny.jpg";
        writeFile(out.tiny, encode(1, 1, 90));
        return out;
    }();
    return f;
}

// Runs djpeg with the given arguments, its BMP going to /dev/null.
void runDjpeg(benchmark::State& state, std::vector<std::string> args)
{
    args.insert(args.begin(), {"djpeg", "-bmp", "-outfile", "/dev/null"});
    for (auto _ : state) {
        rusage ru{};
        int status = benchsupport::spawnAndWait(args, &ru);
        if (status == -1) {
            state.SkipWithError("djpeg (libjpeg-turbo-progs) is not installed");
            return;
        }
        if (status != 0) {
            state.SkipWithError("djpeg failed");
            return;
        }
        auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
        state.SetIterationTime(seconds(ru.ru_utime) + seconds(ru.ru_stime));
    }
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Our work in one iteration, timed in thread CPU time.
template <class Work>
void runOurs(benchmark::State& state, Work work)
{
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        cJPG jpg;
        jpg.setFileName(files().photo);
        if (!work(jpg)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(jpg.Picture().DIBSectionBitsPtr());
        jpg.clearUp();
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}

void BM_Ours_Full(benchmark::State& state)
{
    runOurs(state, [](cJPG& jpg) { return jpg.Load(cJPG::kReadWhole); });
}

void BM_Ours_Suggest320x240(benchmark::State& state)
{
    runOurs(state, [](cJPG& jpg) {
        const int mode = jpg.SuggestSize(320, 240);
        return mode == cJPG::kReadQuarter && jpg.Load(mode);
    });
}

void BM_Ours_FullUpright6(benchmark::State& state)
{
    runOurs(state, [](cJPG& jpg) {
        jpg.setAutoOrientation(true);
        jpg.setFileName(files().sideways);
        return jpg.Load(cJPG::kReadWhole) && jpg.Picture().Height() > jpg.Picture().Width();
    });
}

// The turn alone, of a picture decoded once: 3 in the picture's own memory, as the image
// object does it, 6 into a new picture.
const cDIBSection* decodedPhoto()
{
    static cJPG decoded;
    if (decoded.Picture().empty()) {
        decoded.setFileName(files().photo);
        if (!decoded.Load(cJPG::kReadWhole)) return nullptr;
    }
    return &decoded.Picture();
}

void BM_Turn3(benchmark::State& state)
{
    const cDIBSection* photo = decodedPhoto();
    std::unique_ptr<cDIBSection> copy = photo ? UprightPicture(*photo, 1) : nullptr;
    if (!copy) {
        state.SkipWithError("decode failed");
        return;
    }
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        UprightInPlace(*copy, 3);
        benchmark::DoNotOptimize(copy->DIBSectionBitsPtr());
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}

void BM_Turn6(benchmark::State& state)
{
    const cDIBSection* photo = decodedPhoto();
    if (!photo) {
        state.SkipWithError("decode failed");
        return;
    }
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        auto upright = UprightPicture(*photo, 6);
        if (!upright) state.SkipWithError("no memory");
        benchmark::DoNotOptimize(upright.get());
        upright.reset();
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}

void BM_Ours_Thumbnail(benchmark::State& state)
{
    runOurs(state, [](cJPG& jpg) { return jpg.LoadThumbnail(); });
}

void BM_Djpeg_Startup(benchmark::State& state) { runDjpeg(state, {files().tiny}); }
void BM_Djpeg_Full(benchmark::State& state) { runDjpeg(state, {files().photo}); }
void BM_Djpeg_Quarter(benchmark::State& state) { runDjpeg(state, {"-scale", "1/4", files().photo}); }
void BM_Djpeg_Preview(benchmark::State& state) { runDjpeg(state, {files().preview}); }

constexpr int kRepetitions = 7;

#define CODEC_BENCH(fn) \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(0.3)
CODEC_BENCH(BM_Djpeg_Startup);
CODEC_BENCH(BM_Ours_Full);
CODEC_BENCH(BM_Djpeg_Full);
CODEC_BENCH(BM_Ours_Suggest320x240);
CODEC_BENCH(BM_Djpeg_Quarter);
CODEC_BENCH(BM_Turn3);
CODEC_BENCH(BM_Turn6);
CODEC_BENCH(BM_Ours_FullUpright6);
CODEC_BENCH(BM_Ours_Thumbnail);
CODEC_BENCH(BM_Djpeg_Preview);

// Keeps the fastest repetition of each benchmark for the summary.
class FastestReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> fastestMs;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const double ms = r.GetAdjustedRealTime();   // the manual (CPU) time, in ms
            const std::string name = r.run_name.function_name;
            auto it = fastestMs.find(name);
            if (it == fastestMs.end() || ms < it->second) fastestMs[name] = ms;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.fastestMs;
    if (!t.count("BM_Djpeg_Startup")) return 0;
    const double startup = t["BM_Djpeg_Startup"];
    std::printf("\nCPU time, fastest of %d repetitions, ms (djpeg start-up on a 1 x 1 file: %.2f ms)\n", kRepetitions,
                startup);
    std::printf("%-22s %10s %12s %10s\n", "", "ours", "djpeg net", "ours/djpeg");
    const struct {
        const char* label;
        const char* ours;
        const char* djpeg;
    } rows[] = {{"full decode", "BM_Ours_Full", "BM_Djpeg_Full"},
                {"SuggestSize(320,240)", "BM_Ours_Suggest320x240", "BM_Djpeg_Quarter"},
                {"LoadThumbnail", "BM_Ours_Thumbnail", "BM_Djpeg_Preview"}};
    for (const auto& r : rows) {
        if (!t.count(r.ours) || !t.count(r.djpeg)) continue;
        const double net = t[r.djpeg] - startup;
        std::printf("%-22s %10.2f %12.2f %10.2f\n", r.label, t[r.ours], net, net > 0 ? t[r.ours] / net : 0.0);
    }
    if (t.count("BM_Ours_Full")) {
        const double full = t["BM_Ours_Full"];
        std::printf("\n%-28s %10s %14s\n", "turning upright", "ours", "/ full decode");
        for (const auto& [label, name] : {std::pair{"turn 3 (180, in place)", "BM_Turn3"},
                                          std::pair{"turn 6 (90 degrees CW)", "BM_Turn6"},
                                          std::pair{"full decode + turn 6", "BM_Ours_FullUpright6"}})
            if (t.count(name)) std::printf("%-28s %10.2f %14.2f\n", label, t[name], t[name] / full);
    }
    std::error_code ec;
    std::filesystem::remove_all(files().dir, ec);
    benchmark::Shutdown();
    return 0;
}
