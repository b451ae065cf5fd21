#include "app/MainOptions.h"

#include "app/DisplayImage.h"
#include "app/frmMain.h"
#include "settings/cPrefs.h"
#include "settings/ui/frmOptions.h"

#include <QPushButton>

namespace {

void openOptions(frmMain* w, int tab)
{
    frmOptions* options = frmOptions::showOptions(w, tab);
    QObject::connect(options, &frmOptions::mainWindowSettingsChanged, w,
                     [w] {
                         w->refreshTransferSubDirCaption();
                         w->display().reshowForOrientationSetting();
                         const bool onTop = Prefs().alwaysOnTop();
                         if (w->testAttribute(Qt::WA_WState_Created) &&
                             w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
                             const bool visible = w->isVisible();
                             w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
                             if (visible) w->show();
                         }
                     },
                     Qt::UniqueConnection);
}

} // namespace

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
