// The menu model and the live menu: toolbar list, groups, items by event, toolbar layout,
// merged menus, shortcuts and the command registry.

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <QDialog>
#include <QVBoxLayout>

#include "app/debug_flags.h"
#include "foundation/texts.h"
#include "test_support.h"
#include "ui/gui_utilities.h"
#include "ui/menus/accelerator_table.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_parser.h"
#include "ui/menus/menu_toolbar.h"

namespace vs {
namespace {

// Checks the menu code in two layers: MyMenuFromFile turns a menu text into a tree, a toolbar list
// and groups, and Menzul turns such a text into live actions, popups and toolbars. Tests of the
// live menu take an item number from itemList() and pass it to action() to reach the QAction. The
// CommandTest cases put a menu on a real window, send key presses and mouse clicks, and count what
// arrives at a CommandRegistry or at the commandChosen signal. The last test checks the
// accelerator table alone, row by row.
QPixmap square(const QColor& colour) {
    QPixmap p(16, 16);
    p.fill(colour);
    return p;
}

// The layout of a toolbar: "B<event>" per button, "|" per separator.
QString layoutOf(QToolBar* bar) {
    // A button adds a blank behind its name and a separator adds none, so a gap between A and B
    // reads "BA |BB"; trimmed() then takes off the last blank.
    QString text;
    for (QAction* a : bar->actions()) text += a->isSeparator() ? QStringLiteral("|") : QLatin1Char('B') + a->objectName() + QLatin1Char(' ');
    return text.trimmed();
}

TEST(MenuModel, ToolbarEntriesComeInToolPositionOrderAndAreBuiltOnce) {
    // The fields of an entry are caption, event, groups, accelerator, toolbar and tooltip, parted
    // by "|". The toolbar field holds picture position, picture name and tool position, so these
    // three lines give the tool positions 99, 3 and 1 in an order that has to be sorted.
    MyMenuFromFile model("T\n   A|A|||1;bmpX;99\n   B|B|||1;bmpX;3\n   C|C|||1;bmpX;1\n");
    const QList<ToolbarEntry>& list = model.toolbar();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toolPosition, 1);
    EXPECT_EQ(list[1].toolPosition, 3);
    EXPECT_EQ(list[2].toolPosition, 99);
    // The same address from a second call shows that the list is kept and not built anew.
    EXPECT_EQ(&model.toolbar(), &list);

