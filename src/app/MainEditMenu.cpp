/*
 * Wires the main window's editing commands to the displayed image and to an editor window that is
 * built on first use. The constructor binds the menu actions and the Edit button, installs the
 * editor dialogs and the noise report, and connects the dialog menu items from a fixed table.
 * Messages go through host_, which is the owned GuiJobHost unless setJobHost supplies another, and
 * file choices go through replaceable chooser functions. The editor gets an EditorMainSide of
 * callbacks into this object, so it reaches the image, display setup, Edit menu state and the
 * current host only through these methods. Undo, Remove Bad Pixels and the dialog checks return
 * early while the editor holds an image.
 */
#include "app/MainEditMenu.h"

#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/GuiJobHost.h"
#include "app/MainActions.h"
#include "app/MainNoiseReport.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/ProgramDir.h"
#include "editor/BadPixelMap.h"
#include "editor/EditRules.h"
#include "editor/ui/frmEditor.h"
#include "image/ImageCommands.h"
#include "image/PaintTarget.h"
#include "image/cJPG.h"
#include "settings/OptionsFromSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QVariant>

namespace {

const QString kJpegFilter = "jpg files (*.jpg *.JPG *.jpeg *.JPEG)";

// File dialogs start in the folder being browsed, never in the process's working directory.
QString browsedFolder()
{
    // Takes the folder of the first frmMain among the top-level widgets; with no main window the
    // result is an empty string.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<frmMain*>(w)) return QString::fromStdString(main->browser().folder());
    return {};
}

QString chooseOpen(QWidget* parent)
{
    // The JPEG filter comes first, so it is the one selected when the dialog opens, with All files
    // as the second choice.
    return QFileDialog::getOpenFileName(parent, "Open", browsedFolder(),
                                        kJpegFilter + ";;All files(*)");
}

QString chooseSave(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, "Save Image As", browsedFolder(),
                                        kJpegFilter + ";;All files(*)");
}

// The labels may be QLabels or any widget with a "text" property.
void setText(QWidget* w, const QString& text)
{
    // A null widget is skipped, so a form without one of these labels is simply left alone.
    if (w) w->setProperty("text", text);
}

// One row per main-window menu item that opens an editor dialog: the action's object name, the
// dialog, and whether the image must be editable.
struct MainDialogItem {
    const char* name;
    EditorDialog dialog;
    bool editing;   // checks for an editable image first
};

// JPG quality and the noise report are not editing entries, so they skip mainDisplaySetup and
// checkEditable; openDialog still checks the noise report for a full-size picture.
constexpr MainDialogItem kMainDialogItems[] = {
    {"mnuResample", EditorDialog::Resample, true},
    {"mnuFilter", EditorDialog::Filter, true},
    {"mnuBrightness", EditorDialog::BrightnessContrastGamma, true},
    {"mnuHistogram", EditorDialog::Levels, true},
    {"mnuJPGQuality", EditorDialog::JPGQuality, false},
    {"mnuNoiseReport", EditorDialog::NoiseReport, false},
};

} // namespace

// host_ starts at the owned host; ownHost_ is declared before host_, so ownHost_.get() is already
// set when host_ is initialised.
MainEditMenu::MainEditMenu(frmMain& main)
    : QObject(&main), main_(main), ownHost_(std::make_unique<GuiJobHost>(&main)), host_(ownHost_.get()),
      chooseOpen_(chooseOpen), chooseSave_(chooseSave)
{
    // The display asks for the editor's image name on each call; before the editor exists, or
    // after the QPointer has been cleared by its deletion, the answer is empty.
    main_.display().setEditorImage([this] { return editor_ ? editor_->CurrentImageInEditor() : QString(); });
    MainActions& a = main_.actions();
    a.bind("mnuOpenInEditor", this, &MainEditMenu::openInEditor);
    a.bind("mnuUndo", this, &MainEditMenu::undo);
    a.bind("mnuSave", this, &MainEditMenu::save);
    a.bind("mnuSaveAs", this, &MainEditMenu::saveAs);
    a.bind("mnuRemoveBadPixels", this, &MainEditMenu::removeBadPixels);
    if (auto* edit = main_.findChild<QPushButton*>("cmdEdit")) {
        connect(edit, &QPushButton::clicked, this, &MainEditMenu::openInEditor);
        edit->setEnabled(true);
    }
    // Dialogs are installed before bindDialogItems reads hasEditorDialog for each item's enabled
    // state.
    installEditorDialogs();
    // The noise report gets a callback rather than the host itself, so a later setJobHost also
    // reaches it.
    installNoiseReport(main_.display(), [this]() -> JobHost& { return *host_; });
    bindDialogItems();
}

