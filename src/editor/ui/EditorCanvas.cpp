/*
 * Gives the editor a zoomable paint target. The image object's draws land in a surface that is
 * allocated only when first needed. An unscaled blit from a picture the `alive_` callback vouches
 * for is not copied; it is remembered as `live_` and read from the picture's memory at each
 * repaint. settle copies that remembered paint into the surface before anything else could overlap
 * it. paintEvent composes only the exposed part, scales it by the zoom, then draws the preview and
 * the selection outline. Mouse events are converted to surface coordinates and emitted only while
 * selecting is on.
 */
#include "editor/ui/EditorCanvas.h"

#include "app/PictureTarget.h"
#include "image/cDIBSection.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

EditorCanvas::EditorCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName("Picture2");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

EditorCanvas::~EditorCanvas()
{
    // The canvas unregisters only when it is the current target, so it never clears a registration
    // that belongs to another window.
    if (displayTargetFor(kEditorDisplayWindow) == this) setPaintTarget(kEditorDisplayWindow, nullptr);
}

long EditorCanvas::windowHandle() const
{
    // Only compared and logged; any stable non-zero number that differs from the main
    // window's picture area will do.
    return long(reinterpret_cast<uintptr_t>(this) & 0x7fffffff) | 1;
}

void EditorCanvas::clientSize(int& width, int& height) const
{
    width = size_.width();
    height = size_.height();
}

void EditorCanvas::setSurfaceSize(QSize size)
{
    // The size is at least 1 by 1, so the surface and the widget are never empty.
    size = size.expandedTo(QSize(1, 1));
    if (size_ != size) {
        size_ = size;
        // A new size drops both the surface and the remembered paint, because their coordinates no
        // longer fit.
        surface_ = QImage();
        live_.reset();
    }
    resizeToZoom();
}

void EditorCanvas::setZoom(double zoom)
{
    // A zero or negative zoom falls back to 1.
    zoom_ = zoom > 0 ? zoom : 1.0;
    resizeToZoom();
    update();
}

void EditorCanvas::resizeToZoom()
{
    // The widget size is rounded and at least 1. For example, 640 at zoom 0.333 gives 213.
    resize(std::max(1, int(std::lround(size_.width() * zoom_))), std::max(1, int(std::lround(size_.height() * zoom_))));
}

void EditorCanvas::clear()
{
    surface_ = QImage();
    live_.reset();
    update();
}

QImage& EditorCanvas::surfaceImage()
{
    if (surface_.isNull()) {
        surface_ = QImage(size_, QImage::Format_RGB32);
        surface_.fill(background_);
    }
    return surface_;
}

int EditorCanvas::blit(const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy)
{
    // A negative width or height means the whole picture.
    if (w < 0) w = pic.Width();
    if (h < 0) h = pic.Height();
    if (pic.empty() || w <= 0 || h <= 0) return 0;
    // Without the liveness callback nothing can be remembered, so the picture is copied at once.
    if (!alive_) return drawPicture(surfaceImage(), pic, dx, dy, w, h, sx, sy);
    // Only the part that lies on both the picture and the surface is remembered. Picture
    // coordinates are surface coordinates plus `offset`.
    const QPoint offset(sx - dx, sy - dy);
    // For example, dx = -10, sx = 0, w = 100 on a wide surface clips to surface x 0..89. The
    // offset (10, 0) makes that picture x 10..99, so the first ten picture columns fall off the
    // left edge.
    const QRect source = (QRect(dx, dy, w, h) & QRect(QPoint(0, 0), size_)).translated(offset) &
                         QRect(0, 0, pic.Width(), pic.Height());
    const QRect onSurface = source.translated(-offset);
    // Nothing visible still counts as success.
    if (onSurface.isEmpty()) return 1;
    // An older paint that the new one does not fully cover is copied into the surface first, so
    // its uncovered pixels stay. A covered one is simply replaced.
    if (live_ && !onSurface.contains(live_->dest)) settle();
    live_ = Live{&pic, onSurface, source.topLeft()};
    // The repaint area is converted to widget coordinates by the zoom.
    update(QRectF(onSurface.x() * zoom_, onSurface.y() * zoom_, onSurface.width() * zoom_,
                  onSurface.height() * zoom_).toAlignedRect());
    return 1;
}

const cDIBSection* EditorCanvas::livePicture() const
{
    // The result is null when there is no remembered paint, no callback, a picture the callback
    // rejects, or an empty picture.
    if (!live_ || !alive_ || !alive_(live_->pic) || live_->pic->empty()) return nullptr;
    return live_->pic;
}

void EditorCanvas::drawLive(QImage& into, const QRect& area) const
{
    const cDIBSection* pic = livePicture();
    if (!pic) return;
    // Picture coordinates are surface coordinates plus `offset`. The picture may have been
    // re-created at another size since it was painted.
    const QPoint offset = live_->source - live_->dest.topLeft();
    // The area is clipped again to the picture's current size, because the picture may have shrunk
    // since the blit.
    const QRect source = (live_->dest & area).translated(offset) & QRect(0, 0, pic->Width(), pic->Height());
    const QRect part = source.translated(-offset);
    if (part.isEmpty()) return;
    const uint8_t* bits = pic->DIBSectionBitsPtr();
    const size_t stride = size_t(pic->BytesPerScanLine());
    const int outX = part.x() - area.x(), outY = part.y() - area.y();
    for (int r = 0; r < part.height(); ++r) {
        // Picture row y from the top is memory row Height - 1 - y.
        const uint8_t* in = bits + size_t(pic->Height() - 1 - (source.y() + r)) * stride + 3 * size_t(source.x());
        QRgb* out = reinterpret_cast<QRgb*>(into.scanLine(outY + r)) + outX;
        for (int k = 0; k < part.width(); ++k, in += 3)
            out[k] = 0xff000000u | (QRgb(in[2]) << 16) | (QRgb(in[1]) << 8) | QRgb(in[0]);
    }
}

