#pragma once
#include "image/PaintTarget.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

// The editor's Picture2: a persistent surface the image object paints into (the picture at
// natural size, or the full-screen rectangle), shown at the window's zoom, with the
// selection outline drawn over it. Mouse positions are reported in surface (= picture)
// coordinates.
class EditorCanvas : public QWidget, public PaintTarget {
    Q_OBJECT
public:
    explicit EditorCanvas(QWidget* parent = nullptr);
    ~EditorCanvas() override;

    long windowHandle() const override;
    long deviceContext() const override { return windowHandle(); }
    void clientSize(int& width, int& height) const override;
    int blit(const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy) override;
    int stretchBlit(const cDIBSection& pic, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                    int sh, int stretchMode) override;
    int invalidate() override;

    // The surface size; the widget is that size times the zoom.
    void setSurfaceSize(QSize size);
    QSize surfaceSize() const { return surface_.size(); }
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    void setBackground(QColor c) { background_ = c; }
    void clear();   // fills the surface with the background
    const QImage& surface() const { return surface_; }

    // The dotted selection outline (surface coordinates); an empty rectangle hides it.
    void setOutline(const QRect& outline);
    QRect outline() const { return outline_; }

    void setSelecting(bool on) { selecting_ = on; }   // off: mouse buttons are ignored

    // Surface coordinates of a widget position: rounded, inside 0..surface size.
    QPoint toSurface(QPointF widgetPos) const;

signals:
    void pressed(QPoint at);
    void moved(QPoint at, QPointF widgetPos);
    void released(QPoint at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void resizeToZoom();

    QImage surface_;
    QColor background_{Qt::lightGray};
    double zoom_ = 1.0;
    QRect outline_;
    bool selecting_ = true;
};
