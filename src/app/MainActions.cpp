/*
 * Builds the main window's menu bar from one ordered table and keeps each menu's enabled state in
 * step with its items. table() lists menus, submenus, separators and actions in display order. The
 * constructor walks the table once, creating the QMenus and QActions and naming each after its
 * entry, so other code can find them through action() and menu(). Every item starts disabled, and
 * its changed signal re-runs refreshMenuStates(), which greys out any menu with nothing clickable
 * in it. The connections are kept so the destructor can remove them before this object goes away.
 */
#include "app/MainActions.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using K = MainActions::Kind;

// Order matters. Each Menu entry opens a top-level menu, and the entries after it go into that
// menu until the next Menu entry. A SubMenu entry collects entries until its EndSubMenu. Shortcut
// strings separate alternatives with "; " for QKeySequence::listFromString, and captions mark the
// access key with &.
const std::vector<MainActions::Entry>& MainActions::table()
{
    // The table is a function-local static, built on the first call and shared by every later one.
    static const std::vector<Entry> t = {
        {K::Menu, "mnuFile", "&File", ""},
        {K::Item, "mnuOpen", "&Open...", "Ctrl+O"},
        // Filled by the main window with the folders browsed last.
        {K::SubMenu, "mnuRecentFolders", "Recent &Folders", ""},
        {K::EndSubMenu, "", "", ""},
        {K::Item, "mnuListMarkedImages", "Open &Marked Image Browser...", "Ctrl+L"},
        {K::Item, "mnuJPGQuality", "Set JPG Save Quality...", ""},
        {K::Item, "mnuSave", "&Save", ""},
        {K::Item, "mnuSaveAs", "Save &As...", "Ctrl+S"},
        {K::Separator, "", "", ""},
        {K::Item, "mnuNoiseReport", "Noise Analysis Report", "Ctrl+N"},
        {K::Item, "mnuProperties", "Image &Properties", "Ctrl+P"},
        {K::Item, "mnuShowOnMap", "Show on &Map", ""},
        {K::Separator, "", "", ""},
        {K::Item, "mnuOpenInExplorer", "Open Current Image Directory in File Manager", ""},
        {K::Item, "mnuAddToDatabase", "Update camera database...", ""},
        {K::Separator, "", "", ""},
        {K::SubMenu, "mnuFixFileDateMenu", "Apply Internal Time Stamp", ""},
        {K::Item, "mnuFixFileDate", "Apply Internal Time Stamp to Current File", "Ctrl+T"},
        {K::Item, "mnuFixFileDateMultiple", "Apply Internal Time Stamp to Multiple Files...", ""},
        {K::Item, "mnuFixFileDateMultipleDir", "Apply Internal Time Stamp to Multiple Directories...",
         ""},
        {K::EndSubMenu, "", "", ""},
        {K::Separator, "", "", ""},
        {K::SubMenu, "mnuRename", "&Rename", ""},
        {K::Item, "mnuRenameCurrent", "Rename &Current Image", "Ctrl+R"},
        {K::Item, "mnuRenameFiles", "Rename &Multiple Files...", "Ctrl+M"},
        {K::Item, "mnuRenameBatch", "Rename Files in Multiple &Directories...", "Ctrl+D"},
        {K::Separator, "", "", ""},
        {K::Item, "mnuUndoRename", "&Undo Last Rename", ""},
        {K::EndSubMenu, "", "", ""},
        {K::Separator, "", "", ""},
        {K::Item, "mnuSaveImageData", "Save image data from files...", ""},
        {K::Item, "mnuMergeImageData", "Merge image data into files...", ""},
        {K::Separator, "", "", ""},
        {K::Item, "mnuExit", "E&xit", "Ctrl+X"},

        {K::Menu, "mnuEdit", "&Edit", ""},
        {K::Item, "mnuUndo", "Undo", "Ctrl+Z"},
        {K::Item, "mnuOpenInEditor", "Open In Editor", "F7"},
        {K::Item, "mnuResample", "Resample...", ""},
        {K::Item, "mnuFilter", "Filter...", ""},
        {K::Item, "mnuBrightness", "Brightness/Contrast/Gamma...", ""},
        {K::Item, "mnuHistogram", "Histogram", ""},
        {K::Item, "mnuRemoveBadPixels", "&Remove Bad Pixel(s)", "Ctrl+U"},
        {K::SubMenu, "mnuBatchProcess", "Batch Process", ""},
        {K::Item, "mnuBatchProcessingSettings", "Batch Processing Settings...", ""},
        {K::Item, "mnuBatchRemoveBadPixels", "Remove Bad Pixels...", ""},
        {K::Item, "mnuProcessBatchScriptFile", "Process Batch Script File...", ""},
        {K::EndSubMenu, "", "", ""},

        // Browsing by keyboard; the keys work whenever no text box has the focus.
        {K::Menu, "mnuGo", "&Go", ""},
        {K::Item, "mnuGoNext", "&Next Image", "Right; Space"},
        {K::Item, "mnuGoPrevious", "&Previous Image", "Left"},
        {K::Item, "mnuGoJumpNext", "Jump 10 Images &Ahead", "PgDown"},
        {K::Item, "mnuGoJumpPrevious", "Jump 10 Images &Back", "PgUp"},
        {K::Item, "mnuGoFirst", "&First Image", "Home"},
        {K::Item, "mnuGoLast", "&Last Image", "End"},
        {K::Separator, "", "", ""},
        // The wheel zooms about the pointer too; dragging moves a zoomed picture.
        {K::Item, "mnuZoomIn", "Zoom &In", "+; =; Ctrl++; Ctrl+="},
        {K::Item, "mnuZoomOut", "Zoom &Out", "-; Ctrl+-"},
        {K::Item, "mnuZoomActual", "Actual &Size (100 %)", "1; Ctrl+1"},
        {K::Item, "mnuZoomFit", "Fit to &Window", "0; Ctrl+0"},
        {K::Separator, "", "", ""},
        {K::Check, "mnuFullScreen", "F&ull Screen Picture", "F11"},

        {K::Menu, "mnuThumbnailsWeb", "&Thumbnails/Web", ""},
        {K::SubMenu, "mnuExtractThumbnails", "Extract Thumbnails (and create thumbnail web page)", ""},
        {K::Item, "mnuThumb", "Process Images From One Directory...", "Ctrl+E"},
        {K::Item, "mnuBatch", "Process Images From Multiple Directories...", "Ctrl+B"},
        {K::Item, "mnuProcessMarkedImages", "&Process Marked Images", ""},
        {K::EndSubMenu, "", "", ""},
        {K::Item, "mnuUploadFTP", "Upload via FTP...", ""},
        {K::Item, "mnuMarkCurrentImage", "Mark Current Image", "F3"},
        {K::Item, "mnuMarkAll", "Mark All Images in Current Directory", "F4"},
        {K::Item, "mnuClearAllMarked", "Clear All Marked Images", "F5"},
        {K::Item, "mnuRebuildHTML", "Rebuild Last Thumbnail Web Page", "F6"},
        {K::Item, "mnuCreateMasterIndex", "Create Master Index Web Page...", ""},

        {K::Menu, "mnuComments", "&Comments", ""},
        {K::SubMenu, "mnuAdd", "Add", ""},
        {K::Item, "mnuAddCommentCurrent", "Add Comment to Current Image", ""},
        {K::Item, "mnuAddCommentMultiple", "Add Comment to Multiple Files...", ""},
        {K::EndSubMenu, "", "", ""},
        {K::SubMenu, "mnuRemove", "Remove", ""},
        {K::Item, "mnuRemoveCommentCurrent", "Remove Comment from Current Image", ""},
        {K::Item, "mnuRemoveCommentMultiple", "Remove Comment from Multiple Files...", ""},
        {K::EndSubMenu, "", "", ""},
        {K::SubMenu, "mnuAppend", "Append", ""},
        {K::Item, "mnuAppendCommentCurrent", "Append Comment to Current Image", ""},
        {K::Item, "mnuAppendCommentMultiple", "Append Comment to Multiple Files...", ""},
        {K::EndSubMenu, "", "", ""},

        {K::Menu, "mnuReports", "&Reports", ""},
        {K::Item, "mnuInfoReportFiles", "Create Image Info Report for Single or Multiple &Files...", ""},
        {K::Item, "mnuInfoReportDirs", "Create Image Info Report for Multiple &Directories...", ""},
        {K::Item, "mnuMergeInfoReports", "Merge Image Info Reports...", ""},

        {K::Menu, "mnuTransform", "Tr&ansform", ""},
        {K::Item, "mnuRotate90", "Rotate +90", "Shift+F3"},
        {K::Item, "mnuRotate180", "Rotate +180", "Shift+F4"},
        {K::Item, "mnuRotate270", "Rotate -90", "Shift+F5"},
        {K::Item, "mnuFlipHorizontal", "Flip Horizontal", "Shift+F6"},
        {K::Item, "mnuFlipVertical", "Flip Vertical", "Shift+F7"},
        {K::Item, "mnuTranspose", "Transpose", "Shift+F8"},
        {K::Item, "mnuTransverse", "Transverse", "Shift+F9"},
        {K::Item, "mnuTrim", "Trim Edges", "Shift+F11"},
        {K::Item, "mnuGrayscale", "Convert to Grayscale", "Shift+F12"},

        // Rating the picture on screen; MainCulling names each item's key, which works while
        // "Culling Keys" is on.
        {K::Menu, "mnuCull", "C&ull", ""},
        {K::Check, "mnuCullKeys", "Culling &Keys (0-5, P, X, U)", "C"},
        {K::Separator, "", "", ""},
        {K::Item, "mnuCullStars0", "No Stars", ""},
        {K::Item, "mnuCullStars1", "1 Star", ""},
        {K::Item, "mnuCullStars2", "2 Stars", ""},
        {K::Item, "mnuCullStars3", "3 Stars", ""},
        {K::Item, "mnuCullStars4", "4 Stars", ""},
        {K::Item, "mnuCullStars5", "5 Stars", ""},
        {K::Item, "mnuCullPick", "&Pick", ""},
        {K::Item, "mnuCullReject", "Re&ject", ""},
        {K::Item, "mnuCullClear", "&Clear Pick or Reject", ""},
        {K::Separator, "", "", ""},
        // Which pictures browsing shows; one of them is checked.
        {K::Check, "mnuCullShowAll", "Show &All", ""},
        {K::Check, "mnuCullShowPicks", "Show Only P&icks", ""},
        {K::Check, "mnuCullShowRated", "Show &Rated at Least...", ""},
        {K::Check, "mnuCullShowNotRejected", "Show &Not Rejected", ""},
        {K::Separator, "", "", ""},
        {K::Item, "mnuCullMoveRejects", "&Move Rejects to a Folder...", ""},
        {K::Item, "mnuCullCopyPicks", "C&opy Picks to...", ""},
        {K::Item, "mnuCullMarkRated", "Mar&k Rated at Least...", ""},

        // Hidden for good, and nothing makes it visible: the menu, its Tools window and its
        // items exist, but no menu, key or option leads to them.
        {K::Menu, "mnuTools", "Too&ls", ""},
        {K::Item, "mnuAddRemoveTools", "Add/Remove Tools...", ""},
        {K::Separator, "mnuToolControlArray_0", "", ""},

        {K::Menu, "mnuOptions", "&Options", ""},
        {K::Check, "mnuKeepFileDate", "&Keep file time/date when transforming or adding comments", ""},
        {K::Item, "mnuCustomSearch", "Modify &Custom Search Options...", ""},
        {K::Check, "mnuShowConfirmDialog", "Show confirmation dialog before &transforming image", ""},
        {K::Check, "mnuResetOrientation", "Set EXIF &orientation to normal and turn the thumbnail when transforming", ""},
        {K::Check, "mnuShowConfirmHTMLRebuild", "Show confirmation dialog before rebuilding HTML page",
         ""},
        {K::Item, "mnuMoreOptions", "More Options...", "F9"},

        {K::Menu, "mnuSettings", "&Settings", ""},
        {K::Item, "mnuSaveOptions", "Save &Current Settings", ""},
        {K::Item, "mnuRestoreOptions", "&Restore Last Saved Settings", ""},
        {K::Item, "mnuRestoreDefaults", "Restore &Default Settings", ""},

        {K::Menu, "mnuHelp", "&Help", ""},
        {K::Item, "mnuHelpContents", "&Help", "F1"},
        {K::Item, "mnuAbout", "&About", "F2"},
    };
    // actions_ and menus_ are keyed by name, so a name repeated in the table would leave only its
    // last entry reachable.
    return t;
}

