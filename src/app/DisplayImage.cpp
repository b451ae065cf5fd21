/*
 * Shows one JPEG file in the main window. display() takes metadata from a prefetched result or
 * reads it afresh, fills the panels, decodes the picture by the chosen load method, applies colour
 * management, paints through target_, and only then records the path as current. Messages raised
 * while a file is shown are gathered through the gathering_ counter, and subDisplayImage flushes
 * them as one box. Zoom and pan state lives in zoom_. A zoom past the decoded scale starts a whole
 * decode on a worker thread, and it replaces the drawing source only if that file is still current
 * when it finishes. Resizes are settled by a single-shot timer before refit runs, and neighbouring
 * files are prepared in the background while prefetching is on.
 */
#include "app/DisplayImage.h"

#include "app/DisplayProfile.h"
#include "app/WindowPlacement.h"
#include "app/frmGeekInfo.h"
#include "common/Formats.h"
#include "common/MappedFile.h"
#include "common/cTraceLog.h"
#include "image/ColourProfile.h"
#include "image/JpegCodec.h"
#include "image/PaintTarget.h"
#include "image/cJPG.h"
#include "metadata/GGInfo.h"
#include "metadata/GpsPosition.h"
#include "metadata/IccProfile.h"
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
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <new>

namespace {

// The picture area's background: dark cyan.
const QColor kPictureBackground(0, 128, 128);

// Resizing the window repaints the picture once the size has settled.
constexpr int kRefitDelayMs = 120;

// Ranks icons so flushMessages can pick the gravest one for a combined box: Warning (2) beats
// Information (1), and Question and NoIcon both rank 0.
int severity(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical: return 3;
    case QMessageBox::Warning: return 2;
    case QMessageBox::Information: return 1;
    default: return 0;
    }
}

// txtComments may be any of several widget kinds, so the text setter is chosen from the widget's
// actual type. A null pointer or any other kind of widget is left untouched.
void setControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

// Every control in DisplayControls is optional, so a null widget is skipped.
void setVisible(QWidget* w, bool on)
{
    if (w) w->setVisible(on);
}

// Exclamation becomes Qt's Warning, and any value not listed maps to NoIcon.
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
    // A file that cannot be mapped is not declared "not a JPEG", so the caller falls back to the
    // codec's own messages.
    if (!file.ok()) return false;
    jpegcodec::Codec codec(jpegcodec::Codec::Kind::Decompress);
    jpegcodec::Header header;
    // True only when a working decompressor fails to read a header. If the codec cannot be made,
    // the result is false.
    return codec.valid() && !codec.readHeader(file.bytes(), header);
}

// The lines under the Image Properties report, and its map address.
void showPictureFacts(frmGeekInfo* w, const ImageInfo& info, const std::string& icc)
{
    const GpsPosition gps = GpsPositionOf(info);
    QStringList lines;
    // The profile line appears only when profile bytes exist. An empty profile name is reported as
    // damaged rather than left out.
    if (!icc.empty()) {
        const std::string name = ColourProfileName(icc);
        lines << "ICC profile: " + (name.empty() ? QString("(damaged; not used)") : QString::fromStdString(name));
    }
    if (gps.known()) lines << "GPS position: " + QString::fromStdString(GpsPositionText(gps));
    // Both texts are set every time, so lines and the map address from an earlier picture are
    // always replaced.
    w->setPictureFacts(lines.join('\n'), QString::fromStdString(GpsMapUrl(gps)));
}

} // namespace

cImageDisplay::cImageDisplay(const DisplayControls& controls, QObject* parent)
    : QObject(parent), c_(controls), target_(controls.picDisplay, kPictureBackground),
      jpg_(std::make_shared<cJPG>())
{
    // The main display window paints into target_, and this registration is undone in the
    // destructor.
    setPaintTarget(kMainDisplayWindow, &target_);
    connectImageMessages();
    refitTimer_ = new QTimer(this);
    // The single-shot timer restarts on every resize, so refit runs once, 120 ms after the last
    // resize event.
    refitTimer_->setSingleShot(true);
    refitTimer_->setInterval(kRefitDelayMs);
    connect(refitTimer_, &QTimer::timeout, this, &cImageDisplay::refit);
    // The filter on picDisplay handles resize, wheel zoom and drag panning (see eventFilter).
    if (c_.picDisplay) c_.picDisplay->installEventFilter(this);
}

