/*
 * Builds the main window. The left side holds the picture with its side buttons, the name row with
 * its status marks, the navigation row and the two-column information frame; the job tabs sit on
 * the right. The constructor builds the widgets first, then binds buttons and menu actions, then
 * installs the display, view commands, culling, recent folders and edit menu. That order matters
 * because later steps use what earlier ones created. `showMessage` routes messages to a test sink
 * or to a plain-text message box. `subTidyEnd` closes the visible windows and ends the run.
 */
#include "app/frmMain.h"

#include "common/SystemReason.h"

#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/DropTargets.h"
#include "app/ElidedLabel.h"
#include "app/frmAbout.h"
#include "app/frmProcess.h"
#include "app/GuiJobHost.h"
#include "app/MainControls.h"
#include "app/MainCulling.h"
#include "app/MainBatchMenu.h"
#include "app/MainEditMenu.h"
#include "app/MainFtpUpload.h"
#include "app/MainOptions.h"
#include "app/MainTabControls.h"
#include "app/WindowPlacement.h"
#include "app/MainThumbnails.h"
#include "app/MainWebPage.h"
#include "fileops/ui/CommentActions.h"
#include "reports/ui/ReportActions.h"
#include "fileops/ui/FileOpsActions.h"
#include "fileops/ui/RenameActions.h"
#include "fileops/ui/TransferActions.h"
#include "tools/ui/frmTools.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"
#include "common/SystemReason.h"
#include "settings/cPrefs.h"

#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The small round marks beside the name: green/red for the thumbnail, a tick for "marked".
QPixmap markPixmap(const QColor& fill, bool tick)
{
    // Drawn on a transparent 14 × 14 pixmap, the size the mark labels are fixed to. A tick is a
    // 2.5 px polyline; otherwise it is a filled circle leaving 1 px free around the edge.
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (tick) {
        p.setPen(QPen(fill, 2.5));
        p.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(6, 11), QPointF(12, 3)}));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(1, 1, 12, 12));
    }
    return pm;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("frmMain");
    // Created first because `bindHandlers` binds the menu entries through it.
    actions_ = std::make_unique<MainActions>(this);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(6, 6, 6, 6);
    leftSide_ = new QWidget(central);
    // The left side and the tabs are built before `bindHandlers`, which finds buttons by object
    // name and asserts when one is missing.
    buildLeftSide(leftSide_);
    row->addWidget(leftSide_, 1);
    SSTab1_ = new QTabWidget(central);
    SSTab1_->setObjectName("SSTab1");
    buildTabs(SSTab1_);
    row->addWidget(SSTab1_, 0, Qt::AlignTop);
    setCentralWidget(central);

    bindHandlers();
    installDisplay();
    installViewCommands();
    bindCulling(*this);   // after the display, whose pictures it rates
    installRecentFolders();
    editMenu_ = new MainEditMenu(*this);
    subRefreshCaption();
    // The tabs keep the width they were built with whatever a file puts into their labels;
    // a larger window goes to the picture.
    SSTab1_->setFixedSize(SSTab1_->sizeHint().width(),
                          std::max(SSTab1_->sizeHint().height(), leftSide_->minimumSizeHint().height()));
    // Starts at the smallest size the layouts allow, which includes the fixed tab size set just
    // above.
    resize(minimumSizeHint());
}

frmMain::~frmMain() = default;

