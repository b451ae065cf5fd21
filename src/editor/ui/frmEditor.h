#pragma once
#include "editor/ui/EditorDialogs.h"

#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QPointF>
#include <functional>

class QAction;
class QMenu;
class QScrollBar;
class EditorCanvas;
class JobHost;
class cDIBSection;
class cJPG;

// What the editor needs of the main window. The main window fills it in; tests fill in
// their own.
struct EditorMainSide {
    std::function<cJPG&()> image;               // the shared image object
    std::function<QString()> currentImageName;  // the main window's CurrentImageName
    // Paints the image into the main window again: its picture area as DisplayWindow and
    // hwnd, StretchToFit on. Called when the editor hands the image back.
    std::function<void()> mainDisplaySetup;
    std::function<void(bool)> setEditMenuEnabled;
    // The image is back in the main window: clear the information labels, put this name in
    // lblCurrentName, its file name part in picDisplay's tool tip, "Edited image" as caption.
    std::function<void(const QString& name)> imageHandedBack;
    // The file dialogs; "" means cancelled.
    std::function<QString(QWidget* parent)> chooseOpenFile;
    std::function<QString(QWidget* parent)> chooseSaveFile;
    std::function<JobHost&()> host;   // message boxes, questions and the progress window
};

// The editor window: the shared image object at one screen pixel per picture pixel (or
// zoomed) with scroll bars, a selection rectangle to crop, the editing menus, one-step
// undo and full screen. Opening it moves the image object from the main window into it;
// closing hands it back.
class frmEditor : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString CurrentImageInEditor READ CurrentImageInEditor WRITE setCurrentImageInEditor)
public:
    explicit frmEditor(EditorMainSide side, QWidget* parent = nullptr);
    ~frmEditor() override;

    // The absolute path of the image the editor holds; "" while it holds none. The main
    // window's display loads no other image while it is set.
    QString CurrentImageInEditor() const { return currentImageInEditor_; }
    void setCurrentImageInEditor(const QString& v) { currentImageInEditor_ = v; }

    QAction* action(const QString& name) const { return actions_.value(name, nullptr); }
    QMenu* menu(const QString& name) const;
    EditorCanvas* canvas() const { return canvas_; }
    bool fullScreenMode() const { return fullScreen_; }
    double zoom() const { return zoom_; }
    // The selection in picture coordinates (normalised), or an empty rectangle.
    QRect selection() const;
    cJPG& image() const { return side_.image(); }
    JobHost& host() const { return side_.host(); }

    // The context a dialog gets when opened from this window.
    EditorDialogContext dialogContext(const QString& variant = {});

    // The live preview of a dialog: `op` applied to a copy of the part of the picture in
    // view (reduced to screen pixels when zoomed out), shown over it until endPreview; it
    // follows scrolling and zooming. No preview in full screen.
    void showPreview(PreviewOperation op);
    void endPreview();

public slots:
    // From the main window ("Open In Editor", the "Edit" button).
    void openInEditor();
    // "Exit" and closing the window: hands the image back to the main window.
    void closeEditor();

    // Sizes the window around the picture, paints it; true when it could be shown.
    // Shows the picture; a new picture (or a window not yet shown) sizes the window to it.
    bool ResetFormAndShow(bool newPicture = false);
    // Clears Picture2 and points the image object at it (natural size).
    void prepareCanvas();
    // A new picture sizes the window to it (within the screen); resizeWindow false keeps the
    // window as the user left it (crop, undo, resample).
    void sizeToImage(bool resizeWindow = true);
    void layoutScrollBars();

    // Menu commands.
    void openFile();
    bool save();
    bool saveAs();
    void undo();
    void cropToSelection();
    void convertToGrey();
    void removeBadPixels();
    void toggleFullScreen();
    void zoomIn();
    void zoomOut();
    void zoomToFit();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildMenus();
    void bindDialogItems();
    void openDialog(EditorDialog which, const QString& variant = {});
    void editorDisplaySetup();
    void placeViewport();
    void paintFullScreen();
    void leaveFullScreenState();
    // Shows the changed picture: in full screen, fitted again; else at natural size, the
    // window following a change of size.
    void repaintPicture();
    QSize viewportSize() const;
    void setZoom(double zoom);
    void clearSelection();
    void updateCurrentImageInEditor();
    void updatePreview();
    // Asks "Save changes?" for a modified picture; false when the user cancels.
    bool settleUnsavedChanges();
    void onPressed(QPoint at);
    void onMoved(QPoint at, QPointF widgetPos);
    void onReleased(QPoint at);

    EditorMainSide side_;
    QString currentImageInEditor_;
    QHash<QString, QAction*> actions_;
    QWidget* Picture1_ = nullptr;
    EditorCanvas* canvas_ = nullptr;
    QScrollBar* HScroll1_ = nullptr;
    QScrollBar* VScroll1_ = nullptr;
    bool fullScreen_ = false;
    double zoom_ = 1.0;
    QPoint selStart_, selEnd_;
    bool dragging_ = false;
    QPointF lastMouse_{-100, -100};
    bool closing_ = false;
    PreviewOperation previewOp_;
    // The picture reduced to the zoom, for previews while zoomed out; made on first need.
    std::shared_ptr<cDIBSection> reduced_;
};