void EditorCanvas::compose(QImage& into, const QRect& area) const
{
    if (surface_.isNull()) {
        // A surface that was never drawn shows only the background.
        into.fill(background_);
    } else {
        for (int r = 0; r < area.height(); ++r)
            std::memcpy(into.scanLine(r), surface_.constScanLine(area.y() + r) + 4 * area.x(), 4 * size_t(area.width()));
    }
    drawLive(into, area);
}

QImage EditorCanvas::surface() const
{
    QImage out(size_, QImage::Format_RGB32);
    compose(out, QRect(QPoint(0, 0), size_));
    return out;
}

void EditorCanvas::settle()
{
    if (!live_) return;
    // A picture that is no longer alive is forgotten without being copied, so the surface keeps
    // what it held before.
    if (livePicture()) drawLive(surfaceImage(), QRect(QPoint(0, 0), size_));
    live_.reset();
}

int EditorCanvas::stretchBlit(const cDIBSection& pic, int dx, int dy, int dw, int dh, int sx, int sy,
                              int sw, int sh, int stretchMode)
{
    if (dw <= 0 || dh <= 0) return 0;
    const QImage img = uprightImage(pic, sx, sy, sw, sh);
    if (img.isNull()) return 0;
    // The remembered paint is copied in first, so this scaled draw lands over it and not under it.
    settle();
    QPainter p(&surfaceImage());
    // Smoothing is on only for stretch mode 4.
    p.setRenderHint(QPainter::SmoothPixmapTransform, stretchMode == 4);
    p.drawImage(QRect(dx, dy, dw, dh), img);
    return 1;
}

int EditorCanvas::invalidate()
{
    update();
    return 1;
}

void EditorCanvas::setPreview(QImage preview, QRect area)
{
    const QRect old = previewArea_;
    preview_ = std::move(preview);
    previewArea_ = preview_.isNull() ? QRect() : area;
    // The union is repainted, so the old preview's area is cleared as well.
    const QRect changed = old | previewArea_;
    update(QRectF(changed.x() * zoom_, changed.y() * zoom_, changed.width() * zoom_, changed.height() * zoom_)
               .toAlignedRect());
}

void EditorCanvas::setOutline(const QRect& outline)
{
    outline_ = outline;
    update();
}

QPoint EditorCanvas::toSurface(QPointF widgetPos) const
{
    const int x = int(std::lround(widgetPos.x() / zoom_));
    const int y = int(std::lround(widgetPos.y() / zoom_));
    // The clamp includes the size itself, so a drag can reach the far edge. At zoom 2, x = 301
    // gives lround(150.5) = 151.
    return {std::clamp(x, 0, size_.width()), std::clamp(y, 0, size_.height())};
}

void EditorCanvas::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // Only the exposed part of the surface is composed and drawn, with a margin so that a
    // reduced picture is averaged across the edge of the part as well.
    const QRect exposed = e->rect();
    // At zoom 0.5, an exposed (10, 10, 20, 20) becomes surface (20, 20, 40, 40), widened by 2 to
    // (18, 18, 44, 44) and then clipped to the surface.
    const int margin = zoom_ == 1.0 ? 0 : 2;
    const QRect area = QRectF(exposed.x() / zoom_, exposed.y() / zoom_, exposed.width() / zoom_,
                              exposed.height() / zoom_)
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin) &
                       QRect(QPoint(0, 0), size_);
    if (!area.isEmpty()) {
        QImage part(area.size(), QImage::Format_RGB32);
        compose(part, area);
        // Enlarged pictures show their pixels as squares; reduced ones are averaged.
        p.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
        if (zoom_ == 1.0)
            p.drawImage(area.topLeft(), part);
        else
            p.drawImage(QRectF(area.x() * zoom_, area.y() * zoom_, area.width() * zoom_, area.height() * zoom_), part);
    }
    if (!preview_.isNull())
        p.drawImage(QRectF(previewArea_.x() * zoom_, previewArea_.y() * zoom_, previewArea_.width() * zoom_,
                           previewArea_.height() * zoom_),
                    preview_);
    if (outline_.isEmpty()) return;
    // Corner to corner, as drawn: the rectangle covers the pixels between the two points.
    const QRectF r(outline_.left() * zoom_, outline_.top() * zoom_, outline_.width() * zoom_,
                   outline_.height() * zoom_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    // The -1 keeps the right and bottom edges on the last covered pixel.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The black dots drawn over solid white give an outline that shows on both light and dark
    // pictures.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void EditorCanvas::mousePressEvent(QMouseEvent* e)
{
    // Presses and releases count only with the left button, and only while selecting is on.
    if (selecting_ && e->button() == Qt::LeftButton) emit pressed(toSurface(e->position()));
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (selecting_) emit moved(toSurface(e->position()), e->position());
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (selecting_ && e->button() == Qt::LeftButton) emit released(toSurface(e->position()));
}
