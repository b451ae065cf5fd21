#pragma once
#include <QPointF>
#include <QRectF>
#include <QSize>

class QImage;
class cDIBSection;

// Where a picture sits in its area when it is not simply fitted: the scale (screen pixels
// per picture pixel) and the picture point at the centre of the area. Every change keeps
// the picture covering the area where it is larger than the area, and centred where it is
// smaller, so panning never shows more than the picture's own edge.
class ZoomView {
public:
    static constexpr double kStep = 1.25;       // one key press or one wheel notch
    static constexpr double kMaxScale = 16.0;   // 1600 %: single pixels are plain to see

    // A new picture (or none) starts fitted.
    void reset(QSize picture, QSize area);
    // The area changed size: a fitted picture is fitted again, a zoomed one keeps its scale
    // and centre.
    void setArea(QSize area);

    bool fitted() const { return fitted_; }
    double fitScale() const;
    double scale() const { return fitted_ ? fitScale() : scale_; }
    QSize picture() const { return picture_; }
    QSize area() const { return area_; }

    // Zooms by `factor` keeping the picture point under `pointer` (area coordinates) where it
    // is; at or below the fitted scale the picture is fitted again.
    void zoomAbout(double factor, QPointF pointer);
    void zoomAboutCentre(double factor) { zoomAbout(factor, areaCentre()); }
    // One picture pixel per screen pixel, about the area's centre.
    void actualSize();
    void fit() { fitted_ = true; }
    // Moves the picture by a drag of `delta` screen pixels.
    void panBy(QPointF delta);

    // The part of the picture on screen, in picture pixels.
    QRectF visible() const;
    // Where the whole picture lies in area coordinates (partly outside when zoomed).
    QRectF placement() const;

private:
    QPointF areaCentre() const { return {area_.width() / 2.0, area_.height() / 2.0}; }
    void setScale(double s, QPointF pointer);
    void clampCentre();

    QSize picture_, area_;
    bool fitted_ = true;
    double scale_ = 1.0;
    QPointF centre_;   // picture point at the area's centre
};

// Draws the part of `decoded` that `view` shows into `surface` (the size of the area),
// filling the rest with `background`. `decoded` may be a reduced decode of the picture: its
// pixels are mapped onto the picture's own size. Returns false when there is nothing to draw.
bool drawZoomed(QImage& surface, const cDIBSection& decoded, const ZoomView& view,
                const class QColor& background);
