/*
 * Binds four Edit menu items to jobs over files the user picks. Each handler gets full paths from
 * chooseFiles, which also stores the selection in the program-wide file lists, then passes the job
 * to runWithHost. setBatchMenuHooks swaps the chooser and host used by every later call: with an
 * empty chooser a file dialog opens, and with a null host a GuiJobHost is built for that one job.
 * Batch options are read again from preferences and control state each time a job runs, so
 * settings changed between runs apply without rebinding the menu.
 */
#include "app/MainBatchMenu.h"

#include "app/GuiJobHost.h"
#include "app/MainActions.h"
#include "app/frmMain.h"
#include "batch/cBatchProcessor.h"
#include "common/FileLists.h"
#include "common/ProgramDir.h"
#include "fileops/ImageDataFiles.h"
#include "metadata/CameraDatabase.h"
#include "settings/OptionsFromSettings.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"

#include <QFileDialog>

#include <cstdio>
#include <thread>

namespace {

// An empty function, which tests as false, makes chooseFiles open the file dialog.
FileListChooser g_chooser;
// While null, runWithHost builds a GuiJobHost for each job.
JobHost* g_host = nullptr;

// The chosen JPEGs, sorted by name as the job list always is; empty when cancelled.
std::vector<std::string> chooseFiles(frmMain* w, const QString& title)
{
    // Both the chooser and the dialog start in the folder the browser shows.
    const QString folder = QString::fromStdString(w->browser().folder());
    const QStringList chosen =
        g_chooser ? g_chooser(w, title, folder)
                  : QFileDialog::getOpenFileNames(w, title, folder,
                                                  "JPEG Images (*.jpg *.jpeg *.JPG *.JPEG);;All Files (*)");
    if (chosen.isEmpty()) return {};
    std::vector<std::string> paths;
    for (const QString& p : chosen) paths.push_back(p.toStdString());
    // This overwrites the program-wide selection as a side effect. SelectedFiles keeps a common
    // prefix at index 0 and names from index 1 on, so each path is rebuilt as prefix plus name,
    // and empty names are dropped.
    FileLists& lists = ProgramFileLists();
    lists.setSelectedFiles(paths);
    std::vector<std::string> files;
    for (size_t i = 1; i < lists.SelectedFiles.size(); ++i)
        if (!lists.SelectedFiles[i].empty()) files.push_back(lists.SelectedFiles[0] + lists.SelectedFiles[i]);
    return files;
}

// The job is always called exactly once, either on the test host or on a GuiJobHost that is
// destroyed when this returns.
template <class Job>
void runWithHost(frmMain* w, Job job)
{
    if (g_host) {
        job(*g_host);
        return;
    }
    GuiJobHost host(w);
    job(host);
}

// Keep when the Keep File Date menu check is on, New otherwise.
FileTimes fileTimes() { return Controls().mnuKeepFileDate ? FileTimes::Keep : FileTimes::New; }

BatchOptions batchOptions()
{
    const cPrefs& prefs = Prefs();
    BatchOptions o;
    o.outputDirectory = prefs.BatchOutputDirectory();
    o.outputMask = prefs.BatchOutputFilemask();
    o.maskOptions = {MaskFormatsFromControls(Controls()), InfoOptionsFromPrefs(prefs, Controls()), CurrentCameraDatabase()};
    o.quality = prefs.JPEGQuality();
    o.keepImageData = prefs.KeepImageData();
    o.autoOrientation = prefs.AutoOrientation();
    // hardware_concurrency may return 0 when the count is unknown, so the max keeps at least one
    // job: 0 gives 1, 8 gives 8.
    o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return o;
}

void saveData(frmMain* w)
{
    const std::vector<std::string> files = chooseFiles(w, "Extract Image Data From Files");
    if (!files.empty()) runWithHost(w, [&](JobHost& h) { saveImageData(h, files, fileTimes()); });
}

void mergeData(frmMain* w)
{
    const std::vector<std::string> files = chooseFiles(w, "Merge Image Data Into Files");
    if (!files.empty()) runWithHost(w, [&](JobHost& h) { mergeImageData(h, files, fileTimes()); });
}

void batch(frmMain* w, bool script)
{
    const std::vector<std::string> files = chooseFiles(w, "Select files to apply batch transformation");
    if (files.empty()) return;
    const PixelMapOptions maps{Prefs().PixelMappingFile(), ProgramDir()};
    // The job lambda fills this by reference; the loop below prints whatever ignoredLines it
    // holds, whichever of the two jobs ran.
    BatchResult r;
    runWithHost(w, [&](JobHost& h) {
        if (script) r = batchProcessScript(h, files, Prefs().BatchScriptFile(), maps, batchOptions());
        else r = batchRemoveBadPixels(h, files, Prefs().PixelMappingFile(), maps, batchOptions());
    });
    // Also where a script is being tried out from a terminal.
    for (const std::string& line : r.ignoredLines)
        std::fprintf(stderr, "%s: %s ignored (unknown keyword)\n", Prefs().BatchScriptFile().c_str(), line.c_str());
}

} // namespace

// Both hooks are replaced together; passing an empty chooser and a null host restores the dialog
// and the GUI host.
void setBatchMenuHooks(FileListChooser chooser, JobHost* host)
{
    g_chooser = std::move(chooser);
    g_host = host;
}

// MainActions::bind enables each item as it connects it; until this runs, the four items stay
// greyed.
void bindBatchMenu(frmMain* w)
{
    MainActions& a = w->actions();
    a.bind("mnuSaveImageData", w, [w] { saveData(w); });
    a.bind("mnuMergeImageData", w, [w] { mergeData(w); });
    a.bind("mnuBatchRemoveBadPixels", w, [w] { batch(w, false); });
    a.bind("mnuProcessBatchScriptFile", w, [w] { batch(w, true); });
}
