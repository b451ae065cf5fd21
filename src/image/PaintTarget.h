#pragma once
#include <string>

class cDIBSection;

// A picture area the image object paints into: the main window's picDisplay or the
// editor's Picture2. The windows implement it (a QImage of Format_BGR888 over the
// picture's own memory, drawn flipped because the rows are stored bottom-up); the core
// only says what to draw where. Coordinates count from the top-left corner of both the
// area and the picture.
class PaintTarget {
public:
    virtual ~PaintTarget() = default;

    // For log lines only: what the area reports as its window handle and drawing surface.
    virtual long windowHandle() const = 0;
    virtual long deviceContext() const = 0;

    virtual void clientSize(int& width, int& height) const = 0;

    // Draws w x h pixels of `pic` from (sx, sy) at (dx, dy), unscaled, into the area's
    // persistent surface. Returns 0 on failure.
    virtual int blit(const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy) = 0;

    // Draws the sw x sh source rectangle scaled into dw x dh at (dx, dy). stretchMode 3
    // drops rows and columns (fast), 4 averages (smooth). Returns 0 on failure.
    virtual int stretchBlit(const cDIBSection& pic, int dx, int dy, int dw, int dh, int sx, int sy,
                            int sw, int sh, int stretchMode) = 0;

    // Makes the window show what was drawn (repaints its client area). Returns 0 on failure.
    virtual int invalidate() = 0;
};

// The two areas by their window names, registered by the windows when they are built.
inline const char* const kMainDisplayWindow = "frmMain.picDisplay";
inline const char* const kEditorDisplayWindow = "frmEditor.Picture2";

void setPaintTarget(const std::string& windowName, PaintTarget* target);   // nullptr removes

// The area a picture with this DisplayWindow text paints into: the editor's when the text
// contains "frmEditor.Picture2" (any case), otherwise the main window's. May be nullptr.
PaintTarget* displayTargetFor(const std::string& displayWindow);

// The area whose windowHandle() is `hwnd`; 0 or an unknown handle means the main window's.
PaintTarget* paintTargetForHandle(long hwnd);
