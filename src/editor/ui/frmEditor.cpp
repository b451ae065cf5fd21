// The editor window: building it, placing the picture and scroll bars, the selection,
// zoom and full screen. The menu commands are in frmEditorCommands.cpp.
#include "editor/ui/frmEditor.h"

#include "common/cTraceLog.h"
#include "editor/ui/EditorCanvas.h"
#include "editor/ui/EditorDialogBase.h"
#include "image/cDIBSection.h"
#include "image/PaintTarget.h"
#include "image/cJPG.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The zoom steps of Ctrl++ and Ctrl+-; 1 is the editor's own one-to-one view.
constexpr std::array<double, 15> kZoomSteps = {1.0 / 16, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3,
                                               1.0 / 2,  2.0 / 3, 1.0,     1.5,     2.0,
                                               3.0,      4.0,     6.0,     8.0,     16.0};

// Grey surrounds the picture in the window and black surrounds it in full screen.
const QColor kCanvasBackground(Qt::lightGray);
const QColor kFullScreenBackground(Qt::black);

// Under the default rounding mode std::nearbyint rounds halves to even, so 559.5 gives 560 and
// 558.5 gives 558.
int roundEven(double v) { return int(std::nearbyint(v)); }

// The table is read in order: an item with a non-empty menuCaption opens a new menu, and the
// following items without one join it.
struct MenuItem {
    const char* menu;   // objectName of the menu; a new name starts a new menu
    const char* menuCaption;
    const char* name;
    const char* caption;
    const char* shortcut;
};

// The menus in display order. Items whose dialog is not registered stay disabled.
constexpr MenuItem kMenus[] = {
    {"mnuFile", "&File", "mnuOpen", "Open", "Ctrl+O"},
    {"mnuFile", "", "mnuSave", "Save", "Ctrl+S"},
    {"mnuFile", "", "mnuSaveAs", "Save as...", ""},
    {"mnuFile", "", "mnuJPGQuality", "Set JPG Quality...", ""},
    {"mnuFile", "", "mnuExit", "E&xit", "Ctrl+X"},
    {"mnuEdit", "&Edit", "mnuUndo", "&Undo", "Ctrl+Z"},
    {"mnuEdit", "", "mnuCrop", "C&rop", ""},
    {"mnuEdit", "", "mnuShowLevels", "Show Levels...", "Ctrl+L"},
    {"mnuEdit", "", "mnuSelectChannel", "Select Color Channel...", ""},
    {"mnuEdit", "", "mnuResample", "Resample...", "Ctrl+R"},
    {"mnuEdit", "", "mnuFilter", "Filter...", "Ctrl+F"},
    {"mnuEdit", "", "mnuRemoveBadPixels", "Remove Bad Pixel(s)", "Ctrl+B"},
    {"mnuImage", "&Image", "mnuGrey", "Convert to grey", ""},
    {"mnuImage", "", "mnuAdjustColors", "Adjust Colors...", ""},
    {"mnuImage", "", "mnuHSV", "H&ue/Saturation/Value...", "Ctrl+U"},
    {"mnuImage", "", "mnuSmartSaturate", "Smart Sa&turate", "Ctrl+T"},
    {"mnuImage", "", "mnuBrightness", "Adjust Brightness...", ""},
    {"mnuImage", "", "mnuContrast", "Adjust Contrast...", ""},
    {"mnuImage", "", "mnuGamma", "Adjust Gamma...", ""},
    {"mnuView", "&View", "mnuFullScreen", "&Full Screen", "F12"},
    {"mnuView", "", "mnuZoomIn", "Zoom &In", "Ctrl++"},
    {"mnuView", "", "mnuZoomOut", "Zoom &Out", "Ctrl+-"},
    {"mnuView", "", "mnuZoomFit", "Zoom to Fi&t", "Ctrl+0"},
};

} // namespace