cImageDisplay::~cImageDisplay()
{
    // The registration is cleared only while it still points at this display's target, so a target
    // registered by someone else is left in place.
    if (displayTargetFor(kMainDisplayWindow) == &target_) setPaintTarget(kMainDisplayWindow, nullptr);
    // geek_ is a QPointer, so it is already null if the window was destroyed elsewhere, and it is
    // not deleted twice.
    if (geek_) delete geek_.data();
}

void cImageDisplay::setBackgroundPreparation(bool on)
{
    prefetchOn_ = on;
    // Turning preparation off discards whatever the prefetcher already holds.
    if (!on) prefetcher_.clear();
}

void cImageDisplay::connectImageMessages()
{
    // The sink is bound to the current cJPG object, so display() calls this again after adopting a
    // prefetched one. During a load, messages are stored so they can be shown after the outcome is
    // known.
    jpg_->setMessageSink([this](const UserMessage& m, MsgIcon icon) {
        if (collectImageMessages_) imageMessages_.push_back(m);
        else showMessage(QString::fromStdString(m.title), metadataText(m.text), qtIcon(icon));
    });
}

void cImageDisplay::showMessage(const QString& title, const QString& text, QMessageBox::Icon icon)
{
    // While a display is in progress, messages wait in gathered_. Otherwise they go to the
    // installed sink, or to a modal box as a last resort.
    if (gathering_ > 0) {
        gathered_.push_back({title, text, icon});
        return;
    }
    if (message_) {
        message_(title, text, icon);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, c_.window);
    // Plain text keeps markup-like characters in metadata from being interpreted.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void cImageDisplay::showMessages(const std::vector<UserMessage>& messages)
{
    for (const UserMessage& m : messages)
        showMessage(QString::fromStdString(m.title), metadataText(m.text));
}

void cImageDisplay::flushMessages(const QString& path)
{
    // gathered_ is cleared after the move because a moved-from vector is left in an unspecified
    // state. It must be empty before the next display starts.
    std::vector<Message> all = std::move(gathered_);
    gathered_.clear();
    if (all.empty()) return;
    // A single message keeps its own title and icon.
    if (all.size() == 1) {
        showMessage(all[0].title, all[0].text, all[0].icon);
        return;
    }
    // Several messages about one file: one box lists them one under the other.
    QStringList parts;
    // Starting from NoIcon, the gravest icon wins: Information plus Critical gives a Critical box
    // titled with the file's name.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    for (const Message& m : all) {
        parts << (m.title.isEmpty() ? m.text : m.title + ":\n" + m.text);
        if (severity(m.icon) > severity(icon)) icon = m.icon;
    }
    showMessage(QFileInfo(path).fileName(), parts.join("\n\n"), icon);
}

PrepareSettings cImageDisplay::currentSettings() const
{
    int w = 0, h = 0;
    target_.clientSize(w, h);
    PrepareSettings s;
    s.loadMethod = Prefs().LoadMethod();
    // The area is clamped so that a hidden or zero-sized label still gives a positive size, e.g.
    // 0×0 becomes 1×1.
    s.areaWidth = std::max(w, 1);
    s.areaHeight = std::max(h, 1);
    s.options = InfoOptionsFromPrefs(Prefs(), Controls());
    s.cameras = CurrentCameraDatabase();
    s.colourManage = Prefs().ColourManagement();
    s.displayProfile = DisplayColourProfile();
    return s;
}

void cImageDisplay::setDarkBackground(bool dark)
{
    // Both the target's background and the label's palette change, so the area around the picture
    // matches either way.
    const QColor bg = dark ? QColor(Qt::black) : kPictureBackground;
    target_.setBackground(bg);
    if (c_.picDisplay) {
        QPalette pal = c_.picDisplay->palette();
        pal.setColor(QPalette::Window, bg);
        c_.picDisplay->setPalette(pal);
    }
}

