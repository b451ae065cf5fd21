#pragma once
#include <QHash>
#include <QMetaObject>
#include <QString>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

// The one place that owns the main window's menus, their captions, order and shortcut keys.
// Every item starts disabled; a window enables an item by binding a handler to it, so an item
// whose job is not built yet can never be clicked to no effect.
class MainActions {
public:
    enum class Kind { Menu, SubMenu, EndSubMenu, Item, Check, Separator };
    struct Entry {
        Kind kind;
        const char* name;      // objectName of the action or menu
        const char* caption;   // with "&" before the access key
        const char* shortcut;  // portable key text ("Ctrl+O", "Shift+F3"), or ""
    };
    // The whole menu bar in display order.
    static const std::vector<Entry>& table();

    // Builds the menu bar of `window`.
    explicit MainActions(QMainWindow* window);
    ~MainActions();
    MainActions(const MainActions&) = delete;
    MainActions& operator=(const MainActions&) = delete;

    QAction* action(const QString& name) const;   // nullptr for unknown names
    QMenu* menu(const QString& name) const;

    // Connects `slot` to the item and enables it.
    template <class Receiver, class Slot>
    QAction* bind(const QString& name, Receiver* receiver, Slot slot);

    // Greys every menu without a clickable item; call after changing a menu's items.
    void refreshMenuStates();

private:
    QHash<QString, QAction*> actions_;
    std::vector<QMetaObject::Connection> watches_;
    QHash<QString, QMenu*> menus_;
};

#include <QAction>
#include <QObject>

template <class Receiver, class Slot>
QAction* MainActions::bind(const QString& name, Receiver* receiver, Slot slot)
{
    QAction* a = action(name);
    Q_ASSERT_X(a, "MainActions::bind", qPrintable(name));
    if (!a) return nullptr;
    QObject::connect(a, &QAction::triggered, receiver, slot);
    a->setEnabled(true);
    return a;
}
