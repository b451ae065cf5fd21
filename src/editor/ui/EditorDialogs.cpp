#include "editor/ui/EditorDialogs.h"

#include "editor/ui/AdjustmentDialogs.h"
#include "editor/ui/frmHistogram.h"

#include <QApplication>
#include <QWidget>
#include <map>

namespace {

std::map<EditorDialog, EditorDialogOpener>& openers()
{
    static std::map<EditorDialog, EditorDialogOpener> m;
    return m;
}

} // namespace

const QStringList kEditorDialogNames = {"frmResample",   "frmHistogram", "frmColorAdjust",
                                        "frmChannel",    "frmFilter",    "frmBrightness",
                                        "frmJPEGQuality", "frmHSV",      "frmSmartSaturate"};

void setEditorDialog(EditorDialog which, EditorDialogOpener opener)
{
    if (opener) openers()[which] = std::move(opener);
    else openers().erase(which);
}

bool hasEditorDialog(EditorDialog which) { return openers().count(which) != 0; }

bool openEditorDialog(EditorDialog which, const EditorDialogContext& context)
{
    const auto it = openers().find(which);
    if (it == openers().end()) return false;
    // A copy: the opener may replace its own registration.
    const EditorDialogOpener open = it->second;
    open(context);
    return true;
}

void installEditorDialogs()
{
    // One line per dialog module.
    registerAdjustmentDialogs();
    registerLevelsWindow();
}

void unloadEditorDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (kEditorDialogNames.contains(w->objectName())) {
            w->close();
            // Unnamed, so that a dialog opened again before the deletion is a new one.
            w->setObjectName(QString());
            w->deleteLater();
        }
}