// The menus are added to the window's menu bar, which owns them; this object only keeps pointers.
MainActions::MainActions(QMainWindow* window)
{
    // menuBar() creates the bar if the window has none yet.
    QMenuBar* bar = window->menuBar();
    // top is the open top-level menu and current is the menu that receives items. Both are null
    // until the first Menu entry, which the table supplies first.
    QMenu* top = nullptr;
    QMenu* current = nullptr;
    for (const Entry& e : table()) {
        const QString name = QString::fromLatin1(e.name);
        switch (e.kind) {
        case Kind::Menu:
            // Each Menu entry starts a new top-level menu and becomes the target for the items
            // that follow.
            top = current = bar->addMenu(QString::fromUtf8(e.caption));
            top->setObjectName(name);
            // Naming the menu's action as well lets a search of actions by object name find the
            // menu entry itself.
            top->menuAction()->setObjectName(name);
            menus_.insert(name, top);
            // The Tools menu is built like the others, but its entry on the bar is hidden.
            if (name == QLatin1String("mnuTools")) top->menuAction()->setVisible(false);
            break;
        case Kind::SubMenu:
            // Submenus always hang off the top-level menu, so they do not nest.
            current = top->addMenu(QString::fromUtf8(e.caption));
            current->setObjectName(name);
            current->menuAction()->setObjectName(name);
            menus_.insert(name, current);
            break;
        case Kind::EndSubMenu:
            // Items go back to the top-level menu after a submenu ends.
            current = top;
            break;
        case Kind::Separator: {
            QAction* sep = current->addSeparator();
            // Separators get a name only when the table gives one, as mnuToolControlArray_0 does,
            // so that one can be found later.
            if (!name.isEmpty()) sep->setObjectName(name);
            break;
        }
        case Kind::Item:
        case Kind::Check: {
            QAction* a = current->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(name);
            // An empty shortcut string leaves the action without keys; "Right; Space", for
            // example, gives two sequences.
            if (*e.shortcut) a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(e.shortcut)));
            // Check entries become toggle actions; Item entries stay plain.
            a->setCheckable(e.kind == Kind::Check);
            // Every action starts disabled, so with all items off the first refresh greys out
            // every menu.
            a->setEnabled(false);
            actions_.insert(name, a);
            // Any change to an action, including enabling or hiding it, re-evaluates all menus.
            // The window is the connection's context, so the connection also ends if the window is
            // destroyed first.
            watches_.push_back(
                QObject::connect(a, &QAction::changed, window, [this] { refreshMenuStates(); }));
            break;
        }
        }
    }
    // One refresh is needed here, because each action was disabled before its connection existed
    // and no changed signal has run yet.
    refreshMenuStates();
}

