#pragma once
#include "app/ImagePrefetcher.h"
#include "app/PictureTarget.h"
#include "app/PictureZoom.h"
#include "common/FolderBrowser.h"
#include "metadata/ImageInfo.h"

#include <QMessageBox>
#include <QObject>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QTimer;
class QWidget;
class cJPG;
#include "app/frmGeekInfo.h"

// The main window's controls the display fills.
struct DisplayControls {
    QWidget* window = nullptr;   // its title is the caption
    QLabel* picDisplay = nullptr;
    QLabel* lblCurrentName = nullptr;
    QLabel* lblJPGinfo = nullptr;
    QLabel* lblJPGinfo2 = nullptr;
    QWidget* lblCommentFrame = nullptr;
    QWidget* txtComments = nullptr;   // QLineEdit, QPlainTextEdit or QTextEdit
    QWidget* imgGreen = nullptr;
    QWidget* imgRed = nullptr;
    QWidget* imgChecked = nullptr;
    QAction* mnuAddToDatabase = nullptr;
};

// Shows one image file in the main window: the picture scaled into picDisplay, the two
// information columns, the caption with the sizes, the thumbnail mark, the marked-image
// check, the comment and the segment list; keeps the Image Properties window in step; and
// has the neighbouring files of the folder prepared in the background.
class cImageDisplay : public QObject {
    Q_OBJECT
public:
    explicit cImageDisplay(const DisplayControls& controls, QObject* parent = nullptr);
    ~cImageDisplay() override;

    using MessageSink =
        std::function<void(const QString& title, const QString& text, QMessageBox::Icon icon)>;
    void setMessageSink(MessageSink sink) { message_ = std::move(sink); }
    // Whether a file is on the marked-image list.
    void setIsMarked(std::function<bool(const QString&)> f) { isMarked_ = std::move(f); }
    // The file the editor holds, or "" (only one image may be loaded at a time).
    void setEditorImage(std::function<QString()> f) { editorImage_ = std::move(f); }
    // Where the program keeps CurrentImageName; by default the display's own.
    void setCurrentImageNameStore(QString* store) { current_ = store ? store : &ownCurrent_; }
    // The browsed folder: its neighbours of a shown file are prepared in the background, and
    // a file that is no JPEG at all makes it forget its list. By default the display's own.
    void setFolderBrowser(FolderBrowser* browser) { browser_ = browser ? browser : &ownBrowser_; }
    FolderBrowser& folderBrowser() { return *browser_; }
    // The noise analysis text of a file, for the properties window's report type 2.
    void setNoiseReport(std::function<QString(const QString&)> f) { noiseReport_ = std::move(f); }
    void setBackgroundPreparation(bool on);
    bool backgroundPreparation() const { return prefetchOn_; }

    void subDisplayImage(const QString& path);
    // Shows the current file again when it was decoded with the other "upright" setting,
    // unless the editor holds the picture.
    void reshowForOrientationSetting();
    bool ShowInfoPanel(const ImageInfo& info);
    // The caption: the file's name (when given), then the picture's sizes.
    void ShowCaptionInfo(const ImageInfo& info, const QString& fileName = QString());
    void ClearPicture();
    void ShowProperties();
    // Shows the Image Properties window (placed beside the main window when it was hidden).
    frmGeekInfo* openGeekInfo();

    const ImageInfo& CurrentImageInfo() const { return currentInfo_; }
    const QString& CurrentImageName() const { return *current_; }
    cJPG& image() { return *jpg_; }
    PictureTarget& target() { return target_; }
    ImagePrefetcher& prefetcher() { return prefetcher_; }
    frmGeekInfo* geekInfo() const { return geek_; }   // nullptr until first shown

    // Black around the picture instead of dark cyan (the full-screen view).
    void setDarkBackground(bool dark);

    // Zoom and pan of the shown picture; every newly shown picture starts fitted. A zoom past
    // the scale the picture was decoded at decodes it whole in the background; the view
    // drawn from the decode at hand stays on screen meanwhile.
    void zoomIn() { zoomBy(ZoomView::kStep, std::nullopt); }
    void zoomOut() { zoomBy(1.0 / ZoomView::kStep, std::nullopt); }
    void zoomBy(double factor, std::optional<QPointF> pointer);
    void zoomActualSize();
    void zoomFit();
    void panBy(QPointF delta);
    const ZoomView& zoom() const { return zoom_; }
    // How many whole decodes zooming has started, and whether one is still running.
    int fullDecodes() const { return fullDecodes_; }
    bool fullDecodeRunning() const;

signals:
    // The picture of path is on screen (after every successful display).
    void pictureShown(const QString& path);
    // The file exists but could not be shown; its messages have been shown.
    void pictureFailed(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Message {
        QString title, text;
        QMessageBox::Icon icon;
    };
    enum class Outcome { Shown, Failed, Refused };
    Outcome display(const QString& path);
    void showMessage(const QString& title, const QString& text,
                     QMessageBox::Icon icon = QMessageBox::NoIcon);
    void flushMessages(const QString& path);
    void refit();
    void showMessages(const std::vector<UserMessage>& messages);
    void connectImageMessages();
    frmGeekInfo* ensureGeekInfo();
    void refreshGeekInfo(const QString& path, const ImageInfo& info);
    void prepareNeighbours(const QString& path);
    PrepareSettings currentSettings() const;
    void failedDisplay();
    void showZoomed();
    bool startZoom();
    bool needsFullDecode() const;
    void startFullDecode();
    void fullDecodeDone();
    const cDIBSection& zoomSource() const;
    QSize pictureSize();

    DisplayControls c_;
    PictureTarget target_;
    std::shared_ptr<cJPG> jpg_;
    ImagePrefetcher prefetcher_;
    bool prefetchOn_ = true;
    ImageInfo currentInfo_;
    QString ownCurrent_;
    QString* current_ = &ownCurrent_;
    FolderBrowser ownBrowser_;
    FolderBrowser* browser_ = &ownBrowser_;
    QPointer<frmGeekInfo> geek_;
    MessageSink message_;
    std::function<bool(const QString&)> isMarked_;
    std::function<QString()> editorImage_;
    std::function<QString(const QString&)> noiseReport_;
    std::vector<UserMessage> imageMessages_;
    bool collectImageMessages_ = false;
    // While a file is being shown its messages are gathered and shown in one box at the end.
    int gathering_ = 0;
    std::vector<Message> gathered_;
    QTimer* refitTimer_ = nullptr;
    QSize shownArea_;
    ZoomView zoom_;
    // The whole decode zooming asked for, once it is there, and the one being made.
    std::shared_ptr<cJPG> full_;
    QFutureWatcher<std::shared_ptr<cJPG>>* fullWatcher_ = nullptr;
    QString fullFor_;
    int fullDecodes_ = 0;
    std::optional<QPoint> dragFrom_;
    // The shown file's embedded colour profile ("" without one).
    std::string currentIcc_;
};

// The application title used in message texts.
inline constexpr const char* kDisplayAppTitle = "Glimmet";
