/*
 * Shows a non-modal dialog that moves JPEG names between a browsed folder and the set of marked
 * images. refresh copies MarkedImages into theList, where element 0 is the marked folder and the
 * rest are names. Populate redraws the marked list and then calls showDirectory, which sets
 * shownDir_ and refills the drive, directory and file lists in that order. Add and Remove change
 * marks_ through addToMarked or unmark, notify the marksChanged hook, and call refresh so the
 * right-hand list shows the new state. Every hook is tested for emptiness before it is called, so
 * any of them may be left unset.
 */
#include "web/ui/frmMarkedImageList.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/SortSearch.h"
#include "web/MarkedImages.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Creates a child label and gives it an object name, so tests and styles can find it by that name.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Same pattern for buttons, which are also named so they can be looked up.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With auto-default off, pressing Enter in the dialog does not click whichever button happens
    // to have focus.
    b->setAutoDefault(false);
    return b;
}

// The file list and the marked list pass true so several names can be added or removed at once;
// the directory list stays single-selection.
QListWidget* list(QWidget* parent, const char* name, bool multiple)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    if (multiple) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return l;
}

} // namespace

// marks_ and host_ are references, so both objects must outlive the dialog; hooks are moved into
// hooks_ and read on every later call.
frmMarkedImageList::frmMarkedImageList(MarkedImages& marks, JobHost& host, Hooks hooks,
                                       QWidget* parent)
    : QDialog(parent), marks_(marks), host_(host), hooks_(std::move(hooks))
{
    setObjectName("frmMarkedImageList");
    setWindowTitle("Marked Image Browser");
    // The dialog is non-modal, so the main window stays usable and its marks can change under the
    // snapshot in theList.
    setModal(false);

    lblCurrentDir_ = label(this, "lblCurrentDir", "Directory:");
    QFont bold = lblCurrentDir_->font();
    bold.setBold(true);
    lblCurrentDir_->setFont(bold);
    lblCurrentDir_->setAlignment(Qt::AlignCenter);
    lblCurrentDir_->setWordWrap(true);
    filFileSelect_ = list(this, "filFileSelect", true);
    dirDirSelect_ = list(this, "dirDirSelect", false);
    drvDriveSelect_ = new QComboBox(this);
    drvDriveSelect_->setObjectName("drvDriveSelect");
    lstMarkedImages_ = list(this, "lstMarkedImages", true);
    QPushButton* cmdAdd = button(this, "cmdAdd", "Add -->");
    QPushButton* cmdRemove = button(this, "cmdRemove", "<-- Remove");
    QPushButton* cmdRefresh = button(this, "cmdRefresh", "Refresh List");
    QPushButton* cmdOK = button(this, "cmdOK", "OK");

    // The grid has three columns (browse lists, buttons, marked list); the directory label on row
    // 0 spans all three.
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblCurrentDir_, 0, 0, 1, 3);
    grid->addWidget(label(this, "lblCurrentFiles", "Current Directory Files:"), 1, 0);
    grid->addWidget(label(this, "lblMarkedFiles", "Marked  Files:"), 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(filFileSelect_, 3);
    left->addWidget(dirDirSelect_, 2);
    left->addWidget(drvDriveSelect_);
    grid->addLayout(left, 2, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {cmdAdd, cmdRemove, cmdRefresh}) middle->addWidget(b);
    middle->addStretch();
    grid->addLayout(middle, 2, 1);
    grid->addWidget(lstMarkedImages_, 2, 2);
    grid->addWidget(cmdOK, 3, 2, Qt::AlignRight);
    // Columns 0 and 2 share extra width equally and never shrink below 200 pixels; the button
    // column keeps its natural width.
    for (int column : {0, 2}) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, 200);
    }
    resize(600, 420);

    connect(cmdAdd, &QPushButton::clicked, this, &frmMarkedImageList::addSelected);
    connect(cmdRemove, &QPushButton::clicked, this, &frmMarkedImageList::removeSelected);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmMarkedImageList::refresh);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    // The viewer is used only when the preference hook exists and returns true; an unset hook
    // counts as false.
    const auto wantsViewer = [this] { return hooks_.doubleClickOpensInViewer && hooks_.doubleClickOpensInViewer(); };
    // Without the viewer preference, a double click acts like "Add -->" on the current selection,
    // which normally includes the double-clicked item.
    connect(filFileSelect_, &QListWidget::itemDoubleClicked, this, [=, this](QListWidgetItem* item) {
        if (!wantsViewer()) return addSelected();
        // The full path is built from shownDir_, run through addBackslash, followed by the item's
        // name.
        if (hooks_.showInViewer)
            hooks_.showInViewer(addBackslash(shownDir_.toStdString()) + item->text().toStdString());
    });
    // The mirror case for the marked list: a double click removes, or opens the file from the
    // marked folder held in theList[0]; nothing opens if theList is empty.
    connect(lstMarkedImages_, &QListWidget::itemDoubleClicked, this, [=, this](QListWidgetItem* item) {
        if (!wantsViewer()) return removeSelected();
        if (hooks_.showInViewer && !theList.empty())
            hooks_.showInViewer(theList[0] + item->text().toStdString());
    });
    // Each directory item keeps its full path in Qt::UserRole, because its visible text is
    // indented and holds only the last path component.
    connect(dirDirSelect_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString dir = item->data(Qt::UserRole).toString();
        showDirectory(dir);
        if (hooks_.setCurrentDirectory) hooks_.setCurrentDirectory(dir.toStdString());
    });
    // The combo's item data holds the volume root; an unreadable root is not shown, and rebuilding
    // the drive list puts the selection back on the volume that holds shownDir_.
    connect(drvDriveSelect_, &QComboBox::activated, this, [this](int index) {
        const QString root = drvDriveSelect_->itemData(index).toString();
        if (QDir(root).isReadable()) showDirectory(root);
        else fillDriveList();   // back to the drive of the directory list
    });
}

