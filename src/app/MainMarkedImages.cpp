/*
 * Ties marking of pictures to menu items and buttons, and keeps the program-wide marked list in
 * step with renames. Toggling, the marked image browser, processing and the check-mark question
 * first call followRenamedMarks, which rereads the rename journal only when its modification time
 * or size has changed. Toggling, marking all and clearing update the check label afterwards. The
 * browser is one window kept in statics across calls, and processing writes the thumbnails and
 * page, then hands the written files to the program's file lists.
 */
#include "app/MainMarkedImages.h"

#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/GuiJobHost.h"
#include "app/MainWebPage.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "fileops/RenameJournal.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/MarkedImages.h"
#include "web/PageSettings.h"
#include "web/ThumbnailRun.h"
#include "web/cThumbnailPageMaker.h"
#include "web/ui/frmMarkedImageList.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <sys/stat.h>

namespace {

// Brings the marks up to date with renames recorded since the journal was last read.
void followRenamedMarks()
{
    // The journal's time and size at the last read; a size of -1 differs from any real size, so
    // the first successful stat always counts as a change.
    static struct timespec seen {};
    static off_t seenSize = -1;
    const std::string journal = defaultRenameJournalPath();
    struct stat st {};
    // Without a journal there is nothing to follow and the stored stamp is kept.
    if (::stat(journal.c_str(), &st) != 0) return;
    if (st.st_mtim.tv_sec == seen.tv_sec && st.st_mtim.tv_nsec == seen.tv_nsec && st.st_size == seenSize)
        return;
    // The stamp is taken before the marks are checked, so a journal state seen while nothing is
    // marked is not read again later.
    seen = st.st_mtim;
    seenSize = st.st_size;
    MarkedImages& marks = ProgramMarkedImages();
    if (!marks.hasMarkedImages()) return;
    const std::vector<RenameJournalJob> jobs = readRenameJournal(journal);
    // Each marked path is passed through the recorded rename jobs.
    marks.followRenames([&](const std::string& path) { return followRenames(jobs, path); });
}

std::string displayed() { return App().CurrentImageName.toStdString(); }

void updateCheckMark(frmMain* w)
{
    if (auto* check = w->findChild<QLabel*>("imgChecked")) {
        const std::string shown = displayed();
        // Hidden when no picture is shown or the shown one is not marked.
        check->setVisible(!shown.empty() && ProgramMarkedImages().isMarked(shown));
    }
}

void showMarkedImageBrowser(frmMain* w)
{
    followRenamedMarks();
    // WA_DeleteOnClose deletes the window when closed, which clears the QPointer, so the next call
    // builds a new window with a new host.
    static QPointer<frmMarkedImageList> window;
    static std::unique_ptr<GuiJobHost> host;
    if (!window) {
        frmMarkedImageList::Hooks hooks;
        hooks.currentDirectory = [w] { return w->browser().folder(); };
        hooks.setCurrentDirectory = [w](const std::string& dir) { w->browser().setFolder(dir); };
        hooks.showInViewer = [w](const std::string& path) { w->subDisplayImage(QString::fromStdString(path)); };
        hooks.doubleClickOpensInViewer = [] { return Prefs().DoubleClickOpensInViewer(); };
        hooks.marksChanged = [w] { updateCheckMark(w); };
        host = std::make_unique<GuiJobHost>(w);
        window = new frmMarkedImageList(ProgramMarkedImages(), *host, std::move(hooks), w);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The list is refreshed on every call so it shows the current marks.
    window->refresh();
    window->show();
    window->raise();
    window->activateWindow();
}

void processMarked(frmMain* w)
{
    followRenamedMarks();
    GuiJobHost host(w);
    cThumbnailPageMaker& maker = ThumbnailPageMaker();
    std::vector<std::string> files;
    // On a false result nothing further changes; on success the written files become the selected
    // files and the page may be launched.
    if (!processMarkedImages(host, ProgramMarkedImages(),
                             ThumbnailOptionsFromSettings(Prefs(), Controls(), defaultThumbnailJobs()),
                             maker, currentPageSettings(), w->browser().folder(), &files))
        return;
    FileLists& lists = ProgramFileLists();
    lists.SelectedFiles = files;
    lists.ThumbExists = maker.ThumbExists;
    launchWebPageIfWanted(w, maker.lastWrittenWebPageName());
}

} // namespace

void bindMarkedImages(frmMain* w)
{
    // Shared by the menu item and the Mark button.
    const auto toggle = [w] {
        followRenamedMarks();
        GuiJobHost host(w);
        toggleMark(host, ProgramMarkedImages(), displayed(), w->browser().folder());
        updateCheckMark(w);
    };
    w->actions().bind("mnuMarkCurrentImage", w, toggle);
    const auto button = [w](const char* name, auto handler) {
        if (auto* b = w->findChild<QPushButton*>(name)) {
            QObject::connect(b, &QPushButton::clicked, w, handler);
            b->setEnabled(true);
        }
    };
    button("cmdMark", toggle);
    w->actions().bind("mnuMarkAll", w, [w] {
        GuiJobHost host(w);
        markAll(host, ProgramMarkedImages(), displayed(), w->browser().folder());
        updateCheckMark(w);
    });
    w->actions().bind("mnuClearAllMarked", w, [w] {
        ProgramMarkedImages().clear();
        updateCheckMark(w);
    });
    w->actions().bind("mnuProcessMarkedImages", w, [w] { processMarked(w); });
    button("cmdProcessMarkedImages", [w] { processMarked(w); });
    w->actions().bind("mnuListMarkedImages", w, [w] { showMarkedImageBrowser(w); });
    if (auto* b = w->findChild<QPushButton*>("cmdImageListBrowser"))
        button("cmdImageListBrowser", [w, b] {
            // The button text is set again on every click.
            b->setText("Show Marked Image Browser");
            showMarkedImageBrowser(w);
        });
}

bool isShownImageMarked(const QString& path)
{
    followRenamedMarks();
    return ProgramMarkedImages().isMarked(path.toStdString());
}
