#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect besideRect(const QRect& anchor, QSize size, const QMargins& frame, const QRect& available)
{
    const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
    size = size.boundedTo(QSize(available.width() - extraW, available.height() - extraH));
    const int outerW = size.width() + extraW, outerH = size.height() + extraH;
    int x;
    if (anchor.right() + 1 + outerW <= available.right() + 1) x = anchor.right() + 1;
    else if (anchor.left() - outerW >= available.left()) x = anchor.left() - outerW;
    else x = available.right() + 1 - outerW;
    const int y = std::clamp(anchor.top(), available.top(), available.bottom() + 1 - outerH);
    return {QPoint(x + frame.left(), y + frame.top()), size};
}

void placeBeside(QWidget* w, const QWidget* anchor)
{
    if (!w || !anchor || !anchor->screen()) return;
    const QRect anchorFrame = anchor->frameGeometry();
    const QRect inner = anchor->geometry();
    const QMargins frame(inner.left() - anchorFrame.left(), inner.top() - anchorFrame.top(),
                         anchorFrame.right() - inner.right(), anchorFrame.bottom() - inner.bottom());
    w->setGeometry(besideRect(anchorFrame, w->size(), frame, anchor->screen()->availableGeometry()));
}
