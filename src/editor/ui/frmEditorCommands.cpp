// The editor's commands: opening and handing back the image, files, undo, crop, the
// operations that run at once and the items that open the editing dialogs.
#include "editor/ui/frmEditor.h"

#include "common/JobHost.h"
#include "common/ProgramDir.h"
#include "common/cTraceLog.h"
#include "editor/BadPixelMap.h"
#include "app/PictureTarget.h"
#include "editor/ui/EditorCanvas.h"
#include "image/cDIBSection.h"
#include "image/ImageCommands.h"
#include "image/PaintTarget.h"
#include "image/cJPG.h"
#include "settings/OptionsFromSettings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

// One menu item that opens an editing dialog: the action's object name, the dialog, and the
// variant text passed to it. Brightness, Contrast and Gamma share one dialog and are told apart
// only by the variant.
struct DialogItem {
    const char* name;
    EditorDialog dialog;
    const char* variant;
};

// Each name is looked up with action(), so it must be the object name of an action in actions_.
constexpr DialogItem kDialogItems[] = {
    {"mnuJPGQuality", EditorDialog::JPGQuality, ""},
    {"mnuShowLevels", EditorDialog::Levels, ""},
    {"mnuSelectChannel", EditorDialog::ColorChannel, ""},
    {"mnuResample", EditorDialog::Resample, ""},
    {"mnuFilter", EditorDialog::Filter, ""},
    {"mnuAdjustColors", EditorDialog::ColorAdjust, ""},
    {"mnuHSV", EditorDialog::HueSaturationValue, ""},
    {"mnuSmartSaturate", EditorDialog::SmartSaturate, ""},
    {"mnuBrightness", EditorDialog::BrightnessContrastGamma, "Brightness"},
    {"mnuContrast", EditorDialog::BrightnessContrastGamma, "Contrast"},
    {"mnuGamma", EditorDialog::BrightnessContrastGamma, "Gamma"},
};

// toStdString gives UTF-8 text.
std::string str(const QString& s) { return s.toStdString(); }

} // namespace

// Each item's triggered signal opens its dialog with its variant. The item is enabled only while
// hasEditorDialog says an opener for that dialog is registered. The lambda copies the table entry,
// so it does not depend on the loop variable.
void frmEditor::bindDialogItems()
{
    for (const DialogItem& d : kDialogItems) {
        QAction* a = action(d.name);
        connect(a, &QAction::triggered, this,
                [this, d] { openDialog(d.dialog, QString::fromLatin1(d.variant)); });
        a->setEnabled(hasEditorDialog(d.dialog));
    }
    // Dialogs may register after the window was built: look again whenever a menu opens.
    for (QMenu* m : {menu("mnuFile"), menu("mnuEdit"), menu("mnuImage")})
        connect(m, &QMenu::aboutToShow, this, [this] {
            // The same check as above is repeated on each aboutToShow of the File, Edit and Image
            // menus.
            for (const DialogItem& d : kDialogItems) action(d.name)->setEnabled(hasEditorDialog(d.dialog));
        });
}

// Every callback captures this, so the context is valid only while this window lives. Repaints go
// through repaintPicture so that full screen and size changes are handled.
EditorDialogContext frmEditor::dialogContext(const QString& variant)
{
    EditorDialogContext ctx;
    ctx.image = &image();
    ctx.parent = this;
    ctx.fromEditor = true;
    ctx.variant = variant;
    ctx.repaint = [this] { repaintPicture(); };
    ctx.preview = [this](PreviewOperation op) { showPreview(std::move(op)); };
    ctx.endPreview = [this] { endPreview(); };
    return ctx;
}

// The operation is kept in previewOp_, so later calls to updatePreview reuse it without the
// dialog.
void frmEditor::showPreview(PreviewOperation op)
{
    previewOp_ = std::move(op);
    updatePreview();
}

// Dropping reduced_ makes the next zoomed-out preview resample the current picture rather than an
// older one.
void frmEditor::endPreview()
{
    previewOp_ = nullptr;
    reduced_.reset();
    canvas_->setPreview({}, {});
}

