/*
 * Runs thumbnail extraction and thumbnail web pages from the main window. SubThumb collects JPEG
 * files through a file dialog, stores them as the program's selected files and hands them to
 * runOneDirectory. processMultipleDirectories picks a parent folder and runs the batch over its
 * sub-folders. Both read thumbnail options and page settings fresh from Prefs() and Controls() at
 * the moment of the run. Both use the one shared ThumbnailPageMaker and report through a
 * GuiJobHost bound to the window. bindThumbnailFrame keeps the thumbnail size controls consistent
 * with the chosen method.
 */
#include "app/MainThumbnails.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "app/MainMasterIndex.h"
#include "app/MainWebPage.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/PageSettings.h"
#include "web/ThumbnailRun.h"
#include "web/cThumbnailPageMaker.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace {

ThumbnailOptions currentThumbnailOptions()
{
    // Built anew for each run, so changes made in the tabs since the last run take effect.
    return ThumbnailOptionsFromSettings(Prefs(), Controls(), defaultThumbnailJobs());
}

// makeThumbnailsAndPage over ProgramFileLists().SelectedFiles; the page opens in the browser
// when the options say so.
void runOneDirectory(frmMain* w)
{
    FileLists& lists = ProgramFileLists();
    GuiJobHost host(w);
    cThumbnailPageMaker& maker = ThumbnailPageMaker();
    const bool done = makeThumbnailsAndPage(host, lists.SelectedFiles, currentThumbnailOptions(), maker,
                                            currentPageSettings(),
                                            removeTrailingBackslash(w->browser().folder()));
    // A failed or cancelled run leaves ThumbExists as it was and opens no page.
    if (!done) return;
    // The maker's ThumbExists is copied into the file lists only after a successful run.
    lists.ThumbExists = maker.ThumbExists;
    launchWebPageIfWanted(w, maker.lastWrittenWebPageName());
}

void SubThumb(frmMain* w, QString title)
{
    // An empty title comes from the Ctrl+E menu item; the web page button passes its own.
    if (title.isEmpty()) title = "Extract Thumbnails";
    const QStringList chosen = QFileDialog::getOpenFileNames(
        w, title, QString::fromStdString(w->browser().folder()),
        "jpg files (*.jpg *.JPG *.jpeg *.JPEG);;All Files (*)");
    // Cancelling the dialog changes nothing, not even the selected files.
    if (chosen.isEmpty()) return;
    std::vector<std::string> paths;
    for (const QString& q : chosen) paths.push_back(q.toStdString());
    ProgramFileLists().setSelectedFiles(paths);
    runOneDirectory(w);
}

void processMultipleDirectories(frmMain* w)
{
    GuiJobHost host(w);
    const cPrefs& prefs = Prefs();
    // Only a warning: after OK the run goes on even when every page goes to the one output
    // directory.
    if (!prefs.useImageDirectory())
        host.messageBox("Warning",
                        std::string(kProgramTitle) + " is currently configured to save web pages in " +
                            prefs.WebPageOutputDir() +
                            "\r\n\r\nThis means that all your web pages will be saved here, with "
                            "each new web page overwriting the previous one.  While you can do "
                            "this, it makes more sense to use each image directory as the output "
                            "directory for its corresponding web page.",
                        MsgButtons::OK, MsgIcon::None);
    const QString dir = QFileDialog::getExistingDirectory(
        w,
        "Select a directory and Glimmet will create thumbnails and web-pages for all image files "
        "contained in subdirectories of the selected directory.  Glimmet will only process "
        "sub-directories one level deep.",
        QString::fromStdString(w->browser().folder()));
    if (dir.isEmpty()) return;
    // The chosen folder gets a trailing separator before it is listed and handed to the batch.
    const std::string path = addBackslash(dir.toStdString());
    UserMessage listError;
    const std::vector<std::string> subDirs = listSubdirectories(path, &listError);
    // A listing error is shown, but the batch still runs over whatever sub-folders were returned.
    if (!listError.empty()) host.showMessage(listError);
    ThumbnailCounts counts;
    const PageSettings page = currentPageSettings();
    if (!subBatchThumbExtract(host, path, subDirs, currentThumbnailOptions(), ThumbnailPageMaker(),
                              page, counts)) {
        host.messageBox("", "Procedure aborted or failed.", MsgButtons::OK, MsgIcon::None);
        return;
    }
    showThumbnailSummary(host, counts, static_cast<int>(subDirs.size()) - 1, page.controls.txtFileName);
    // Reached only after a successful batch; an aborted one has already returned.
    offerMasterIndex(w, path);
}

// Extracting alone needs no size or quality; pixels and percent exclude each other.
void bindThumbnailFrame(frmMain* w)
{
    auto find = [w](const char* name) { return w->findChild<QWidget*>(name); };
    QWidget* width = find("txtThumbWidthConstraint");
    QWidget* height = find("txtThumbHeightConstraint");
    QWidget* percent = find("txtThumbResizePercent");
    QWidget* quality = find("hsbThumbQuality");
    QWidget* qualityLabel = find("lblThumbnailQuality");
    auto* extractOnly = w->findChild<QAbstractButton*>("optThumbMethod_0");
    auto* byPercent = w->findChild<QAbstractButton*>("optThumbResizeMethod_1");
    // The label is optional; without any of the other widgets nothing is bound.
    if (!width || !height || !percent || !quality || !extractOnly || !byPercent) return;
    // The widget pointers found above are captured by value; the two optThumbResizeMethod buttons
    // are looked up again on each call.
    auto apply = [=] {
        const bool sizes = !extractOnly->isChecked();
        for (int i = 0; i < 2; ++i)
            if (QWidget* o = w->findChild<QWidget*>(QString("optThumbResizeMethod_%1").arg(i)))
                o->setEnabled(sizes);
        // Example: with extract-only unchecked and percent checked, width and height are disabled
        // and percent enabled. With extract-only checked, all of them are disabled whatever the
        // method.
        width->setEnabled(sizes && !byPercent->isChecked());
        height->setEnabled(sizes && !byPercent->isChecked());
        percent->setEnabled(sizes && byPercent->isChecked());
        quality->setEnabled(sizes);
        if (qualityLabel) qualityLabel->setEnabled(sizes);
    };
    QObject::connect(extractOnly, &QAbstractButton::toggled, w, apply);
    QObject::connect(byPercent, &QAbstractButton::toggled, w, apply);
    apply();
}

} // namespace

void bindThumbnailMenu(frmMain* w)
{
    bindThumbnailFrame(w);
    // The empty title makes SubThumb use "Extract Thumbnails".
    w->actions().bind("mnuThumb", w, [w] { SubThumb(w, {}); });
    w->actions().bind("mnuBatch", w, [w] { processMultipleDirectories(w); });
    if (auto* button = w->findChild<QAbstractButton*>("cmdCreateWebPage")) {
        QObject::connect(button, &QAbstractButton::clicked, w,
                         [w] { SubThumb(w, "Create Thumbnail Web Page"); });
        button->setEnabled(true);
    }
}
