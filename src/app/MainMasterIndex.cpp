/*
 * Binds the master index menu item and offers a master index after a multi-folder run; both report
 * through a GuiJobHost and launch the page only when one was created.
 */
#include "app/MainMasterIndex.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "app/MainWebPage.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "settings/ControlState.h"
#include "web/MasterIndex.h"
#include "web/PageSettings.h"

#include <QFileDialog>

void bindMasterIndexMenu(frmMain* w)
{
    w->actions().bind("mnuCreateMasterIndex", w, [w] {
        // The chooser starts in the browsed folder; an empty result means cancelled.
        const QString dir = QFileDialog::getExistingDirectory(
            w, QString::fromStdString(masterIndexChooserText(Controls().txtFileName)),
            QString::fromStdString(w->browser().folder()));
        if (dir.isEmpty()) return;
        GuiJobHost host(w);
        MasterIndexResult result;
        // The chosen folder passes through addBackslash, and the page opens only when creation
        // succeeds.
        if (createMasterIndexPage(host, addBackslash(dir.toStdString()), currentPageSettings(),
                                  &result))
            launchWebPageIfWanted(w, result.page);
    });
}

void offerMasterIndex(frmMain* w, const std::string& path)
{
    GuiJobHost host(w);
    MasterIndexResult result;
    // Only a true result launches the page, using the path left in result.page.
    if (offerMasterIndexPage(host, path, currentPageSettings(), &result))
        launchWebPageIfWanted(w, result.page);
}