MainEditMenu::~MainEditMenu()
{
    // The editor holds callbacks capturing this object, so it is deleted here before this object
    // goes away; the QPointer is null if the editor was already deleted.
    if (editor_) delete editor_.data();
}

void MainEditMenu::bindDialogItems()
{
    MainActions& a = main_.actions();
    // Actions missing from the form are skipped, and an item whose dialog is not registered starts
    // disabled.
    for (const MainDialogItem& d : kMainDialogItems) {
        QAction* item = a.action(d.name);
        if (!item) continue;
        connect(item, &QAction::triggered, this, [this, d] { openDialog(d.dialog, d.editing); });
        item->setEnabled(hasEditorDialog(d.dialog));
    }
    // A dialog registered later enables its item the next time the menu opens.
    for (const char* menu : {"mnuFile", "mnuEdit"})
        if (QMenu* m = a.menu(menu))
            connect(m, &QMenu::aboutToShow, this, [this] {
                // Every item in the table is re-enabled or disabled each time the File or Edit
                // menu opens.
                for (const MainDialogItem& d : kMainDialogItems)
                    if (QAction* item = main_.actions().action(d.name)) item->setEnabled(hasEditorDialog(d.dialog));
            });
}

// A null argument restores the owned host, so host_ is never null.
void MainEditMenu::setJobHost(JobHost* host) { host_ = host ? host : ownHost_.get(); }

JobHost& MainEditMenu::host() { return *host_; }

void MainEditMenu::setFileChoosers(FileChooser open, FileChooser save)
{
    // An empty chooser restores the default dialog for that side only.
    chooseOpen_ = open ? std::move(open) : FileChooser(chooseOpen);
    chooseSave_ = save ? std::move(save) : FileChooser(chooseSave);
}

cJPG& MainEditMenu::image() { return main_.display().image(); }

// An editor that exists but reports no image name does not count as holding the image.
bool MainEditMenu::editorHoldsImage() const { return editor_ && !editor_->CurrentImageInEditor().isEmpty(); }

EditorMainSide MainEditMenu::editorSide()
{
    EditorMainSide side;
    // Each callback captures this, so the side stays usable only while this object lives.
    side.image = [this]() -> cJPG& { return image(); };
    side.currentImageName = [] { return App().CurrentImageName; };
    side.mainDisplaySetup = [this] { mainDisplaySetup(); };
    side.setEditMenuEnabled = [this](bool on) { setEditMenuEnabled(on); };
    side.imageHandedBack = [this](const QString& name) { imageHandedBack(name); };
    side.chooseOpenFile = [this](QWidget* parent) { return chooseOpen_(parent); };
    side.chooseSaveFile = [this](QWidget* parent) { return chooseSave_(parent); };
    // The editor asks through whatever host is current when it asks.
    side.host = [this]() -> JobHost& { return *host_; };
    return side;
}

frmEditor& MainEditMenu::editor()
{
    // If the editor was deleted elsewhere, the QPointer is null again and the next call builds a
    // fresh one.
    if (!editor_) editor_ = new frmEditor(editorSide(), &main_);
    return *editor_;
}

void MainEditMenu::mainDisplaySetup()
{
    cImageDisplay& d = main_.display();
    d.ClearPicture();   // the main picture area, its window name and handle
    image().setStretchToFit(true);
}

