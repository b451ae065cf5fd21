#include "app/MainOptions.h"

#include "app/DisplayImage.h"
#include "app/frmMain.h"
#include "settings/cPrefs.h"
#include "settings/ui/frmOptions.h"

#include <QPushButton>
#include <QStatusBar>

namespace {

// Options last for this run unless the user saves them; said once a run, after the first
// "OK", so that nobody expects them back after a restart.
void noteOptionsLastForThisRun(frmMain* w)
{
    static bool said = false;
    if (said) return;
    said = true;
    w->statusBar()->showMessage(kOptionsForThisRun);
}

void openOptions(frmMain* w, int tab)
{
    // One Options window at a time: a second opening only brings it forward, so it is
    // connected once, when it is made.
    const bool made = frmOptions::current() == nullptr;
    frmOptions* options = frmOptions::showOptions(w, tab);
    if (made)
        QObject::connect(options, &frmOptions::mainWindowSettingsChanged, w,
                         [w] {
                             w->applyWindowSettings();
                             w->display().reshowForOrientationSetting();
                             noteOptionsLastForThisRun(w);
                         });
}

} // namespace

void frmMain::applyWindowSettings()
{
    refreshTransferSubDirCaption();
    const bool onTop = Prefs().alwaysOnTop();
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Changing the flags of a shown window hides it; it comes back where it was.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) show();
}

void bindOptionsWindow(frmMain* w)
{
    w->actions().bind("mnuMoreOptions", w, [w] { openOptions(w, frmOptions::General); });
    w->actions().bind("mnuBatchProcessingSettings", w,
                      [w] { openOptions(w, frmOptions::Batch); });
    if (auto* more = w->findChild<QPushButton*>("cmdMoreWebOptions")) {
        QObject::connect(more, &QPushButton::clicked, w,
                         [w] { openOptions(w, frmOptions::WebPage); });
        more->setEnabled(true);
    }
}
