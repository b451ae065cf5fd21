// From a dialog's "OK" (or "Apply") to the changed picture painted in the editor, on a
// 12-megapixel photo (4000 x 3000) shown at natural size in a 1280 x 800 editor window, with
// the offscreen platform. Between two presses the editor's Undo puts the photo back (not
// timed). Then the live preview: a bar moved (or a preset chosen) to the preview painted,
// with the editor showing 1920 x 1080 pixels of the photo. Last, the pixel routines behind
// the dialogs on the photo's own pixels, against a plain copy of the same bytes. Wall clock
// and the process's CPU time are both reported; judge by CPU time.
#include "common/ConsoleJobHost.h"
#include "editor/ui/EditorCanvas.h"
#include "editor/ui/EditorDialogs.h"
#include "editor/ui/frmBrightness.h"
#include "editor/ui/frmColorAdjust.h"
#include "editor/ui/frmEditor.h"
#include "editor/ui/frmFilter.h"
#include "editor/ui/frmHSV.h"
#include "editor/ui/frmResample.h"
#include "editor/ui/frmSmartSaturate.h"
#include "image/ResampleLib.h"
#include "image/cDIBSection.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"
#include "BenchSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// Builds the test photo on the first call only and returns the same path afterwards. It fills a
// 4000 x 3000 RGB buffer, writes it as a quality-92 JPEG into a fresh folder under /tmp, and every
// benchmark loads that same file.
const std::string& photo()
{
    static const std::string path = [] {
        const int w = 4000, h = 3000;
        std::vector<uint8_t> px(size_t(w) * h * 3);
        uint32_t seed = 99;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Each channel of each pixel advances the generator once, and its top four
                    // bits add 0 to 15 of grain to a diagonal gradient. For x=17, y=13, c=0 the
                    // gradient is 34/17 + 52/13 = 6, so v lies between 6 and 21.
                    seed = seed * 1664525u + 1013904223u;
                    const int v = (x * (c + 2) / 17 + y * (4 - c) / 13) % 256 + int(seed >> 28);
                    // The gradient is taken modulo 256 and the grain can add up to 15 more, so the
                    // value is capped to fit a byte.
                    px[(size_t(y) * w + x) * 3 + c] = uint8_t(std::min(v, 255));
                }
        // mkdtemp writes the unique name into the array it is given, so the template must be a
        // writable array and not a string literal.
        char tmpl[] = "/tmp/bench_ui_dialogsXXXXXX";
        const std::string dir = mkdtemp(tmpl);
        const std::string file = dir + "/IMG_0001.jpg";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(file, std::ios::binary) << benchsupport::encodeRgbJpeg(px, w, h, 92);
        return file;
    }();
    return path;
}

// The editor holding the photo, shown.
struct Editor {
    // The editor's image callback hands out this object. BM_OkToPainted therefore reads the undo
    // copy from the same picture the dialogs change.
    cJPG jpg;
    std::istringstream in;
    std::ostringstream out;
    // Jobs reach this host with an empty input stream, and their output is collected in out.
    ConsoleJobHost host{in, out, ConsoleJobHost::Answers::AlwaysNo};
    // Declared last so it is destroyed first, while the image and host its callbacks point to
    // still exist.
    std::unique_ptr<frmEditor> w;
    // The order matters: the whole photo is loaded before the editor opens it. The resize and
    // event pass then let the layout and first paint settle before any timing.
    Editor()
    {
        const QString path = QString::fromStdString(photo());
        jpg.setFileName(photo());
        jpg.Load(cJPG::kReadWhole);
        EditorMainSide side;
        // These lambdas hold this, so an Editor must stay where it was built.
        side.image = [this]() -> cJPG& { return jpg; };
        side.currentImageName = [path] { return path; };
        side.mainDisplaySetup = [] {};
        side.setEditMenuEnabled = [](bool) {};
        side.imageHandedBack = [](const QString&) {};
        // The file choosers return an empty name and open no window.
        side.chooseOpenFile = [](QWidget*) { return QString(); };
        side.chooseSaveFile = [](QWidget*) { return QString(); };
        side.host = [this]() -> JobHost& { return host; };
        w = std::make_unique<frmEditor>(std::move(side));
        w->openInEditor();
        w->resize(1280, 800);
        QCoreApplication::processEvents();
    }
    // Fires the menu action, then takes the first top-level widget with that object name. It
    // returns null if none has that name or if the cast to T fails.
    template <class T>
    T* dialog(const char* menuItem, const char* name)
    {
        w->action(menuItem)->trigger();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == name) return qobject_cast<T*>(t);
        return nullptr;
    }
};

