// What starting a command costs, against jhead in the same run: `glimmet-cli version`
// against `jhead -V`, and `glimmet-cli info` on one photo against `jhead` on it. Counters:
//   instructions    executed by the process, counted by valgrind's callgrind (goal for
//                   version: at most 2.5 M)
//   shared_objects  what the dynamic loader maps: every library it loads, the vDSO and the
//                   loader itself, as `ldd` counts them (goal for version: at most 12)
// The time of each iteration is the child's CPU time (user + system) without valgrind.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string binDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

const std::string& home()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/glimmet-bench-startup-XXXXXX";
        std::string d = ::mkdtemp(tmpl) ? tmpl : "/tmp";
        ::setenv("GLIMMET_HOME", d.c_str(), 1);   // never the user's own settings
        return d;
    }();
    return dir;
}

std::string quoted(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args) s += "'" + a + "' ";
    return s;
}

std::string output(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

double instructions(const std::vector<std::string>& args)
{
    const std::string out = output("valgrind --tool=callgrind --callgrind-out-file=/dev/null " +
                                   quoted(args) + " 2>&1 >/dev/null");
    const auto at = out.find("Collected : ");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 12);
}

double sharedObjects(const std::vector<std::string>& args)
{
    const std::string out = output("LD_DEBUG=files " + quoted(args) + " 2>&1 >/dev/null");
    double n = 2;   // the vDSO and the loader
    for (size_t at = 0; (at = out.find("generating link map", at)) != std::string::npos; ++at) ++n;
    return n;
}

void run(benchmark::State& state, const std::vector<std::string>& args)
{
    home();
    if (benchsupport::spawnAndWait(args, nullptr, true) != 0) {
        state.SkipWithError(("cannot run " + args[0]).c_str());
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        rusage ru{};
        benchsupport::spawnAndWait(args, &ru, true);
        const double s = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
                         ru.ru_stime.tv_usec / 1e6;
        cpu += s;
        state.SetIterationTime(s);
    }
    state.counters["cpu_ms"] = benchmark::Counter(1000 * cpu / double(state.iterations()));
    state.counters["instructions"] = instructions(args);
    state.counters["shared_objects"] = sharedObjects(args);
}

std::string photo()
{
    return std::string(GLIMMET_SAMPLES_DIR) + "/Canon_40D.jpg";
}

void BM_GlimmetVersion(benchmark::State& state) { run(state, {binDir() + "glimmet-cli", "version"}); }
void BM_JheadVersion(benchmark::State& state) { run(state, {"jhead", "-V"}); }
void BM_GlimmetInfo(benchmark::State& state) { run(state, {binDir() + "glimmet-cli", "info", photo()}); }
void BM_JheadInfo(benchmark::State& state) { run(state, {"jhead", photo()}); }

} // namespace

BENCHMARK(BM_GlimmetVersion)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JheadVersion)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlimmetInfo)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JheadInfo)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