// Picture1 is the viewport that clips the canvas. The scroll bars scroll by moving the canvas to
// minus their value, so a horizontal value of 300 puts the canvas at x = -300, and each scroll
// also moves the live preview.
frmEditor::frmEditor(EditorMainSide side, QWidget* parent) : QMainWindow(parent), side_(std::move(side))
{
    setObjectName("frmEditor");
    setWindowTitle("Editor");
    setMinimumSize(50, 50);

    auto* client = new QWidget(this);
    client->setObjectName("client");
    Picture1_ = new QWidget(client);
    Picture1_->setObjectName("Picture1");
    Picture1_->setAutoFillBackground(true);
    canvas_ = new EditorCanvas(Picture1_);
    canvas_->setBackground(kCanvasBackground);
    // The canvas draws from the image object's pictures instead of copying them.
    canvas_->setPictureAlive([this](const cDIBSection* pic) {
        // The predicate answers true only for the image object's current picture and its undo
        // picture.
        const cJPG& jpg = image();
        return pic == &jpg.Picture() || pic == &jpg.UndoPicture();
    });
    HScroll1_ = new QScrollBar(Qt::Horizontal, client);
    HScroll1_->setObjectName("HScroll1");
    VScroll1_ = new QScrollBar(Qt::Vertical, client);
    VScroll1_->setObjectName("VScroll1");
    // Both bars stay hidden until layoutScrollBars finds the picture larger than the viewport.
    for (QScrollBar* bar : {HScroll1_, VScroll1_}) {
        bar->setPageStep(400);
        bar->setSingleStep(20);
        bar->hide();
    }
    connect(HScroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        canvas_->move(-v, canvas_->y());
        updatePreview();
    });
    connect(VScroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        canvas_->move(canvas_->x(), -v);
        updatePreview();
    });
    connect(canvas_, &EditorCanvas::pressed, this, &frmEditor::onPressed);
    connect(canvas_, &EditorCanvas::moved, this, &frmEditor::onMoved);
    connect(canvas_, &EditorCanvas::released, this, &frmEditor::onReleased);
    setCentralWidget(client);
    // Registers the canvas as the surface that kEditorDisplayWindow paints into.
    setPaintTarget(kEditorDisplayWindow, canvas_);

    buildMenus();
    placeViewport();
}

// Every top-level EditorDialogBase, shown or hidden, is told to drop the contexts this window gave
// it.
frmEditor::~frmEditor()
{
    // A dialog may outlive this window (one opened from the main window first is shared);
    // it must not call back into it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<EditorDialogBase*>(w)) d->forgetWindow(this);
}

void frmEditor::buildMenus()
{
    // The first table entry must carry a menu caption, because each item is added to current.
    QMenu* current = nullptr;
    for (const MenuItem& m : kMenus) {
        if (*m.menuCaption) {
            current = menuBar()->addMenu(QString::fromUtf8(m.menuCaption));
            current->setObjectName(m.menu);
            // Both the menu and its action on the menu bar carry the menu's name.
            current->menuAction()->setObjectName(m.menu);
        }
        QAction* a = current->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(m.name);
        if (*m.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(m.shortcut)));
        // Each action is kept under its object name for the connections below.
        actions_.insert(m.name, a);
    }
    // Ctrl+= is Ctrl++ without Shift on most keyboards.
    action("mnuZoomIn")->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});

    // Connects the named action's triggered signal to a member slot.
    const auto on = [this](const char* name, auto slot) { connect(action(name), &QAction::triggered, this, slot); };
    on("mnuOpen", &frmEditor::openFile);
    on("mnuSave", &frmEditor::save);
    on("mnuSaveAs", &frmEditor::saveAs);
    on("mnuExit", &frmEditor::closeEditor);
    on("mnuUndo", &frmEditor::undo);
    on("mnuCrop", &frmEditor::cropToSelection);
    on("mnuRemoveBadPixels", &frmEditor::removeBadPixels);
    on("mnuGrey", &frmEditor::convertToGrey);
    on("mnuFullScreen", &frmEditor::toggleFullScreen);
    on("mnuZoomIn", &frmEditor::zoomIn);
    on("mnuZoomOut", &frmEditor::zoomOut);
    on("mnuZoomFit", &frmEditor::zoomToFit);
    bindDialogItems();
}

QMenu* frmEditor::menu(const QString& name) const { return menuBar()->findChild<QMenu*>(name); }

