#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QStringList>

class QMimeData;

// The local files carried by a drop, in the order given.
QStringList droppedFiles(const QMimeData* data);

// The picture area: takes dropped files, a double click opens a file, the right button shows
// the image properties.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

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
