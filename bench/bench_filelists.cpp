// Listing a large photo folder for the viewer, and the format patterns used for every
// line of the information panel and the reports.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/FileLists.h"
#include "common/FolderBrowser.h"
#include "common/Formats.h"
#include "common/SortSearch.h"

#include <algorithm>
#include <vector>

namespace {

// A folder of `n` empty JPEG names (mixed case, plus some other files), made once.
const std::string& bigFolder(int n)
{
    // Cached for the whole run, so the `n` of the first call decides the folder, and later calls
    // with another `n` get that same folder back.
    static std::string dir;
    if (!dir.empty())
        return dir;
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/glimmet-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        std::abort();
    dir = tmpl;
    for (int i = 0; i < n; ++i) {
        char name[40];
        // 7919 is prime and shares no factor with 40000, so (i * 7919) % n hits each index once,
        // in scrambled order. For example, i = 1 gives IMG_07919.JPG, and every third name (i % 3
        // == 0) is a lowercase dsc name.
        std::snprintf(name, sizeof name, i % 3 ? "/IMG_%05d.JPG" : "/dsc%05d.jpg", (i * 7919) % n);
        int fd = ::open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
        // One text file per ten images (i = 0, 10, …), which is 4000 for n = 40000. These are not
        // counted in the items processed.
        if (i % 10 == 0) {
            std::snprintf(name, sizeof name, "/notes%05d.txt", i);
            fd = ::open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    // A capture-less lambda can still reach `dir` because it is static. The folder is removed when
    // the program exits normally.
    std::atexit([] { std::filesystem::remove_all(dir); });
    return dir;
}

void BM_ReadDirectoryImages(benchmark::State& state)
{
    // The folder is made on the first call, before the timed loop, so file creation is not
    // measured.
    const std::string& dir = bigFolder(int(state.range(0)));
    FolderBrowser browser;
    browser.setFolder(dir);
    for (auto _ : state) {
        browser.reread();
        benchmark::DoNotOptimize(browser.names().data());
    }
    // Items are the n JPEG names only, even though the folder also holds the text files.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDirectoryImages)->Arg(40000)->Unit(benchmark::kMillisecond);

// Sorting a listing of n camera names: comparing with the case folded in every comparison
// against folding each name once (the listing's way); the order is the same.
std::vector<std::string> cameraNames(int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, i % 3 ? "IMG_%06d.JPG" : "dsc%06d.jpg", (i * 7919) % n);
        names.emplace_back(name);
    }
    return names;
}

void BM_SortListing_FoldInEveryComparison(benchmark::State& state)
{
    const std::vector<std::string> names = cameraNames(int(state.range(0)));
    for (auto _ : state) {
        // Both sort benchmarks copy the unsorted names inside the timed loop. Each round then
        // sorts the same input, and the copy cost is the same on both sides.
        std::vector<std::string> v = names;
        std::sort(v.begin(), v.end(),
                  [](const std::string& a, const std::string& b) { return listingLess(a, b); });
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortListing_FoldInEveryComparison)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortListing_FoldOnce(benchmark::State& state)
{
    const std::vector<std::string> names = cameraNames(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> v = names;
        // Both sort benchmarks run over the same names from cameraNames, so their timings compare
        // directly.
        sortListing(v);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortListing_FoldOnce)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FormatNumber(benchmark::State& state)
{
    double v = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatNumber(v, "#,###,###"));
        benchmark::DoNotOptimize(formatNumber(v / 1000, "##0.0"));
        // The value changes every round, so the two calls cannot be folded into one constant
        // result.
        v += 1.25;
    }
    // Two patterns are formatted per iteration.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FormatNumber);

void BM_FormatDateTime(benchmark::State& state)
{
    VBDateTime d{2026, 12, 11, 22, 5, 9};
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatDateTime(d, "dddd, mmmm d, yyyy"));
        benchmark::DoNotOptimize(formatDateTime(d, "h:nn:ss am/pm"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FormatDateTime);

} // namespace

BENCHMARK_MAIN();
