/*
 * Paints a plain-text label line by line, cutting each line with an ellipsis to the width it gets.
 * Its size hints depend only on the font and the number of reserved lines. isElided repeats the
 * paint geometry to decide whether the tool tip shows the whole text, so the two must measure the
 * same rectangle.
 */
#include "app/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {
// Narrow enough that no text decides a window's width.
constexpr int kMinimumWidth = 40;
}

ElidedLabel::ElidedLabel(QWidget* parent, int lines) : QLabel(parent), lines_(lines)
{
    setTextFormat(Qt::PlainText);
    // An Ignored width lets the layout give the label any width regardless of its hint; a Fixed
    // height pins it to sizeHint's reserved lines.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setReservedLines(int lines)
{
    // The count is clamped so that zero or a negative count still reserves one line;
    // updateGeometry makes the layout read the hints again.
    lines_ = std::max(1, lines);
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // For example, a lineSpacing of 16 with two lines, zero contents margins and margin() 0 gives
    // a height of 32.
    return {kMinimumWidth + m.left() + m.right(),
            fontMetrics().lineSpacing() * lines_ + m.top() + m.bottom() + 2 * margin()};
}

QSize ElidedLabel::minimumSizeHint() const { return sizeHint(); }

bool ElidedLabel::isElided() const
{
    // margin() is removed on top of the contents margins, matching the rectangle paintEvent draws
    // into.
    const QRect r = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const QFontMetrics fm = fontMetrics();
    const QStringList lines = text().split(QLatin1Char('\n'));
    // The leading is added back because the last line needs no gap after it; for example, three
    // lines of spacing 17 with leading 1 still fit a height of 50, since 51 is not above 51.
    if (lines.size() * fm.lineSpacing() > r.height() + fm.leading()) return true;
    for (const QString& line : lines)
        if (fm.horizontalAdvance(line) > r.width()) return true;
    return false;
}

bool ElidedLabel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && isElided()) {
        // Returning true consumes the event, so QLabel does not show its own tool tip; when
        // nothing is cut, the default path shows any ordinary tool tip.
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(e);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const QFontMetrics fm = fontMetrics();
    const QStringList lines = text().split(QLatin1Char('\n'));
    const int used = int(lines.size()) * fm.lineSpacing();
    int y = r.top();
    // When the text is taller than the box the offset clamps to 0, so lines start at the top and
    // the lower ones are dropped.
    if (alignment() & Qt::AlignVCenter) y += std::max(0, (r.height() - used) / 2);
    else if (alignment() & Qt::AlignBottom) y += std::max(0, r.height() - used);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                             foregroundRole()));
    for (const QString& line : lines) {
        // Painting stops at the first line whose full height would pass the bottom, except the
        // first line, so a box that is too short still shows one line.
        if (y + fm.height() > r.bottom() + 1 && y != r.top()) break;
        const QString shown = fm.elidedText(line, Qt::ElideRight, r.width());
        const QRect row(r.left(), y, r.width(), fm.lineSpacing());
        // Vertical alignment is already applied through y, so each row is top-aligned and only the
        // horizontal flags are kept.
        p.drawText(row, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop, shown);
        y += fm.lineSpacing();
    }
}