void cImageDisplay::subDisplayImage(const QString& path)
{
    // A path that is not an existing file is ignored, with no message and no signal.
    if (!QFileInfo(path).isFile()) return;
    // The counter makes every message raised during this display wait in gathered_; only the
    // outermost level flushes them.
    ++gathering_;
    // Failed is the default, so a display that throws is treated as a failure.
    Outcome outcome = Outcome::Failed;
    try {
        outcome = display(path);
    } catch (const std::bad_alloc&) {
        showMessage("subDisplayImage Err# 7", path + "\n" + "Out of memory");
        failedDisplay();
    } catch (const std::exception& e) {
        showMessage("subDisplayImage Err# 51", path + "\n" + QString::fromLocal8Bit(e.what()));
        failedDisplay();
    }
    --gathering_;
    if (gathering_ == 0) flushMessages(path);
    // A Refused outcome emits nothing. After a failure the neighbours are still prepared, so
    // browsing onward stays quick.
    if (outcome == Outcome::Failed) {
        emit pictureFailed(path);
        if (prefetchOn_) prepareNeighbours(path);
    }
}

void cImageDisplay::reshowForOrientationSetting()
{
    // Nothing happens when no file is shown or when the decode already used the preferred
    // orientation setting.
    if (current_->isEmpty() || jpg_->AutoOrientation() == Prefs().AutoOrientation()) return;
    if (editorImage_ && !editorImage_().isEmpty()) return;
    subDisplayImage(*current_);
}