void frmEditor::editorDisplaySetup()
{
    cJPG& jpg = image();
    jpg.setDisplayWindow(kEditorDisplayWindow);
    // The image object paints into the canvas's native window at natural size, not stretched to
    // fit.
    jpg.sethwnd(canvas_->windowHandle());
    jpg.setStretchToFit(false);
}

void frmEditor::prepareCanvas()
{
    // The canvas is cleared and registered again before the image object is pointed at it, as
    // after a new picture or a switch of full screen.
    canvas_->clear();
    setPaintTarget(kEditorDisplayWindow, canvas_);
    cJPG& jpg = image();
    jpg.setDisplayWindow(kEditorDisplayWindow);
    jpg.sethwnd(canvas_->windowHandle());
}

QSize frmEditor::viewportSize() const
{
    const QSize client = centralWidget()->size();
    // This is the client size less one scroll bar's thickness on each axis; std::abs keeps it
    // non-negative when the client is smaller than a bar.
    return {std::abs(client.width() - VScroll1_->sizeHint().width()),
            std::abs(client.height() - HScroll1_->sizeHint().height())};
}

void frmEditor::placeViewport()
{
    // In full screen the picture gets the whole client area and both bars are hidden.
    if (fullScreen_) {
        Picture1_->setGeometry(QRect(QPoint(0, 0), centralWidget()->size()));
        HScroll1_->hide();
        VScroll1_->hide();
        return;
    }
    Picture1_->setGeometry(QRect(QPoint(0, 0), viewportSize()));
    layoutScrollBars();
}

void frmEditor::sizeToImage(bool resizeWindow)
{
    cJPG& jpg = image();
    // A new picture in full screen: back to the window, which the picture sizes.
    if (fullScreen_) leaveFullScreenState();
    // The frame is the outer geometry less the client geometry: the title bar and borders.
    QSize frame = frameGeometry().size() - geometry().size();
    // Before its first showing the window has no frame yet: the main window's stands in, so
    // that the bottom scroll bar is not pushed off the screen by the title bar.
    if (frame.isEmpty() && parentWidget())
        frame = parentWidget()->window()->frameGeometry().size() - parentWidget()->window()->geometry().size();
    // The canvas takes the editor's own zoom again (full screen set it to 1) and starts at the
    // top-left.
    canvas_->setZoom(zoom_);
    canvas_->setSurfaceSize(QSize(jpg.CurrentWidth(), jpg.CurrentHeight()));
    canvas_->move(0, 0);
    // Without a resize only the canvas and viewport are rebuilt, and the window keeps its size.
    if (!resizeWindow) {
        prepareCanvas();
        placeViewport();
        return;
    }
    // A maximized or full-screen window returns to normal first, so that the resize below takes
    // effect.
    if (isFullScreen() || isMaximized()) showNormal();
    prepareCanvas();

    // The menu bar's height counts unless the bar is hidden while the window is visible.
    const int menuHeight = menuBar()->isVisible() || !isVisible() ? menuBar()->sizeHint().height() : 0;
    const QSize wanted(canvas_->width() + VScroll1_->sizeHint().width(),
                       canvas_->height() + HScroll1_->sizeHint().height() + menuHeight);
    // The size is capped at the work area (1024 by 768 when there is no screen). For example, a
    // 3000 pixel tall picture on a 1040 pixel work area gives an outer height of 1040, less the
    // frame for resize(), and never below 50.
    QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int h = std::min(wanted.height() + frame.height(), work.height());
    const int w = std::min(wanted.width() + frame.width(), work.width());
    move(work.topLeft());
    resize(std::max(50, w - frame.width()), std::max(50, h - frame.height()));
    placeViewport();
}

void frmEditor::layoutScrollBars()
{
    if (fullScreen_) return;
    const QRect vp = Picture1_->geometry();
    // The bars sit just right of and just below the viewport.
    HScroll1_->setGeometry(0, vp.bottom() + 1, vp.width(), HScroll1_->sizeHint().height());
    VScroll1_->setGeometry(vp.right() + 1, 0, VScroll1_->sizeHint().width(), vp.height());
    // Each maximum is the hidden part: a 1200 pixel wide canvas in an 800 pixel viewport gives 0
    // to 400 and shows the bar, while a canvas that fits gives 0 and hides it.
    HScroll1_->setMaximum(std::max(0, canvas_->width() - vp.width()));
    VScroll1_->setMaximum(std::max(0, canvas_->height() - vp.height()));
    HScroll1_->setVisible(canvas_->width() > vp.width());
    VScroll1_->setVisible(canvas_->height() > vp.height());
    // Reapplies the scroll position, which a smaller maximum may have clamped.
    canvas_->move(-HScroll1_->value(), -VScroll1_->value());
}