    MyMenuFromFile none("T\n   A|A\n");
    EXPECT_TRUE(none.toolbar().isEmpty());
    EXPECT_TRUE(none.accelerator().isEmpty());
}

TEST(MenuModel, APictureOfTheEntryComesBeforeTheSharedOne) {
    registerBitmapClass("bmpMenuTestNeu", [](const QSize&) { return square(Qt::red); });
    registerBitmapClass("bmpMenuTestNeu1", [](const QSize&) { return square(Qt::green); });
    // Position 7 has no picture of its own here, so the shared bmpMenuTestNeu (red) is used and
    // the position in the description reads 1 instead of 7.
    MyMenuFromFile own("&Neu|New|||7;bmpMenuTestNeu;1\n");
    EXPECT_EQ(own.toolbar()[0].bitmap.toImage().pixelColor(0, 0), QColor(Qt::red));  // BMPMENUTESTNEU7___NEU: none
    EXPECT_EQ(own.menuDesc().children[0].item.bitmapPosition, 1);
    // With position 1 the name plus the position, bmpMenuTestNeu1, is registered, and this green
    // picture wins over the red one.
    MyMenuFromFile special("&Neu|New|||1;bmpMenuTestNeu;1\n");
    EXPECT_EQ(special.toolbar()[0].bitmap.toImage().pixelColor(0, 0), QColor(Qt::green));
}

TEST(MenuModel, RemoveToolbarAndToolbarOffsets) {
    MyMenuFromFile model("T\n   A|A||ALT;A|1;bmpX;1\n   B|B|||1;bmpX;2\n   C|C\n");
    // The calls below change this one node in turn, so the second setToolbarOffset sees what
    // removeToolbar has left.
    MenuNode description = model.menuDesc();
    // The result is the highest position after the shift: A goes from 1 to 11, B from 2 to 12, and
    // C has no button and does not count. Without any button left, the offset itself comes back,
    // as the last line of the test shows.
    EXPECT_EQ(MyMenu::setToolbarOffset(description, 10), 12);
    EXPECT_EQ(description.children[0].children[0].item.toolPosition, 11);
    MyMenu::removeToolbar(description);
    // removeToolbar replaces the tool button flag by kImageOnly. B is left with that flag alone,
    // while A also keeps the flag of its accelerator, which makes 5.
    EXPECT_EQ(description.children[0].children[0].item.flags, 5);
    EXPECT_EQ(description.children[0].children[1].item.flags, MenuItem::kImageOnly);
    EXPECT_EQ(MyMenu::setToolbarOffset(description, 10), 10);
}

TEST(MenuModel, InsertMenuPutsWholeMenusAtTheirPlace) {
    MyMenuFromFile base("A\n   a|A|G1\nB\n   b|B\nC\n   c|C\n");
    MyMenuFromFile other("X\n   x|X|G1;G2\nY\n   y|Y\nZ\n   z|Z\n");
    // Places count from 1: X takes place 2, Y and Z follow it in their own order, and B and C move
    // back. The merged menu belongs to the caller.
    std::unique_ptr<MyMenu> merged(base.insertMenu({{&other, 2}}));
    QStringList titles;
    for (const MenuNode& n : merged->menuDesc().children) titles << n.title;
    EXPECT_EQ(titles, (QStringList{"A", "X", "Y", "Z", "B", "C"}));
    ASSERT_EQ(merged->gruppen().size(), 2);
    // Groups of the same name become one, so G1 holds a from the base and x from the inserted
    // menu.
    EXPECT_EQ(merged->gruppen()[0].members.size(), 2);
}

// Events are compared without regard to case. When two entries share an event, only the first is
// listed, and switching by event reaches only that one.
TEST(MenuObject, ItemListKeepsTheFirstItemOfEachEvent) {
    Menzul menu("T\n   One|Save\n   ---\n   Two|Save\n   Three|Other\n");
    ASSERT_EQ(menu.itemList().size(), 2);
    EXPECT_EQ(menu.itemList()[0].first, "SAVE");
    const int first = menu.itemList()[0].second;
    menu.disableItemByEvent("save");
    EXPECT_FALSE(menu.action(first)->isEnabled());
    // The separator uses up a number too, so the second Save entry is first + 2 and not first + 1.
    EXPECT_TRUE(menu.action(first + 2)->isEnabled());
    menu.enableItemByEvent("NOSUCH");  // changes nothing, fails nothing
    EXPECT_TRUE(MenData().itemActions().isEmpty());
    EXPECT_TRUE(MenLeer().rootMenu()->actions().isEmpty());
}

// Only the upper-case caption SEPARATOR makes a separator. A star greys an entry only with a blank
// behind it, and both are then cut from the caption; "*NotGrey" keeps its star and stays enabled.
TEST(MenuObject, SeparatorCaptionIsExactAndStarsGreyEntries) {
    Menzul menu("T\n   SEPARATOR|None\n   separator|Lower\n   * Grey|G\n   *NotGrey|H\n");
    const QList<QAction*> actions = menu.popupMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), "separator");
    EXPECT_EQ(actions[2]->text(), "Grey");
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_EQ(actions[3]->text(), "*NotGrey");
    EXPECT_TRUE(actions[3]->isEnabled());
    // The data of an action is its item number, and neighbouring lines get neighbouring numbers.
    EXPECT_EQ(actions[1]->data().toInt() + 1, actions[2]->data().toInt());
}

TEST(MenuObject, TheDefaultItemIsDrawnBold) {
    Menzul menu("T\n   A|A\n   B|B\n");
    const int b = menu.itemList()[1].second;
    EXPECT_FALSE(menu.setDefaultItem(0));
    // Item numbers run on from menu to menu, so a number far above b stands for no entry of this
    // one. An unknown number is refused with false.
    EXPECT_FALSE(menu.setDefaultItem(b + 1000));
    EXPECT_TRUE(menu.setDefaultItem(b));
    EXPECT_EQ(menu.popupMenu()->defaultAction(), menu.action(b));
    // Passing false takes the mark away again and still returns true, since the entry exists.
    EXPECT_TRUE(menu.setDefaultItem(b, false));
    EXPECT_EQ(menu.popupMenu()->defaultAction(), nullptr);
}