void MainEditMenu::setEditMenuEnabled(bool on)
{
    if (QMenu* m = main_.actions().menu("mnuEdit")) {
        m->setEnabled(on);
        // The menu's own action is disabled as well, so its menu bar entry cannot be used either.
        m->menuAction()->setEnabled(on);
    }
}

void MainEditMenu::imageHandedBack(const QString& name)
{
    setText(main_.findChild<QWidget*>("lblJPGinfo"), QString());
    setText(main_.findChild<QWidget*>("lblJPGinfo2"), QString());
    setText(main_.findChild<QWidget*>("lblCurrentName"), name);
    if (auto* pic = main_.findChild<QWidget*>("picDisplay")) pic->setToolTip(QFileInfo(name).fileName());
    main_.setWindowTitle("Edited image");
}

bool MainEditMenu::refuse(const UserMessage& m)
{
    // An empty message means the check passed; otherwise the message is shown with an exclamation
    // icon and true tells the caller to stop.
    if (m.empty()) return false;
    host_->showMessage(m, MsgIcon::Exclamation);
    return true;
}

void MainEditMenu::openInEditor()
{
    // Only a visible editor that holds an image is brought to the front; in every other case the
    // editor, built if needed, runs its own open.
    if (editorHoldsImage() && editor_->isVisible()) {
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    editor().openInEditor();
}

void MainEditMenu::undo()
{
    if (editorHoldsImage()) return;   // the editor has the image and its own Undo
    undoImage(image());
}

bool MainEditMenu::save()
{
    // A preview saved over its file would replace the photo by the preview.
    if (refuse(checkSaveOverOriginal(image()))) return false;
    // The save options are read from the preferences and controls at the moment of saving.
    return saveImage(image(), SaveOptionsFromPrefs(Prefs(), Controls()), *host_);
}

bool MainEditMenu::saveAs()
{
    cJPG& jpg = image();
    const QString chosen = chooseSave_(&main_);
    if (chosen.isEmpty()) return false;
    // Only when saving over the original would be refused does the chosen path need comparing. The
    // extension is added first, so choosing "photo" for an original "photo.jpg" compares as
    // "photo.jpg"; canonical paths catch an existing file reached by another spelling. In that
    // case the refusal message is shown and false returned.
    if (!checkSaveOverOriginal(jpg).empty()) {
        const QString target = QString::fromStdString(ensureJpgExtension(chosen.toStdString()));
        const QFileInfo original(QString::fromStdString(jpg.FileName()));
        if (QFileInfo(target).absoluteFilePath() == original.absoluteFilePath() ||
            (QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() == original.canonicalFilePath()))
            return !refuse(checkSaveOverOriginal(jpg));
    }
    // A non-empty result from saveImageAs counts as saved.
    return !saveImageAs(jpg, chosen.toStdString(), SaveOptionsFromPrefs(Prefs(), Controls()), *host_).empty();
}

void MainEditMenu::removeBadPixels()
{
    if (editorHoldsImage()) return;
    if (refuse(checkFullSized(image()))) return;
    mainDisplaySetup();
    // The map file named in the preferences is passed with the program folder.
    const PixelMapOptions options{Prefs().PixelMappingFile(), ProgramDir()};
    removeBadPixelsFromMap(image(), "", options, *host_);
    // The image is shown again after its pixels have been changed.
    image().Show();
}

void MainEditMenu::openDialog(EditorDialog which, bool editing)
{
    // The noise report is not an editing dialog, but like them it needs the main image and a
    // full-size picture.
    if (editing || which == EditorDialog::NoiseReport) {
        if (editorHoldsImage()) return;
        if (refuse(checkFullSized(image()))) return;
    }
    if (editing) {
        // The picture area is cleared and set to stretch before checkEditable runs.
        mainDisplaySetup();
        if (refuse(checkEditable(image()))) return;
    }
    EditorDialogContext ctx;
    ctx.image = &image();
    ctx.parent = &main_;
    ctx.fromEditor = false;
    // The dialog repaints by showing the main image again; fromEditor false marks the call as
    // coming from the main window.
    ctx.repaint = [this] { image().Show(); };
    openEditorDialog(which, ctx);
}