bool frmEditor::ResetFormAndShow(bool newPicture)
{
    // Once open, the window keeps the size it has: a crop or an undo changes the picture only.
    sizeToImage(newPicture || !isVisible());
    // The scroll bars are laid out again only when the image object managed to show the picture.
    const bool shown = image().Show();
    if (shown) layoutScrollBars();
    return shown;
}

void frmEditor::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // In full screen the picture is repainted only when the client size differs from the canvas's
    // surface, which paintFullScreen sets to the client size.
    if (fullScreen_) {
        // The window reaches its full-screen size some time after the request.
        if (centralWidget()->size() != canvas_->surfaceSize()) paintFullScreen();
        return;
    }
    placeViewport();
}

void frmEditor::keyPressEvent(QKeyEvent* e)
{
    // Escape only leaves full screen; every other key goes to the main window as usual.
    if (e->key() == Qt::Key_Escape && fullScreen_) {
        toggleFullScreen();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// ---- zoom -------------------------------------------------------------------------------

void frmEditor::setZoom(double zoom)
{
    // Zoom is ignored in full screen, which shows the picture at 1.
    if (fullScreen_) return;
    // Clamped to 1/16 to 16; the selection outline is redrawn and the scroll ranges are recomputed
    // for the new size.
    zoom_ = std::clamp(zoom, kZoomSteps.front(), kZoomSteps.back());
    canvas_->setZoom(zoom_);
    canvas_->setOutline(selection());
    layoutScrollBars();
    reduced_.reset();
    updatePreview();
}

void frmEditor::zoomIn()
{
    // Takes the first step above the current zoom; the 0.1% margin skips the step equal to it. So
    // 1.0 goes to 1.5, a fitted 0.4 goes to 1/2, and at 16 nothing happens.
    for (double z : kZoomSteps)
        if (z > zoom_ * 1.001) return setZoom(z);
}

void frmEditor::zoomOut()
{
    // Works the same way downwards: 1.0 goes to 2/3, 0.4 goes to 1/3, and at 1/16 nothing happens.
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < zoom_ * 0.999) return setZoom(*it);
}

void frmEditor::zoomToFit()
{
    const QSize pic = canvas_->surfaceSize();
    const QSize vp = Picture1_->size();
    // Returns when there is no picture or no viewport, so no division by zero follows.
    if (pic.isEmpty() || vp.isEmpty()) return;
    // The smaller ratio fits both sides: an 800 by 600 viewport and a 1600 by 900 picture give
    // min(0.5, 0.667) = 0.5, which setZoom then clamps.
    setZoom(std::min(double(vp.width()) / pic.width(), double(vp.height()) / pic.height()));
}

// ---- selection --------------------------------------------------------------------------

QRect frmEditor::selection() const
{
    // A selection with no width or no height is empty, so a click without a drag selects nothing.
    if (selStart_.x() == selEnd_.x() || selStart_.y() == selEnd_.y()) return {};
    const QPoint tl(std::min(selStart_.x(), selEnd_.x()), std::min(selStart_.y(), selEnd_.y()));
    const QPoint br(std::max(selStart_.x(), selEnd_.x()), std::max(selStart_.y(), selEnd_.y()));
    // The rectangle is normalised for any drag direction: start (30, 40) and end (10, 20) give a
    // 20 by 20 rectangle at (10, 20).
    return QRect(tl, QSize(br.x() - tl.x(), br.y() - tl.y()));
}

void frmEditor::clearSelection()
{
    selStart_ = selEnd_ = QPoint();
    dragging_ = false;
    canvas_->setOutline({});
}

void frmEditor::onPressed(QPoint at)
{
    // A press drops the old outline and starts a new selection; its end is set only on release.
    canvas_->setOutline({});
    dragging_ = true;
    selStart_ = at;
}

void frmEditor::onMoved(QPoint at, QPointF widgetPos)
{
    // Small jitters of the mouse redraw nothing.
    if (std::abs(widgetPos.x() - lastMouse_.x()) < 2 && std::abs(widgetPos.y() - lastMouse_.y()) < 2) return;
    // lastMouse_ moves only once the mouse has moved at least 2 pixels on an axis, so slow
    // creeping still adds up to a redraw.
    lastMouse_ = widgetPos;
    if (!dragging_) return;
    // The outline follows the pointer during the drag; selEnd_ and selection() change only on
    // release.
    canvas_->setOutline(QRect(QPoint(std::min(selStart_.x(), at.x()), std::min(selStart_.y(), at.y())),
                              QSize(std::abs(at.x() - selStart_.x()), std::abs(at.y() - selStart_.y()))));
}

void frmEditor::onReleased(QPoint at)
{
    dragging_ = false;
    selEnd_ = at;
    canvas_->setOutline(selection());
}

// ---- full screen ------------------------------------------------------------------------

void frmEditor::toggleFullScreen()
{
    // Leaving full screen lays the window and picture out again and restores the selection outline
    // that full screen hid.
    if (fullScreen_) {
        leaveFullScreenState();
        ResetFormAndShow();
        canvas_->setOutline(selection());
        return;
    }
    // The flag is set before showFullScreen, so the resize events that follow take the full-screen
    // path in resizeEvent.
    fullScreen_ = true;
    if (QMenu* m = menu("mnuEdit")) m->menuAction()->setVisible(false);
    if (!isFullScreen()) {
        if (screen()) setGeometry(screen()->geometry());
        showFullScreen();
    }
    // Selecting is off in full screen, and the canvas shows the picture at 1 on black while zoom_
    // is kept for the return.
    canvas_->setSelecting(false);
    canvas_->setOutline({});
    canvas_->setBackground(kFullScreenBackground);
    canvas_->setZoom(1.0);
    paintFullScreen();
}

void frmEditor::leaveFullScreenState()
{
    // Clears the full-screen state without repainting; both callers lay the picture out again
    // afterwards.
    fullScreen_ = false;
    if (QMenu* m = menu("mnuEdit")) m->menuAction()->setVisible(true);
    canvas_->setBackground(kCanvasBackground);
    canvas_->setSelecting(true);
    // showNormal is called only when the window is actually in full-screen state.
    if (isFullScreen()) showNormal();
}

void frmEditor::paintFullScreen()
{
    cJPG& jpg = image();
    // The client area; until the window has reached the screen's size, the screen below
    // the menu bar.
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    QSize client = centralWidget()->size();
    // A client narrower than the screen means the window has not yet reached full size, so the
    // screen area below the menu bar is used instead.
    if (client.width() < screenRect.width())
        client = QSize(screenRect.width(), screenRect.height() - menuBar()->sizeHint().height());
    canvas_->setSurfaceSize(client);
    canvas_->move(0, 0);
    placeViewport();
    prepareCanvas();
    const int pw = jpg.CurrentWidth(), ph = jpg.CurrentHeight();
    int w = pw, h = ph, left = 0, top = 0;
    // A picture larger than the client is scaled by CalculateDisplayParameters, which fills in the
    // size and offsets.
    if (pw > client.width() || ph > client.height()) {
        jpg.CalculateDisplayParameters(h, w, left, top, canvas_->windowHandle());
    } else {
        // Smaller than the screen: centred at its natural size.
        left = roundEven(client.width() / 2.0 - pw / 2.0);
        top = roundEven(client.height() / 2.0 - ph / 2.0);
    }
    jpg.ShowStretched(w, h, left, top);
}

void frmEditor::closeEvent(QCloseEvent* e)
{
    // A close that is already under way, or of a hidden window, goes through at once.
    if (closing_ || !isVisible()) {
        e->accept();
        return;
    }
    // Closing by any means hands the image back, unless the user cancels "Save changes?".
    closeEditor();
    // A window still visible after closeEditor was kept open by the "Save changes?" answer, so the
    // close is refused.
    if (isVisible()) e->ignore();
    else e->accept();
}
