// EXIF tables per second over the sample files, and, in the same run, the exiv2 command-line
// tool listing the same files (exiv2 -pv), for comparison.
#include "metadata/EXIFReader.h"

#include <algorithm>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string shellQuoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The whole job of a caller: read the head of each file and build its table and dump.
void BM_GetEXIFData_Files(benchmark::State& state)
{
    const auto& files = benchsupport::sampleJpegs();
    for (auto _ : state)
        for (const std::string& f : files) {
            EXIFData d = GetEXIFData(f);
            benchmark::DoNotOptimize(d.Table().dump.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
    state.SetLabel(std::to_string(files.size()) + " files, tables/s");
}
BENCHMARK(BM_GetEXIFData_Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader alone, on bytes already in memory.
void BM_GetEXIFData_Bytes(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> bytes;
    for (const std::string& f : benchsupport::sampleJpegs()) {
        std::ifstream in(f, std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state)
        for (const auto& b : bytes) {
            EXIFData d = GetEXIFData(std::span<const uint8_t>(b));
            benchmark::DoNotOptimize(d.Table().dump.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.SetLabel(std::to_string(bytes.size()) + " files, tables/s");
}
BENCHMARK(BM_GetEXIFData_Bytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// exiv2 -pv over the same files in one invocation (wall time of the child process).
void BM_Exiv2_pv(benchmark::State& state)
{
    if (std::system("exiv2 --version >/dev/null 2>&1") != 0) {
        state.SkipWithError("exiv2 is not installed");
        return;
    }
    std::string cmd = "exiv2 -q -pv";
    for (const std::string& f : benchsupport::sampleJpegs()) cmd += " " + shellQuoted(f);
    cmd += " >/dev/null 2>&1";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(benchsupport::sampleJpegs().size()));
    state.SetLabel(std::to_string(benchsupport::sampleJpegs().size()) + " files, files/s");
}
BENCHMARK(BM_Exiv2_pv)->Unit(benchmark::kMillisecond)->UseRealTime();

// `glimmet-cli tags` against `exiv2 -pv` (both list every directory entry with its value)
// over the samples repeated 20 times, about 1,700 files, each tool one process over all of
// them: the child's CPU time per file. Their ratio is the figure to compare, not either time.
std::vector<std::string> repeatedSamples()
{
    std::vector<std::string> files;
    for (int k = 0; k < 20; ++k)
        for (const std::string& f : benchsupport::sampleJpegs()) files.push_back(f);
    return files;
}

void runOverSamples(benchmark::State& state, std::vector<std::string> args)
{
    const std::vector<std::string> files = repeatedSamples();
    args.insert(args.end(), files.begin(), files.end());
    double cpu = 0;
    for (auto _ : state) {
        rusage u{};
        if (benchsupport::spawnAndWait(args, &u, true) == -1) {
            state.SkipWithError((args[0] + " is not installed").c_str());
            return;
        }
        cpu += benchsupport::cpuSeconds(u);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
    state.counters["cpu_us_per_file"] = 1e6 * cpu / double(state.iterations()) / double(files.size());
}

void BM_CliTags(benchmark::State& state)
{
    // glimmet-cli is built beside this program.
    const std::string cli = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "glimmet-cli";
    runOverSamples(state, {cli, "tags"});
}
BENCHMARK(BM_CliTags)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Exiv2_pv_Repeated(benchmark::State& state) { runOverSamples(state, {"exiv2", "-q", "-pv"}); }
BENCHMARK(BM_Exiv2_pv_Repeated)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
