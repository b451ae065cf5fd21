// From ">" to the picture on screen (offscreen platform), on a folder of 12-megapixel photos
// with "Load fast", with and without the background preparation of the neighbours; and
// djpeg -scale 1/8 on the same file as the floor (a whole djpeg process, BMP to /dev/null).
// The same again with the window at 1920 x 1080 (maximised on a common screen): the picture
// area is larger, so "Load fast" decodes at a larger scale, and the floor is djpeg at that
// scale.
//
// With preparation, the time between two steps is the user's: the worker is let finish
// before the next ">" (the clock is paused meanwhile), as it would while one looks at a
// picture. Each figure is the fastest of several repetitions.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/frmMain.h"
#include "common/FileLists.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "settings/cPrefs.h"

#include <QApplication>
#include <QDir>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kPhotos = 6;

std::string encode(int w, int h, int quality, uint32_t seed)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;   // grain, like a real photo
                const int v = (x * (c + 2) / 17 + y * (4 - c) / 13) % 256 + int(seed >> 28);
                px[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = uint8_t(std::min(v, 255));
            }
    return benchsupport::encodeRgbJpeg(px, w, h, quality);
}

// A folder of camera-like files: EXIF with make, model, exposure and a 160 x 120 preview.
const std::string& photoDir()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/bench_ui_displayXXXXXX";
        std::string d = mkdtemp(tmpl);
        const std::string thumb = encode(160, 120, 80, 7);
        for (int i = 0; i < kPhotos; ++i) {
            const std::string main = encode(4000, 3000, 92, 12345u + uint32_t(i));
            ExifBuilder exif;
            exif.ascii(ExifDir::IFD0, 0x010F, "Bench").ascii(ExifDir::IFD0, 0x0110, "Cam 12")
                .rationals(ExifDir::Exif, 0x829A, {{1, 250}})
                .rationals(ExifDir::Exif, 0x829D, {{28, 10}})
                .rationals(ExifDir::Exif, 0x920A, {{58, 10}})
                .thumbnail(Bytes(thumb.begin(), thumb.end()));
            const std::string file =
                JpegBuilder().soi().exif(exif).raw(std::string_view(main).substr(2)).str();
            char name[32];
            std::snprintf(name, sizeof name, "/IMG_%04d.jpg", i + 1);
            std::ofstream(d + name, std::ios::binary) << file;
        }
        return d;
    }();
    return dir;
}

void BM_ShowNext_LoadFast(benchmark::State& state)
{
    const bool prepare = state.range(0) != 0;
    Prefs().setLoadMethod(1);
    frmMain w;
    w.browser().setFolder(photoDir());
    w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
    w.browser().setFolder(photoDir());
    w.show();
    w.display().setBackgroundPreparation(prepare);
    QWidget* pic = w.findChild<QWidget*>("picDisplay");
    w.ShowNext(1);
    for (auto _ : state) {
        state.PauseTiming();
        w.display().prefetcher().waitIdle();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.ShowNext(1);
        pic->repaint();
    }
    if (App().CurrentImageName.isEmpty()) state.SkipWithError("nothing shown");
}

// The reduction "Load fast" chose for the maximised window (2 = a half), and its picture area.
int gMaximisedScale = 0;
QSize gMaximisedArea;

double processCpuMs()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

void BM_ShowNext_Maximised(benchmark::State& state)
{
    const bool prepare = state.range(0) != 0;
    Prefs().setLoadMethod(1);
    frmMain w;
    w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
    w.browser().setFolder(photoDir());
    w.setGeometry(0, 0, 1920, 1080);
    w.show();
    QCoreApplication::processEvents();
    w.display().setBackgroundPreparation(prepare);
    QWidget* pic = w.findChild<QWidget*>("picDisplay");
    w.ShowNext(1);
    // Everything the process spends per step, the preparation on the worker included.
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        state.PauseTiming();
        w.display().prefetcher().waitIdle();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.ShowNext(1);
        pic->repaint();
    }
    state.counters["cpu_ms_all"] =
        benchmark::Counter((processCpuMs() - cpuBefore) / double(state.iterations()));
    gMaximisedArea = pic->contentsRect().size();
    const int decoded = w.display().image().Picture().Width();
    if (decoded > 0) gMaximisedScale = 4000 / decoded;
    if (App().CurrentImageName.isEmpty()) state.SkipWithError("nothing shown");
}

