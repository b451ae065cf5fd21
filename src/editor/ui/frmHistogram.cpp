/*
 * Runs the Levels window. It draws a 256-bar histogram for one channel and has two draggable
 * markers for the black and white points, a value readout, a clip-amount box and "Adjust Levels".
 * All drawing and marker positions are in twips, at 15 per pixel, and markerLeft_ holds each
 * marker's left edge, from which markerValue gives the level. registerLevelsWindow's opener stores
 * the context, shows the window and computes the histogram from ctx_.image. Adjust Levels changes
 * the image, repaints the editor through ctx_.repaint and then recomputes the histogram.
 */
#include "editor/ui/frmHistogram.h"

#include "editor/ui/EditorDialogBase.h"
#include "editor/ui/frmFilter.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>
#include <vector>

namespace {

// A 10-pixel marker is therefore 150 twips wide.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMarkerPx = 10;   // the markers' width and height
constexpr double kMarkerTwips = kMarkerPx * kTwipsPerPixel;
constexpr int kButtonsTop = 180;   // top of cmdHist(0); the bars stand 200 twips above it

// The colours are indexed by channel in the order of the buttons: All, Blue, Green, Red.
const QColor kBarColours[4] = {QColor(0, 0, 0), QColor(16, 60, 143), QColor(56, 111, 73), QColor(166, 10, 15)};

double toTwips(double px) { return px * kTwipsPerPixel; }
// Rounds to the nearest pixel: for example, 2425 twips gives 161.67, which becomes 162.
int toPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// An upward triangle: filled black for the black point, white with a dark rim for the white
// point.
QPixmap markerPicture(bool white)
{
    QPixmap pm(kMarkerPx, kMarkerPx);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    // The 0.5 offsets put the one-pixel rim on pixel centres, so it stays inside the 10 × 10
    // pixmap.
    tri.moveTo(kMarkerPx / 2.0, 0.5);
    tri.lineTo(kMarkerPx - 0.5, kMarkerPx - 0.5);
    tri.lineTo(0.5, kMarkerPx - 0.5);
    tri.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(white ? Qt::white : Qt::black);
    p.drawPath(tri);
    return pm;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QRect at)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    return b;
}

} // namespace

frmHistogram::frmHistogram(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmHistogram");
    setWindowTitle("Histogram");
    // The size is fixed because every child is placed at absolute coordinates.
    setFixedSize(380, 290);
    setAutoFillBackground(true);

    const char* captions[4] = {"All", "Blue", "Green", "Red"};
    for (int k = 0; k < 4; ++k) {
        cmdHist_[k] = button(this, QString("cmdHist_%1").arg(k), captions[k], QRect(10 + 60 * k, kButtonsTop, 55, 24));
        connect(cmdHist_[k], &QPushButton::clicked, this, [this, k] { cmdHist_Click(k); });
    }
    cmdRedraw_ = button(this, "cmdRedraw", "Redraw", QRect(260, kButtonsTop, 110, 24));
    connect(cmdRedraw_, &QPushButton::clicked, this, &frmHistogram::cmdRedraw_Click);
    cmdLevel_ = button(this, "cmdLevel", "Adjust Levels", QRect(10, kButtonsTop + 32, 115, 24));
    connect(cmdLevel_, &QPushButton::clicked, this, &frmHistogram::cmdLevel_Click);

    const QString clipTip = "Determines how much at each end of historgram should be \"clipped\"";
    lblClipAmount_ = new QLabel("Display Clip Amount:", this);
    lblClipAmount_->setObjectName("lblClipAmount");
    lblClipAmount_->setToolTip(clipTip);
    lblClipAmount_->setGeometry(140, kButtonsTop + 35, 130, 18);
    txtClipAmount_ = new QLineEdit(QString::number(Prefs().HistogramClipAmount()), this);
    txtClipAmount_->setObjectName("txtClipAmount");
    txtClipAmount_->setToolTip(clipTip);
    txtClipAmount_->setGeometry(275, kButtonsTop + 32, 50, 24);
    connect(txtClipAmount_, &QLineEdit::editingFinished, this, &frmHistogram::txtClipAmount_LostFocus);

    lblSliderPos_ = new QLabel(this);
    lblSliderPos_->setObjectName("lblSliderPos");
    lblSliderPos_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblSliderPos_->setTextFormat(Qt::PlainText);
    lblSliderPos_->setGeometry(10, kButtonsTop + 64, 220, 40);
    chkAlwaysOnTop_ = new QCheckBox("Always on top", this);
    chkAlwaysOnTop_->setObjectName("chkAlwaysOnTop");
    chkAlwaysOnTop_->setGeometry(250, kButtonsTop + 70, 125, 22);
    // Unlike the Filter dialog, this toggle does not restore the geometry; it only re-shows the
    // window when it was visible.
    connect(chkAlwaysOnTop_, &QCheckBox::toggled, this, [this](bool on) {
        // Without moving, resizing or activating the window.
        const bool visible = isVisible();
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible) show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    });

    Label1_ = new QLabel("Computing...", this);
    Label1_->setObjectName("Label1");
    Label1_->setGeometry(150, 80, 100, 20);
    Label1_->hide();

    for (int k = 0; k < 2; ++k) {
        imgLevel_[k] = new QLabel(this);
        imgLevel_[k]->setObjectName(QString("imgLevel_%1").arg(k));
        imgLevel_[k]->setPixmap(markerPicture(k == 1));
        imgLevel_[k]->resize(kMarkerPx, kMarkerPx);
        imgLevel_[k]->setCursor(Qt::SizeHorCursor);
        imgLevel_[k]->setToolTip(k == 0 ? "Black point: drag it" : "White point: drag it");
        // Dragging is handled in eventFilter rather than in a subclass of the label.
        imgLevel_[k]->installEventFilter(this);
    }
    // The markers start at levels 0 and 255.
    placeMarker(0, markerLeft(0, kMarkerTwips));
    placeMarker(1, markerLeft(255, kMarkerTwips));
    updateReadout();
}

