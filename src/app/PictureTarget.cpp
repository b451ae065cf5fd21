/*
 * Implements the paint target that draws decoded pictures into a window's label. Each drawing call
 * first makes sure the surface exists at the label's current content size. When the size has
 * changed, the surface is recreated and filled with the background. Calls then paint into the
 * surface, but only invalidate() hands it to the label as a pixmap, so callers draw and then
 * invalidate. The free functions turn the bottom-up rows of a cDIBSection upright while copying
 * them.
 */
#include "app/PictureTarget.h"

#include "image/cDIBSection.h"

#include <QLabel>
#include <QPainter>

QImage uprightImage(const cDIBSection& pic, int sx, int sy, int w, int h)
{
    // An empty picture or a zero or negative size gives a null image, which drawPicture treats as
    // failure.
    if (pic.empty() || w <= 0 || h <= 0) return {};
    const QImage whole(pic.DIBSectionBitsPtr(), pic.Width(), pic.Height(), pic.BytesPerScanLine(),
                       QImage::Format_BGR888);
    // Row y from the top is stored at row Height - 1 - y of the memory.
    const QRect inMemory(sx, pic.Height() - sy - h, w, h);
    return whole.copy(inMemory).mirrored(false, true);
}

PictureTarget::PictureTarget(QLabel* label, QColor background)
    : label_(label), background_(background)
{
}

PictureTarget::~PictureTarget() = default;

long PictureTarget::windowHandle() const
{
    // Only compared and logged; any stable non-zero number per area will do.
    return long(reinterpret_cast<uintptr_t>(this) & 0x7fffffff) | 1;
}

void PictureTarget::clientSize(int& width, int& height) const
{
    // A deleted label, which QPointer turns null, gives a size of 0 x 0.
    const QSize s = label_ ? label_->contentsRect().size() : QSize();
    width = s.width();
    height = s.height();
}

bool PictureTarget::ensureSurface()
{
    if (!label_) return false;
    const QSize s = label_->contentsRect().size();
    if (s.isEmpty()) return false;
    // A size change throws away what was drawn; at the same size the old contents stay.
    if (surface_.size() != s) {
        surface_ = QImage(s, QImage::Format_RGB32);
        surface_.fill(background_);
    }
    return true;
}

void PictureTarget::clear()
{
    if (!ensureSurface()) return;
    surface_.fill(background_);
    invalidate();
}

int PictureTarget::blit(const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy)
{
    if (!ensureSurface()) return 0;
    return drawPicture(surface_, pic, dx, dy, w, h, sx, sy);
}

int drawPicture(QImage& surface, const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy)
{
    if (surface.isNull()) return 0;
    // Example: w = -1 on a 640 x 480 picture takes 640 columns from sx.
    if (w < 0) w = pic.Width();
    if (h < 0) h = pic.Height();
    const QImage img = uprightImage(pic, sx, sy, w, h);
    if (img.isNull()) return 0;
    QPainter p(&surface);
    p.drawImage(dx, dy, img);
    return 1;
}

int PictureTarget::stretchBlit(const cDIBSection& pic, int dx, int dy, int dw, int dh, int sx,
                               int sy, int sw, int sh, int stretchMode)
{
    if (!ensureSurface() || dw <= 0 || dh <= 0 || pic.empty() || sw <= 0 || sh <= 0) return 0;
    // Scaled while still upside down, then flipped: the flip then touches only the small
    // result instead of the decoded picture.
    QImage src(pic.DIBSectionBitsPtr(), pic.Width(), pic.Height(), pic.BytesPerScanLine(),
               QImage::Format_BGR888);
    if (sx != 0 || sy != 0 || sw != pic.Width() || sh != pic.Height())
        src = src.copy(QRect(sx, pic.Height() - sy - sh, sw, sh));
    // Mode 4 averages the pixels it drops; mode 3 simply leaves them out.
    const Qt::TransformationMode how =
        stretchMode == 4 ? Qt::SmoothTransformation : Qt::FastTransformation;
    const QImage scaled = (src.size() == QSize(dw, dh)
                               ? src.copy()
                               : src.scaled(dw, dh, Qt::IgnoreAspectRatio, how))
                              .mirrored(false, true);
    QPainter p(&surface_);
    p.drawImage(dx, dy, scaled);
    return 1;
}

int PictureTarget::invalidate()
{
    // Without a label or a surface nothing is shown and 0 is returned.
    if (!label_ || surface_.isNull()) return 0;
    label_->setPixmap(QPixmap::fromImage(surface_));
    return 1;
}
