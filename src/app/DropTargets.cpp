/*
 * Two drop-accepting widgets share one filter that keeps only the local file paths from a drag's
 * URLs. Each widget accepts a drag only when that list is non-empty, and extracts the list again
 * on drop before emitting filesDropped. PictureBox also turns a left double click and a right
 * button release into signals.
 */
#include "app/DropTargets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    // Null mime data, or data without URLs, yields an empty list, which the drag handlers treat as
    // a refusal.
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    return files;
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureBox::dragEnterEvent(QDragEnterEvent* e)
{
    // Leaving the event unaccepted makes Qt refuse the drag, so dropEvent is not delivered for it.
    if (!droppedFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void PictureBox::dropEvent(QDropEvent* e)
{
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty()) return;
    // The action is accepted only after the list is known to be non-empty, so a drop with no local
    // files is left to Qt's default handling.
    e->acceptProposedAction();
    emit filesDropped(files);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) emit rightReleased();
    // The base handler still runs for every button, the right one included.
    QLabel::mouseReleaseEvent(e);
}

DropFrame::DropFrame(QWidget* parent) : QGroupBox(parent) { setAcceptDrops(true); }

void DropFrame::dragEnterEvent(QDragEnterEvent* e)
{
    if (!droppedFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void DropFrame::dropEvent(QDropEvent* e)
{
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty()) return;
    e->acceptProposedAction();
    emit filesDropped(files);
}
