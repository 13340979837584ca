#pragma once
// MYMENU: the menu model. It holds one description tree as the parser builds it from a
// menu description text, the registry of item groups, and the two lists derived from the
// tree on first request: the toolbar buttons and the accelerator entries. The live menu
// (menu_object.h) keeps one model and builds its Qt menus from it.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <utility>

namespace vs {

class MyVoMenu;

// An item of a menu description; a separator is an item captioned "SEPARATOR".
struct MenuItem {
    enum Flag { kAccelerator = 1, kToolButton = 2, kImageOnly = 4 };
    int flags = 0;
    QString caption;      // as shown: a tab and the shortcut text follow for an accelerator
    QString event;        // the owner's command, upper-cased
    int number = 0;       // unique in the run
    QString accelerator;  // as written: modifiers ";" key
    QString bitmap;       // picture name of the toolbar field
    QString tooltip;      // with the same tab and shortcut text as the caption
    int bitmapPosition = 0;
    int toolPosition = 0;

    bool isSeparator() const { return caption == QLatin1String("SEPARATOR"); }
    bool has(Flag flag) const { return (flags & flag) == flag; }
};

// A node of the description: the root ("TOPMENU"), a submenu, or an item.
struct MenuNode {
    bool submenu = false;
    QString title;  // submenu title; "TOPMENU" for the root
    QList<MenuNode> children;
    MenuItem item;  // when not a submenu

    static MenuNode root();
    static MenuNode titled(const QString& title);
    static MenuNode of(const MenuItem& item);
    bool isRoot() const { return submenu && title == QLatin1String("TOPMENU"); }
};

// A member of a group: item number and its last switched state (1 on, 0 off).
struct GroupMember {
    int number = 0;
    int state = 0;
};
struct MenuGroup {
    QString name;  // upper-cased
    QList<GroupMember> members;
};

struct ToolbarEntry {
    int number = 0;
    QPixmap bitmap;  // null when no picture of that name exists
    QString tooltip;
    int bitmapPosition = 1;
    int toolPosition = 0;
};

// The parts of an accelerator text split at ";" (trimmed, empty parts kept), then the
// item number.
struct AcceleratorEntry {
    QStringList parts;
    int number = 0;
};

class MyMenu {
public:
    explicit MyMenu(MenuNode description = MenuNode::root());
    virtual ~MyMenu();
    MyMenu(const MyMenu&) = delete;
    MyMenu& operator=(const MyMenu&) = delete;

    const MenuNode& menuDesc() const { return menuDesc_; }
    QList<MenuGroup>& gruppen() { return gruppen_; }
    const QList<MenuGroup>& gruppen() const { return gruppen_; }
    void setGruppen(const QList<MenuGroup>& groups) { gruppen_ = groups; }
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // Fills the menu object with the description's entries, submenus as Qt submenus; with
    // disabled every item starts greyed.
    void createMenu(MyVoMenu& menu, bool disabled) const;

    // The members of a group; an empty list for a group never registered (changing it
    // changes nothing).
    QList<GroupMember>& holeGruppe(const QString& group);

    // Built together on the first request for either, then kept.
    const QList<ToolbarEntry>& toolbar() { return toolbarAndAccel(true), toolbar_; }
    const QList<AcceleratorEntry>& accelerator() { return toolbarAndAccel(false), accelerators_; }
    void toolbarAndAccel(bool toolbarWanted);

    // Every toolbar item of the description keeps its picture but gives up its button.
    static void removeToolbar(MenuNode& description);
    // Adds the offset to every toolbar position; answers the largest, at least the offset.
    static int setToolbarOffset(MenuNode& description, int offset);
    // A new model: this menu's entries (without toolbar buttons) with the menus' entries
    // inserted at the top-level places, ascending by place; groups merged.
    MyMenu* insertMenu(const QList<std::pair<const MyMenu*, int>>& menus) const;

protected:
    MenuNode menuDesc_;
    QList<MenuGroup> gruppen_;

private:
    QString name_;
    bool toolbarPending_ = true;
    bool acceleratorPending_ = true;
    QList<ToolbarEntry> toolbar_;
    QList<AcceleratorEntry> accelerators_;
};

// The picture of a menu item at the size (invalid: its own): one made for that entry
// (bitmap name + position + "___" + the caption's letters and digits) before the shared
// one of the bitmap name; null when neither exists.
QPixmap menuItemPicture(const MenuItem& item, const QSize& size);

// Every item of the description, the last item of the last submenu first.
QList<MenuItem*> itemsReversed(MenuNode& description);

}  // namespace vs
