#pragma once
// MYVOMENU and MENZUL: the live menu of a window or a context menu, built from a menu
// model. Every entry is a QAction whose data is the item number and whose object name is
// the event; the menu bar, the popups, the toolbar and the shortcuts share these actions,
// so a command is run once whichever way the user chooses it. Groups of items are
// switched on and off together and keep their state; the toolbar and the shortcuts are
// made from the same model on first request.
//
// Choosing an entry emits commandChosen() and runs the event through the command
// registry given with setCommandRegistry(). An entry chosen in the menu bar or an open menu
// does so once the menu has handled the click or key, so that the command may rebuild or
// delete the menu; from a toolbar button, a shortcut or trigger() at once.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>

#include "ui/menus/menu_model.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vs {

class CommandRegistry;
class MyAccelerator;
class MyToolbar;

class MyVoMenu : public QObject {
    Q_OBJECT
public:
    // Takes the model; the caller fills the menu with the model's createMenu() next.
    explicit MyVoMenu(MyMenu* model, QObject* parent = nullptr);
    ~MyVoMenu() override;

    MyMenu* myMenuIntern() const { return model_.get(); }

    // The whole menu as one popup: its top-level entries, submenus as submenus.
    QMenu* rootMenu() const { return root_; }
    // The popup of a context menu: the first submenu, or the whole menu when it has none.
    QMenu* popupMenu() const;
    // A menu bar over the top-level entries, for a window.
    QMenuBar* createMenuBar(QWidget* parent) const;

    // Building blocks of MyMenu::createMenu().
    QMenu* appendSubmenu(QMenu* container, const QString& title);
    // The caption "SEPARATOR" appends a separator; anything else an item.
    QAction* newItem(QMenu* container, const QString& caption, int number, const QString& event);

    QAction* action(int number) const { return actions_.value(number); }
    QList<QAction*> itemActions() const;
    void enableItem(int number);
    void disableItem(int number);

    // Switches every item of the group on or off, remembering the state; an item touched
    // for the first time counts as on.
    void setActive(const QString& group, bool on);
    // Gives every remembered item its remembered state.
    MyVoMenu& refreshActive();
    const QList<GroupMember>& aItemIdsMitActive() const { return states_; }
    void setAItemIdsMitActive(const QList<GroupMember>& states) { states_ = states; }

    // The toolbar of the menu: built on first request, null while the model has no
    // toolbar entries. The window that shows it takes it; the menu deletes it when it goes.
    MyToolbar* toolbar();
    // The shortcuts of the menu, made on first request; null without accelerator entries.
    const MyAccelerator* accelerator();

    // Makes the item the default entry of its popup (drawn bold), or takes that away;
    // FALSE for a number of no item.
    bool setDefaultItem(int number, bool on = true);

    // Shows the context menu at the screen position; modal waits for the choice.
    void showAsPopup(const QPoint& globalPos, bool modal = true);

    // A new menu with these menus merged in at their top-level places (ascending); they
    // are destroyed. This menu stays as it is.
    MyVoMenu* insertMenu(QList<std::pair<MyVoMenu*, int>> menus) const;

    void setCommandRegistry(CommandRegistry* registry);

signals:
    void commandChosen(int number, const QString& event);

private:
    void chosen(QAction* action);
    void run(QAction* action);

    std::unique_ptr<MyMenu> model_;
    QMenu* root_ = nullptr;
    QHash<int, QAction*> actions_;
    QList<GroupMember> states_;
    bool toolbarOutdated_ = true;
    bool acceleratorOutdated_ = true;
    QPointer<MyToolbar> toolbar_;
    std::unique_ptr<MyAccelerator> accelerator_;
    QPointer<QObject> registry_;
};

// Gives the menu's items their pictures (and the toolbar entries their tooltips).
void applyMenuPictures(MyVoMenu& menu);

// The program's menu class: a menu made from a description text.
class Menzul : public MyVoMenu {
    Q_OBJECT
public:
    explicit Menzul(const QString& description, QObject* parent = nullptr);

    // {event, item number} of the first item of each event, in description order.
    const QList<std::pair<QString, int>>& itemList() const { return itemList_; }
    void enableItemByEvent(const QString& event);
    void disableItemByEvent(const QString& event);

private:
    QList<std::pair<QString, int>> itemList_;
};

// A menu over the text "Data": no entries.
class MenData : public Menzul {
public:
    explicit MenData(QObject* parent = nullptr) : Menzul(QStringLiteral("Data"), parent) {}
};

// An empty menu.
class MenLeer : public MyVoMenu {
public:
    explicit MenLeer(QObject* parent = nullptr);
};

}  // namespace vs
