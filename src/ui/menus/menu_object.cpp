#include "ui/menus/menu_object.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>

#include "app/debug_flags.h"
#include "app/startup_tables.h"
#include "ui/menus/accelerator_table.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_parser.h"
#include "ui/menus/menu_style.h"
#include "ui/menus/menu_toolbar.h"
#include "ui/menus/pictures.h"

namespace vs {

namespace {

void collectItems(const MenuNode& node, QList<const MenuItem*>& out) {
    for (const MenuNode& child : node.children) {
        if (child.submenu)
            collectItems(child, out);
        else
            out.append(&child.item);
    }
}

// How deep the program is inside an event of one of its menu bars or open menus.
int menuEventDepth = 0;

// A menu bar or menu that counts the events it is handling. A command chosen in it may
// rebuild or delete the very menu, which Qt still uses when the command returns: such a
// command waits until the event is done.
template <class Base>
class CountingMenuWidget : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override {
        struct Depth {
            Depth() { ++menuEventDepth; }
            ~Depth() { --menuEventDepth; }
        } depth;
        return Base::event(e);
    }
};
using CountingMenu = CountingMenuWidget<QMenu>;
using CountingMenuBar = CountingMenuWidget<QMenuBar>;

// The tab and shortcut text of a tooltip read "tip (shortcut)".
QString tipText(const QString& tooltip) {
    const qsizetype tab = tooltip.indexOf(QLatin1Char('\t'));
    if (tab < 0) return tooltip;
    return tooltip.left(tab) + QStringLiteral(" (") + tooltip.mid(tab + 1) + QLatin1Char(')');
}

}  // namespace

MyVoMenu::MyVoMenu(MyMenu* model, QObject* parent) : QObject(parent), model_(model) {
    root_ = new CountingMenu;
    applyMenuStyle(root_);
}

MyVoMenu::~MyVoMenu() {
    delete toolbar_.data();
    delete root_;
}

QMenu* MyVoMenu::popupMenu() const {
    const QList<QAction*> top = root_->actions();
    if (!top.isEmpty() && top.first()->menu()) return top.first()->menu();
    return root_;
}

QMenuBar* MyVoMenu::createMenuBar(QWidget* parent) const {
    auto* bar = new CountingMenuBar(parent);
    applyMenuStyle(bar);
    bar->addActions(root_->actions());
    return bar;
}

QMenu* MyVoMenu::appendSubmenu(QMenu* container, const QString& title) {
    auto* submenu = new CountingMenu(title, container);
    applyMenuStyle(submenu);
    container->addMenu(submenu);
    return submenu;
}

QAction* MyVoMenu::newItem(QMenu* container, const QString& caption, int number, const QString& event) {
    if (caption == QLatin1String("SEPARATOR")) {
        container->addSeparator();
        return nullptr;
    }
    auto* action = new QAction(caption, root_);
    action->setData(number);
    action->setObjectName(event);
    action->setShortcutContext(Qt::WindowShortcut);
    container->addAction(action);
    actions_.insert(number, action);
    connect(action, &QAction::triggered, this, [this, action] { chosen(action); });
    return action;
}

QList<QAction*> MyVoMenu::itemActions() const {
    QList<QAction*> list = actions_.values();
    std::sort(list.begin(), list.end(),
              [](QAction* a, QAction* b) { return a->data().toInt() < b->data().toInt(); });
    return list;
}

void MyVoMenu::enableItem(int number) {
    if (QAction* a = action(number)) a->setEnabled(true);
}

void MyVoMenu::disableItem(int number) {
    if (QAction* a = action(number)) a->setEnabled(false);
}

void MyVoMenu::setActive(const QString& group, bool on) {
    for (GroupMember& member : model_->holeGruppe(group)) {
        auto known = std::find_if(states_.begin(), states_.end(),
                                  [&member](const GroupMember& m) { return m.number == member.number; });
        if (known == states_.end()) {
            states_.append({member.number, 1});
            known = states_.end() - 1;
        }
        if (on && known->state == 0) enableItem(member.number);
        if (!on && known->state == 1) disableItem(member.number);
        known->state = on ? 1 : 0;
        member.state = known->state;
    }
}

MyVoMenu& MyVoMenu::refreshActive() {
    for (const GroupMember& member : states_) {
        if (member.state > 0)
            enableItem(member.number);
        else
            disableItem(member.number);
    }
    return *this;
}

MyToolbar* MyVoMenu::toolbar() {
    const QList<ToolbarEntry>& list = model_->toolbar();
    if (toolbarOutdated_ && !list.isEmpty()) {
        delete toolbar_.data();
        toolbar_ = new MyToolbar(list, *this);
        toolbarOutdated_ = false;
    }
    return toolbar_;
}

