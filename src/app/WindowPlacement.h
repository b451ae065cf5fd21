#pragma once
#include <QMargins>
#include <QRect>

class QWidget;

// Where a window of `size` (inside its frame of `frame` margins) goes beside `anchor` (a
// frame rectangle) so that all of it is on the `available` screen area: at the anchor's
// right if it fits there, else at its left, else overlapping it at the screen's right edge;
// top-aligned with the anchor and moved up as far as needed. A window larger than the
// screen is shrunk to it. Returns the geometry (inside the frame) to give the window.
QRect besideRect(const QRect& anchor, QSize size, const QMargins& frame, const QRect& available);

// Places `w` beside `anchor` on the anchor's screen. Before its first showing, the frame is
// not known yet; the anchor's own frame margins stand in for it.
void placeBeside(QWidget* w, const QWidget* anchor);

class cPrefs;

// The main window's place, size and maximised state go into the settings when they are
// saved, and come back at the next start.
void storeMainWindowPlacement(const QWidget* w, cPrefs& prefs);
// Gives `w` (not shown yet) the saved place and size, kept on a screen that is there now;
// returns whether it was maximised. Nothing saved: the window keeps its own size.
bool restoreMainWindowPlacement(QWidget* w, const cPrefs& prefs);
