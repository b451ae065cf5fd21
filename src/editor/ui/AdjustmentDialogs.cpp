/*
 * Registers an opener with the editor for each adjustment dialog. Most are modeless: one instance
 * per name is found or created under the opening window, handed that window's context, and brought
 * to the front. The colour-channel and JPEG quality dialogs run modally. The options window's JPEG
 * quality chooser is also replaced with the same modal dialog.
 */
#include "editor/ui/AdjustmentDialogs.h"

#include "editor/ui/EditorDialogBase.h"
#include "editor/ui/frmBrightness.h"
#include "editor/ui/frmColorAdjust.h"
#include "editor/ui/frmFilter.h"
#include "editor/ui/frmHSV.h"
#include "editor/ui/frmJPEGQuality.h"
#include "editor/ui/frmResample.h"
#include "editor/ui/frmSmartSaturate.h"
#include "settings/ui/frmOptions.h"

namespace {

// The dialogs that stay open beside the window: one instance each, handed the image object
// of the window that opened it this time.
template <class T>
EditorDialogOpener modeless(const char* name)
{
    return [name](const EditorDialogContext& ctx) {
        // A second opening of the same dialog reuses the existing window instead of creating
        // another.
        T* dlg = findOrCreateTopLevel<T>(name, ctx.parent);
        // The context is handed over before the dialog is shown, so it never previews against the
        // previous window's image.
        dlg->start(ctx);
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
    };
}

void askJpegQuality(QWidget* parent)
{
    frmJPEGQuality dlg(parent);
    dlg.exec();
}

} // namespace

void registerAdjustmentDialogs()
{
    setEditorDialog(EditorDialog::BrightnessContrastGamma, modeless<frmBrightness>("frmBrightness"));
    setEditorDialog(EditorDialog::ColorAdjust, modeless<frmColorAdjust>("frmColorAdjust"));
    setEditorDialog(EditorDialog::HueSaturationValue, modeless<frmHSV>("frmHSV"));
    setEditorDialog(EditorDialog::SmartSaturate, modeless<frmSmartSaturate>("frmSmartSaturate"));
    setEditorDialog(EditorDialog::Resample, modeless<frmResample>("frmResample"));
    setEditorDialog(EditorDialog::Filter, modeless<frmFilter>("frmFilter"));
    setEditorDialog(EditorDialog::ColorChannel, [](const EditorDialogContext& ctx) { chooseColorChannel(ctx.parent); });
    setEditorDialog(EditorDialog::JPGQuality, [](const EditorDialogContext& ctx) { askJpegQuality(ctx.parent); });
    // The current choosers are copied so that only the JPEG quality entry changes.
    frmOptions::Choosers choosers = frmOptions::currentChoosers();
    choosers.jpegQuality = askJpegQuality;
    frmOptions::setChoosers(std::move(choosers));
}