void frmHistogram::start(const EditorDialogContext& ctx) { ctx_ = ctx; }

double frmHistogram::baselineTwips() const { return std::round(toTwips(cmdHist_[0]->y()) - 200); }

// Pending events are processed before the new data is stored. Drawing channel 0 resets the view to
// "All" with the markers at 0 and 255.
bool frmHistogram::showHist(std::span<const int32_t> histogram, int normalizeValue)
{
    normalise_ = normalizeValue;
    QApplication::processEvents();
    hist_.set(histogram);
    drawChannel(0);
    return true;
}

// With no image, an empty picture or a failing Histogram call, this returns false and the old bars
// stay in hist_.
bool frmHistogram::computeAndShow()
{
    if (normalise_ <= 0) normalise_ = kLevelsNormalise;
    if (!ctx_.image || ctx_.image->Picture().empty()) return false;
    std::vector<int32_t> values(1025, 0);
    if (!ctx_.image->Histogram(values, normalise_, Prefs().HistogramClipAmount())) return false;
    return showHist(values, normalise_);
}

int frmHistogram::BlackSlider() const { return markerValue(markerLeft_[0], kMarkerTwips); }
int frmHistogram::WhiteSlider() const { return markerValue(markerLeft_[1], kMarkerTwips); }

void frmHistogram::drawChannel(int channel)
{
    // The clamp keeps kBarColours and the channel index in range for any button number.
    channel_ = std::clamp(channel, 0, 3);
    placeMarker(0, std::round(markerLeft(0, kMarkerTwips)));
    placeMarker(1, std::round(markerLeft(255, kMarkerTwips)));
    updateReadout();
    update();
}

void frmHistogram::placeMarker(int index, double leftTwips)
{
    markerLeft_[index] = leftTwips;
    // The marker is centred vertically on the baseline: 2500 − 75 = 2425 twips.
    imgLevel_[index]->move(toPixels(leftTwips), toPixels(baselineTwips() - kMarkerTwips / 2));
}

void frmHistogram::updateReadout()
{
    // The readout comes with CRLF line ends, and the plain-text label wants LF.
    lblSliderPos_->setText(QString::fromStdString(levelsReadout(hist_, channel_, BlackSlider(), WhiteSlider()))
                               .replace("\r\n", "\n"));
}

