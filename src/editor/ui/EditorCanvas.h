#pragma once
#include "image/PaintTarget.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

// The editor's Picture2: a persistent surface the image object paints into (the picture at
// natural size, or the full-screen rectangle), shown at the window's zoom, with the
// selection outline drawn over it. Mouse positions are reported in surface (= picture)
// coordinates.
//
// A picture painted unscaled is not copied: the canvas remembers where it goes and draws
// the exposed part straight from the picture's memory at each repaint, for as long as it
// is a picture the image object still holds. Without that knowledge, or when something
// else is drawn over it, it is copied into the surface as before.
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

    // Whether a picture is still alive (the image object's current picture or its undo
    // copy): a remembered paint draws only from such a picture.
    void setPictureAlive(std::function<bool(const cDIBSection*)> alive) { alive_ = std::move(alive); }

    // The surface size; the widget is that size times the zoom.
    void setSurfaceSize(QSize size);
    QSize surfaceSize() const { return size_; }
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    void setBackground(QColor c) { background_ = c; }
    void clear();   // fills the surface with the background
    // What the surface shows, composed (for tests and screenshots).
    QImage surface() const;

    // A preview over surface rectangle `area` (drawn scaled into it); a null image removes it.
    void setPreview(QImage preview, QRect area);
    const QImage& preview() const { return preview_; }
    QRect previewArea() const { return previewArea_; }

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
    // An unscaled paint of a picture: `dest` on the surface shows the picture from `source`.
    struct Live {
        const cDIBSection* pic;
        QRect dest;
        QPoint source;
    };
    void resizeToZoom();
    // The remembered paint's picture while it is alive and holds a picture.
    const cDIBSection* livePicture() const;
    // The remembered paint's part within surface rectangle `area`, drawn into `into` whose
    // (0, 0) is area's top-left corner.
    void drawLive(QImage& into, const QRect& area) const;
    // Surface rectangle `area` composed into `into` at (0, 0).
    void compose(QImage& into, const QRect& area) const;
    // The surface as an image, allocated (and filled with the background) on first need.
    QImage& surfaceImage();
    // Copies the remembered paint into the surface and forgets it.
    void settle();

    std::function<bool(const cDIBSection*)> alive_;
    std::optional<Live> live_;
    QSize size_{1, 1};
    QImage surface_;   // null: all background
    QImage preview_;
    QRect previewArea_;
    QColor background_{Qt::lightGray};
    double zoom_ = 1.0;
    QRect outline_;
    bool selecting_ = true;
};
