#include "ui/menus/menu_model.h"

#include <QMenu>

#include <algorithm>

#include "app/debug_flags.h"
#include "app/startup_tables.h"
#include "foundation/strings.h"
#include "ui/gui_utilities.h"
#include "ui/menus/menu_object.h"

namespace vs {

namespace {

void collectReversed(MenuNode& node, QList<MenuItem*>& out) {
    for (qsizetype i = node.children.size() - 1; i >= 0; --i) {
        MenuNode& child = node.children[i];
        if (child.submenu)
            collectReversed(child, out);
        else
            out.append(&child.item);
    }
}

void fill(MyVoMenu& menu, QMenu* container, const MenuNode& node, bool disabled) {
    for (const MenuNode& child : node.children) {
        if (child.submenu) {
            fill(menu, menu.appendSubmenu(container, child.title), child, disabled);
            continue;
        }
        const MenuItem& item = child.item;
        // "* " before a caption makes an entry that is shown greyed from the start.
        const bool starred = item.caption.startsWith(QStringLiteral("* "));
        menu.newItem(container, starred ? item.caption.mid(2) : item.caption, item.number,
                     item.event);
        if (!item.isSeparator() && (starred || disabled)) menu.disableItem(item.number);
    }
}

}  // namespace

MenuNode MenuNode::root() {
    MenuNode node;
    node.submenu = true;
    node.title = QStringLiteral("TOPMENU");
    return node;
}

MenuNode MenuNode::titled(const QString& title) {
    MenuNode node;
    node.submenu = true;
    node.title = title;
    return node;
}

MenuNode MenuNode::of(const MenuItem& item) {
    MenuNode node;
    node.item = item;
    return node;
}

QPixmap menuItemPicture(const MenuItem& item, const QSize& size) {
    static const QString kAllowed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString special = item.bitmap;
    if (item.bitmapPosition != 0) special += QString::number(item.bitmapPosition);
    special += QStringLiteral("___") + chrOnly(item.caption.toUpper(), kAllowed);
    const QPixmap own = holeBitmap(special, true, QString(), size);
    return own.isNull() ? holeBitmap(item.bitmap, false, QString(), size) : own;
}

QList<MenuItem*> itemsReversed(MenuNode& description) {
    QList<MenuItem*> items;
    collectReversed(description, items);
    return items;
}

MyMenu::MyMenu(MenuNode description) : menuDesc_(std::move(description)) {}

MyMenu::~MyMenu() = default;

void MyMenu::createMenu(MyVoMenu& menu, bool disabled) const {
    fill(menu, menu.rootMenu(), menuDesc_, disabled);
}

QList<GroupMember>& MyMenu::holeGruppe(const QString& group) {
    const QString name = group.toUpper();
    for (MenuGroup& g : gruppen_)
        if (g.name == name) return g.members;
    static QList<GroupMember> none;
    none.clear();
    return none;
}

void MyMenu::toolbarAndAccel(bool) {
    const bool buildToolbar = toolbarPending_ && toolbar_.isEmpty();
    const bool buildAccelerators = acceleratorPending_ && accelerators_.isEmpty();
    if (!buildToolbar && !buildAccelerators) return;
    const QSize imageSize = runFlags().largeDisplay ? largeIconSize() : QSize();
    for (MenuItem* item : itemsReversed(menuDesc_)) {
        if (buildToolbar && item->has(MenuItem::kToolButton)) {
            const QPixmap bitmap = menuItemPicture(*item, imageSize);
            item->bitmapPosition = 1;
            toolbar_.append({item->number, bitmap, item->tooltip, item->bitmapPosition,
                             item->toolPosition});
        }
        if (buildAccelerators && item->has(MenuItem::kAccelerator))
            accelerators_.append({string2Array(item->accelerator, QStringLiteral(";")), item->number});
    }
    // Buttons of one tool position keep the order of the description.
    std::reverse(toolbar_.begin(), toolbar_.end());
    std::stable_sort(toolbar_.begin(), toolbar_.end(), [](const ToolbarEntry& a, const ToolbarEntry& b) {
        return a.toolPosition < b.toolPosition;
    });
    if (toolbar_.isEmpty()) toolbarPending_ = false;
    if (accelerators_.isEmpty()) acceleratorPending_ = false;
}

void MyMenu::removeToolbar(MenuNode& description) {
    for (MenuItem* item : itemsReversed(description)) {
        if (!item->has(MenuItem::kToolButton)) continue;
        item->flags = item->flags - MenuItem::kToolButton + MenuItem::kImageOnly;
    }
}

int MyMenu::setToolbarOffset(MenuNode& description, int offset) {
    int largest = offset;
    for (MenuItem* item : itemsReversed(description)) {
        if (!item->has(MenuItem::kToolButton)) continue;
        item->toolPosition += offset;
        largest = std::max(largest, item->toolPosition);
    }
    return largest;
}

MyMenu* MyMenu::insertMenu(const QList<std::pair<const MyMenu*, int>>& menus) const {
    MenuNode description = menuDesc_;
    QList<MenuGroup> groups = gruppen_;
    removeToolbar(description);
    int offset = 0;
    qsizetype inserted = 0;
    for (const auto& [menu, position] : menus) {
        MenuNode copy = menu->menuDesc();
        offset = setToolbarOffset(copy, offset) + 1;
        // Places count from 1; a place before the first counts as the first, one beyond
        // the end as the end.
        const qsizetype place = std::max(0, position - 1);
        if (copy.isRoot()) inserted = 0;
        const QList<MenuNode> entries = copy.isRoot() ? copy.children : QList<MenuNode>{copy};
        for (const MenuNode& entry : entries) {
            description.children.insert(std::min(place + inserted, description.children.size()), entry);
            ++inserted;
        }
        for (const MenuGroup& group : menu->gruppen()) {
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&group](const MenuGroup& g) { return g.name == group.name; });
            if (it == groups.end()) {
                groups.append(group);
                continue;
            }
            for (const GroupMember& member : group.members) {
                const bool known = std::any_of(it->members.cbegin(), it->members.cend(),
                                               [&member](const GroupMember& m) { return m.number == member.number; });
                if (!known) it->members.append(member);
            }
        }
    }
    auto* merged = new MyMenu(description);
    merged->setGruppen(groups);
    return merged;
}

}  // namespace vs