// The star only sets how an entry starts. Once its group has been switched off and on again, the
// entry is enabled like the others of that group.
TEST(MenuObject, GroupsSwitchOnceAndRemember) {
    Menzul menu("T\n   * Start grey|A|GRP\n   Plain|B|GRP;OTHER\n");
    QAction* a = menu.action(menu.itemList()[0].second);
    QAction* b = menu.action(menu.itemList()[1].second);
    menu.setActive("grp", true);  // never touched: counts as on, no call
    EXPECT_FALSE(a->isEnabled());
    menu.setActive("GRP", false);
    EXPECT_FALSE(b->isEnabled());
    menu.setActive("GRP", true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    menu.setActive("OTHER", false);  // the last switch of either group counts
    EXPECT_FALSE(b->isEnabled());
    // Enabling the action directly does not change the remembered group state, so refreshActive()
    // greys it again.
    b->setEnabled(true);
    menu.refreshActive();
    EXPECT_FALSE(b->isEnabled());
    // Plain belongs to two groups but is listed once, beside the other entry.
    ASSERT_EQ(menu.aItemIdsMitActive().size(), 2);
    menu.setActive("NOGROUP", false);  // unknown group: nothing
}

// A separator goes between two neighbours whose positions differ by more than one. A wide gap such
// as 2 to 5 still gives a single one, equal positions give none, and a numbering that starts above
// 1 gets none in front. Position 0 is sorted like the others and comes first.
TEST(MenuToolbar, SeparatorsStandInTheGapsOfTheNumbering) {
    struct Case {
        const char* text;
        const char* layout;
    } cases[] = {
        {"T\n   a|A|||1;x;1\n   b|B|||1;x;2\n   c|C|||1;x;3\n   d|D|||1;x;5\n   e|E|||1;x;6\n",
         "BA BB BC |BD BE"},
        {"T\n   a|A|||1;x;2\n   b|B|||1;x;5\n", "BA |BB"},
        {"T\n   a|A|||1;x;4\n   b|B|||1;x;4\n", "BA BB"},
        {"T\n   n|N|||1;x;3\n   a|A|||1;x;0\n   b|B|||1;x;0\n", "BA BB |BN"},
    };
    for (const Case& c : cases) {
        Menzul menu(QString::fromLatin1(c.text));
        ASSERT_TRUE(menu.toolbar()) << c.text;
        EXPECT_EQ(layoutOf(menu.toolbar()), c.layout) << c.text;
        // Two calls must return the same toolbar object.
        EXPECT_EQ(menu.toolbar(), menu.toolbar());
    }
    Menzul bare("T\n   a|A\n");
    // Callers have to expect null from a menu that has no toolbar entry.
    EXPECT_EQ(bare.toolbar(), nullptr);
}

TEST(MenuToolbar, TooltipsAndButtons) {
    Menzul menu("T\n   Open|Open|||1;bmpOpen;2|Open a file\n   Quiet|Quiet|||1;bmpOpen;3\n");
    MyToolbar* bar = menu.toolbar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->buttons().size(), 2);
    // The second value of a pair is not the tool position: this button stands at position 3 and
    // has a 2 here. The first value is the item number that action() takes.
    EXPECT_EQ(bar->buttons()[1].second, 2);
    EXPECT_EQ(menu.action(bar->buttons()[0].first)->toolTip(), "Open a file");
}

TEST(MenuObject, MergedMenusKeepTheGroupStatesAndTakeTheOthers) {
    Menzul base("A\n   a|A|G\nB\n   b|B|||1;bmpOpen;1\n");
    base.setActive("G", false);
    // insertMenu deletes the menus it is given, so this one has to come from new. The base
    // survives the call and is asked for its item numbers below.
    auto* inserted = new Menzul("X\n   x|X|G|||\n   y|Y|||1;bmpSave;1\n");
    QPointer<Menzul> watch(inserted);
    std::unique_ptr<MyVoMenu> merged(base.insertMenu({{inserted, 2}}));
    EXPECT_TRUE(watch.isNull());  // the inserted menu is gone
    QStringList titles;
    for (QAction* a : merged->rootMenu()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"A", "X", "B"}));
    // A is still greyed; the own button gave way, the inserted one keeps its place.
    EXPECT_FALSE(merged->action(base.itemList()[0].second)->isEnabled());
    ASSERT_TRUE(merged->toolbar());
    EXPECT_EQ(merged->toolbar()->buttons().size(), 1);
    // The entry that lost its button still shows its picture in the menu, and it is found in the
    // merged menu under the number it had in the base.
    EXPECT_FALSE(merged->action(base.itemList()[1].second)->icon().isNull());
}