// One row of the OK-to-painted table. Its position in cases() is the benchmark argument.
struct Case {
    const char* name;
    // Opens and sets the dialog; returns the button to press.
    std::function<QPushButton*(Editor&)> prepare;
};

// A null dialog gives a null button, which BM_OkToPainted reports as "no dialog".
template <class T>
QPushButton* button(T* d, const char* name) { return d ? d->template findChild<QPushButton*>(name) : nullptr; }

// Aspect ratio is unchecked so that width 2000 and height 1500 are both taken as typed. method is
// the 0, 1 or 2 of the three resample rows.
QPushButton* resample(Editor& e, int method)
{
    auto* d = e.dialog<frmResample>("mnuResample", "frmResample");
    d->keepAspectRatio()->setChecked(false);
    d->sizeBox(0)->setText("2000");
    d->sizeBox(1)->setText("1500");
    d->method(method)->setChecked(true);
    return button(d, "cmdOK");
}

const std::vector<Case>& cases()
{
    // Eleven rows, matching DenseRange(0, 10) at registration, so adding a row means widening that
    // range.
    static const std::vector<Case> c = {
        {"Brightness +40", [](Editor& e) {
             auto* d = e.dialog<frmBrightness>("mnuBrightness", "frmBrightness");
             // Brightness, contrast and gamma share one dialog. Each menu selects its own frame
             // and its own OK button, cmdOK(0), (1) or (2).
             d->bar(frmBrightness::BrightnessFrame)->setValue(40);
             return button(d, "cmdOK(0)");
         }},
        {"Contrast 1.50", [](Editor& e) {
             auto* d = e.dialog<frmBrightness>("mnuContrast", "frmBrightness");
             // The case name shows this bar in hundredths: 150 is a contrast of 1.50, and gamma
             // 200 below is 2.00.
             d->bar(frmBrightness::ContrastFrame)->setValue(150);
             return button(d, "cmdOK(1)");
         }},
        {"Gamma 2.00", [](Editor& e) {
             auto* d = e.dialog<frmBrightness>("mnuGamma", "frmBrightness");
             d->bar(frmBrightness::GammaFrame)->setValue(200);
             return button(d, "cmdOK(2)");
         }},
        {"Color levels 10 -20 30", [](Editor& e) {
             auto* d = e.dialog<frmColorAdjust>("mnuAdjustColors", "frmColorAdjust");
             d->color(0)->setValue(10);
             d->color(1)->setValue(-20);
             d->color(2)->setValue(30);
             return button(d, "cmdOK");
         }},
        {"Hue/Sat/Value 30 -20 10", [](Editor& e) {
             auto* d = e.dialog<frmHSV>("mnuHSV", "frmHSV");
             d->hue()->setValue(30);
             d->saturation()->setValue(-20);
             d->value()->setValue(10);
             return button(d, "cmdOK");
         }},
        {"Smart saturate 130%", [](Editor& e) {
             auto* d = e.dialog<frmSmartSaturate>("mnuSmartSaturate", "frmSmartSaturate");
             d->saturation()->setValue(130);
             return button(d, "cmdOK");
         }},
        {"Filter Sharpen", [](Editor& e) {
             auto* d = e.dialog<frmFilter>("mnuFilter", "frmFilter");
             // Preset 0 is Sharpen and preset 6 is Gauss Blur, as the case names say. The filter
             // is applied through cmdConvolve rather than an OK button.
             d->preset(0)->click();
             return button(d, "cmdConvolve");
         }},
        {"Filter Gauss Blur", [](Editor& e) {
             auto* d = e.dialog<frmFilter>("mnuFilter", "frmFilter");
             d->preset(6)->click();
             return button(d, "cmdConvolve");
         }},
        {"Resample 2000x1500 simple", [](Editor& e) { return resample(e, 0); }},
        {"Resample 2000x1500 box", [](Editor& e) { return resample(e, 1); }},
        {"Resample 2000x1500 triangle", [](Editor& e) { return resample(e, 2); }},
    };
    return c;
}

