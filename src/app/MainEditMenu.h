#pragma once
#include "common/UserMessage.h"
#include "editor/ui/EditorDialogs.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class JobHost;
class QWidget;
class cJPG;
class frmEditor;
class frmMain;
struct EditorMainSide;

// The main window's editing commands: the Edit menu (Undo, Open In Editor, the dialogs,
// Remove Bad Pixel(s)), the File menu's Save, Save As, JPG quality and noise report, the
// "Edit" button, and the editor window they open. While the editor holds the image the
// Edit menu is disabled and the display loads no other file.
class MainEditMenu : public QObject {
    Q_OBJECT
public:
    explicit MainEditMenu(frmMain& main);
    ~MainEditMenu() override;

    frmEditor& editor();   // built on first use
    bool editorHoldsImage() const;

    // Messages and questions of these commands; by default real message boxes. Tests
    // replace it, and the file choosers ("" = cancelled).
    void setJobHost(JobHost* host);
    JobHost& host();
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChoosers(FileChooser open, FileChooser save);

    void openInEditor();
    void undo();
    bool save();
    bool saveAs();
    void removeBadPixels();
    // The main window's way to a dialog: a full-size picture (and, for editing dialogs, an
    // image at all), the picture shown scaled in picDisplay, then the dialog.
    void openDialog(EditorDialog which, bool editing);

private:
    cJPG& image();
    void mainDisplaySetup();
    void setEditMenuEnabled(bool on);
    void imageHandedBack(const QString& name);
    bool refuse(const UserMessage& m);
    EditorMainSide editorSide();
    void bindDialogItems();

    frmMain& main_;
    std::unique_ptr<JobHost> ownHost_;
    JobHost* host_ = nullptr;
    FileChooser chooseOpen_, chooseSave_;
    QPointer<frmEditor> editor_;
};