TEST(MenuObject, ADialogTakesItsMenuBarAboveItsLayoutAndItsToolbarFirst) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // This widget gives the toolbar something to be placed in front of.
    layout->addWidget(new QWidget);
    Menzul menu("Places\n   Open|Open|||1;bmpOpen;1|open\n");
    installMenu(&dialog, &menu);
    ASSERT_TRUE(qobject_cast<QMenuBar*>(layout->menuBar()));
    EXPECT_EQ(static_cast<QMenuBar*>(layout->menuBar())->actions().first()->text(), "Places");
    MyToolbar* bar = installToolbar(&dialog, &menu);
    ASSERT_TRUE(bar);
    EXPECT_EQ(layout->itemAt(0)->widget(), bar);
    // A null menu takes the bar off the layout again.
    installMenu(&dialog, nullptr);
    EXPECT_EQ(layout->menuBar(), nullptr);
}

TEST(MenuToolbar, LargeDisplaysGetLargeButtons) {
    // The flag is shared by the whole program. It is set before the menu exists, so that both the
    // pictures and the bar come out at 24 pixels, and the last line resets it for later tests.
    runFlags().largeDisplay = true;
    Menzul menu("T\n   Open|Open|||1;bmpOpen;1\n");
    ASSERT_TRUE(menu.toolbar());
    EXPECT_EQ(menu.toolbar()->iconSize(), QSize(24, 24));
    EXPECT_EQ(menu.myMenuIntern()->toolbar()[0].bitmap.size(), QSize(24, 24));
    runFlags().largeDisplay = false;
}

// Each test gets a new window and a ScriptedUi that records message boxes in ui.boxes, so a test
// can count them. Menus and registries are locals of the test bodies and therefore go before the
// window does.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override { window.resize(400, 300); }
    QMainWindow window;
    test::ScriptedUi ui;
};

TEST_F(CommandTest, AnUnknownCommandShowsTheNotImplementedBox) {
    CommandRegistry registry(&window);
    // run() tells by its result whether the command was found. The name is shown in upper case,
    // and a command added as "Known" is found as "KNOWN".
    EXPECT_FALSE(registry.run("noSuchThing"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(98005, "NOSUCHTHING"));
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98006));
    int runs = 0;
    registry.add("Known", [&runs] { ++runs; });
    EXPECT_TRUE(registry.run("KNOWN"));
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandTest, ShortcutsMenuAndToolbarRunTheCommandOnce) {
    Menzul menu("T\n   Open|Open||CONTROL;O|1;bmpOpen;1|open\n   Delete|pshDel||F;VK_DEL\n"
                "   Cut|Cut||CONTROL;DEL\n   Grey|Grey|G|ALT;G\n");
    CommandRegistry registry(&window);
    QMap<QString, int> runs;
    for (const char* name : {"Open", "pshDel", "Cut", "Grey"})
        registry.add(name, [&runs, name] { ++runs[name]; });
    menu.setCommandRegistry(&registry);
    installMenu(&window, &menu);
    installToolbar(&window, &menu);
    menu.setActive("G", false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt delivers shortcuts only to the active window, so the key presses have to wait for this.
    window.activateWindow();

    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Delete);
    // Delete alone and Delete with Control are two shortcuts; neither may set off the other.
    QTest::keyClick(&window, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);  // greyed: nothing
    EXPECT_EQ(runs.value("Open"), 1);
    EXPECT_EQ(runs.value("pshDel"), 1);
    EXPECT_EQ(runs.value("Cut"), 1);
    EXPECT_EQ(runs.value("Grey"), 0);

    // Menu and toolbar share one QAction, so the button is found through the action of the menu
    // entry.
    auto* button = qobject_cast<QToolButton*>(menu.toolbar()->widgetForAction(menu.action(menu.itemList()[0].second)));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // One click adds exactly one run to the one made by the shortcut. That no box came up shows
    // that each command chosen was found in the registry.
    EXPECT_EQ(runs.value("Open"), 2);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// A context menu whose command deletes the menu: the command runs once the click that
// chose it is handled, and the menu's own handler never touches a deleted menu.
TEST_F(CommandTest, ACommandChosenInAnOpenMenuMayDeleteThatMenu) {
    // Held by a pointer so that the command itself can delete the menu.
    auto menu = std::make_unique<Menzul>("T\n   Keep|Keep\n   Drop|Drop\n");
    CommandRegistry registry(&window);
    int runs = 0;
    registry.add("Drop", [&] {
        ++runs;
        menu.reset();
    });
    menu->setCommandRegistry(&registry);
    QSignalSpy chosen(menu.get(), &MyVoMenu::commandChosen);
    window.show();
    QMenu* popup = menu->popupMenu();
    popup->popup(window.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    // The place is worked out while the popup is alive; after the command has run, neither popup
    // nor its actions may be used.
    const QPoint at = popup->actionGeometry(menu->action(menu->itemList()[1].second)).center();
    QTest::mouseMove(popup, at);
    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    // Right after the click the command is still waiting. It runs when the event loop goes on,
    // which the next line allows.
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }));
    EXPECT_FALSE(menu);
    EXPECT_EQ(chosen.size(), 1);
}