// One editor serves every iteration. Only the click and the synchronous repaint are timed; opening
// the dialog, the check and the undo run with the clock paused.
void BM_OkToPainted(benchmark::State& state)
{
    const Case& c = cases()[size_t(state.range(0))];
    state.SetLabel(c.name);
    Editor e;
    QAction* undo = e.w->action("mnuUndo");
    for (auto _ : state) {
        state.PauseTiming();
        QPushButton* ok = c.prepare(e);
        if (!ok) {
            state.SkipWithError("no dialog");
            // Leaves the loop at once, since the dialog cannot be pressed without its button.
            break;
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ok->click();
        e.w->canvas()->repaint();
        state.PauseTiming();
        // An empty undo copy means the press changed nothing. The undo still runs so the next
        // iteration starts from the original photo.
        if (e.jpg.UndoPicture().empty()) state.SkipWithError("the operation failed");
        undo->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    unloadEditorDialogs();
}

// The image object's operation alone (new picture, library call, undo copy), without the
// dialog or the paint: what the table above spends outside the window.
void BM_OperationOnly(benchmark::State& state)
{
    // Four rows, matching DenseRange(0, 3). Each returns the image object's success flag.
    static const std::pair<const char*, std::function<bool(cJPG&)>> ops[] = {
        {"BrightenAdditive 40", [](cJPG& j) { return j.BrightenAdditive(40, -1); }},
        {"ColorAdjust 10 -20 30", [](cJPG& j) { return j.ColorAdjust(10, -20, 30); }},
        {"changeHSV 30 -20 10", [](cJPG& j) { return j.changeHSV(30, -20, 10); }},
        {"SmartSaturate 1.3", [](cJPG& j) { return j.SmartSaturate(1.3f); }},
    };
    const auto& op = ops[size_t(state.range(0))];
    state.SetLabel(op.first);
    cJPG jpg;
    jpg.setFileName(photo());
    jpg.Load(cJPG::kReadWhole);
    for (auto _ : state) {
        // The timed part is the call alone; the undo that restores the photo is left untimed.
        if (!op.second(jpg)) state.SkipWithError("the operation failed");
        state.PauseTiming();
        jpg.Undo();
        state.ResumeTiming();
    }
}

// A bar moved to the preview painted. Each case moves its control between two values so
// that every step changes the preview.
struct PreviewCase {
    // One row of the live-preview table, indexed by the benchmark argument.
    const char* name;
    // Opens the dialog; returns what moves its control (to one of two values).
    std::function<std::function<void(bool)>(Editor&)> open;
};

const std::vector<PreviewCase>& previewCases()
{
    // Seven rows, matching DenseRange(0, 6). Each alternates between two values 10 apart, or
    // between two presets, so no step repeats the last.
    static const std::vector<PreviewCase> c = {
        {"Brightness", [](Editor& e) {
             auto* bar = e.dialog<frmBrightness>("mnuBrightness", "frmBrightness")->bar(frmBrightness::BrightnessFrame);
             return std::function<void(bool)>([bar](bool odd) { bar->setValue(odd ? 40 : 30); });
         }},
        {"Contrast", [](Editor& e) {
             auto* bar = e.dialog<frmBrightness>("mnuContrast", "frmBrightness")->bar(frmBrightness::ContrastFrame);
             return std::function<void(bool)>([bar](bool odd) { bar->setValue(odd ? 150 : 140); });
         }},
        {"Gamma", [](Editor& e) {
             auto* bar = e.dialog<frmBrightness>("mnuGamma", "frmBrightness")->bar(frmBrightness::GammaFrame);
             return std::function<void(bool)>([bar](bool odd) { bar->setValue(odd ? 200 : 190); });
         }},
        {"Color levels", [](Editor& e) {
             auto* bar = e.dialog<frmColorAdjust>("mnuAdjustColors", "frmColorAdjust")->color(2);
             return std::function<void(bool)>([bar](bool odd) { bar->setValue(odd ? 30 : 20); });
         }},
        {"Hue/Sat/Value", [](Editor& e) {
             auto* bar = e.dialog<frmHSV>("mnuHSV", "frmHSV")->hue();
             return std::function<void(bool)>([bar](bool odd) { bar->setValue(odd ? 30 : 20); });
         }},
        {"Smart saturate", [](Editor& e) {
             auto* bar = e.dialog<frmSmartSaturate>("mnuSmartSaturate", "frmSmartSaturate")->saturation();
             return std::function<void(bool)>([bar](bool odd) { bar->setValue(odd ? 130 : 120); });
         }},
        {"Filter Sharpen / Gauss Blur", [](Editor& e) {
             auto* d = e.dialog<frmFilter>("mnuFilter", "frmFilter");
             return std::function<void(bool)>([d](bool odd) { d->preset(odd ? 0 : 6)->click(); });
         }},
    };
    return c;
}

// Unlike the OK table, nothing is restored between steps. The dialog stays open for the whole run
// and only the preview is redrawn.
void BM_PreviewUpdate(benchmark::State& state)
{
    const PreviewCase& c = previewCases()[size_t(state.range(0))];
    Editor e;
    // 1944 x 1144 leaves room for the window's margins, so the canvas shows at least 1920 x 1080
    // of the photo; the size is checked after the loop.
    e.w->resize(1920 + 24, 1080 + 64);   // the view: 1920 x 1080 or a little more
    QCoreApplication::processEvents();
    const auto change = c.open(e);
    // Sets the even value before timing, so the first timed change(true) moves the control.
    change(false);
    QCoreApplication::processEvents();
    bool odd = true;
    for (auto _ : state) {
        change(odd);
        QCoreApplication::processEvents();   // the queued preview runs
        e.w->canvas()->repaint();
        odd = !odd;
    }
    // The preview size is read after the loop and shown in the label. A preview under 1920 x 1080
    // makes the run an error.
    const QSize shown = e.w->canvas()->preview().size();
    state.SetLabel(std::string(c.name) + ", " + std::to_string(shown.width()) + " x " + std::to_string(shown.height()) +
                   " in view");
    if (shown.width() < 1920 || shown.height() < 1080) state.SkipWithError("the preview covers less than 1920 x 1080");
    unloadEditorDialogs();
}

// The library routines on the photo's pixels, each into a buffer it has written before.
void BM_Kernel(benchmark::State& state)
{
    // The sharpen weights sum to 10 - 4 = 6 and the blur weights to 16, the divisors passed below.
    // A flat area therefore keeps its level.
    static const int32_t sharpen[9] = {0, -1, 0, -1, 10, -1, 0, -1, 0};
    static const int32_t gauss[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    using Run = std::function<void(const ResampleLib&, const cDIBSection&, cDIBSection&)>;
    static const std::pair<const char*, Run> kernels[] = {
        {"memcpy of the picture", [](const ResampleLib&, const cDIBSection& s, cDIBSection& d) {
             // The baseline copies exactly ImageSize() bytes, the same amount SetBytesProcessed
             // counts for every routine.
             std::memcpy(d.DIBSectionBitsPtr(), s.DIBSectionBitsPtr(), s.ImageSize());
         }},
        {"changeHSV 30 -20 10", [](const ResampleLib& l, const cDIBSection& s, cDIBSection& d) {
             l.changeHSV(s.DIBSectionBitsPtr(), d.DIBSectionBitsPtr(), s.BytesPerScanLine(), s.Height(), 30, -20, 10);
         }},
        {"saturate 1.3", [](const ResampleLib& l, const cDIBSection& s, cDIBSection& d) {
             l.saturate(s.DIBSectionBitsPtr(), d.DIBSectionBitsPtr(), s.BytesPerScanLine(), s.Height(), 1.3f);
         }},
        {"ConvolveDLL Sharpen", [](const ResampleLib& l, const cDIBSection& s, cDIBSection& d) {
             l.ConvolveDLL(s.DIBSectionBitsPtr(), d.DIBSectionBitsPtr(), sharpen, 6.0f, 0, 3, s.BytesPerScanLine(),
                           s.Height(), -1);
         }},
        {"ConvolveDLL Gauss Blur", [](const ResampleLib& l, const cDIBSection& s, cDIBSection& d) {
             l.ConvolveDLL(s.DIBSectionBitsPtr(), d.DIBSectionBitsPtr(), gauss, 16.0f, 0, 3, s.BytesPerScanLine(),
                           s.Height(), -1);
         }},
        {"BrightenAdditive 40", [](const ResampleLib& l, const cDIBSection& s, cDIBSection& d) {
             l.BrightenAdditive(s.DIBSectionBitsPtr(), d.DIBSectionBitsPtr(), 40, s.BytesPerScanLine(), s.Height(), -1);
         }},
        {"ResampleDibDLL triangle to 4000 x 3000", [](const ResampleLib& l, const cDIBSection& s, cDIBSection& d) {
             // Source and destination have the same size, so this resamples 4000 x 3000 to 4000 x
             // 3000 with method 2, the triangle of the label.
             l.ResampleDibDLL(s.DIBSectionBitsPtr(), d.DIBSectionBitsPtr(), s.Width(), s.Height(), d.Width(), d.Height(), 2);
         }},
    };
    const auto& k = kernels[size_t(state.range(0))];
    state.SetLabel(k.first);
    cJPG jpg;
    jpg.setFileName(photo());
    jpg.Load(cJPG::kReadWhole);
    const cDIBSection& src = jpg.Picture();
    cDIBSection dst;
    // The destination matches the source and each byte is written once before timing. No timed
    // pass is the first to touch its memory.
    dst.Create(src.Width(), src.Height());
    std::memset(dst.DIBSectionBitsPtr(), 1, dst.ImageSize());
    const ResampleLib& lib = ResampleLib::get();
    for (auto _ : state) k.second(lib, src, dst);
    // Counts the source picture once per pass, whatever each routine does, so the rates compare
    // directly with the memcpy row.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.ImageSize()));
}

} // namespace

// The registration order is the run order. Each range covers exactly its table, and eight fixed
// iterations keep the slow UI cases short. MeasureProcessCPUTime counts every thread of the
// process, and UseRealTime reports wall clock as the main time.
BENCHMARK(BM_Kernel)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(8);
BENCHMARK(BM_PreviewUpdate)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(8);
BENCHMARK(BM_OperationOnly)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(8);
BENCHMARK(BM_OkToPainted)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(8);

int main(int argc, char** argv)
{
    // Offscreen is only a default; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Drops every Qt log message so the benchmark table stays readable.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Installed before any Editor is built; the two dialog benchmarks unload the dialogs when they
    // finish.
    installEditorDialogs();
    Prefs().setActiveChannel(0);
    // Takes the benchmark's own flags from the command line after QApplication has seen it.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
