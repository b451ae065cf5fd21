#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QStringList>

class QMimeData;

// The local files carried by a drop, in the order given.
QStringList droppedFiles(const QMimeData* data);

// The picture area: takes dropped files, a double click opens a file, the right button shows
// the image properties. It is 320 x 240 at least and takes whatever room the window gives it;
// the picture it shows never decides its size.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    static constexpr QSize kDesignSize{320, 240};
    QSize sizeHint() const override { return kDesignSize; }
    QSize minimumSizeHint() const override { return kDesignSize; }

signals:
    void filesDropped(const QStringList& files);
    void doubleClicked();
    void rightReleased();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The information frame under the picture; it takes dropped files too.
class DropFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit DropFrame(QWidget* parent = nullptr);

signals:
    void filesDropped(const QStringList& files);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};