// theList is replaced by a fresh copy, so marks changed elsewhere since the last call show up only
// now.
void frmMarkedImageList::refresh()
{
    theList = marks_.copy();
    Populate();
}

// Reads theList as it stands without taking a new copy of the marks; callers normally go through
// refresh.
void frmMarkedImageList::Populate()
{
    lstMarkedImages_->clear();
    // An unset currentDirectory hook yields an empty string, and an empty directory makes the file
    // browser start at "/".
    const std::string current = hooks_.currentDirectory ? hooks_.currentDirectory() : std::string();
    // m counts names and leaves out the folder entry: a theList of {"/p/", "b.jpg", "a.jpg"} gives
    // m = 2, and an empty theList gives 0.
    const int m = theList.empty() ? 0 : static_cast<int>(theList.size()) - 1;
    // The label names the marked folder when theList[0] is set; otherwise it names the host's
    // current directory.
    const std::string dir = !theList.empty() && !theList[0].empty() ? theList[0] : addBackslash(current);
    lblCurrentDir_->setText(QString::number(m) + " Marked Images in: " + qs(dir));
    // The left side always opens at the host's current directory, not at the marked folder, so the
    // two sides can show different places.
    showDirectory(qs(current.empty() ? "/" : current));
    if (m == 0) return;
    // The names are copied without element 0, so the folder path is not sorted in among them, and
    // they are shown in sortArray order.
    std::vector<std::string> names(theList.begin() + 1, theList.end());
    sortArray(names);
    for (const std::string& n : names) lstMarkedImages_->addItem(qs(n));
}

// All three lists are refilled after shownDir_ changes, because each of them reads it.
void frmMarkedImageList::showDirectory(const QString& dir)
{
    shownDir_ = dir;
    fillDriveList();
    fillDirectoryList();
    fillFileList();
}