bool cImageDisplay::eventFilter(QObject* watched, QEvent* e)
{
    // Only events on the picture label are handled here; all others pass through.
    if (watched != c_.picDisplay) return QObject::eventFilter(watched, e);
    const QPoint origin = c_.picDisplay->contentsRect().topLeft();
    switch (e->type()) {
    case QEvent::Resize:
        // Each resize restarts the timer, so refit waits until resizing stops.
        if (!current_->isEmpty()) refitTimer_->start();
        break;
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        // angleDelta is 120 per standard wheel notch, so the factor is kStep raised to delta/120.
        // For example, −120 gives 1/kStep.
        const int notches = w->angleDelta().y();
        if (notches == 0 || current_->isEmpty()) break;
        // The pointer position is moved into the contents rectangle's coordinates before zooming
        // about it. The event is consumed.
        zoomBy(std::pow(ZoomView::kStep, notches / 120.0), w->position() - QPointF(origin));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A drag can start only while zoomed in; the fitted view has nothing to pan.
        if (m->button() == Qt::LeftButton && !zoom_.fitted()) {
            dragFrom_ = m->position().toPoint();
            c_.picDisplay->setCursor(Qt::ClosedHandCursor);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (dragFrom_) {
            const QPoint now = m->position().toPoint();
            // Each move pans by the distance since the last move, and the anchor then advances to
            // the current position.
            panBy(QPointF(now - *dragFrom_));
            dragFrom_ = now;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (dragFrom_ && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            dragFrom_.reset();
            // After a drag the open hand is shown again, unless the view was fitted in the
            // meantime.
            if (!zoom_.fitted()) c_.picDisplay->setCursor(Qt::OpenHandCursor);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

QSize cImageDisplay::pictureSize()
{
    const cDIBSection& pic = jpg_->Picture();
    // jpg_->Width and Height give the file's size. The decoded picture may be reduced or turned
    // upright.
    const int w = jpg_->Width(), h = jpg_->Height();
    if (pic.empty()) return {};
    if (w <= 0 || h <= 0) return {pic.Width(), pic.Height()};
    // A decode turned upright may have width and height swapped: the shape decides.
    const bool picWide = pic.Width() >= pic.Height();
    const bool fileWide = w >= h;
    // The file's size is oriented to match the decode's shape. A 4000×3000 file decoded upright as
    // 750×1000 gives 3000×4000, and a square decode keeps the file's order.
    return picWide == fileWide || pic.Width() == pic.Height() ? QSize(w, h) : QSize(h, w);
}

const cDIBSection& cImageDisplay::zoomSource() const
{
    // The whole decode, once it is there, is drawn instead of the reduced one.
    return full_ ? full_->Picture() : jpg_->Picture();
}

bool cImageDisplay::needsFullDecode() const
{
    // No whole decode is needed when fitted, when one is already held, when one was already asked
    // for this file, or when the picture has been modified.
    if (zoom_.fitted() || full_ || fullFor_ == *current_ || jpg_->Modified()) return false;
    const cDIBSection& pic = jpg_->Picture();
    if (pic.empty() || zoom_.picture().isEmpty()) return false;
    // A picture taken from the embedded thumbnail always needs the whole decode once zoomed.
    if (jpg_->LoadedAsThumbnail()) return true;
    const double decodedScale = double(pic.Width()) / zoom_.picture().width();
    // decodedScale is the decode's width over the full width, e.g. 1000/4000 = 0.25. A whole
    // decode is wanted only when the zoom scale is past that, with a small margin against
    // rounding.
    return decodedScale < 1.0 && zoom_.scale() > decodedScale * 1.0001;
}

void cImageDisplay::startFullDecode()
{
    ++fullDecodes_;
    // fullFor_ is set before the work starts, so needsFullDecode will not start a second decode
    // for the same file.
    fullFor_ = *current_;
    const std::string path = current_->toStdString();
    const PrepareSettings settings = currentSettings();
    auto* watcher = new QFutureWatcher<std::shared_ptr<cJPG>>(this);
    fullWatcher_ = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        // A later watcher may have replaced this one, so fullWatcher_ is cleared only if it still
        // points here.
        if (fullWatcher_ == watcher) fullWatcher_ = nullptr;
        std::shared_ptr<cJPG> result = watcher->result();
        // The display may have moved on to another file meanwhile.
        if (!result || QString::fromStdString(path) != *current_ || fullFor_ != *current_) return;
        full_ = std::move(result);
        if (!zoom_.fitted()) showZoomed();
    });
    // The worker gets copies of the path, settings and profile bytes, and uses its own cJPG, so it
    // touches no member of the display.
    watcher->setFuture(QtConcurrent::run([path, settings, icc = currentIcc_]() -> std::shared_ptr<cJPG> {
        auto jpg = std::make_shared<cJPG>();
        jpg->setFileName(path);
        jpg->setAutoOrientation(settings.options.AutoOrientation);
        if (!jpg->Load(cJPG::kReadWhole)) return nullptr;
        jpg->FreeImage();
        ManageColours(*jpg, icc, settings);
        return jpg;
    }));
}

bool cImageDisplay::fullDecodeRunning() const
{
    // Until its result has been taken (or dropped) on this thread, not only while decoding.
    return fullWatcher_ != nullptr;
}

bool cImageDisplay::startZoom()
{
    // While the editor holds the image object the main window's picture is left alone.
    if (current_->isEmpty() || jpg_->Picture().empty()) return false;
    // While the editor holds an image, zoom requests are ignored.
    if (editorImage_ && !editorImage_().isEmpty()) return false;
    if (zoom_.fitted()) {
        // The picture may have changed since it was shown (an edit handed back).
        int w = 0, h = 0;
        target_.clientSize(w, h);
        // In the fitted view, the picture and area sizes are measured again before the first zoom
        // step.
        zoom_.reset(pictureSize(), QSize(w, h));
        // A modified picture no longer matches a whole decode made from the file, so that decode
        // is dropped.
        if (jpg_->Modified()) full_.reset();
    }
    return true;
}

void cImageDisplay::zoomBy(double factor, std::optional<QPointF> pointer)
{
    if (!startZoom()) return;
    // With a pointer position the zoom is about that point; from menu commands it is about the
    // view's centre.
    if (pointer) zoom_.zoomAbout(factor, *pointer);
    else zoom_.zoomAboutCentre(factor);
    showZoomed();
}

void cImageDisplay::zoomActualSize()
{
    if (!startZoom()) return;
    zoom_.actualSize();
    showZoomed();
}

void cImageDisplay::zoomFit()
{
    // Fit and pan do nothing when already fitted or while the editor holds an image.
    if (zoom_.fitted() || (editorImage_ && !editorImage_().isEmpty())) return;
    zoom_.fit();
    showZoomed();
}

void cImageDisplay::panBy(QPointF delta)
{
    if (zoom_.fitted() || (editorImage_ && !editorImage_().isEmpty())) return;
    zoom_.panBy(delta);
    showZoomed();
}

void cImageDisplay::showZoomed()
{
    if (c_.picDisplay) {
        // The fitted view has the normal cursor. When zoomed, the open hand shows unless a drag in
        // progress holds the closed hand.
        if (zoom_.fitted()) c_.picDisplay->unsetCursor();
        else if (!dragFrom_) c_.picDisplay->setCursor(Qt::OpenHandCursor);
    }
    // The background decode is started before drawing, so the view drawn from the decode at hand
    // stays up while it runs.
    if (needsFullDecode()) startFullDecode();
    if (zoom_.fitted()) {
        // The fitted view is painted by the cJPG object itself, after the target is cleared.
        ClearPicture();
        if (!jpg_->Picture().empty()) jpg_->Show();
        return;
    }
    // An embedded preview may be framed differently from the picture: the fitted view stays
    // until the whole decode is there.
    if (!full_ && jpg_->LoadedAsThumbnail()) return;
    QImage* surface = target_.drawingSurface();
    // Without a drawing surface there is nothing to paint into.
    if (!surface) return;
    drawZoomed(*surface, zoomSource(), zoom_, target_.background());
    target_.invalidate();
}

void cImageDisplay::refit()
{
    if (current_->isEmpty() || jpg_->Picture().empty()) return;
    int w = 0, h = 0;
    target_.clientSize(w, h);
    // Refit is skipped when the area is unchanged or has no size.
    if (QSize(w, h) == shownArea_ || w <= 0 || h <= 0) return;
    // A reduced decode that has become too small for the area is decoded again at the scale
    // the new area asks for; its messages were shown when the file was first displayed.
    const int pw = jpg_->Picture().Width(), ph = jpg_->Picture().Height();
    const int loadMethod = Prefs().LoadMethod();
    // A reduced decode is assumed for load method 1, and for method 0 when the picture did not
    // come from the thumbnail.
    const bool reduced = loadMethod == 1 || (loadMethod == 0 && !jpg_->LoadedAsThumbnail());
    // The picture is decoded again only when the decode is smaller than the area in both
    // directions and smaller than the file. For example, 800×600 of a 4000×3000 file redecodes
    // when the area grows to 1200×900.
    if (reduced && pw < w && ph < h && pw < jpg_->Width()) {
        ++gathering_;
        LoadByMethod(*jpg_, loadMethod, currentInfo_.hasThumbnail, w, h);
        jpg_->FreeImage();
        ManageColours(*jpg_, currentIcc_, currentSettings());
        --gathering_;
        // Messages from this decode are dropped; they were shown when the file was first
        // displayed.
        gathered_.clear();
    }
    zoom_.setArea(QSize(w, h));
    showZoomed();
    // The area is recorded only after drawing, so a failed refit is tried again on the next
    // resize.
    shownArea_ = QSize(w, h);
    if (prefetchOn_) prepareNeighbours(*current_);
}

void cImageDisplay::failedDisplay()
{
    // After a failure no picture is shown: zoom, whole decode, name, tooltip and painted area are
    // all reset.
    zoom_.reset({}, {});
    full_.reset();
    fullFor_.clear();
    if (c_.lblCurrentName) c_.lblCurrentName->clear();
    if (c_.picDisplay) c_.picDisplay->setToolTip(QString());
    target_.clear();
    // The position and profile lines belong to the picture shown: none is shown now, and
    // "Show on Map" must not open the place of the one before.
    if (geek_) geek_->setPictureFacts(QString(), QString());
}

cImageDisplay::Outcome cImageDisplay::display(const QString& path)
{
    const QFileInfo fi(path);
    const std::string spath = path.toStdString();

    // Only one image may be loaded at a time: the editor's, if it holds one.
    // Not even the editor's own file: loading it again would throw away the editor's
    // picture with its unsaved changes and its undo copy.
    if (editorImage_) {
        // Refused leaves the current file and its picture as they were.
        if (!editorImage_().isEmpty()) {
            showMessage(QString(), QString(kDisplayAppTitle) +
                                       " can only have one image loaded at a time.  Close the "
                                       "editor window and " +
                                       "try this again.");
            return Outcome::Refused;
        }
    }

    const PrepareSettings settings = currentSettings();
    std::optional<PreparedImage> prepared;
    // The prefetcher may hold metadata only, or metadata with a decoded picture. Only the latter
    // skips the decode below.
    if (prefetchOn_) prepared = prefetcher_.take(spath, settings);
    const bool preDecoded = prepared && prepared->image;

    if (preDecoded) {
        // The prefetched cJPG replaces jpg_, so the message sink has to be bound to it again.
        jpg_ = prepared->image;
        connectImageMessages();
    } else {
        // Otherwise the same object is cleared and pointed at the new file.
        jpg_->clearUp();
        jpg_->setFileName(spath);
    }
    jpg_->setstretchMode(4);
    jpg_->setStretchToFit(true);
    jpg_->setAutoOrientation(settings.options.AutoOrientation);

    if (c_.lblCurrentName) {
        c_.lblCurrentName->setText("Loading..." + fi.fileName());
        // An immediate repaint makes "Loading..." visible before the blocking decode starts.
        c_.lblCurrentName->repaint();
    }
    if (c_.picDisplay) c_.picDisplay->setToolTip(path);

    // The check mark shows only when a marked-list callback is installed and says yes.
    setVisible(c_.imgChecked, isMarked_ && isMarked_(path));

    if (prepared) {
        // Prefetched metadata is used even when the picture still has to be decoded here.
        currentInfo_ = std::move(prepared->info);
        showMessages(prepared->messages);
    } else {
        std::vector<UserMessage> messages;
        currentInfo_ = GGInfo(spath, settings.options, &messages);
        showMessages(messages);
    }
    const ImageInfo& info = currentInfo_;
    currentIcc_.clear();
    // Profile bytes are read from the file only when the metadata names a profile. If mapping
    // fails, currentIcc_ stays empty.
    if (!info.iccProfile.empty()) {
        MappedFile file(spath);
        if (file.ok()) currentIcc_ = IccProfileBytes(file.bytes(), info.iccProfile);
    }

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
        // Codec messages from the load are held back so they are shown after the outcome is known.
        // Colour management runs only on a successful load.
        collectImageMessages_ = true;
        loaded = LoadByMethod(*jpg_, settings.loadMethod, info.hasThumbnail, settings.areaWidth,
                              settings.areaHeight);
        collectImageMessages_ = false;
        if (loaded) ManageColours(*jpg_, currentIcc_, settings);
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
                // Besides resetting the picture, the current name is cleared and the browser
                // forgets its list.
                current_->clear();
                browser_->clearCurrent();
                browser_->forgetList();
                return Outcome::Failed;
            }
        }
        showMessages(imageMessages_);
        failedDisplay();
        return Outcome::Failed;
    }
    showMessages(imageMessages_);
    // A partly readable file is still shown, with a warning carrying the decoder's text.
    if (!jpg_->DecodeWarning().empty())
        showMessage("Error", path + " is damaged or incomplete; the part that could be read is shown.\n(" +
                                 QString::fromStdString(jpg_->DecodeWarning()) + ")",
                    QMessageBox::Warning);

    ShowCaptionInfo(info, fi.fileName());

    if (!jpg_->Show()) {
        failedDisplay();
        jpg_->FreeImage();
        return Outcome::Failed;
    }
    jpg_->FreeImage();
    // The path becomes current only after the picture is on screen, so zoom and refit never act on
    // a file that failed.
    shownArea_ = QSize(settings.areaWidth, settings.areaHeight);
    *current_ = path;
    // Every picture starts fitted, drawn from its own decode.
    full_.reset();
    fullFor_.clear();
    // The new picture starts fitted to the area it was decoded for.
    zoom_.reset(pictureSize(), shownArea_);
    if (c_.picDisplay) c_.picDisplay->unsetCursor();
    if (c_.lblCurrentName) c_.lblCurrentName->setText(fi.fileName());

    refreshGeekInfo(path, info);
    emit pictureShown(path);
    if (prefetchOn_) prepareNeighbours(path);
    return Outcome::Shown;
}

