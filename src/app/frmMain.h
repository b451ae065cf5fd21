#pragma once
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/MainActions.h"
#include "common/FolderBrowser.h"

class QLabel;
class QPushButton;
class ElidedLabel;
class QTabWidget;
class QMimeData;
class QFileSystemWatcher;
class QUrl;
class PictureBox;
class cImageDisplay;
class DropFrame;
class MainEditMenu;

// The main window: picture, navigation, information panel, the six job tabs and the menus.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    MainActions& actions() { return *actions_; }
    // The picture, information panel and Image Properties window (DisplayImage.h).
    cImageDisplay& display() { return *display_; }
    // The editing commands and the editor window (MainEditMenu.h).
    MainEditMenu& editMenu() { return *editMenu_; }

    // The browsed folder and the position in it (never the process's working directory).
    FolderBrowser& browser() { return browser_; }

    // Browsing the folder.
    void ShowFirst();
    void ShowLast();
    void ShowPrevious(int step);
    void ShowNext(int step);
    void RefreshCurrent();
    void OpenImage();
    void ShowProperties();
    void subRefreshCaption();

    // Shows one file. The display (picture, information panel, caption) plugs in here.
    void subDisplayImage(const QString& path);
    // The running instance receives a file from a second start.
    void LinkExecute(const QString& path);
    // Opens a file as the user's choice: its folder becomes the browsed one.
    void openChosenFile(const QString& path);
    // Cancelled "Open...": nothing is displayed any more.
    void clearEverything();
    // Files dropped on the picture or the information frame.
    void handleDroppedFiles(const QStringList& files, bool thenProperties);
    // Browses a folder from its first picture (handed over, dropped, or chosen from
    // File > Recent Folders); a folder that is gone is taken off the recent list.
    void openFolder(const QString& folder);
    // Opens the shown picture's position on a web map (greyed without a position).
    void ShowOnMap();
    // Where web addresses are opened; tests replace it.
    using UrlOpener = std::function<void(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

    // Where messages go and where "Open..." gets its answer; tests replace both.
    using MessageSink = std::function<void(const QString& title, const QString& text,
                                           QMessageBox::Icon icon)>;
    void setMessageSink(MessageSink sink) { message_ = std::move(sink); }
    // Returns the chosen files; an empty list means the dialog was cancelled.
    using OpenChooser = std::function<QStringList(QWidget* parent)>;
    void setOpenChooser(OpenChooser chooser) { chooseFiles_ = std::move(chooser); }

    void showMessage(const QString& title, const QString& text,
                     QMessageBox::Icon icon = QMessageBox::NoIcon);

    // Startup steps that touch the window.
    void setStartupLabels();
    void selectTab(int index);
    void refreshTransferSubDirCaption();
    // What the window shows of the settings outside its tabs ("Keep Glimmet on top", the
    // transfer tab's dated sub-folder): after "OK" in Options, a restore and at start-up.
    void applyWindowSettings();

    // The picture alone on the whole screen (F11; Esc leaves); browsing keys keep working.
    void setPictureFullScreen(bool on);
    bool pictureFullScreen() const { return pictureFullScreen_; }

signals:
    void currentImageChanged(const QString& path);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void installDisplay();   // frmMainDisplay.cpp
    void installViewCommands();   // frmMainView.cpp
    void installRecentFolders();   // MainRecentFolders.cpp
    void rebuildRecentFolders();
    void shownPictureChanged();
    void buildLeftSide(QWidget* host);
    void buildTabs(QTabWidget* tabs);
    void bindHandlers();
    void bindButton(const char* name, std::function<void()> handler);
    void navigate(FolderBrowser::Move move, int step, const char* errorTitle);
    void watchBrowsedFolder();
    void setCurrentName(const QString& text);
    void ViewImage();
    void OpenInFileManager();
    void ShowHelp();
    void ShowAbout();

    FolderBrowser browser_;
    QFileSystemWatcher* folderWatcher_ = nullptr;   // the browsed folder; a child object
    std::unique_ptr<MainActions> actions_;
    std::unique_ptr<cImageDisplay> display_;
    MainEditMenu* editMenu_ = nullptr;   // a child object
    MessageSink message_;
    OpenChooser chooseFiles_;
    UrlOpener openUrl_;
    PictureBox* picDisplay_ = nullptr;
    DropFrame* lblCommentFrame_ = nullptr;
    ElidedLabel* lblCurrentName_ = nullptr;
    ElidedLabel* lblJPGinfo_ = nullptr;
    ElidedLabel* lblJPGinfo2_ = nullptr;
    QWidget* leftSide_ = nullptr;
    QWidget* pictureButtons_ = nullptr;
    QWidget* belowPicture_ = nullptr;
    QLabel* imgChecked_ = nullptr;
    QLabel* imgGreen_ = nullptr;
    QLabel* imgRed_ = nullptr;
    QTabWidget* SSTab1_ = nullptr;
    QAction* leaveFullScreen_ = nullptr;
    bool pictureFullScreen_ = false;
    QByteArray geometryBeforeFullScreen_;
    std::vector<QPointer<QWidget>> hiddenForFullScreen_;
};

// The shutdown routine: frees the picture and the auxiliary windows, then ends the run.
void subTidyEnd();
