/*
 * Keeps the two registered paint areas, main and editor, in globals and picks one by window name
 * or by handle; names are compared case-insensitively.
 */
#include "image/PaintTarget.h"

#include <algorithm>
#include <cctype>

namespace {

PaintTarget* gMain = nullptr;
PaintTarget* gEditor = nullptr;

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

void setPaintTarget(const std::string& windowName, PaintTarget* target)
{
    const std::string name = lower(windowName);
    // Registration needs the exact name, while the lookup below only needs the editor name to
    // appear somewhere in the text.
    if (name == lower(kEditorDisplayWindow)) gEditor = target;
    else if (name == lower(kMainDisplayWindow)) gMain = target;
}

PaintTarget* displayTargetFor(const std::string& displayWindow)
{
    if (lower(displayWindow).find(lower(kEditorDisplayWindow)) != std::string::npos) return gEditor;
    return gMain;
}

PaintTarget* paintTargetForHandle(long hwnd)
{
    if (hwnd != 0 && gEditor && gEditor->windowHandle() == hwnd) return gEditor;
    return gMain;
}
