#include "app/DisplayImage.h"

#include "app/frmGeekInfo.h"
#include "common/Formats.h"
#include "common/MappedFile.h"
#include "common/cTraceLog.h"
#include "image/JpegCodec.h"
#include "image/PaintTarget.h"
#include "image/cJPG.h"
#include "metadata/GGInfo.h"
#include "metadata/InfoPanelText.h"
#include "metadata/JpegSegments.h"
#include "settings/OptionsFromSettings.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <new>

namespace {

// The picture area's background: dark cyan.
const QColor kPictureBackground(0, 128, 128);

void setControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

void setVisible(QWidget* w, bool on)
{
    if (w) w->setVisible(on);
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// True when the file's bytes carry no readable JPEG header at all.
bool notAJpeg(const QString& path)
{
    MappedFile file(path.toStdString());
    if (!file.ok()) return false;
    jpegcodec::Codec codec(jpegcodec::Codec::Kind::Decompress);
    jpegcodec::Header header;
    return codec.valid() && !codec.readHeader(file.bytes(), header);
}

} // namespace

cImageDisplay::cImageDisplay(const DisplayControls& controls, QObject* parent)
    : QObject(parent), c_(controls), target_(controls.picDisplay, kPictureBackground),
      jpg_(std::make_shared<cJPG>())
{
    setPaintTarget(kMainDisplayWindow, &target_);
    connectImageMessages();
}

cImageDisplay::~cImageDisplay()
{
    if (displayTargetFor(kMainDisplayWindow) == &target_) setPaintTarget(kMainDisplayWindow, nullptr);
    if (geek_) delete geek_.data();
}

void cImageDisplay::setBackgroundPreparation(bool on)
{
    prefetchOn_ = on;
    if (!on) prefetcher_.clear();
}

void cImageDisplay::connectImageMessages()
{
    jpg_->setMessageSink([this](const UserMessage& m, MsgIcon icon) {
        if (collectImageMessages_) imageMessages_.push_back(m);
        else showMessage(QString::fromStdString(m.title), metadataText(m.text), qtIcon(icon));
    });
}

void cImageDisplay::showMessage(const QString& title, const QString& text, QMessageBox::Icon icon)
{
    if (message_) {
        message_(title, text, icon);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, c_.window);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void cImageDisplay::showMessages(const std::vector<UserMessage>& messages)
{
    for (const UserMessage& m : messages)
        showMessage(QString::fromStdString(m.title), metadataText(m.text));
}

PrepareSettings cImageDisplay::currentSettings() const
{
    return {Prefs().LoadMethod(), InfoOptionsFromPrefs(Prefs(), Controls()), CurrentCameraDatabase()};
}

void cImageDisplay::subDisplayImage(const QString& path)
{
    if (!QFileInfo(path).isFile()) return;
    try {
        display(path);
    } catch (const std::bad_alloc&) {
        showMessage("subDisplayImage Err# 7", path + "\n" + "Out of memory");
    } catch (const std::exception& e) {
        showMessage("subDisplayImage Err# 51", path + "\n" + QString::fromLocal8Bit(e.what()));
    }
}

void cImageDisplay::failedDisplay()
{
    if (c_.lblCurrentName) c_.lblCurrentName->clear();
    if (c_.picDisplay) c_.picDisplay->setToolTip(QString());
}

void cImageDisplay::display(const QString& path)
{
    const QFileInfo fi(path);
    const std::string spath = path.toStdString();

    // Only one image may be loaded at a time: the editor's, if it holds one.
    // Not even the editor's own file: loading it again would throw away the editor's
    // picture with its unsaved changes and its undo copy.
    if (editorImage_) {
        if (!editorImage_().isEmpty()) {
            showMessage(QString(), QString(kDisplayAppTitle) +
                                       " can only have one image loaded at a time.  Close the "
                                       "editor window and " +
                                       "try this again.");
            return;
        }
    }

    const PrepareSettings settings = currentSettings();
    std::optional<PreparedImage> prepared;
    if (prefetchOn_) prepared = prefetcher_.take(spath, settings);
    const bool preDecoded = prepared && prepared->image;

    if (preDecoded) {
        jpg_ = prepared->image;
        connectImageMessages();
    } else {
        jpg_->clearUp();
        jpg_->setFileName(spath);
    }
    jpg_->setstretchMode(4);
    jpg_->setStretchToFit(true);

    if (c_.lblCurrentName) {
        c_.lblCurrentName->setText("Loading..." + fi.fileName());
        c_.lblCurrentName->repaint();
    }
    if (c_.picDisplay) c_.picDisplay->setToolTip(path);

    setVisible(c_.imgChecked, isMarked_ && isMarked_(path));

    if (prepared) {
        currentInfo_ = std::move(prepared->info);
        showMessages(prepared->messages);
    } else {
        std::vector<UserMessage> messages;
        currentInfo_ = GGInfo(spath, settings.options, &messages);
        showMessages(messages);
    }
    const ImageInfo& info = currentInfo_;

    setControlText(c_.txtComments, metadataText(info.comment));
    const bool hasInfo = ShowInfoPanel(info);
    if (c_.mnuAddToDatabase) c_.mnuAddToDatabase->setEnabled(hasInfo);
    if (c_.lblCommentFrame)
        c_.lblCommentFrame->setToolTip(metadataText(ShowMarkersToolTipText(info.Markers)));
    if (c_.lblCommentFrame) c_.lblCommentFrame->repaint();

    ClearPicture();
    QElapsedTimer clock;
    clock.start();
    bool loaded = preDecoded;
    imageMessages_.clear();
    if (!preDecoded) {
        collectImageMessages_ = true;
        loaded = LoadByMethod(*jpg_, Prefs().LoadMethod(), info.hasThumbnail);
        collectImageMessages_ = false;
    }
    if (TraceLog().logOn())
        TraceLog().LogPrint("Loaded in " + formatNumber(clock.nsecsElapsed() / 1e9, "#.##") +
                            " seconds");

    if (!loaded) {
        // A file that is no JPEG at all gets one plain message instead of the codec's.
        if (Prefs().LoadMethod() != 0 || !info.hasThumbnail) {
            if (notAJpeg(path)) {
                failedDisplay();
                showMessage("Error", path + " does not appear to be a valid jpg file",
                            QMessageBox::Warning);
                current_->clear();
                browser_->clearCurrent();
                browser_->forgetList();
                return;
            }
        }
        showMessages(imageMessages_);
        failedDisplay();
        return;
    }
    showMessages(imageMessages_);

    ShowCaptionInfo(info);

    if (!jpg_->Show()) {
        failedDisplay();
        jpg_->FreeImage();
        return;
    }
    jpg_->FreeImage();
    *current_ = path;
    if (c_.lblCurrentName) c_.lblCurrentName->setText(fi.fileName());

    refreshGeekInfo(path, info);
    emit pictureShown(path);
    if (prefetchOn_) prepareNeighbours(path);
}

bool cImageDisplay::ShowInfoPanel(const ImageInfo& info)
{
    const InfoPanelTexts t = ShowInfoPanelText(info, InfoOptionsFromPrefs(Prefs(), Controls()));
    if (c_.lblJPGinfo) c_.lblJPGinfo->setText(metadataText(t.left));
    if (c_.lblJPGinfo2) c_.lblJPGinfo2->setText(metadataText(t.right));
    return t.hasInfo;
}

void cImageDisplay::ShowCaptionInfo(const ImageInfo& info)
{
    const CaptionTexts t = ShowCaptionInfoText(info);
    if (c_.window) c_.window->setWindowTitle(QString::fromStdString(t.caption));
    setVisible(c_.imgGreen, t.thumbnailMark);
    setVisible(c_.imgRed, !t.thumbnailMark);
}

void cImageDisplay::ClearPicture()
{
    setPaintTarget(kMainDisplayWindow, &target_);
    target_.clear();
    jpg_->setDisplayWindow(kMainDisplayWindow);
    jpg_->sethwnd(target_.windowHandle());
}

frmGeekInfo* cImageDisplay::ensureGeekInfo()
{
    if (!geek_) geek_ = new frmGeekInfo(c_.window);
    return geek_;
}

void cImageDisplay::ShowProperties()
{
    if (current_->isEmpty()) {
        showMessage(kDisplayAppTitle, "Can't show image properties until an image is loaded");
        return;
    }
    frmGeekInfo* w = ensureGeekInfo();
    w->show();
    w->repaint();
    const ImageInfo info =
        GGInfo(current_->toStdString(), InfoOptionsFromPrefs(Prefs(), Controls()));
    w->subShowGeekInfo(metadataText(info.app12Text + info.exifText));
    w->setReportType(1);
}

void cImageDisplay::refreshGeekInfo(const QString& path, const ImageInfo& info)
{
    if (!geek_ || !geek_->isVisible()) return;
    if (geek_->reportType() == 2 && noiseReport_)
        geek_->subShowGeekInfo(noiseReport_(path));
    else
        geek_->subShowGeekInfo(metadataText(info.app12Text + "\r\n" + info.exifText));
}

void cImageDisplay::prepareNeighbours(const QString& path)
{
    const std::vector<std::string> wanted = browser_->neighboursOf(path.toStdString());
    if (!wanted.empty()) prefetcher_.prepare(wanted, currentSettings());
}
