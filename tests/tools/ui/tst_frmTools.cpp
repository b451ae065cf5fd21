// The Tools window and the hidden Tools menu: the four lists go through the settings only
// on OK, and the menu holds one item per named tool at its index + 1.
#include "app/MainActions.h"
#include "app/frmMain.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"
#include "tools/ui/frmTools.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// The test uses `txtFields_3` as the name, `_0` as the command, `_1` as the arguments and `_2` as
// the initial folder.
void fill(frmTools& w, const QString& name, const QString& command, const QString& args, const QString& dir)
{
    w.findChild<QLineEdit*>("txtFields_3")->setText(name);
    w.findChild<QLineEdit*>("txtFields_0")->setText(command);
    w.findChild<QLineEdit*>("txtFields_1")->setText(args);
    w.findChild<QLineEdit*>("txtFields_2")->setText(dir);
}

void click(frmTools& w, const char* name)
{
    // The object names given here must match those frmTools gives its buttons, or findChild
    // returns null.
    w.findChild<QPushButton*>(name)->click();
}

} // namespace

class tst_frmTools : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function; Prefs() is shared, so each test starts with
    // four empty lists and the prompt option off.
    void init()
    {
        Prefs().settools({});
        Prefs().settoolsCommands({});
        Prefs().settoolsArgs({});
        Prefs().settoolsInitialDirs({});
        Prefs().setcheckForArgs(false);
    }

    void okStoresTheFourListsAndCancelLeavesThem()
    {
        {
            // The inner scope destroys the window before the check, so the test shows that Cancel
            // stored nothing at all.
            frmTools w(Prefs());
            fill(w, "Viewer", "view ", "-a", "$CurDir");
            click(w, "cmdAdd");
            fill(w, "Gimp", "gimp", "$FileName", "/tmp");
            click(w, "cmdAdd");
            click(w, "cmdOkCancel_1");   // Cancel
        }
        QVERIFY(Prefs().tools().empty());

        frmTools w(Prefs());
        fill(w, "Viewer", "view ", "-a", "$CurDir");
        click(w, "cmdAdd");
        fill(w, "Gimp", "gimp", "", "/tmp");
        click(w, "cmdAdd");
        click(w, "cmdRemove");   // nothing selected: nothing changes
        // "$FileName" from the pop-up goes right after what the arguments field holds.
        w.findChild<QLineEdit*>("txtFields_1")->setText("-x ");
        // This opens the variable pop-up for the arguments field; the item triggered next is the
        // one expected to append "$FileName".
        w.findChild<QPushButton*>("cmdVariables_1")->click();
        w.findChild<QMenu*>("mnuVariable")->findChild<QAction*>("mnuVariableNames_1")->trigger();
        QCOMPARE(w.findChild<QLineEdit*>("txtFields_1")->text(), QString("-x $FileName"));
        // With row 1 (Gimp) selected, cmdModify writes the fields back into that entry only, so
        // Viewer keeps "-a".
        w.findChild<QListWidget*>("lbToolList")->setCurrentRow(1);
        w.findChild<QLineEdit*>("txtFields_1")->setText("-x $FileName");
        click(w, "cmdModify");
        w.findChild<QCheckBox*>("chkPromptForArgs")->setChecked(true);
        click(w, "cmdOkCancel_0");   // OK

        // The command "view " keeps its trailing space: values are stored as typed.
        QCOMPARE(Prefs().tools(), (std::vector<std::string>{"Viewer", "Gimp"}));
        QCOMPARE(Prefs().toolsCommands(), (std::vector<std::string>{"view ", "gimp"}));
        QCOMPARE(Prefs().toolsArgs(), (std::vector<std::string>{"-a", "-x $FileName"}));
        QCOMPARE(Prefs().toolsInitialDirs(), (std::vector<std::string>{"$CurDir", "/tmp"}));
        QVERIFY(Prefs().checkForArgs());

        // Opening again shows them, and removing the selected one takes it out of all four.
        frmTools again(Prefs());
        auto* list = again.findChild<QListWidget*>("lbToolList");
        QCOMPARE(list->count(), 2);
        // Selecting a row loads its values into the fields, here the command of Viewer.
        list->setCurrentRow(0);
        QCOMPARE(again.findChild<QLineEdit*>("txtFields_0")->text(), QString("view "));
        click(again, "cmdRemove");
        click(again, "cmdOkCancel_0");
        QCOMPARE(Prefs().tools(), (std::vector<std::string>{"Gimp"}));
        QCOMPARE(Prefs().toolsInitialDirs(), (std::vector<std::string>{"/tmp"}));
    }

    void theHiddenMenuHoldsNamedToolsAtTheirIndexPlusOne()
    {
        frmMain main;
        // The empty name at index 1 gets no item. Each named tool is
        // "mnuToolControlArray_<index+1>", so "Three" at index 2 becomes _3; the menu also holds
        // the Add/Remove item and an untitled _0.
        Prefs().settools({"One", "", "Three"});
        buildToolsMenu(&main);
        QMenu* menu = main.actions().menu("mnuTools");
        QVERIFY(menu);
        // The Tools menu's own action stays hidden even with tools present.
        QVERIFY(!menu->menuAction()->isVisible());
        QStringList items;
        for (QAction* a : menu->actions()) items << a->objectName() + "=" + a->text();
        QCOMPARE(items, (QStringList{"mnuAddRemoveTools=Add/Remove Tools...", "mnuToolControlArray_0=",
                                     "mnuToolControlArray_1=One", "mnuToolControlArray_3=Three"}));
        // Building again replaces the items instead of adding more.
        Prefs().settools({"Only"});
        buildToolsMenu(&main);
        // Pending deferred deletions are run before counting, so the count does not depend on an
        // event loop having run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The three items are the Add/Remove item, the untitled _0 and "Only" as _1.
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().last()->text(), QString("Only"));
    }
};

// The macro gives the run an empty GLIMMET_HOME, so the settings written by these tests stay in a
// temporary folder.
GLIMMET_QTEST_MAIN(tst_frmTools)
#include "tst_frmTools.moc"
