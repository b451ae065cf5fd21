// Comments per second: adding a comment to 300 copies of the camera samples (read, splice,
// atomic rewrite keeping the file times) against `jhead -cl` rewriting 300 other copies of
// the same files in one process, in the same run. Only samples both programs accept are used.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "fileops/CommentJobs.h"
#include "metadata/JpegComment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kCopies = 300;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Copies {
    std::string root;
    std::vector<std::string> ours, jhead;
    bool ok = false;
};

const Copies& copies()
{
    static Copies c = [] {
        Copies c;
        // GLIMMET_BENCH_DIR picks the file system (e.g. /dev/shm, where flushing costs nothing).
        const char* base = std::getenv("GLIMMET_BENCH_DIR");
        std::string tmpl = std::string(base ? base : "/tmp") + "/glimmet-bench-comments-XXXXXX";
        if (!::mkdtemp(tmpl.data())) return c;
        c.root = tmpl;
        ::setenv("GLIMMET_HOME", tmpl.c_str(), 1);
        // The samples both programs can put a comment into.
        std::vector<std::string> usable;
        for (const std::string& s : benchsupport::sampleJpegs()) {
            const std::string bytes = readAll(s);
            auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            if (!CommentBlockFits(FindCommentBlock(span), span)) continue;
            const std::string probe = c.root + "/probe.jpg";
            fs::copy_file(s, probe, fs::copy_options::overwrite_existing);
            if (benchsupport::spawnAndWait({"sh", "-c", "jhead -cl probe '" + probe + "' >/dev/null 2>&1"}) == 0)
                usable.push_back(s);
        }
        if (usable.empty()) return c;
        fs::create_directory(c.root + "/ours");
        fs::create_directory(c.root + "/jhead");
        for (int i = 0; i < kCopies; ++i) {
            const std::string& s = usable[static_cast<size_t>(i) % usable.size()];
            const std::string name = std::to_string(i) + ".jpg";
            fs::copy_file(s, c.root + "/ours/" + name);
            fs::copy_file(s, c.root + "/jhead/" + name);
            c.ours.push_back(c.root + "/ours/" + name);
            c.jhead.push_back(c.root + "/jhead/" + name);
        }
        c.ok = true;
        return c;
    }();
    return c;
}

void BM_AddComment300(benchmark::State& state)
{
    const Copies& c = copies();
    if (!c.ok) {
        state.SkipWithError("no sample both programs accept, or jhead is missing");
        return;
    }
    benchsupport::SilentJobHost host;
    int round = 0;
    for (auto _ : state) {
        // A new text every round, as jhead leaves a file alone when its comment is the same.
        MultipleCommentResult r = MultipleCommentAdd(host, c.ours, CommentMode::Add,
                                                     "Holiday 2026, taken by the lake #" + std::to_string(++round),
                                                     CommentOptions{true});
        if (!r.failed.empty()) {
            state.SkipWithError("a comment could not be added");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCopies);
}
BENCHMARK(BM_AddComment300)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_JheadCl300(benchmark::State& state)
{
    const Copies& c = copies();
    if (!c.ok) {
        state.SkipWithError("no sample both programs accept, or jhead is missing");
        return;
    }
    std::vector<std::string> args = {"jhead", "-q", "-cl", ""};
    args.insert(args.end(), c.jhead.begin(), c.jhead.end());
    double childCpu = 0;
    int round = 0;
    for (auto _ : state) {
        args[3] = "Holiday 2026, taken by the lake #" + std::to_string(++round);
        rusage ru{};
        if (benchsupport::spawnAndWait(args, &ru) != 0) {
            state.SkipWithError("jhead failed");
            return;
        }
        childCpu += benchsupport::cpuSeconds(ru);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCopies);
    state.counters["jhead_cpu_ms"] = benchmark::Counter(1000 * childCpu / state.iterations());
}
BENCHMARK(BM_JheadCl300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
