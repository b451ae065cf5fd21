// The main window's side of the display: the controls the display fills, and the commands
// that act on the displayed file's information.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/DropTargets.h"
#include "app/ElidedLabel.h"
#include "app/MainActions.h"
#include "app/MainMarkedImages.h"
#include "app/frmAddToDatabase.h"
#include "app/frmCustomSearchOptions.h"
#include "app/frmMain.h"

#include <QAction>
#include <QLabel>

void frmMain::installDisplay()
{
    DisplayControls c;
    c.window = this;
    c.picDisplay = picDisplay_;
    c.lblCurrentName = lblCurrentName_;
    c.lblJPGinfo = lblJPGinfo_;
    c.lblJPGinfo2 = lblJPGinfo2_;
    c.lblCommentFrame = lblCommentFrame_;
    c.txtComments = findChild<QWidget*>("txtComments");
    c.imgGreen = imgGreen_;
    c.imgRed = imgRed_;
    c.imgChecked = imgChecked_;
    c.mnuAddToDatabase = actions_->action("mnuAddToDatabase");
    // The columns hold up to twenty-odd short lines in a small panel; a point less keeps
    // them whole without widening the window.
    for (QLabel* l : {lblJPGinfo_, lblJPGinfo2_}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() - 1.0);
        l->setFont(f);
    }
    display_ = std::make_unique<cImageDisplay>(c);
    display_->setCurrentImageNameStore(&App().CurrentImageName);
    display_->setMessageSink([this](const QString& title, const QString& text,
                                    QMessageBox::Icon icon) { showMessage(title, text, icon); });
    display_->setFolderBrowser(&browser_);
    display_->setIsMarked(&isShownImageMarked);
    // The position in the folder is the file on screen, or a file that could not be shown:
    // the display is cleared and the next step moves on past it, so a damaged file never
    // traps browsing.
    connect(display_.get(), &cImageDisplay::pictureShown, this,
            [this](const QString& path) { browser_.moveTo(path.toStdString()); });
    connect(display_.get(), &cImageDisplay::pictureShown, this, &frmMain::currentImageChanged);
    connect(display_.get(), &cImageDisplay::pictureFailed, this, [this](const QString& path) {
        browser_.moveTo(path.toStdString());
        subRefreshCaption();
        imgGreen_->hide();
        imgRed_->hide();
        // No picture, no sample of its new name.
        if (auto* sample = findChild<QLabel*>("lblRenameSample")) sample->setText("New Name: ");
    });

    actions_->bind("mnuAddToDatabase", this, [this] {
        if (!App().CurrentImageName.isEmpty()) ShowAddToDatabase(this, App().CurrentImageName);
    });
    // Enabled only while a file with information is shown.
    if (c.mnuAddToDatabase) c.mnuAddToDatabase->setEnabled(false);

    const auto customSearch = [this] {
        // The window stays loaded once opened, as the search strings always lived in it.
        auto* w = findChild<frmCustomSearchOptions*>();
        if (!w) w = new frmCustomSearchOptions(this);
        w->exec();
    };
    actions_->bind("mnuCustomSearch", this, customSearch);
    bindButton("cmdSetCustomOptions", customSearch);
}

void frmMain::subDisplayImage(const QString& path) { display_->subDisplayImage(path); }

void frmMain::ShowProperties() { display_->ShowProperties(); }
