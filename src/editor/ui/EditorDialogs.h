#pragma once
// Where the editing dialogs plug into the editor window and the main window.
//
// The menus of both windows that open a dialog (adjustments, filter, levels, colour channel,
// JPEG quality, noise report) look their dialog up here. An item whose dialog nobody has
// registered stays disabled; registering one is all it takes to enable it in both windows,
// with the checks the main window makes before (full-size picture, an image at all).
//
// A dialog module adds one line to installEditorDialogs() (EditorDialogs.cpp):
//
//     setEditorDialog(EditorDialog::Resample, [](const EditorDialogContext& ctx) {
//         auto* dlg = findOrCreateTopLevel<frmResample>("frmResample", ctx.parent);
//         dlg->start(ctx);   // not blocking; dlg keeps ctx (image and repaint stay valid
//         dlg->show();       // until the window it came from unloads the dialogs)
//     });
//
// The opener is called with the shared image object already set up for the window it is
// shown in (the editor: natural size in frmEditor.Picture2; the main window: scaled into
// picDisplay) and, from the main window, only for a picture loaded at full size. After
// changing the picture a dialog calls ctx.repaint(): that shows the result in whichever
// window holds the image (in the editor it also follows a change of size). Dialogs the
// editor unloads when it closes carry the object names in kEditorDialogNames.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class cDIBSection;
class cJPG;

// An operation as a preview runs it: on a copy of (part of) the picture, giving the changed
// copy, or nullptr when there is nothing to show.
using PreviewOperation = std::function<std::unique_ptr<cDIBSection>(const cDIBSection&)>;

enum class EditorDialog {
    JPGQuality,                // "Set JPG Quality..." (modal)
    ColorChannel,              // "Select Color Channel..."
    Resample,                  // "Resample..."
    Filter,                    // "Filter..."
    Levels,                    // editor "Show Levels...", main "Histogram"
    ColorAdjust,               // "Adjust Colors..."
    HueSaturationValue,        // "Hue/Saturation/Value..."
    SmartSaturate,             // "Smart Saturate"
    BrightnessContrastGamma,   // "Adjust Brightness/Contrast/Gamma...", "Brightness/Contrast/Gamma..."
    NoiseReport,               // main "Noise Analysis Report"
};

struct EditorDialogContext {
    cJPG* image = nullptr;       // the shared image object
    QWidget* parent = nullptr;   // the window the command came from
    bool fromEditor = false;     // true: frmEditor, false: the main window
    // Which item opened it, for dialogs that several items open: "Brightness", "Contrast"
    // or "Gamma" for BrightnessContrastGamma; empty otherwise.
    QString variant;
    // Shows the changed picture in the window that holds it.
    std::function<void()> repaint;
    // The editor's live preview (empty from the main window): `preview` shows what the
    // operation makes of the part of the picture in view, on a copy at most screen-sized,
    // and follows scrolling; `endPreview` shows the picture itself again.
    std::function<void(PreviewOperation)> preview;
    std::function<void()> endPreview;
};

using EditorDialogOpener = std::function<void(const EditorDialogContext&)>;

// Registers (or, with an empty opener, removes) the dialog behind a menu item.
void setEditorDialog(EditorDialog which, EditorDialogOpener opener);
bool hasEditorDialog(EditorDialog which);
// Calls the registered opener; false when there is none.
bool openEditorDialog(EditorDialog which, const EditorDialogContext& context);

// Registers every dialog module that exists; the main window calls it once at start-up.
void installEditorDialogs();

// The dialogs the editor unloads when it closes (their objectName).
extern const QStringList kEditorDialogNames;
// Closes and deletes every top-level window whose objectName is in kEditorDialogNames.
void unloadEditorDialogs();
