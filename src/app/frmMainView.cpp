// Viewing beyond the buttons: browsing by keyboard through the "Go" menu, and the picture
// alone on the whole screen.
#include "app/DisplayImage.h"
#include "app/DropTargets.h"
#include "app/ElidedLabel.h"
#include "app/frmMain.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>

namespace {

const char* const kGoItems[] = {"mnuGoNext",  "mnuGoPrevious", "mnuGoJumpNext",
                                "mnuGoJumpPrevious", "mnuGoFirst", "mnuGoLast",
                                "mnuFullScreen", "mnuZoomIn", "mnuZoomOut", "mnuZoomActual",
                                "mnuZoomFit"};

// Widgets that use the browsing keys themselves while they have the focus.
bool wantsKey(const QWidget* w, int key)
{
    if (!w) return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (const auto* c = qobject_cast<const QComboBox*>(w); c && c->isEditable()) return true;
    // Space presses a focused button or ticks a focused check box.
    return key == Qt::Key_Space && qobject_cast<const QAbstractButton*>(w);
}

bool isBrowseKey(const QKeyEvent* k)
{
    if (k->modifiers() & ~(Qt::KeypadModifier)) return false;
    switch (k->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Space:
    case Qt::Key_Plus: case Qt::Key_Minus: case Qt::Key_Equal: case Qt::Key_0: case Qt::Key_1:
        return true;
    default:
        return false;
    }
}

} // namespace

void frmMain::installViewCommands()
{
    MainActions& a = *actions_;
    a.bind("mnuGoNext", this, [this] { ShowNext(1); });
    a.bind("mnuGoPrevious", this, [this] { ShowPrevious(1); });
    a.bind("mnuGoJumpNext", this, [this] { ShowNext(10); });
    a.bind("mnuGoJumpPrevious", this, [this] { ShowPrevious(10); });
    a.bind("mnuGoFirst", this, [this] { ShowFirst(); });
    a.bind("mnuGoLast", this, [this] { ShowLast(); });
    a.bind("mnuFullScreen", this, [this](bool on) { setPictureFullScreen(on); });
    a.bind("mnuZoomIn", this, [this] { display_->zoomIn(); });
    a.bind("mnuZoomOut", this, [this] { display_->zoomOut(); });
    a.bind("mnuZoomActual", this, [this] { display_->zoomActualSize(); });
    a.bind("mnuZoomFit", this, [this] { display_->zoomFit(); });
    // The keys go on working while the menu bar is hidden for the full-screen picture.
    for (const char* name : kGoItems) addAction(a.action(name));
    leaveFullScreen_ = new QAction(this);
    leaveFullScreen_->setShortcut(Qt::Key_Escape);
    leaveFullScreen_->setEnabled(false);
    connect(leaveFullScreen_, &QAction::triggered, this, [this] { setPictureFullScreen(false); });
    addAction(leaveFullScreen_);
    qApp->installEventFilter(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* e)
{
    // A text box keeps its arrow, Home/End and page keys: the browsing shortcut stands back.
    if (e->type() == QEvent::ShortcutOverride && watched == QApplication::focusWidget() &&
        isBrowseKey(static_cast<QKeyEvent*>(e))) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (wantsKey(static_cast<QWidget*>(watched), k->key())) {
            e->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMain::setPictureFullScreen(bool on)
{
    if (on == pictureFullScreen_) return;
    pictureFullScreen_ = on;
    if (on) {
        geometryBeforeFullScreen_ = saveGeometry();
        hiddenForFullScreen_.clear();
        const auto hide = [this](QWidget* w) {
            if (w->isVisibleTo(this)) {
                hiddenForFullScreen_.push_back(w);
                w->hide();
            }
        };
        hide(menuBar());
        hide(SSTab1_);
        hide(pictureButtons_);
        hide(belowPicture_);
        centralWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    } else {
        for (const QPointer<QWidget>& w : hiddenForFullScreen_)
            if (w) w->show();
        hiddenForFullScreen_.clear();
        centralWidget()->layout()->setContentsMargins(6, 6, 6, 6);
    }
    display_->setDarkBackground(on);
    actions_->action("mnuFullScreen")->setChecked(on);
    leaveFullScreen_->setEnabled(on);
    if (on) {
        // Without a window manager (a screenshot under Xvfb) nobody else sizes the window.
        if (screen()) setGeometry(screen()->geometry());
        showFullScreen();
    } else {
        showNormal();
        restoreGeometry(geometryBeforeFullScreen_);
    }
}
