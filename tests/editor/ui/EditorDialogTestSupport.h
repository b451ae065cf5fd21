#pragma once
// Shared by the editing dialogs' window tests: the photo, its bytes, and the shared image
// object as a window hands it to a dialog.
#include "editor/ui/EditorDialogs.h"
#include "image/cJPG.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>
#include <vector>

namespace dialogtest {

inline QString samplePath() { return QString(GLIMMET_SAMPLES_DIR) + "/DSCN0010.jpg"; }   // 640 x 480

inline std::vector<uint8_t> pixels(const cDIBSection& pic)
{
    return {pic.DIBSectionBitsPtr(), pic.DIBSectionBitsPtr() + pic.ImageSize()};
}

inline void load(cJPG& jpg, const QString& path = samplePath())
{
    jpg.setFileName(path.toStdString());
    QVERIFY(jpg.Load(cJPG::kReadWhole));
}

// The image object of a window, counting the repaints the dialogs ask for.
struct Window {
    cJPG jpg;
    int repaints = 0;
    EditorDialogContext context(const QString& variant = {})
    {
        EditorDialogContext ctx;
        ctx.image = &jpg;
        ctx.variant = variant;
        ctx.repaint = [this] { ++repaints; };
        return ctx;
    }
    // Opens a dialog as its menu item would and returns it (its object name is `name`).
    template <class T>
    T* open(EditorDialog which, const char* name, const QString& variant = {})
    {
        openEditorDialog(which, context(variant));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == name) return qobject_cast<T*>(t);
        return nullptr;
    }
};

inline void click(QWidget* dlg, const char* button) { dlg->findChild<QPushButton*>(button)->click(); }

} // namespace dialogtest