MainActions::~MainActions()
{
    // The lambdas capture this, so they are cut here; a change to an action after this object is
    // gone would otherwise call into freed memory.
    for (const QMetaObject::Connection& c : watches_) QObject::disconnect(c);
}

namespace {

// Recursive: a menu counts as clickable when any visible item inside it is enabled, at any depth.
// Separators and hidden items never count.
bool anyItemEnabled(const QMenu* menu)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        // A submenu's own action state is ignored in favour of its contents; for example, File
        // stays enabled if only an item inside Rename is enabled.
        if (a->menu() ? anyItemEnabled(a->menu()) : a->isEnabled()) return true;
    }
    // An empty menu, or one holding only separators or hidden items, gives false.
    return false;
}

} // namespace

// menus_ holds submenus as well as top-level menus, so a submenu's entry in its parent is greyed
// by the same test. Changing a menu action does not re-enter this method, because only item
// actions are connected.
void MainActions::refreshMenuStates()
{
    // A menu with nothing to click in it is greyed out as a whole, so it does not open onto
    // a list of dead items.
    for (QMenu* m : std::as_const(menus_)) m->menuAction()->setEnabled(anyItemEnabled(m));
}

// A name not in the table gives nullptr, and so do menus and separators, because they are not
// stored in actions_.
QAction* MainActions::action(const QString& name) const { return actions_.value(name, nullptr); }

// Finds top-level menus and submenus alike; an unknown name gives nullptr.
QMenu* MainActions::menu(const QString& name) const { return menus_.value(name, nullptr); }