void frmMain::buildLeftSide(QWidget* host)
{
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    picDisplay_ = new PictureBox(host);
    picDisplay_->setObjectName("picDisplay");
    picDisplay_->setAlignment(Qt::AlignCenter);
    picDisplay_->setAutoFillBackground(true);
    QPalette pal = picDisplay_->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 128));   // dark cyan
    picDisplay_->setPalette(pal);
    top->addWidget(picDisplay_);

    // The buttons beside the picture and everything under it are grouped, so the
    // full-screen picture can put them away and bring them back as they were.
    pictureButtons_ = new QWidget(host);
    auto* buttons = new QVBoxLayout(pictureButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Each pair is an object name and a caption; the tooltip lines below and `bindHandlers` look
    // buttons up by these names.
    for (auto [name, caption] : {std::pair{"cmd90", "+90"}, {"cmd270", "-90"}, {"cmdEdit", "Edit"},
                                 {"cmdView", "&View"}, {"cmdMark", "Mark"}})
        buttons->addWidget(makeButton(host, name, caption));
    buttons->addStretch();
    // Looked up by name on `host`, so this relies on `makeButton` giving each button its object
    // name.
    host->findChild<QPushButton*>("cmdView")->setToolTip("Show current image in default image viewer");
    host->findChild<QPushButton*>("cmdMark")->setToolTip(
        "Mark/unmark currently displayed image.  Marked images can be included in a web page "
        "generated later.");
    top->addWidget(pictureButtons_);
    col->addLayout(top, 1);
    belowPicture_ = new QWidget(host);
    auto* below = new QVBoxLayout(belowPicture_);
    below->setContentsMargins(0, 0, 0, 0);
    col->addWidget(belowPicture_);

    auto* nameRow = new QHBoxLayout;
    lblCurrentName_ = new ElidedLabel(host);
    lblCurrentName_->setObjectName("lblCurrentName");
    lblCurrentName_->setAlignment(Qt::AlignCenter);
    nameRow->addWidget(lblCurrentName_, 1);
    imgChecked_ = new QLabel(host);
    imgChecked_->setObjectName("imgChecked");
    imgChecked_->setPixmap(markPixmap(QColor(0, 140, 0), true));
    imgChecked_->setToolTip("Currently displayed image is marked to be included in web page");
    imgGreen_ = new QLabel(host);
    imgGreen_->setObjectName("imgGreen");
    imgGreen_->setPixmap(markPixmap(QColor(0, 170, 0), false));
    imgGreen_->setToolTip("Thumbnail can be extracted from this file");
    imgRed_ = new QLabel(host);
    imgRed_->setObjectName("imgRed");
    imgRed_->setPixmap(markPixmap(QColor(200, 0, 0), false));
    imgRed_->setToolTip("Thumbnail cannot be extracted from this file");
    // All three marks start hidden, at the 14 × 14 size of their pixmaps.
    for (QLabel* l : {imgChecked_, imgGreen_, imgRed_}) {
        l->setFixedSize(14, 14);
        l->hide();
        nameRow->addWidget(l);
    }
    below->addLayout(nameRow);

    auto* nav = new QHBoxLayout;
    nav->setSpacing(2);
    nav->addStretch();
    struct NavButton { const char* name; const char* caption; const char* tip; };
    for (const NavButton& b : {
             NavButton{"CmdFirst", "|<", "Display first file in directory"},
             NavButton{"CmdShowJumpPrev", "<<", "Jump 10 images backwards in directory"},
             NavButton{"cmdPrev", "<", "Display previous file in directory"},
             NavButton{"cmdRefresh", "|", "Reload current image, refresh directory listing"},
             NavButton{"cmdNext", ">", "Display next file in directory"},
             NavButton{"cmdShowJumpNext", ">>", "Jump 10 images ahead in directory"},
             NavButton{"CmdLast", ">|", "Display last file in directory"}}) {
        QPushButton* btn = makeButton(host, b.name, b.caption, b.tip);
        // A fixed width of 44 px keeps the seven buttons equal, whatever their captions.
        btn->setFixedWidth(44);
        nav->addWidget(btn);
    }
    // The buttons stay together in the middle however wide the window is.
    nav->addStretch();
    below->addLayout(nav);

    lblCommentFrame_ = new DropFrame(host);
    lblCommentFrame_->setObjectName("lblCommentFrame");
    // The fixed vertical policy keeps the frame at its preferred height, so extra window height
    // goes to the picture row, which was added with stretch 1.
    lblCommentFrame_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* info = new QHBoxLayout(lblCommentFrame_);
    lblJPGinfo_ = new ElidedLabel(lblCommentFrame_);
    lblJPGinfo_->setObjectName("lblJPGinfo");
    lblJPGinfo_->setToolTip("Information about currently loaded image is displayed here");
    lblJPGinfo2_ = new ElidedLabel(lblCommentFrame_);
    lblJPGinfo2_->setObjectName("lblJPGinfo2");
    for (ElidedLabel* l : {lblJPGinfo_, lblJPGinfo2_}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Room for the longest column (23 lines), whatever the file holds.
        l->setReservedLines(23);
        info->addWidget(l, 1);
    }
    below->addWidget(lblCommentFrame_, 0);
}

void frmMain::bindButton(const char* name, std::function<void()> handler)
{
    auto* b = findChild<QPushButton*>(name);
    // A missing name stops debug builds at the assert; release builds skip the binding and leave
    // the button as it was.
    Q_ASSERT_X(b, "bindButton", name);
    if (!b) return;
    // The connection uses this window as its context, so it ends when either the button or the
    // window is destroyed.
    connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
    // Enabled as it receives its handler.
    b->setEnabled(true);
}

