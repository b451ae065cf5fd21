#include "editor/ui/EditorCanvas.h"

#include "app/PictureTarget.h"
#include "image/cDIBSection.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

EditorCanvas::EditorCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName("Picture2");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

EditorCanvas::~EditorCanvas()
{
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
    width = surface_.width();
    height = surface_.height();
}

void EditorCanvas::setSurfaceSize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (surface_.size() != size) {
        surface_ = QImage(size, QImage::Format_RGB32);
        surface_.fill(background_);
    }
    resizeToZoom();
}

void EditorCanvas::setZoom(double zoom)
{
    zoom_ = zoom > 0 ? zoom : 1.0;
    resizeToZoom();
    update();
}

void EditorCanvas::resizeToZoom()
{
    resize(std::max(1, int(std::lround(surface_.width() * zoom_))),
           std::max(1, int(std::lround(surface_.height() * zoom_))));
}

void EditorCanvas::clear()
{
    surface_.fill(background_);
    update();
}

int EditorCanvas::blit(const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy)
{
    return drawPicture(surface_, pic, dx, dy, w, h, sx, sy);
}

int EditorCanvas::stretchBlit(const cDIBSection& pic, int dx, int dy, int dw, int dh, int sx, int sy,
                              int sw, int sh, int stretchMode)
{
    if (surface_.isNull() || dw <= 0 || dh <= 0) return 0;
    const QImage img = uprightImage(pic, sx, sy, sw, sh);
    if (img.isNull()) return 0;
    QPainter p(&surface_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, stretchMode == 4);
    p.drawImage(QRect(dx, dy, dw, dh), img);
    return 1;
}

int EditorCanvas::invalidate()
{
    update();
    return surface_.isNull() ? 0 : 1;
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
    return {std::clamp(x, 0, surface_.width()), std::clamp(y, 0, surface_.height())};
}

void EditorCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Enlarged pictures show their pixels as squares; reduced ones are averaged.
    p.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
    p.drawImage(rect(), surface_);
    if (outline_.isEmpty()) return;
    // Corner to corner, as drawn: the rectangle covers the pixels between the two points.
    const QRectF r(outline_.left() * zoom_, outline_.top() * zoom_, outline_.width() * zoom_,
                   outline_.height() * zoom_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void EditorCanvas::mousePressEvent(QMouseEvent* e)
{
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
