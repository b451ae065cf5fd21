// Getting back to a folder: File > Recent Folders, and a folder handed over or dropped; and
// the shown picture's place on a map.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/frmMain.h"

#include "metadata/GpsPosition.h"
#include "settings/cPrefs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

void frmMain::installRecentFolders()
{
    // Every folder a picture is shown from goes to the top of the list, whatever opened it.
    connect(display_.get(), &cImageDisplay::pictureShown, this, [this](const QString& path) {
        const std::string folder = QFileInfo(path).absolutePath().toStdString();
        if (Prefs().RecentFolders().empty() || Prefs().RecentFolders().front() != folder) {
            Prefs().addRecentFolder(folder);
            rebuildRecentFolders();
        }
    });
    // The list may have been read from the settings since the menu was last filled.
    if (QMenu* file = actions_->menu("mnuFile"))
        connect(file, &QMenu::aboutToShow, this, &frmMain::rebuildRecentFolders);
    rebuildRecentFolders();

    actions_->bind("mnuShowOnMap", this, &frmMain::ShowOnMap);
    connect(this, &frmMain::currentImageChanged, this, &frmMain::shownPictureChanged);
    connect(display_.get(), &cImageDisplay::pictureFailed, this,
            [this] { actions_->action("mnuShowOnMap")->setEnabled(false); });
    shownPictureChanged();
}

void frmMain::rebuildRecentFolders()
{
    QMenu* menu = actions_->menu("mnuRecentFolders");
    if (!menu) return;
    // An item may be the one being clicked: it goes once its signal has been delivered.
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        old->deleteLater();
    }
    int n = 0;
    for (const std::string& f : Prefs().RecentFolders()) {
        if (f.empty()) continue;
        const QString folder = QString::fromStdString(f);
        // "&" in a folder name is shown, not taken as the access key.
        QString caption = QString(folder).replace('&', "&&");
        if (++n < 10) caption = QStringLiteral("&%1  %2").arg(n).arg(caption);
        QAction* a = menu->addAction(caption);
        a->setObjectName(QStringLiteral("mnuRecentFolder_%1").arg(n - 1));
        a->setData(folder);
        connect(a, &QAction::triggered, this, [this, folder] { openFolder(folder); });
    }
    actions_->refreshMenuStates();
}

void frmMain::openFolder(const QString& folder)
{
    const QFileInfo fi(folder);
    if (!fi.isDir()) {
        Prefs().removeRecentFolder(folder.toStdString());
        rebuildRecentFolders();
        showMessage(kAppTitle,
                    folder + "\nThis folder no longer exists; it has been taken off Recent Folders.",
                    QMessageBox::Warning);
        return;
    }
    subRefreshCaption();
    browser_.setFolder(fi.absoluteFilePath().toStdString());
    ShowFirst();
}

void frmMain::shownPictureChanged()
{
    const bool shown = !App().CurrentImageName.isEmpty();
    actions_->action("mnuShowOnMap")
        ->setEnabled(shown && GpsPositionOf(display_->CurrentImageInfo()).known());
}

void frmMain::ShowOnMap()
{
    const std::string url = GpsMapUrl(GpsPositionOf(display_->CurrentImageInfo()));
    if (App().CurrentImageName.isEmpty() || url.empty()) return;
    const QUrl u(QString::fromStdString(url));
    if (openUrl_) {
        openUrl_(u);
        return;
    }
    if (!QDesktopServices::openUrl(u))
        showMessage(kAppTitle, "No web browser could be started to show the map. The address is:\n" +
                                   u.toString(),
                    QMessageBox::Information);
}