bool cImageDisplay::ShowInfoPanel(const ImageInfo& info)
{
    // The panel texts are built from the current preferences; hasInfo also decides the
    // add-to-database menu.
    const InfoPanelTexts t = ShowInfoPanelText(info, InfoOptionsFromPrefs(Prefs(), Controls()));
    if (c_.lblJPGinfo) c_.lblJPGinfo->setText(metadataText(t.left));
    if (c_.lblJPGinfo2) c_.lblJPGinfo2->setText(metadataText(t.right));
    return t.hasInfo;
}

void cImageDisplay::ShowCaptionInfo(const ImageInfo& info, const QString& fileName)
{
    const CaptionTexts t = ShowCaptionInfoText(info, InfoOptionsFromPrefs(Prefs(), Controls()));
    // Task bars and window lists show the start of the caption: the file's name goes first.
    const QString caption = QString::fromStdString(t.caption);
    // With a file name the title is "name - caption"; otherwise it is just the caption.
    if (c_.window) c_.window->setWindowTitle(fileName.isEmpty() ? caption : fileName + " - " + caption);
    // Exactly one of the green and red marks is visible.
    setVisible(c_.imgGreen, t.thumbnailMark);
    setVisible(c_.imgRed, !t.thumbnailMark);
}

void cImageDisplay::ClearPicture()
{
    // Makes sure the main display window paints into target_, then binds jpg_ to that window and
    // handle before anything is drawn.
    setPaintTarget(kMainDisplayWindow, &target_);
    target_.clear();
    jpg_->setDisplayWindow(kMainDisplayWindow);
    jpg_->sethwnd(target_.windowHandle());
}

