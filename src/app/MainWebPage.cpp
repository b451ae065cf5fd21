#include "app/MainWebPage.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "app/MainControls.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "web/RebuildWebPage.h"

cThumbnailPageMaker& ThumbnailPageMaker()
{
    static cThumbnailPageMaker maker;
    return maker;
}

PageSettings currentPageSettings()
{
    std::vector<std::string> fonts;
    for (const QString& f : App().FontNames) fonts.push_back(f.toStdString());
    return makePageSettings(Prefs(), Controls(), std::move(fonts), localNow());
}

void launchWebPageIfWanted(frmMain* w, const std::string& page)
{
    if (Controls().options().chkLaunchInBrowser != 1) return;
    UserMessage m;
    if (!OpenFileOrLocation(page, &m))
        w->showMessage(QString::fromStdString(m.title), QString::fromStdString(m.text),
                       QMessageBox::Warning);
}

void bindWebPageMenu(frmMain* w)
{
    w->actions().bind("mnuRebuildHTML", w, [w] {
        GuiJobHost host(w);
        cThumbnailPageMaker& maker = ThumbnailPageMaker();
        bool replaced = false;
        const bool written = RebuildLastWebPage(maker, currentPageSettings(),
                                                removeTrailingBackslash(w->browser().folder()),
                                                host, &replaced);
        if (replaced) {
            Controls().txtFileName = "thumbs.htm";
            refreshControlsFromState(w);
        }
        if (written) launchWebPageIfWanted(w, maker.lastWrittenWebPageName());
    });
}
