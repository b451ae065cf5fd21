/*
 * Keeps the zoom and pan state of a picture shown in an area, and draws it. ZoomView holds the
 * picture and area sizes, a fitted flag, a scale and the picture point shown at the area's centre.
 * While fitted, placement() centres the picture's middle whatever centre_ holds. reset() comes
 * first for each picture; setScale, zoomAbout, actualSize, panBy and setArea then change the view.
 * drawZoomed maps placement() and visible() back onto the decoded pixels, whose size may differ
 * from the picture size the view works in.
 */
#include "app/PictureZoom.h"

#include "image/cDIBSection.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

void ZoomView::reset(QSize picture, QSize area)
{
    picture_ = picture;
    area_ = area;
    fitted_ = true;
    scale_ = fitScale();
    centre_ = QPointF(picture.width() / 2.0, picture.height() / 2.0);
}

void ZoomView::setArea(QSize area)
{
    area_ = area;
    // A fitted view has no centre to keep, so only a zoomed one is clamped to the new area.
    if (!fitted_) clampCentre();
}

double ZoomView::fitScale() const
{
    if (picture_.isEmpty() || area_.isEmpty()) return 1.0;
    return std::min(double(area_.width()) / picture_.width(),
                    double(area_.height()) / picture_.height());
}

void ZoomView::zoomAbout(double factor, QPointF pointer)
{
    // The test !(factor > 0) also rejects NaN.
    if (picture_.isEmpty() || area_.isEmpty() || !(factor > 0)) return;
    setScale(scale() * factor, pointer);
}

void ZoomView::actualSize() { setScale(1.0, areaCentre()); }

void ZoomView::setScale(double s, QPointF pointer)
{
    if (picture_.isEmpty() || area_.isEmpty()) return;
    const double old = scale();
    // Zooming in from the fit starts from the picture's middle rather than a stale centre.
    if (fitted_) centre_ = QPointF(picture_.width() / 2.0, picture_.height() / 2.0);
    s = std::min(s, kMaxScale);
    // A hair above the fitted scale is still fitted: rounding must not leave a zoom that
    // shows the same as the fit but pans.
    if (s <= fitScale() * 1.0001) {
        fitted_ = true;
        return;
    }
    const QPointF fromCentre = pointer - areaCentre();
    // The picture point under the pointer stays under it. Example: at old scale 1 the pointer is
    // 100 px right of the area centre and centre_ x is 500, so under x is 600. At scale 2 centre_
    // x becomes 600 - 50 = 550, and 600 still lies 100 px right.
    const QPointF under = centre_ + fromCentre / old;
    fitted_ = false;
    scale_ = s;
    centre_ = under - fromCentre / s;
    clampCentre();
}

void ZoomView::panBy(QPointF delta)
{
    if (fitted_) return;
    // A pointer drag of delta screen pixels moves the centre by delta/scale picture pixels the
    // other way, so the picture follows the pointer.
    centre_ -= delta / scale_;
    clampCentre();
}

void ZoomView::clampCentre()
{
    const auto clampAxis = [this](double c, int pictureLength, int areaLength) {
        const double half = areaLength / 2.0 / scale_;
        // A picture no longer than the area on this axis stays centred. Otherwise the centre stays
        // half an area from each edge, so no background shows at the sides. Example: picture 1000,
        // area 400, scale 1 keeps the centre within 200 to 800.
        if (pictureLength * scale_ <= areaLength) return pictureLength / 2.0;
        return std::clamp(c, half, pictureLength - half);
    };
    centre_.setX(clampAxis(centre_.x(), picture_.width(), area_.width()));
    centre_.setY(clampAxis(centre_.y(), picture_.height(), area_.height()));
}

QRectF ZoomView::placement() const
{
    const double s = scale();
    const QPointF c = fitted_ ? QPointF(picture_.width() / 2.0, picture_.height() / 2.0) : centre_;
    const QPointF topLeft = areaCentre() - c * s;
    return {topLeft, QSizeF(picture_.width() * s, picture_.height() * s)};
}

QRectF ZoomView::visible() const
{
    const QRectF p = placement();
    const double s = scale();
    const QRectF onScreen = p.intersected(QRectF(QPointF(0, 0), QSizeF(area_)));
    // The on-screen part, expressed in picture coordinates: its offset from the picture's top-left
    // corner and its size, both divided by the scale.
    return {(onScreen.topLeft() - p.topLeft()) / s, onScreen.size() / s};
}

bool drawZoomed(QImage& surface, const cDIBSection& decoded, const ZoomView& view,
                const QColor& background)
{
    surface.fill(background);
    const QSize pic = view.picture();
    if (decoded.empty() || pic.isEmpty() || surface.isNull()) return false;
    // kx and ky turn view picture coordinates into decoded pixels. For example, a 4000 px wide
    // decoding shown as a 1000 px picture gives kx 4.
    const double kx = double(decoded.Width()) / pic.width();
    const double ky = double(decoded.Height()) / pic.height();
    const QRectF v = view.visible();
    // The decoded pixels that cover the visible part, whole pixels only.
    const int x0 = std::clamp(int(std::floor(v.left() * kx)), 0, decoded.Width() - 1);
    const int y0 = std::clamp(int(std::floor(v.top() * ky)), 0, decoded.Height() - 1);
    // The lower bound x0 + 1 keeps the block at least one pixel wide even when the visible part
    // rounds to nothing.
    const int x1 = std::clamp(int(std::ceil(v.right() * kx)), x0 + 1, decoded.Width());
    const int y1 = std::clamp(int(std::ceil(v.bottom() * ky)), y0 + 1, decoded.Height());
    // Rows are stored bottom-up: only the needed block is copied, then turned upright.
    const QImage whole(decoded.DIBSectionBitsPtr(), decoded.Width(), decoded.Height(),
                       decoded.BytesPerScanLine(), QImage::Format_BGR888);
    const QImage block = whole.copy(QRect(x0, decoded.Height() - y1, x1 - x0, y1 - y0))
                             .mirrored(false, true)
                             .convertToFormat(QImage::Format_RGB32);
    const QRectF p = view.placement();
    const double s = view.scale();
    // The block is drawn where its whole pixels fall, so the floor and ceil rounding above does
    // not shift the picture.
    const QRectF target(p.left() + x0 / kx * s, p.top() + y0 / ky * s, (x1 - x0) / kx * s,
                        (y1 - y0) / ky * s);
    QPainter painter(&surface);
    // Past two screen pixels per decoded pixel the pixels are shown as squares: that is what
    // a photographer zooms in for.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, s / kx < 2.0);
    painter.drawImage(target, block);
    return true;
}
