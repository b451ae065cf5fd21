/*
 * Computes and applies window geometry. besideRect does the pure arithmetic of fitting a framed
 * window next to an anchor on a screen area. placeBeside feeds it a live widget's frame margins
 * and screen. The store and restore pair carries the main window's normal geometry and maximised
 * flag through cPrefs.
 */
#include "app/WindowPlacement.h"

#include "settings/cPrefs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect besideRect(const QRect& anchor, QSize size, const QMargins& frame, const QRect& available)
{
    const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
    size = size.boundedTo(QSize(available.width() - extraW, available.height() - extraH));
    const int outerW = size.width() + extraW, outerH = size.height() + extraH;
    int x;
    // QRect::right() is left() + width() - 1, hence the +1s; e.g. anchor 100..599, outer width
    // 410, available 0..1919: 600 + 410 = 1010 ≤ 1920, so x is 600.
    if (anchor.right() + 1 + outerW <= available.right() + 1) x = anchor.right() + 1;
    else if (anchor.left() - outerW >= available.left()) x = anchor.left() - outerW;
    else x = available.right() + 1 - outerW;
    // The size was bounded to the available height above, so clamp's low bound stays at or below
    // its high bound for a frame that fits the screen.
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

void storeMainWindowPlacement(const QWidget* w, cPrefs& prefs)
{
    // While maximised, the size to go back to is the one worth keeping.
    const QRect r = w->isMaximized() || w->isFullScreen() ? w->normalGeometry() : w->geometry();
    // An invalid rectangle leaves the stored place as it was, but the maximised flag is still
    // written.
    if (r.isValid()) {
        prefs.setMainWindowLeft(r.left());
        prefs.setMainWindowTop(r.top());
        prefs.setMainWindowWidth(r.width());
        prefs.setMainWindowHeight(r.height());
    }
    prefs.setMainWindowMaximized(w->isMaximized());
}

bool restoreMainWindowPlacement(QWidget* w, const cPrefs& prefs)
{
    const QRect saved(prefs.MainWindowLeft(), prefs.MainWindowTop(), prefs.MainWindowWidth(),
                      prefs.MainWindowHeight());
    // Zero or negative width or height means nothing was saved, so only the flag is returned.
    if (saved.width() <= 0 || saved.height() <= 0) return prefs.MainWindowMaximized();
    // The screen it was on may be gone (a projector, a second monitor): then the primary one.
    QScreen* screen = QGuiApplication::screenAt(saved.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    QRect r = saved;
    if (screen) {
        const QRect available = screen->availableGeometry();
        // The size is shrunk to the screen but kept at least the widget's minimum, then centred
        // when off this screen or when the saved centre lies on no screen.
        r.setSize(r.size().boundedTo(available.size()).expandedTo(w->minimumSize()));
        if (!available.intersects(r) || !QGuiApplication::screenAt(saved.center()))
            r.moveCenter(available.center());
    }
    w->setGeometry(r);
    return prefs.MainWindowMaximized();
}