// Lists the JPEG names in shownDir_; a nonzero result from listJpegNames leaves the list empty.
void frmMarkedImageList::fillFileList()
{
    filFileSelect_->clear();
    std::vector<std::string> names;
    if (listJpegNames(addBackslash(shownDir_.toStdString()), names) != 0) return;
    for (const std::string& n : names) filFileSelect_->addItem(qs(n));
}

// Builds an indented breadcrumb of the path and then the subfolders of its last component. For
// "/home/u" the result is "/" (indent 0), "home" (1, "/home"), "u" (2, "/home/u"), then each
// subfolder at indent 3 with full path "/home/u/sub".
void frmMarkedImageList::fillDirectoryList()
{
    dirDirSelect_->clear();
    // cleanPath removes doubled or trailing separators, so splitting on '/' yields only real
    // components.
    const QString clean = QDir::cleanPath(shownDir_);
    QString path;
    int depth = 0;
    QListWidgetItem* here = nullptr;
    // Each level of indent adds two spaces to the text; the full path goes in UserRole for the
    // itemActivated handler.
    auto add = [this](const QString& text, const QString& full, int indent) {
        auto* item = new QListWidgetItem(QString(indent * 2, ' ') + text, dirDirSelect_);
        item->setData(Qt::UserRole, full);
        return item;
    };
    here = add("/", "/", 0);
    for (const QString& part : clean.split('/', Qt::SkipEmptyParts)) {
        path += "/" + part;
        here = add(part, path, ++depth);
    }
    // At the root, the prefix is "" rather than "/", so a subfolder gets "/sub" rather than
    // "//sub"; empty names are skipped.
    for (const std::string& sub : listSubdirectories(addBackslash(clean.toStdString())))
        if (!sub.empty()) add(qs(sub), (clean == "/" ? "" : clean) + "/" + qs(sub), depth + 1);
    // The last breadcrumb entry, the shown folder itself, becomes the current item.
    dirDirSelect_->setCurrentItem(here);
}

// Lists ready volumes and selects the one whose root is the longest prefix of shownDir_.
void frmMarkedImageList::fillDriveList()
{
    drvDriveSelect_->clear();
    QString best;
    int bestIndex = 0;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        // Invalid or not-ready volumes are skipped, so they can neither be chosen nor listed.
        if (!v.isValid() || !v.isReady()) continue;
        const QString root = v.rootPath();
        drvDriveSelect_->addItem(root == "/" ? "/" : root + "  [" + v.displayName() + "]", root);
        // A root matches only on a component boundary. "/home" contains "/home/u/pics" but not
        // "/homework"; "/" matches every absolute path.
        const bool inside = shownDir_ == root || shownDir_.startsWith(root == "/" ? root : root + "/");
        // The longer root wins. With volumes "/" and "/home", the folder "/home/u/pics" selects
        // "/home"; if nothing matches, index 0 stays selected.
        if (inside && root.size() > best.size()) {
            best = root;
            bestIndex = drvDriveSelect_->count() - 1;
        }
    }
    // A fallback "/" entry keeps the combo from ever being empty when no ready volume is reported.
    if (drvDriveSelect_->count() == 0) drvDriveSelect_->addItem("/", "/");
    drvDriveSelect_->setCurrentIndex(bestIndex);
}

// Marks the selected files of the shown folder; when addToMarked reports failure, neither the hook
// nor the list is touched.
void frmMarkedImageList::addSelected()
{
    std::vector<std::string> names;
    for (QListWidgetItem* item : filFileSelect_->selectedItems()) names.push_back(item->text().toStdString());
    if (!addToMarked(host_, marks_, shownDir_.toStdString(), names)) return;
    if (hooks_.marksChanged) hooks_.marksChanged();
    refresh();
}

// Unmarks every selected name; the hook and refresh run even when nothing is selected.
void frmMarkedImageList::removeSelected()
{
    for (QListWidgetItem* item : lstMarkedImages_->selectedItems()) marks_.unmark(item->text().toStdString());
    if (hooks_.marksChanged) hooks_.marksChanged();
    refresh();
}