frmGeekInfo* cImageDisplay::ensureGeekInfo()
{
    // Created on first use, with the main window as parent. Because geek_ is a QPointer, a
    // destroyed window is created again.
    if (!geek_) geek_ = new frmGeekInfo(c_.window);
    return geek_;
}

void cImageDisplay::ShowProperties()
{
    if (current_->isEmpty()) {
        showMessage(kDisplayAppTitle, "Can't show image properties until an image is loaded");
        return;
    }
    // The metadata is read again with the current preferences rather than taken from currentInfo_.
    const ImageInfo info =
        GGInfo(current_->toStdString(), InfoOptionsFromPrefs(Prefs(), Controls()));
    const QString text = metadataText(info.app12Text + info.exifText);
    frmGeekInfo* w = ensureGeekInfo();
    // The window is grown to fit the text only while hidden, so a size chosen by the user is kept.
    if (!w->isVisible()) w->growToShow(text);
    w = openGeekInfo();
    w->repaint();
    w->subShowGeekInfo(text);
    showPictureFacts(w, info, currentIcc_);
    w->setReportType(1);
}

frmGeekInfo* cImageDisplay::openGeekInfo()
{
    frmGeekInfo* w = ensureGeekInfo();
    // The window is placed beside the main window only when hidden, so one the user moved stays
    // where it is.
    if (!w->isVisible() && c_.window) placeBeside(w, c_.window);
    w->show();
    return w;
}

void cImageDisplay::refreshGeekInfo(const QString& path, const ImageInfo& info)
{
    // Nothing is refreshed unless the properties window exists and is visible.
    if (!geek_ || !geek_->isVisible()) return;
    showPictureFacts(geek_, info, currentIcc_);
    // Report type 2 shows the noise analysis when a callback is installed; otherwise the APP12 and
    // EXIF text, joined by CRLF.
    if (geek_->reportType() == 2 && noiseReport_)
        geek_->subShowGeekInfo(noiseReport_(path));
    else
        geek_->subShowGeekInfo(metadataText(info.app12Text + "\r\n" + info.exifText));
}

void cImageDisplay::prepareNeighbours(const QString& path)
{
    const std::vector<std::string> wanted = browser_->neighboursOf(path.toStdString());
    // Preparation is requested only when the browser names neighbours, using the same settings a
    // display would use.
    if (!wanted.empty()) prefetcher_.prepare(wanted, currentSettings());
}