void frmMain::bindHandlers()
{
    bindButton("CmdFirst", [this] { ShowFirst(); });
    bindButton("CmdLast", [this] { ShowLast(); });
    // Single steps and jumps of ten share `ShowPrevious` and `ShowNext`, which take the step size.
    bindButton("cmdPrev", [this] { ShowPrevious(1); });
    bindButton("CmdShowJumpPrev", [this] { ShowPrevious(10); });
    bindButton("cmdNext", [this] { ShowNext(1); });
    bindButton("cmdShowJumpNext", [this] { ShowNext(10); });
    bindButton("cmdRefresh", [this] { RefreshCurrent(); });
    bindButton("cmdView", [this] { ViewImage(); });

    MainActions& a = *actions_;
    a.bind("mnuOpen", this, &frmMain::OpenImage);
    a.bind("mnuProperties", this, &frmMain::ShowProperties);
    a.bind("mnuOpenInExplorer", this, &frmMain::OpenInFileManager);
    a.bind("mnuExit", this, [] { subTidyEnd(); });
    a.bind("mnuHelpContents", this, &frmMain::ShowHelp);
    a.bind("mnuAbout", this, &frmMain::ShowAbout);
    a.bind("mnuSaveOptions", this, [this] {
        // The window placement is written into `Prefs` first, so the saved file includes it.
        storeMainWindowPlacement(this, Prefs());
        const QString file = QString::fromStdString(settingsFilePath());
        // A nonzero result from `saveSettings` is an error code. It is turned into a readable
        // reason together with the file path for the warning. Success is noted only in the status
        // bar.
        if (const int err = saveSettings(browser_.folder()))
            showMessage(kAppTitle, QStringLiteral("Could not save the settings to %1:\n%2")
                                       .arg(file, QString::fromStdString(systemReason(err, file.toStdString(), true))),
                        QMessageBox::Warning);
        else
            showStatusBarNote(this, "Settings saved to " + file);
    });
    a.bind("mnuRestoreOptions", this, [this] {
        const RestoreResult r = restoreSettings();
        // An empty restored folder leaves the browsed folder unchanged.
        if (!r.currentDirectory.empty()) browser_.setFolder(r.currentDirectory);
        // `resetNotice` is optional; when present, its title and text are shown as an information
        // message.
        if (r.resetNotice)
            showMessage(QString::fromStdString(r.resetNotice->title),
                        QString::fromStdString(r.resetNotice->text), QMessageBox::Information);
        // The widgets are refreshed from the restored state last, after the folder and any notice.
        refreshControlsFromState(this);
    });
    a.bind("mnuRestoreDefaults", this, [this] {
        // The defaults go into the stored state first; `refreshControlsFromState` then shows them
        // in the widgets.
        setDefaults();
        refreshControlsFromState(this);
    });

    // Drops on the picture pass `thenProperties` false, and drops on the information frame pass
    // true.
    connect(picDisplay_, &PictureBox::filesDropped, this,
            [this](const QStringList& f) { handleDroppedFiles(f, false); });
    connect(lblCommentFrame_, &DropFrame::filesDropped, this,
            [this](const QStringList& f) { handleDroppedFiles(f, true); });
    // A double-click acts like File > Open, and a right-button release acts like Properties.
    connect(picDisplay_, &PictureBox::doubleClicked, this, &frmMain::OpenImage);
    connect(picDisplay_, &PictureBox::rightReleased, this, &frmMain::ShowProperties);

    // Each of these receives the window after the local bindings above have been made; some take
    // it by pointer, some by reference.
    bindCommentActions(this);
    bindReportActions(this);
    bindControlState(this);
    bindTabControls(this);
    bindOptionsWindow(this);
    bindFtpUpload(this);
    bindToolsMenu(this);
    bindWebPageMenu(this);
    bindFileOpsActions(*this);
    bindBatchMenu(this);
    bindThumbnailMenu(this);
    bindRenameActions(*this);
    bindTransferActions(*this);
}

void frmMain::subRefreshCaption()
{
    // The revision is appended right after the minor number, with no separator between them.
    setWindowTitle(QStringLiteral("%1 %2.%3%4")
                       .arg(kAppTitle)
                       .arg(kVersionMajor)
                       .arg(kVersionMinor)
                       .arg(kVersionRevision));
}

void frmMain::selectTab(int index) { SSTab1_->setCurrentIndex(index); }

void frmMain::showMessage(const QString& title, const QString& text, QMessageBox::Icon icon)
{
    // A sink set by tests takes every message, and no box is shown.
    if (message_) {
        message_(title, text, icon);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, this);
    // Plain text, so paths or reasons containing < or & are shown as written rather than read as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // The event is accepted before `subTidyEnd`, so the main window's own close goes ahead while
    // the other windows are closed and the application quits.
    e->accept();
    subTidyEnd();
}

void subTidyEnd()
{
    // Every step goes on whatever the one before did: shutdown must not stall on a window.
    frmProcess::unloadShared();
    // Only visible top-level windows are closed; hidden ones end with the application.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    // Tells the event loop to end once control returns to it, after each close above has run.
    QApplication::quit();
}
