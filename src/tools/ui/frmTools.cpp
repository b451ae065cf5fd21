/*
 * Builds the Tools dialog and the Tools menu. The dialog copies four parallel lists (names,
 * commands, arguments, initial folders) and a prompt flag out of cPrefs in its constructor, edits
 * only those copies through the list and the Add, Modify and Remove buttons, and writes them back
 * only when OK is pressed. buildToolsMenu rebuilds the menu items from the stored names, and
 * bindToolsMenu hooks the Add/Remove entry so the menu is rebuilt each time the dialog closes,
 * whether it was accepted or cancelled.
 */
#include "tools/ui/frmTools.h"

#include "app/MainActions.h"
#include "app/frmMain.h"
#include "common/cConsole.h"
#include "settings/cPrefs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, const char* name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// A single empty string counts as no entries, because the constructor seeds every list that way
// and add reuses that slot.
bool isEmptyList(const std::vector<std::string>& v)
{
    return v.empty() || (v.size() == 1 && v[0].empty());
}

} // namespace

frmTools::frmTools(cPrefs& prefs, QWidget* parent) : QDialog(parent), prefs_(prefs)
{
    setObjectName("frmTools");
    setWindowTitle("Tools");
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    lbToolList_ = new QListWidget;
    lbToolList_->setObjectName("lbToolList");
    left->addWidget(lbToolList_);
    auto* upDown = new QHBoxLayout;
    upDown->addWidget(button("Up", "cmdUpDown_0"));
    upDown->addWidget(button("Down", "cmdUpDown_1"));
    left->addLayout(upDown);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    // The field order of the window: 3 name, 0 command, 1 arguments, 2 initial folder.
    const struct { int index; const char* label; bool variables; } rows[] = {
        {3, "Tool Name", false}, {0, "Command", true}, {1, "Arguments", true}, {2, "Initial Directory", true}};
    mnuVariable_ = new QMenu(this);
    mnuVariable_->setObjectName("mnuVariable");
    int i = 0;
    // Each variable is appended at the end of whichever field last opened the menu
    // (variableField_), not at the cursor.
    for (const char* v : {"$CurDir", "$FileName", "$AppDir"}) {
        QAction* a = mnuVariable_->addAction(v);
        a->setObjectName(QString("mnuVariableNames_%1").arg(i++));
        connect(a, &QAction::triggered, this, [this, v] {
            QLineEdit* f = txtFields_[variableField_];
            f->setText(f->text() + v);
        });
    }
    // button_ counts only rows that get a '>' button, so those buttons are named cmdVariables_0..2
    // in screen order, independent of the field index.
    int row = 0, button_ = 0;
    for (const auto& r : rows) {
        // txtFields_ is indexed by field number, not by row, so the name field (index 3) is shown
        // first.
        txtFields_[r.index] = new QLineEdit;
        txtFields_[r.index]->setObjectName(QString("txtFields_%1").arg(r.index));
        grid->addWidget(new QLabel(r.label), row, 0);
        grid->addWidget(txtFields_[r.index], row, 1);
        if (r.variables) {
            auto* more = button(">", qPrintable(QString("cmdVariables_%1").arg(button_++)));
            const int field = r.index;
            // Records which field the popup serves, then opens the menu at the button's top-right
            // corner.
            connect(more, &QPushButton::clicked, this, [this, field, more] {
                variableField_ = field;
                mnuVariable_->popup(more->mapToGlobal(QPoint(more->width(), 0)));
            });
            grid->addWidget(more, row, 2);
        }
        ++row;
    }
    // Default text for the folder and name fields, shown until a list row is selected.
    txtFields_[2]->setText("$curDir");
    txtFields_[3]->setText("$curDir");
    right->addLayout(grid);
    chkPromptForArgs_ = new QCheckBox("Prompt for arguments before running");
    chkPromptForArgs_->setObjectName("chkPromptForArgs");
    right->addWidget(chkPromptForArgs_);
    auto* edit = new QHBoxLayout;
    auto* addButton = button("Add", "cmdAdd");
    auto* modifyButton = button("Modify", "cmdModify");
    auto* removeButton = button("Remove", "cmdRemove");
    edit->addWidget(addButton);
    edit->addWidget(modifyButton);
    edit->addWidget(removeButton);
    right->addLayout(edit);
    right->addStretch();
    auto* okCancel = new QHBoxLayout;
    auto* ok = button("OK", "cmdOkCancel_0");
    auto* cancel = button("Cancel", "cmdOkCancel_1");
    okCancel->addStretch();
    okCancel->addWidget(ok);
    okCancel->addWidget(cancel);
    right->addLayout(okCancel);
    top->addLayout(right);

    connect(lbToolList_, &QListWidget::currentRowChanged, this, &frmTools::select);
    connect(addButton, &QPushButton::clicked, this, &frmTools::add);
    connect(modifyButton, &QPushButton::clicked, this, &frmTools::modify);
    connect(removeButton, &QPushButton::clicked, this, &frmTools::remove);
    connect(chkPromptForArgs_, &QCheckBox::toggled, this, [this](bool on) { checkForArgs_ = on; });
    // OK stores the edited lists before closing; Cancel only rejects, so the edited copies are
    // dropped with the dialog.
    connect(ok, &QPushButton::clicked, this, [this] {
        writeSettingsToPrefs();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Seeds each list with one empty string; readSettingsFromPrefs then replaces all four.
    tools_ = commands_ = args_ = dirs_ = {std::string()};
    loadAllTools();
}

// Copies the four lists and the flag out of prefs and sets the checkbox to match; always returns
// true.
bool frmTools::readSettingsFromPrefs()
{
    tools_ = prefs_.tools();
    commands_ = prefs_.toolsCommands();
    args_ = prefs_.toolsArgs();
    dirs_ = prefs_.toolsInitialDirs();
    // The four lists run in parallel; a shorter one is padded so every index is usable.
    const size_t n = std::max({tools_.size(), commands_.size(), args_.size(), dirs_.size()});
    // Example: three names and two commands give the commands list one appended empty string.
    for (auto* v : {&tools_, &commands_, &args_, &dirs_}) v->resize(n);
    checkForArgs_ = prefs_.checkForArgs();
    chkPromptForArgs_->setChecked(checkForArgs_);
    return true;
}

// Writes all four lists in full, empty entries included, together with the flag.
void frmTools::writeSettingsToPrefs()
{
    prefs_.settools(tools_);
    prefs_.settoolsCommands(commands_);
    prefs_.settoolsArgs(args_);
    prefs_.settoolsInitialDirs(dirs_);
    prefs_.setcheckForArgs(checkForArgs_);
}

// Adds every name, empty ones included, unless the list counts as empty under isEmptyList.
void frmTools::loadAllTools()
{
    if (!readSettingsFromPrefs() || isEmptyList(tools_)) return;
    for (const std::string& name : tools_) lbToolList_->addItem(QString::fromStdString(name));
}

// Reads the fields by index: 3 name, 0 command, 1 arguments, 2 folder.
void frmTools::fields(std::string& name, std::string& command, std::string& args, std::string& dir) const
{
    name = txtFields_[3]->text().toStdString();
    command = txtFields_[0]->text().toStdString();
    args = txtFields_[1]->text().toStdString();
    dir = txtFields_[2]->text().toStdString();
}

// Ignores -1, which the list widget reports when nothing is current, and rows past the lists.
void frmTools::select(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= tools_.size()) return;
    txtFields_[3]->setText(QString::fromStdString(tools_[row]));
    txtFields_[0]->setText(QString::fromStdString(commands_[row]));
    txtFields_[1]->setText(QString::fromStdString(args_[row]));
    txtFields_[2]->setText(QString::fromStdString(dirs_[row]));
}

void frmTools::add()
{
    // While the lists hold only the seeded empty entry, the new tool takes slot 0 instead of
    // following it: {""} gives index 0 and size 1, while two tools give index 2 and size 3.
    const size_t index = isEmptyList(tools_) ? 0 : tools_.size();
    for (auto* v : {&tools_, &commands_, &args_, &dirs_}) v->resize(index + 1);
    fields(tools_[index], commands_[index], args_[index], dirs_[index]);
    lbToolList_->addItem(QString::fromStdString(tools_[index]));
}

// Overwrites the current row's four entries with the field contents and renames its item; without
// a current row nothing happens.
void frmTools::modify()
{
    const int row = lbToolList_->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= tools_.size()) return;
    fields(tools_[row], commands_[row], args_[row], dirs_[row]);
    lbToolList_->item(row)->setText(QString::fromStdString(tools_[row]));
}