// canvas_->pos() is negative when scrolled, so the shifted viewport rectangle intersected with the
// canvas gives the visible part in canvas pixels. Dividing by the zoom gives picture coordinates,
// rounded outward and clipped to the picture. For example, at zoom 2 with the canvas at (−100,
// −40) and a 300 × 200 viewport over a large canvas, inView is (100, 40, 300, 200) and area is
// (50, 20, 150, 100).
void frmEditor::updatePreview()
{
    const cDIBSection& pic = image().Picture();
    if (!previewOp_ || fullScreen_ || pic.empty()) return;
    // The part of the picture in view, in picture coordinates.
    const QRect inView = QRect(-canvas_->pos(), Picture1_->size()) & canvas_->rect();
    const QRect area = QRectF(inView.x() / zoom_, inView.y() / zoom_, inView.width() / zoom_, inView.height() / zoom_)
                           .toAlignedRect() &
                       QRect(0, 0, pic.Width(), pic.Height());
    if (area.isEmpty()) return;
    std::unique_ptr<cDIBSection> copy;
    if (zoom_ >= 1.0) {
        copy = pic.copyRect(area.x(), area.y(), area.width(), area.height());
    } else {
        // Zoomed out, the view holds more picture pixels than screen pixels: the preview
        // works on the picture reduced to the zoom, the way it is seen.
        const int w = std::max(1, int(std::lround(pic.Width() * zoom_)));
        const int h = std::max(1, int(std::lround(pic.Height() * zoom_)));
        if (!reduced_) reduced_ = pic.Resample(w, h, 0);
        // If resampling fails, no preview is shown.
        if (!reduced_) return;
        const QRect small = QRectF(area.x() * zoom_, area.y() * zoom_, area.width() * zoom_, area.height() * zoom_)
                                .toAlignedRect() &
                            QRect(0, 0, reduced_->Width(), reduced_->Height());
        copy = reduced_->copyRect(small.x(), small.y(), small.width(), small.height());
    }
    if (!copy) return;
    // A null result leaves the canvas as it was.
    const std::unique_ptr<cDIBSection> result = previewOp_(*copy);
    if (result)
        canvas_->setPreview(
            uprightImage(*result, 0, 0, result->Width(), result->Height()).convertToFormat(QImage::Format_RGB32),
            area);
}

// There are three cases. Full screen is fitted again; a changed size clears the selection and
// re-sizes the window; the same size just repaints at natural size.
void frmEditor::repaintPicture()
{
    if (fullScreen_) {
        paintFullScreen();
    } else if (canvas_->surfaceSize() != QSize(image().CurrentWidth(), image().CurrentHeight())) {
        // A new size: the window follows it, and the old selection no longer applies.
        clearSelection();
        prepareCanvas();
        ResetFormAndShow();
    } else {
        prepareCanvas();
        image().Show();
    }
}

void frmEditor::openDialog(EditorDialog which, const QString& variant)
{
    if (which != EditorDialog::JPGQuality) editorDisplaySetup();
    openEditorDialog(which, dialogContext(variant));
}

// An empty file name gives an empty path and the caption "Editor". For example, "C:/a/b.jpg" gives
// "b.jpg - Editor".
void frmEditor::updateCurrentImageInEditor()
{
    const std::string& name = image().FileName();
    currentImageInEditor_ = name.empty() ? QString() : QFileInfo(QString::fromStdString(name)).absoluteFilePath();
    // The caption names the file, as window lists show it.
    setWindowTitle(name.empty() ? QString("Editor")
                                : QFileInfo(QString::fromStdString(name)).fileName() + " - Editor");
}

// Refuses while the main window has no current image. A thumbnail or a scaled preview is first
// reloaded whole. If that load fails, the editor does not open, and the two flags are cleared only
// after a successful load.
void frmEditor::openInEditor()
{
    JobHost& host = this->host();
    if (side_.currentImageName().isEmpty()) {
        host.showMessage({"", std::string("Open an image in ") + kProgramTitle +
                                  "'s main window before launching editor!"});
        return;
    }
    cJPG& jpg = image();
    if (jpg.LoadedAsThumbnail() || jpg.LoadedScaled()) {
        host.setStatus("Loading " + jpg.FileName() + " into editor...");
        host.showProcess();
        host.doEvents();
        // doEvents around the load lets the status text and the progress window paint.
        const bool loaded = jpg.Load(cJPG::kReadWhole);
        host.doEvents();
        host.setStatus("");
        host.hideProcess();
        // The codec has said why; editing the preview instead would lose the photo's size.
        if (!loaded) return;
        jpg.setLoadedScaled(false);
        jpg.setLoadedAsThumbnail(false);
    }
    editorDisplaySetup();
    if (TraceLog().Trace_Debug(16))
        TraceLog().LogPrint("\r\nAbout to display " + jpg.FileName() + " on: " + jpg.DisplayWindow() +
                            "   hwnd: " + std::to_string(jpg.hwnd()));
    updateCurrentImageInEditor();
    clearSelection();
    const bool shown = ResetFormAndShow(true);
    // The main window's edit menu is disabled when the editor shows the picture.
    if (side_.setEditMenuEnabled) side_.setEditMenuEnabled(!shown);
    show();
    raise();
    activateWindow();
}