const MyAccelerator* MyVoMenu::accelerator() {
    const QList<AcceleratorEntry>& list = model_->accelerator();
    if (acceleratorOutdated_ && !list.isEmpty()) {
        accelerator_ = std::make_unique<MyAccelerator>(list);
        accelerator_->apply(*this);
        acceleratorOutdated_ = false;
    }
    return accelerator_.get();
}

bool MyVoMenu::setDefaultItem(int number, bool on) {
    QAction* item = number > 0 ? action(number) : nullptr;
    if (!item) return false;
    for (QObject* holder : item->associatedObjects())
        if (auto* popup = qobject_cast<QMenu*>(holder)) popup->setDefaultAction(on ? item : nullptr);
    return true;
}

void MyVoMenu::showAsPopup(const QPoint& globalPos, bool modal) {
    QMenu* popup = popupMenu();
    if (modal)
        popup->exec(globalPos);
    else
        popup->popup(globalPos);
}

MyVoMenu* MyVoMenu::insertMenu(QList<std::pair<MyVoMenu*, int>> menus) const {
    std::stable_sort(menus.begin(), menus.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    QList<std::pair<const MyMenu*, int>> models;
    for (const auto& [menu, position] : menus) models.append({menu->myMenuIntern(), position});
    auto* merged = new MyVoMenu(model_->insertMenu(models));
    merged->myMenuIntern()->createMenu(*merged, false);
    applyMenuPictures(*merged);
    merged->setAItemIdsMitActive(states_);
    for (const auto& [menu, position] : menus) delete menu;
    merged->refreshActive();
    return merged;
}

void MyVoMenu::setCommandRegistry(CommandRegistry* registry) {
    registry_ = registry;
}

void MyVoMenu::chosen(QAction* action) {
    if (menuEventDepth > 0) {
        // Once the menu's event is done: the command may rebuild or delete the very menu.
        QMetaObject::invokeMethod(
            this, [this, action = QPointer<QAction>(action)] {
                if (action) chosen(action);
            },
            Qt::QueuedConnection);
        return;
    }
    // Chosen while work is in hand (an entry triggered by the program, as the pilot's clicks
    // and keys meet the choice gate first), it is refused and said so: carried out after the
    // work it would act on whatever the work left current.
    WorkInHand::runChoice(this, [this, action] { run(action); });
}

void MyVoMenu::run(QAction* action) {
    const QString event = action->objectName();
    const QPointer<MyVoMenu> self(this);
    {
        // A window that answers the signal itself runs the command in it: work in hand as a
        // registry's command is (which counts itself below).
        const WorkInHand work;
        emit commandChosen(action->data().toInt(), event);
    }
    if (!self) return;
    if (auto* registry = qobject_cast<CommandRegistry*>(registry_.data())) registry->run(event);
}

void applyMenuPictures(MyVoMenu& menu) {
    const QSize size = runFlags().largeDisplay ? largeIconSize() : QSize();
    QList<const MenuItem*> items;
    collectItems(menu.myMenuIntern()->menuDesc(), items);
    QHash<int, QPixmap> pictures;
    for (const ToolbarEntry& entry : menu.myMenuIntern()->toolbar()) pictures.insert(entry.number, entry.bitmap);
    for (const MenuItem* item : items) {
        QAction* action = menu.action(item->number);
        if (!action) continue;
        if (!item->tooltip.isEmpty()) action->setToolTip(tipText(item->tooltip));
        if (!item->has(MenuItem::kToolButton) && !item->has(MenuItem::kImageOnly)) continue;
        const QPixmap picture = pictures.contains(item->number) ? pictures.value(item->number)
                                                                : menuItemPicture(*item, size);
        action->setIcon(commandIcon(item->bitmap, picture));
    }
}

Menzul::Menzul(const QString& description, QObject* parent)
    : MyVoMenu(new MyMenuFromFile(description), parent) {
    QList<const MenuItem*> items;
    collectItems(myMenuIntern()->menuDesc(), items);
    for (const MenuItem* item : items) {
        if (item->event.isEmpty()) continue;
        const bool known = std::any_of(itemList_.cbegin(), itemList_.cend(),
                                       [item](const auto& pair) { return pair.first == item->event; });
        if (!known) itemList_.append({item->event, item->number});
    }
    myMenuIntern()->createMenu(*this, false);
    applyMenuPictures(*this);
}

void Menzul::enableItemByEvent(const QString& event) {
    const QString name = event.toUpper();
    for (const auto& [e, number] : itemList_)
        if (e == name) enableItem(number);
}

void Menzul::disableItemByEvent(const QString& event) {
    const QString name = event.toUpper();
    for (const auto& [e, number] : itemList_)
        if (e == name) disableItem(number);
}

MenLeer::MenLeer(QObject* parent) : MyVoMenu(new MyMenu(), parent) {}

}  // namespace vs