// Save stands first in the text, yet Select gets the key, so the order of the table is not that of
// the text. The loser is left without a shortcut, because Qt triggers neither of two enabled
// actions that share one. No registry is set: the signal comes without it.
TEST_F(CommandTest, AShortcutOnTwoEntriesGoesToTheOneTheTableListsFirst) {
    Menzul menu("T\n   Save|SaveAsArea||FCONTROL;VK_S\n   Select|SelectVisible||FCONTROL;VK_S\n");
    QSignalSpy chosen(&menu, &MyVoMenu::commandChosen);
    installContextMenu(&window, &menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][1].toString(), "SELECTVISIBLE");
    EXPECT_TRUE(menu.action(menu.itemList()[0].second)->shortcut().isEmpty());
}

// The flags add up: 1 is in every row, SHIFT adds 4, CONTROL 8 and ALT 16, so FALTCONTROL gives 1
// + 8 + 16 = 25. A leading F before a modifier changes nothing. The key codes are Windows virtual
// key codes, and a letter counts as upper case, so x gives 88.
TEST(AcceleratorTable, KeysAndFlags) {
    struct Case {
        const char* text;
        int flags;
        int keyCode;
        QKeySequence sequence;
    } cases[] = {
        {"F;VK_F10", 1, 121, QKeySequence(Qt::Key_F10)},
        {"F;VK_F1", 1, 112, QKeySequence(Qt::Key_F1)},
        {"F;vk_esc", 1, 27, QKeySequence(Qt::Key_Escape)},
        {"SHIFT;x", 5, 88, QKeySequence(Qt::SHIFT | Qt::Key_X)},
        {"FSHIFT;VK_F3", 5, 114, QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"FALTCONTROL;VK_F4", 25, 115, QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_F4)},
        {"CONTROL;A", 9, 65, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"ALT;I", 17, 73, QKeySequence(Qt::ALT | Qt::Key_I)},
        {"CONTROL;DEL", 9, 46, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"CONTROL;INS", 9, 45, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"CONTROL;VK_F1", 9, 112, QKeySequence(Qt::CTRL | Qt::Key_F1)},
        {"F;;VK_DEL", 1, 46, QKeySequence(Qt::Key_Delete)},
        {"F;;VK_INS", 1, 45, QKeySequence(Qt::Key_Insert)},
        {"FSHIFT;VK_INS", 5, 45, QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"F;VK_SPACE", 1, 32, QKeySequence(Qt::Key_Space)},
        {"FCONTROL;VK_LEFT", 9, 37, QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {"F;VK_RIGHT", 1, 39, QKeySequence(Qt::Key_Right)},
        {"FCONTROL;VK_L", 9, 76, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"F;VK_BILDAB", 1, 34, QKeySequence(Qt::Key_PageDown)},
        {"F;VK_BILDHOCH", 1, 33, QKeySequence(Qt::Key_PageUp)},
    };
    for (const Case& c : cases) {
        // split() keeps empty parts, so "F;;VK_DEL" arrives with an empty middle part that must be
        // passed over. The 7 is any command number and has to come back unchanged.
        const AcceleratorKey key = acceleratorKey(QString::fromLatin1(c.text).split(';'), 7);
        EXPECT_EQ(key.flags, c.flags) << c.text;
        EXPECT_EQ(key.keyCode, c.keyCode) << c.text;
        EXPECT_EQ(key.sequence(), c.sequence) << c.text;
        EXPECT_EQ(key.command, 7);
    }
    EXPECT_TRUE(acceleratorKey({"F"}).sequence().isEmpty());  // no key: no shortcut, no failure
}

}  // namespace
}  // namespace vs