void runDjpeg(benchmark::State& state, const std::string& scale)
{
    const std::vector<std::string> args{"djpeg", "-scale", scale, "-bmp", "-outfile", "/dev/null",
                                        photoDir() + "/IMG_0001.jpg"};
    double childCpuMs = 0;
    for (auto _ : state) {
        rusage ru{};
        const int status = benchsupport::spawnAndWait(args, &ru);
        childCpuMs += (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                      (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
        if (status == -1) {
            state.SkipWithError("djpeg (libjpeg-turbo-progs) is not installed");
            return;
        }
        if (status != 0) {
            state.SkipWithError("djpeg failed");
            return;
        }
    }
    state.counters["cpu_ms_all"] = benchmark::Counter(childCpuMs / double(state.iterations()));
}

void BM_Djpeg_Eighth(benchmark::State& state) { runDjpeg(state, "1/8"); }

void BM_Djpeg_MaximisedScale(benchmark::State& state)
{
    if (gMaximisedScale <= 0) {
        state.SkipWithError("the maximised benchmark did not run");
        return;
    }
    runDjpeg(state, "1/" + std::to_string(gMaximisedScale));
}

constexpr int kRepetitions = 5;
BENCHMARK(BM_Djpeg_Eighth)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(0.3);
BENCHMARK(BM_ShowNext_LoadFast)->Arg(0)->Arg(1)->ArgName("prepared")->UseRealTime()
    ->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(0.3);
BENCHMARK(BM_ShowNext_Maximised)->Arg(0)->Arg(1)->ArgName("prepared")->UseRealTime()
    ->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(0.3);
BENCHMARK(BM_Djpeg_MaximisedScale)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->MinTime(0.3);

class FastestReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> fastestMs;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const double ms = r.GetAdjustedRealTime();
            const std::string name = r.run_name.function_name + r.run_name.args;
            auto it = fastestMs.find(name);
            if (it == fastestMs.end() || ms < it->second) fastestMs[name] = ms;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's remarks on every window would drown the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.fastestMs;
    const auto floor = t.find("BM_Djpeg_Eighth");
    if (floor == t.end()) return 0;
    std::printf("\nFastest of %d repetitions, 4000 x 3000 photos, \"Load fast\"\n", kRepetitions);
    std::printf("%-34s %9s %12s\n", "", "ms", "x floor");
    std::printf("%-34s %9.2f %12s\n", "djpeg -scale 1/8 (floor)", floor->second, "1.00");
    for (const auto& [k, v] : t) {
        if (k.rfind("BM_ShowNext_LoadFast", 0) != 0) continue;
        const bool prepared = k.find("prepared:1") != std::string::npos;
        std::printf("%-34s %9.2f %12.2f\n",
                    prepared ? "> with background preparation" : "> without preparation", v,
                    v / floor->second);
    }
    const auto areaFloor = t.find("BM_Djpeg_MaximisedScale");
    if (areaFloor != t.end()) {
        std::printf("\nWindow 1920 x 1080, picture area %d x %d, decoded at 1/%d\n",
                    gMaximisedArea.width(), gMaximisedArea.height(), gMaximisedScale);
        std::printf("%-34s %9s %12s\n", "", "ms", "x floor");
        const std::string floorName = "djpeg -scale 1/" + std::to_string(gMaximisedScale) + " (floor)";
        std::printf("%-34s %9.2f %12s\n", floorName.c_str(), areaFloor->second, "1.00");
        for (const auto& [k, v] : t) {
            if (k.rfind("BM_ShowNext_Maximised", 0) != 0) continue;
            const bool prepared = k.find("prepared:1") != std::string::npos;
            std::printf("%-34s %9.2f %12.2f\n",
                        prepared ? "> with background preparation" : "> without preparation", v,
                        v / areaFloor->second);
        }
    }
    std::filesystem::remove_all(photoDir());
    return 0;
}
