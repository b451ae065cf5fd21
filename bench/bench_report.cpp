// Tab reports per second: the image information report with every column over 1,000 files
// (links to the camera samples, cycled) against `exiftool -T -fast2` printing the same
// values for the same files in one process.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "metadata/CameraDatabase.h"
#include "reports/InfoReport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 1000;

// SelectedFiles over a folder of kFiles links.
const std::vector<std::string>& selected()
{
    static std::vector<std::string> s = [] {
        std::vector<std::string> s;
        const auto& samples = benchsupport::sampleJpegs();
        char tmpl[] = "/tmp/glimmet-bench-report-XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place, so from here on tmpl names the new folder
        // used both as GLIMMET_HOME and as the home of the links. If there are no samples or the
        // folder can't be made, the empty vector goes back and both benchmarks skip.
        if (samples.empty() || !::mkdtemp(tmpl)) return s;
        ::setenv("GLIMMET_HOME", tmpl, 1);
        const std::string dir = std::string(tmpl) + "/";
        // The first entry is the folder with its trailing slash; the kFiles entries after it are
        // bare names inside that folder.
        s.push_back(dir);
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = std::to_string(i) + ".jpg";
            // Link i points at sample i modulo the number of samples, so with 7 samples, 10.jpg
            // links to sample 3 and the thousand names cycle through them.
            fs::create_symlink(samples[static_cast<size_t>(i) % samples.size()], dir + name);
            s.push_back(name);
        }
        return s;
    }();
    return s;
}

void BM_TabReport1000(benchmark::State& state)
{
    const auto& files = selected();
    if (files.empty()) {
        state.SkipWithError("no sample files");
        return;
    }
    ReportOptions o;
    // All 25 flags are true, thirteen on the first line and twelve on the second.
    o.columns = {true, true, true, true, true, true, true, true, true, true, true, true, true,
                 true, true, true, true, true, true, true, true, true, true, true, true};
    o.cameras = CurrentCameraDatabase();
    benchsupport::SilentJobHost host;
    for (auto _ : state)
        if (writeTabReport(host, files, o) != ReportOutcome::Written) {
            state.SkipWithError("the report failed");
            return;
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFiles);
}
BENCHMARK(BM_TabReport1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ExiftoolTFast2_1000(benchmark::State& state)
{
    const auto& files = selected();
    // command -v exits non-zero through the shell when exiftool is not on the PATH.
    if (files.empty() || std::system("command -v exiftool >/dev/null 2>&1") != 0) {
        state.SkipWithError("exiftool or the sample files are missing");
        return;
    }
    // The report's columns, as far as exiftool has them.
    const std::string cmd =
        "exiftool -T -fast2 -q -q -Directory -FileName -DateTimeOriginal -ExposureTime -FNumber "
        "-ExposureProgram -ExposureCompensation -BrightnessValue -ISO -MeteringMode -WhiteBalance "
        "-FocalLength -Macro -Flash -Quality -FileNumber -FileSize -ImageSize -Make -Model -Software "
        "-Comment -ext jpg '" + files[0] + "' >/dev/null 2>&1";
    // Sums the CPU time spawnAndWait reports for the shell it waits on; exiftool_cpu_ms divides
    // the sum by the number of iterations.
    double childCpu = 0;
    for (auto _ : state) {
        rusage ru{};
        // The command goes through sh -c so that its redirections to /dev/null take effect.
        // files[0] is the folder, and -ext jpg makes exiftool walk it for the .jpg links.
        if (benchsupport::spawnAndWait({"sh", "-c", cmd}, &ru) != 0) {
            state.SkipWithError("exiftool failed");
            return;
        }
        childCpu += benchsupport::cpuSeconds(ru);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFiles);
    state.counters["exiftool_cpu_ms"] = benchmark::Counter(1000 * childCpu / state.iterations());
}
// The two iterations are fixed because each one starts exiftool afresh over all 1,000 files.
BENCHMARK(BM_ExiftoolTFast2_1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