// Returns true when the picture is unmodified or empty. "Yes" returns the result of save, so a
// failed save stops the caller. "No" returns true, and "Cancel" or any other answer returns false.
bool frmEditor::settleUnsavedChanges()
{
    cJPG& jpg = image();
    if (!jpg.Modified() || jpg.Picture().empty()) return true;
    switch (host().messageBox("Editor", "Save changes?\r\n\r\n" + jpg.FileName(), MsgButtons::YesNoCancel,
                              MsgIcon::Question)) {
    case MsgAnswer::Yes: return save();
    case MsgAnswer::No: return true;
    default: return false;
    }
}

// Unsaved changes are settled first, and a cancel leaves everything as it was. StretchToFit and
// the main window's display setup come before Show, so the image paints into the main window.
// closing_ is true only while this close() call runs.
void frmEditor::closeEditor()
{
    if (!settleUnsavedChanges()) return;
    if (fullScreen_) leaveFullScreenState();
    cJPG& jpg = image();
    jpg.setStretchToFit(true);
    if (side_.mainDisplaySetup) side_.mainDisplaySetup();
    jpg.Show();
    if (side_.setEditMenuEnabled) side_.setEditMenuEnabled(true);
    if (side_.imageHandedBack) side_.imageHandedBack(currentImageInEditor_);
    currentImageInEditor_.clear();
    clearSelection();
    unloadEditorDialogs();
    closing_ = true;
    close();
    closing_ = false;
}

void frmEditor::openFile()
{
    if (!settleUnsavedChanges()) return;
    const QString file = side_.chooseOpenFile ? side_.chooseOpenFile(this) : QString();
    if (file.isEmpty()) return;
    cJPG& jpg = image();
    // Another photo starts without the last one's undo copy or selection.
    jpg.clearUp();
    clearSelection();
    // Load takes no path, so the absolute file name is set before loading.
    jpg.setFileName(str(QFileInfo(file).absoluteFilePath()));
    jpg.setAutoOrientation(Prefs().AutoOrientation());
    editorDisplaySetup();
    // On failure the image object is cleared again, so the editor holds no picture and its window
    // shrinks to empty.
    if (!jpg.Load(cJPG::kReadWhole)) {
        host().showMessage({"", "Failed to load the file"}, MsgIcon::Information);
        jpg.clearUp();
        editorDisplaySetup();
        currentImageInEditor_.clear();
        sizeToImage();
        return;
    }
    updateCurrentImageInEditor();
    sizeToImage();
    jpg.Show();
    layoutScrollBars();
}

bool frmEditor::save()
{
    const bool saved = saveImage(image(), SaveOptionsFromPrefs(Prefs(), Controls()), host());
    // The caption and path are refreshed from FileName after every attempt, whether or not it
    // saved.
    updateCurrentImageInEditor();
    return saved;
}

bool frmEditor::saveAs()
{
    const QString file = side_.chooseSaveFile ? side_.chooseSaveFile(this) : QString();
    // A cancelled dialog passes an empty name on to saveImageAs. Success is a non-empty returned
    // name.
    const std::string saved = saveImageAs(image(), str(file), SaveOptionsFromPrefs(Prefs(), Controls()), host());
    updateCurrentImageInEditor();
    return !saved.empty();
}

void frmEditor::undo()
{
    cJPG& jpg = image();
    const QSize before(jpg.CurrentWidth(), jpg.CurrentHeight());
    jpg.Undo();
    // The selection survives the undo only when the picture size is unchanged.
    if (QSize(jpg.CurrentWidth(), jpg.CurrentHeight()) != before) clearSelection();
    if (fullScreen_) return paintFullScreen();
    prepareCanvas();
    ResetFormAndShow();
    // After the picture is shown again, the outline is redrawn.
    canvas_->setOutline(selection());
}

void frmEditor::cropToSelection()
{
    // A crop is ignored while a drag is in progress.
    if (dragging_) return;
    const QRect sel = selection();
    if (sel.isEmpty()) return;
    // The bottom-right corner is exclusive: the crop keeps exactly the outlined pixels.
    if (!image().crop(sel.left(), sel.top(), sel.left() + sel.width(), sel.top() + sel.height())) return;
    clearSelection();
    prepareCanvas();
    ResetFormAndShow();
}

void frmEditor::convertToGrey()
{
    cJPG& jpg = image();
    // StretchToFit is turned off before the change, so the result is shown at natural size.
    jpg.setStretchToFit(false);
    jpg.MakeGrey();
    repaintPicture();
}

void frmEditor::removeBadPixels()
{
    editorDisplaySetup();
    // The options are the pixel-map file from Prefs and the program directory.
    const PixelMapOptions options{Prefs().PixelMappingFile(), ProgramDir()};
    removeBadPixelsFromMap(image(), "", options, host());
    repaintPicture();
}