void frmTools::remove()
{
    const int row = lbToolList_->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= tools_.size()) return;
    // The lists are erased before the item is taken, because taking it can move the current row
    // and call select, which must then read the shifted lists.
    for (auto* v : {&tools_, &commands_, &args_, &dirs_}) v->erase(v->begin() + row);
    delete lbToolList_->takeItem(row);
}

// Removes the earlier tool items, then adds one item per non-empty name, numbered by list index
// plus one, so skipped empty names leave gaps in the numbering.
void buildToolsMenu(frmMain* w)
{
    QMenu* menu = w->actions().menu("mnuTools");
    if (!menu) return;
    // removeAllToolMenuItems: item 0, the separator, stays.
    for (QAction* a : menu->actions())
        if (a->objectName().startsWith("mnuToolControlArray_") && a->objectName() != "mnuToolControlArray_0") {
            menu->removeAction(a);
            // deleteLater defers destruction until control returns to the event loop.
            a->deleteLater();
        }
    const auto& tools = Prefs().tools();
    for (size_t i = 0; i < tools.size(); ++i) {
        if (tools[i].empty()) continue;
        QAction* a = menu->addAction(QString::fromStdString(tools[i]));
        a->setObjectName(QString("mnuToolControlArray_%1").arg(i + 1));
        // As this version defines a tool item: it shows the console with "dir" and closes
        // it again; it never starts a command.
        QObject::connect(a, &QAction::triggered, w, [] {
            cConsole console;
            console.writeToConsoleOut("dir");
        });
    }
}

// Each choice of the entry opens a modal dialog on the stack; exec blocks until OK or Cancel, so
// the following rebuild sees whatever OK stored.
void bindToolsMenu(frmMain* w)
{
    w->actions().bind("mnuAddRemoveTools", w, [w] {
        frmTools tools(Prefs(), w);
        tools.exec();
        buildToolsMenu(w);
    });
}
