#pragma once
#include "image/PaintTarget.h"

#include <QColor>
#include <QImage>
#include <QPointer>

class QLabel;

// The picture area of a window as the image object's paint target: a persistent surface
// the size of the label, which the label shows. The picture's rows are bottom-up, so its
// memory is wrapped in a QImage (Format_BGR888) and drawn flipped.
class PictureTarget : public PaintTarget {
public:
    PictureTarget(QLabel* label, QColor background);
    ~PictureTarget() override;

    long windowHandle() const override;
    long deviceContext() const override { return windowHandle(); }
    void clientSize(int& width, int& height) const override;
    int blit(const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy) override;
    int stretchBlit(const cDIBSection& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                    int sh, int stretchMode) override;
    int invalidate() override;

    // Fills the surface with the background colour and shows it.
    void clear();
    void setBackground(QColor c) { background_ = c; }
    QColor background() const { return background_; }
    const QImage& surface() const { return surface_; }
    // The surface to draw on directly (the size of the area), then invalidate(); nullptr
    // while the area has no size.
    QImage* drawingSurface() { return ensureSurface() ? &surface_ : nullptr; }

private:
    bool ensureSurface();
    QPointer<QLabel> label_;
    QColor background_;
    QImage surface_;
};

// Draws w x h pixels of `pic` from (sx, sy) at (dx, dy) into `surface`, unscaled (a
// negative size means the whole picture). The blit of every picture area. 0 on failure.
int drawPicture(QImage& surface, const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy);

// The picture of a DIB section the right way up, w × h pixels from (sx, sy) (top-left
// coordinates), as a QImage sharing nothing with the section.
QImage uprightImage(const cDIBSection& pic, int sx, int sy, int w, int h);
