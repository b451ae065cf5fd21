// File operations through glimmet-cli against the command-line tools people use for them, in
// the same run on copies of the same files:
//   touch      `glimmet-cli touch DIR` over 300 photos against `jhead -ft` (goal: at least
//              jhead's files per second);
//   transform  `glimmet-cli transform -rotate 90 DIR` over 20 generated 12-megapixel photos
//              against jpegtran alone on each (goal: within 10 %; our extra is the copy
//              beside the image, the checks and the EXIF orientation/thumbnail update).
// CPU time is that of the child process and everything it waited for (user + system).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "metadata/GGInfo.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string binDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

const std::string& scratch()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/glimmet-bench-fileops-XXXXXX";
        std::string d = ::mkdtemp(tmpl) ? tmpl : "/tmp";
        // Never the user's own settings folder.
        ::setenv("GLIMMET_HOME", (d + "/home").c_str(), 1);
        fs::create_directories(d + "/home");
        return d;
    }();
    return dir;
}

// The samples whose capture time both tools read, copied round-robin into `count` files per
// folder.
void fillTouchFolders(int count)
{
    static bool done = false;
    if (done) return;
    done = true;
    std::vector<std::string> dated;
    for (const std::string& f : benchsupport::sampleJpegs())
        if (GGInfo(f, InfoOptions{}).captureDate.size() > 4 &&
            std::system(("jhead '" + f + "' 2>/dev/null | grep -q '^Date/Time'").c_str()) == 0)
            dated.push_back(f);
    for (const char* sub : {"/touch-ours", "/touch-jhead"}) {
        fs::create_directories(scratch() + sub);
        for (int i = 0; i < count && !dated.empty(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/img%03d.jpg", i);
            fs::copy_file(dated[i % dated.size()], scratch() + sub + name,
                          fs::copy_options::overwrite_existing);
        }
    }
}

double cpuSeconds(const rusage& ru)
{
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec / 1e6;
}

// Runs each command once per iteration; files/s and the children's CPU time per iteration.
void runCommands(benchmark::State& state, const std::vector<std::vector<std::string>>& commands,
                 int files)
{
    double cpu = 0;
    for (auto _ : state) {
        for (const auto& args : commands) {
            rusage ru{};
            if (benchsupport::spawnAndWait(args, &ru, true) != 0) {
                state.SkipWithError((args[0] + " failed").c_str());
                return;
            }
            cpu += cpuSeconds(ru);
        }
    }
    state.counters["files/s"] =
        benchmark::Counter(double(files) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["childCPU_ms"] = 1000 * cpu / state.iterations();
}

constexpr int kTouchFiles = 300;

void BM_TouchGlimmet(benchmark::State& state)
{
    fillTouchFolders(kTouchFiles);
    runCommands(state, {{binDir() + "glimmet-cli", "touch", scratch() + "/touch-ours"}}, kTouchFiles);
}
BENCHMARK(BM_TouchGlimmet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_TouchJhead(benchmark::State& state)
{
    fillTouchFolders(kTouchFiles);
    std::vector<std::string> args = {"jhead", "-q", "-ft"};
    for (const auto& e : fs::directory_iterator(scratch() + "/touch-jhead"))
        args.push_back(e.path().string());
    runCommands(state, {args}, kTouchFiles);
}
BENCHMARK(BM_TouchJhead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

constexpr int kBigFiles = 20;

// Twenty 4032 x 3024 photos (whole 16 x 16 blocks, so no edge question) with detail everywhere (a smooth picture would code to almost
// nothing and flatter both sides), each with the EXIF block of a real camera file.
void fillTransformFolders()
{
    static bool done = false;
    if (done) return;
    done = true;
    const int w = 4032, h = 3024;
    std::vector<uint8_t> px(size_t(w) * h * 3);
    uint32_t seed = 12345;
    for (size_t i = 0; i < px.size(); i += 3) {
        const size_t p = i / 3;
        const int x = int(p % w), y = int(p / w);
        seed = seed * 1664525u + 1013904223u;
        const int noise = int(seed >> 28);
        px[i] = uint8_t(128 + 100 * std::sin(x * 0.01) + noise);
        px[i + 1] = uint8_t(128 + 100 * std::cos(y * 0.013) + noise);
        px[i + 2] = uint8_t((x ^ y) & 0xFF);
    }
    const std::string jpeg = benchsupport::encodeRgbJpeg(px, w, h, 90);
    // The APP1 block of a camera file, put right after SOI.
    std::ifstream in(std::string(GLIMMET_SAMPLES_DIR) + "/canon_hdr_NO.jpg", std::ios::binary);
    std::string camera((std::istreambuf_iterator<char>(in)), {});
    std::string app1;
    if (camera.size() > 6 && uint8_t(camera[2]) == 0xFF && uint8_t(camera[3]) == 0xE1) {
        const size_t len = (uint8_t(camera[4]) << 8 | uint8_t(camera[5])) + 2;
        app1 = camera.substr(2, len);
    }
    const std::string photo = jpeg.substr(0, 2) + app1 + jpeg.substr(2);
    for (const char* sub : {"/big-ours", "/big-jpegtran"}) {
        fs::create_directories(scratch() + sub);
        for (int i = 0; i < kBigFiles; ++i) {
            std::ofstream out(scratch() + sub + "/big" + std::to_string(i) + ".jpg", std::ios::binary);
            out.write(photo.data(), std::streamsize(photo.size()));
        }
    }
}

void BM_TransformGlimmet(benchmark::State& state)
{
    fillTransformFolders();
    runCommands(state,
                {{binDir() + "glimmet-cli", "transform", "-rotate", "90", scratch() + "/big-ours"}},
                kBigFiles);
}
BENCHMARK(BM_TransformGlimmet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TransformJpegtran(benchmark::State& state)
{
    fillTransformFolders();
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < kBigFiles; ++i) {
        const std::string in = scratch() + "/big-jpegtran/big" + std::to_string(i) + ".jpg";
        commands.push_back({"jpegtran", "-rotate", "90", "-copy", "all", "-outfile", in + ".out", in});
    }
    runCommands(state, commands, kBigFiles);
}
BENCHMARK(BM_TransformJpegtran)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