void frmHistogram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // After this scale, every coordinate below is in twips, and bar heights are twips above the
    // baseline; a bar of 150 is 10 px tall.
    p.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    const double base = baselineTwips();
    const double x0 = kLevelsLeftMargin;
    const double bar = kLevelsBarWidth;
    for (int v = 0; v < 256; ++v) {
        const int32_t h = hist_.bar(channel_, v);
        if (h > 0) p.fillRect(QRectF(x0 + bar * v, base - h, bar, h), kBarColours[channel_]);
    }
    QPen white(Qt::white, 0);   // cosmetic: one screen pixel whatever the scale
    p.setPen(white);
    // A white line at level 0 and a white bar at 255 span 50 twips on each side of the baseline.
    // Red ticks are drawn at 5, 15 and so on up to 245, which makes 25 ticks.
    p.drawLine(QPointF(x0, base - 50), QPointF(x0, base + 50));
    p.fillRect(QRectF(x0 + bar * 255, base - 50, bar, 100), Qt::white);
    p.setPen(QPen(Qt::red, 0));
    for (int v = 5; v <= 245; v += 10) p.drawLine(QPointF(x0 + bar * v, base), QPointF(x0 + bar * v, base + 30));
}

bool frmHistogram::eventFilter(QObject* watched, QEvent* e)
{
    const int index = watched == imgLevel_[0] ? 0 : watched == imgLevel_[1] ? 1 : -1;
    if (index < 0) return QWidget::eventFilter(watched, e);
    const auto moveTo = [&](QMouseEvent* me) {
        // The pointer is relative to the marker: its centre follows the pointer.
        const double candidate = std::round(markerLeft_[index] + toTwips(me->position().x()) - kMarkerTwips / 2);
        placeMarker(index, clampMarkerLeft(candidate, kMarkerTwips));
        updateReadout();
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) break;
        dragging_ = true;
        moveTo(static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::MouseMove:
        if (!dragging_) break;
        moveTo(static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::MouseButtonRelease:
        // Any button release ends the drag.
        dragging_ = false;
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void frmHistogram::cmdHist_Click(int channel) { drawChannel(channel); }

void frmHistogram::cmdRedraw_Click()
{
    // The label is shown and events are processed so "Computing..." paints before the computation
    // blocks. On failure, update() redraws the previous state.
    if (normalise_ <= 0) normalise_ = kLevelsNormalise;
    Label1_->show();
    QApplication::processEvents();
    const bool shown = computeAndShow();
    Label1_->hide();
    if (!shown) update();
}

void frmHistogram::cmdLevel_Click()
{
    const int black = BlackSlider(), white = WhiteSlider();
    // A refused black/white pair is reported and nothing is applied.
    const LevelsStretchResult stretch = levelsStretch(black, white);
    if (!stretch.ok()) {
        showMessage(stretch.refusal);
        return;
    }
    // The filter window, when open, shows the kernel that is applied.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* filter = qobject_cast<frmFilter*>(w); filter && filter->isVisible())
            filter->populateConvolveMatrix(stretch.stretch.kernel, stretch.stretch.divisor);
    if (!ctx_.image) return;
    QApplication::processEvents();
    UserMessage failure;
    if (!applyLevels(*ctx_.image, black, white, failure)) {
        showMessage(failure);
        return;
    }
    QApplication::processEvents();
    if (ctx_.repaint) ctx_.repaint();
    // The histogram is recomputed from the changed image, which also returns the markers to 0 and
    // 255.
    cmdRedraw_Click();
}

void frmHistogram::txtClipAmount_LostFocus()
{
    // The normalised text is written back, and the value takes effect at the next computation
    // because computeAndShow reads Prefs.
    const ClipAmount a = clipAmountFromText(txtClipAmount_->text().toStdString());
    txtClipAmount_->setText(QString::fromStdString(a.text));
    Prefs().setHistogramClipAmount(a.value);
}

void frmHistogram::closeEvent(QCloseEvent* e)
{
    // Commits the clip amount even when the box still has focus as the window closes.
    txtClipAmount_LostFocus();
    QWidget::closeEvent(e);
}

void frmHistogram::showMessage(const UserMessage& m) { showDialogMessage(this, m); }

void registerLevelsWindow()
{
    // Each opening replaces the stored context, shows the window and processes events so it paints
    // before the histogram is computed.
    setEditorDialog(EditorDialog::Levels, [](const EditorDialogContext& ctx) {
        frmHistogram* w = findOrCreateTopLevel<frmHistogram>("frmHistogram", ctx.parent);
        w->start(ctx);
        w->show();
        w->raise();
        QApplication::processEvents();
        w->computeAndShow();
    });
}
