// The menu description texts of every language, the language list and its switch, and
// the value lists.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>

#include "app/language.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "test_support.h"
#include <QTest>
#include <QWidget>

#include "ui/menus/accelerator_table.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_parser.h"
#include "ui/menus/menu_toolbar.h"
#include "ui/time_edit.h"

namespace vs {
namespace {

struct Counts {
    int menus = 0;     // depth 0 titles
    int submenus = 0;  // deeper titles
    int commands = 0;  // items with an event
    int separators = 0;
};

// Walks the tree below node, which is not counted itself. An entry that is no submenu, no
// separator and has no event is passed over, so Counts need not add up to the number of nodes.
void count(const MenuNode& node, int depth, Counts& c) {
    for (const MenuNode& n : node.children) {
        // The conditional below yields one of the two members itself, and ++ raises that one:
        // menus at depth 0, submenus further down. The children then count one level deeper.
        if (n.submenu) {
            (depth == 0 ? c.menus : c.submenus)++;
            count(n, depth + 1, c);
        } else if (n.item.isSeparator()) {
            ++c.separators;
        } else if (!n.item.event.isEmpty()) {
            ++c.commands;
        }
    }
}

Counts countsOf(const QString& text) {
    MyMenuFromFile model(text);
    Counts c;
    count(model.menuDesc(), 0, c);
    return c;
}

// {event, tool position} of the toolbar entries, in toolbar order.
QList<std::pair<QString, int>> toolbarOf(const QString& text) {
    Menzul menu(text);
    QList<std::pair<QString, int>> list;
    QHash<int, QString> events;
    // A toolbar entry knows only the number of its menu item, and the action carries the same
    // number as its data; this table leads from the number to the event name. A number without an
    // action gives an empty name, which the comparison then shows.
    for (QAction* a : menu.itemActions()) events.insert(a->data().toInt(), a->objectName());
    for (const ToolbarEntry& e : menu.myMenuIntern()->toolbar()) list.append({events.value(e.number), e.toolPosition});
    return list;
}

// Languages whose tables are the built-in ones, or those lying in a temporary folder.
class MenuDefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = currentTexts();
        resetLanguages();
        // An empty path means that the language is not installed. onlyCodes is read at each call,
        // so a test can still limit the languages after SetUp, provided it does so before the
        // languages are first asked for.
        setLanguageFileLookup([this](const QString& code) {
            if (!onlyCodes.isEmpty() && !onlyCodes.contains(code)) return QString();
            return QStringLiteral(":/lang/LB.") + code;
        });
        // Counts requests to end the program instead of ending the test process.
        setProcessEnd([this](int) { ++ends; });
    }
    // Undoes state shared by the whole process: the languages, the end hook, which points into
    // this fixture, the texts, and the time zone list that a language switch fills.
    void TearDown() override {
        resetLanguages();
        setProcessEnd(nullptr);
        setCurrentTexts(saved_);
        SleTime::setTimeZoneList({});
    }

    QStringList onlyCodes;
    int ends = 0;
    test::ScriptedUi ui;

private:
    TextTable saved_;
};

TEST_F(MenuDefinitionsTest, TheMainMenuHasItsMenusCommandsAndLanguageLines) {
    ASSERT_TRUE(setLanguage("GERMAN"));
    const MenuDefinitions* defs = currentMenuDefinitions();
    ASSERT_TRUE(defs);
    EXPECT_EQ(defs->asString(), "MENUDEFINITIONSGER");
    const Counts c = countsOf(defs->mainMenu());
    EXPECT_EQ(c.menus, 7);
    EXPECT_EQ(c.submenus, 6);
    EXPECT_EQ(c.commands, 63 + 3);  // and one line per language
    // The receiver test is offered among the special entries of the maintenance menu.
    EXPECT_TRUE(defs->mainMenu().contains(pdbTxt(40381) + "|ReceiverTest\r\n"));

    // Event names are held in capitals: the text's Switch2German is SWITCH2GERMAN here.
    const QList<std::pair<QString, int>> expected{
        {"NEW", 1}, {"OPEN", 2}, {"SAVEFORCED", 3}, {"SYNC", 4}, {"PRINT", 6}, {"PSHSHOWMAP", 8},
        {"EDITLOCATIONS", 9}, {"PSHROZURIZIZ", 10}, {"READDEVICE", 12}, {"OPTIMIZEALL", 13},
        {"UPLOADALL", 14}, {"SETUP", 16}, {"SETUPOVERLAYS", 17}, {"SWITCH2GERMAN", 19},
        {"SWITCH2ENGLISH", 20}, {"SWITCH2FRENCH", 21}};
    EXPECT_EQ(toolbarOf(defs->mainMenu()), expected);

    Menzul menu(defs->mainMenu());
    QStringList groups;
    for (const MenuGroup& g : menu.myMenuIntern()->gruppen()) groups << g.name;
    EXPECT_EQ(groups, (QStringList{"CHANGE", "GERMAN", "ENGLISH", "FRENCH", "GOOGLEMAPS"}));
    // Separators stand where the toolbar positions skip: 5, 7, 11, 15 and 18.
    QStringList layout;
    // Writes the toolbar as one line with "|" for a separator, so that order and gaps are compared
    // together.
    for (QAction* a : menu.toolbar()->actions()) layout << (a->isSeparator() ? "|" : a->objectName());
    EXPECT_EQ(layout.join(' '), "NEW OPEN SAVEFORCED SYNC | PRINT | PSHSHOWMAP EDITLOCATIONS PSHROZURIZIZ | "
                                "READDEVICE OPTIMIZEALL UPLOADALL | SETUP SETUPOVERLAYS | SWITCH2GERMAN "
                                "SWITCH2ENGLISH SWITCH2FRENCH");
    // Every toolbar entry found its picture, the language flags and "bmpVario" included.
    for (const ToolbarEntry& e : menu.myMenuIntern()->toolbar()) EXPECT_FALSE(e.bitmap.isNull()) << e.number;
    // The caption and the tooltip of the optimisation share one text.
    QAction* optimize = nullptr;
    for (QAction* a : menu.itemActions())
        if (a->objectName() == "OPTIMIZEALL") optimize = a;
    ASSERT_TRUE(optimize);
    // A caption set apart from the tooltip would fail here.
    EXPECT_EQ(optimize->text(), optimize->toolTip());
}

TEST_F(MenuDefinitionsTest, LanguageLinesFollowTheInstalledLanguages) {
    // Must come before setLanguage, which looks for the language files.
    onlyCodes = {"GER", "FRA"};
    ASSERT_TRUE(setLanguage("GERMAN"));
    // 18 is the last position already taken, so the first line gets 19 and the next 20. English is
    // not installed and leaves no gap between them.
    const QString block = MenuDefinitions::getLanguageBlock(18, "   ");
    EXPECT_EQ(block,
              "   --> Deutsch|Switch2German|GERMAN||1;bmpFlagGER;19|auf deutsch umschalten\r\n"
              "   --> Français|Switch2French|FRENCH||1;bmpFlagFRA;20|passer en français\r\n");
    EXPECT_EQ(countsOf(currentMenuDefinitions()->mainMenu()).commands, 63 + 2);
    // A single line takes the position as given, 19, where the block began one after its argument.
    EXPECT_EQ(MenuDefinitionsEng().ownMainMenuItemDefinition(19),
              "English|Switch2English|ENGLISH||1;bmpFlagENG;19|switch to english mode\r\n");
    // The base class belongs to no language and has no line to offer.
    EXPECT_TRUE(MenuDefinitions().ownMainMenuItemDefinition(3).isEmpty());
}

TEST_F(MenuDefinitionsTest, ContextMenusHaveTheirEntriesShortcutsAndToolbars) {
    ASSERT_TRUE(setLanguage("ENGLISH"));
    const MenuDefinitions* d = currentMenuDefinitions();
    // The numbers are exact, so a command, shortcut or button added to a menu text needs its row
    // changed too. Only items with an event count as entries.
    struct Case {
        const char* name;
        QString text;
        int entries;
        int accelerators;
        int buttons;
    } cases[] = {
        {"flight list", d->flightListMenu(), 24 + 9, 10, 0},  // with the nine paste-details entries
        {"places", d->locationMenu(), 35, 0, 26},
        {"place lists", d->locationMenuLocationDialog(), 41, 5, 0},  // Ctrl+S belongs to the area export alone
        {"instrument places", d->locationMenuCommDialog(), 16, 4, 0},
        {"route", d->routeMenu(), 9, 4, 0},
        {"track points", d->trackpointMenu(), 3, 2, 0},
        {"overlays", d->overlayMenu(), 2, 0, 2},
        {"synchronisation", d->sync3Menu(), 3, 0, 3},
        {"reference flights", d->referenceMenu(), 2, 0, 2},
    };
    for (Case& c : cases) {
        Menzul menu(c.text);
        EXPECT_EQ(countsOf(c.text).commands, c.entries) << c.name;
        EXPECT_EQ(countsOf(c.text).menus, 1) << c.name;
        const QList<AcceleratorEntry>& accelerators = menu.myMenuIntern()->accelerator();
        EXPECT_EQ(accelerators.size(), c.accelerators) << c.name;
        // A shortcut's parts must translate into a real key; an unknown part would leave the
        // sequence empty and the command out of reach by keyboard.
        for (const AcceleratorEntry& e : accelerators)
            EXPECT_FALSE(acceleratorKey(e.parts, e.number).sequence().isEmpty()) << c.name << " " << e.parts.join(';').toStdString();
        EXPECT_EQ(menu.myMenuIntern()->toolbar().size(), c.buttons) << c.name;
        for (const ToolbarEntry& e : menu.myMenuIntern()->toolbar()) EXPECT_FALSE(e.bitmap.isNull()) << c.name;
        // Shown as a popup, the menu shows the entries of its one submenu.
        EXPECT_EQ(menu.popupMenu(), menu.rootMenu()->actions().first()->menu()) << c.name;
    }
    // The places toolbar follows the positions, not the text order.
    const QList<std::pair<QString, int>> places = toolbarOf(d->locationMenu());
    // The 26 buttons lie on positions 1 to 37, so positions may be skipped.
    EXPECT_EQ(places.first(), (std::pair<QString, int>{"LOADWAYPOINTLIST", 1}));
    EXPECT_EQ(places.last(), (std::pair<QString, int>{"PSHGET", 37}));
    // The route menu opens with an empty submenu and a separator.
    Menzul route(d->routeMenu());
    const QList<QAction*> entries = route.popupMenu()->actions();
    // The two asserts guard the accesses below: without them a shorter menu or a missing submenu
    // would crash the test.
    ASSERT_GE(entries.size(), 2);
    ASSERT_TRUE(entries[0]->menu());
    EXPECT_TRUE(entries[0]->menu()->actions().isEmpty());
    EXPECT_TRUE(entries[1]->isSeparator());
    // Both place-list menus carry the same title, with other entries.
    EXPECT_EQ(MyMenuFromFile(d->locationMenuCommDialog()).menuDesc().children[0].title,
              MyMenuFromFile(d->locationMenuLocationDialog()).menuDesc().children[0].title);
}

TEST_F(MenuDefinitionsTest, EveryShortcutRunsItsCommandOnce) {
    ASSERT_TRUE(setLanguage("ENGLISH"));
    const MenuDefinitions* d = currentMenuDefinitions();
    // The five menus that have shortcuts according to the table in the test before.
    for (const QString& text : {d->flightListMenu(), d->locationMenuLocationDialog(), d->locationMenuCommDialog(),
                                d->routeMenu(), d->trackpointMenu()}) {
        // Each menu gets its own window, so that equal shortcuts in two menus do not compete.
        QWidget window;
        window.resize(200, 100);
        Menzul menu(text);
        CommandRegistry registry(&window);
        QMap<QString, int> runs;
        for (QAction* a : menu.itemActions()) {
            const QString event = a->objectName();
            // Every command gets a handler that only counts. The event name is copied into the
            // lambda, since the loop variable is gone when the handler runs.
            registry.add(event, [&runs, event] { ++runs[event]; });
        }
        menu.setCommandRegistry(&registry);
        installContextMenu(&window, &menu);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Qt runs shortcuts only in the active window, so the keys must wait for that.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        int taken = 0;
        for (const AcceleratorKey& key : menu.accelerator()->table()) {
            QAction* action = menu.action(key.command);
            if (action->shortcut().isEmpty()) continue;  // its keys went to another entry
            ++taken;
            const QString event = action->objectName();
            // Compares with the count just before the press, so a command that ran earlier through
            // another key is still judged by this press alone.
            const int before = runs.value(event);
            QTest::keySequence(&window, key.sequence());
            EXPECT_EQ(runs.value(event), before + 1) << event.toStdString();
        }
        // At most one entry per menu may have lost its keys to another; otherwise the skip above
        // could hide a menu without working shortcuts.
        EXPECT_GE(taken, menu.accelerator()->table().size() - 1);
        EXPECT_TRUE(ui.boxes.isEmpty());
    }
}

TEST_F(MenuDefinitionsTest, OnlyTheCurrentLanguageLineIsGreyed) {
    ASSERT_TRUE(setLanguage("ENGLISH"));
    Menzul menu(currentMenuDefinitions()->mainMenu());
    refreshLanguageLines(menu);
    QMap<QString, bool> enabled;
    for (QAction* a : menu.itemActions())
        if (a->objectName().startsWith("SWITCH2")) enabled[a->objectName()] = a->isEnabled();
    // Comparing the whole map also catches a language line that is missing or added.
    EXPECT_EQ(enabled, (QMap<QString, bool>{{"SWITCH2GERMAN", true}, {"SWITCH2ENGLISH", false}, {"SWITCH2FRENCH", true}}));
}

TEST_F(MenuDefinitionsTest, TheTextsAreBuiltInTheCurrentLanguage) {
    ASSERT_TRUE(setLanguage("GERMAN"));
    const MenuDefinitions* german = currentMenuDefinitions();
    EXPECT_EQ(MyMenuFromFile(german->mainMenu()).menuDesc().children[0].title, pdbTxt(40310));
    // The return value tells whether the language changed, so false is no error here.
    EXPECT_FALSE(switchLanguage("GERMAN"));  // already current: nothing happens
    EXPECT_TRUE(switchLanguage("ENGLISH"));
    EXPECT_EQ(currentMenuDefinitions()->language(), "ENGLISH");
    // The object made for German holds no finished texts: each call of mainMenu() builds them from
    // the table loaded at that moment, so it now answers in English. A menu built earlier has to
    // be built again after a switch.
    EXPECT_EQ(MyMenuFromFile(german->mainMenu()).menuDesc().children[0].title, "File");
    // The switch has also filled the time editor's list: the 39 zones of the language and two
    // further entries.
    ASSERT_EQ(SleTime().timeZones().size(), 2 + 39);
}

TEST_F(MenuDefinitionsTest, LanguagesComeGermanFirstAndFallBack) {
    test::TempProgramFolder program;
    setLanguageFileLookup([](const QString& code) {
        const QString path = programFolder() + "LB." + code;
        return QFile::exists(path) ? path : QString();
    });
    // Written in the reverse of the expected order, so the table's order cannot come from the
    // files' creation. Each file holds one text, 40310, whose value is its own code.
    for (const char* code : {"FRA", "ENG", "GER"}) {
        QFile f(program.file(QStringLiteral("LB.") + code));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("40310\t") + code + "\n");
    }
    QStringList order;
    for (const MenuDefinitions* d : languageTable()) order << d->asString();
    EXPECT_EQ(order, (QStringList{"MENUDEFINITIONSGER", "MENUDEFINITIONSENG", "MENUDEFINITIONSFRA"}));

    // Forgets the languages already found, so that the new lookup is asked. All three files still
    // exist, but it admits German alone.
    resetLanguages();
    setLanguageFileLookup([](const QString& code) {
        const QString path = programFolder() + "LB." + code;
        return code == "GER" && QFile::exists(path) ? path : QString();
    });
    // True although French is absent: the result says that some language could be loaded, not that
    // it was the requested one.
    EXPECT_TRUE(setLanguage("FRENCH"));  // neither French nor English: German serves
    EXPECT_EQ(currentMenuDefinitions()->language(), "GERMAN");
    // The value comes from the German file written above, so its table was really read and not
    // just its name chosen.
    EXPECT_EQ(pdbTxt(40310), "GER");
    EXPECT_EQ(ends, 0);
}

TEST_F(MenuDefinitionsTest, ValueLists) {
    ASSERT_TRUE(setLanguage("GERMAN"));
    const MenuDefinitions* german = currentMenuDefinitions();
    EXPECT_EQ(german->compassDirections().size(), 16);
    EXPECT_EQ(german->compassDirections().first(), pdbTxt(40450));
    const QList<SortDirectionRow> sorts = german->sortDirections();
    ASSERT_EQ(sorts.size(), 10);
    // The direction is NE while its picture's name ends in NO, so neither can be derived from the
    // other.
    EXPECT_EQ(sorts[2].direction, "NE");
    EXPECT_EQ(sorts[2].bitmap, "BMPSORTNO");
    EXPECT_EQ(sorts[9].bitmap, "BMPSORTOFF");

    const QList<TimeZoneValue> zones = german->timeZones();
    ASSERT_EQ(zones.size(), 39);
    // The text numbers run in step with the list: zone 26 begins with text 40236. A zone inserted
    // in the middle would shift the labels after it.
    for (int i = 0; i < 39; ++i) EXPECT_TRUE(zones[i].label.startsWith(pdbTxt(40210 + i))) << i;
    // Offsets are hours with a fraction: 9.5 stands for nine and a half hours and appears as "+9½"
    // in the label.
    EXPECT_EQ(zones[26].offset, 9.5);
    EXPECT_TRUE(zones[26].label.endsWith(" (GMT+9½)"));
    EXPECT_EQ(zones[27].offset, -4.5);
    EXPECT_EQ(zones[31].offset, 5.5);
    EXPECT_EQ(zones[32].offset, 4.5);
    EXPECT_EQ(zones[33].offset, 3.5);
    EXPECT_EQ(zones[38].offset, -12);

    const QList<CountryCodeValueRow> de = german->countryCodes();
    // These objects give their own country names whatever the current language: German is current
    // here, yet the English list says "Central Africa".
    const QList<CountryCodeValueRow> en = MenuDefinitionsEng().countryCodes();
    const QList<CountryCodeValueRow> fr = MenuDefinitionsFra().countryCodes();
    EXPECT_EQ(de.size(), 221);
    EXPECT_EQ(en.size(), 214);
    EXPECT_EQ(fr.size(), 214);
    // The last two rows are no countries: "- auto -", whose code is three blanks and not empty,
    // and "UTC" with offset 0. Their place at the end must survive any sorting by name.
    for (const auto* list : {&de, &en}) {
        EXPECT_EQ(list->at(list->size() - 2).name, "- auto -");
        EXPECT_EQ(list->at(list->size() - 2).code, "   ");
        EXPECT_EQ(list->last().name, "UTC");
        EXPECT_EQ(list->last().offset, 0.0);
    }
    // Returns a copy of the first row with that name; the name has to be in the list.
    const auto find = [](const QList<CountryCodeValueRow>& list, const QString& name) {
        return *std::find_if(list.cbegin(), list.cend(), [&name](const auto& r) { return r.name == name; });
    };
    EXPECT_EQ(find(en, "Central Africa").code, "AF");
    EXPECT_EQ(find(de, "Zentralafrika").code, "AF");
    // A country may have no single offset. The missing value is kept apart from 0.0, which is the
    // real offset of the UTC row.
    EXPECT_FALSE(find(en, "Australia").offset.has_value());
    EXPECT_EQ(find(en, "Australia").summerTime, 0);
    // Quarter hours occur as well: 5.75 is 5 hours 45 minutes.
    EXPECT_EQ(find(en, "Nepal").offset, 5.75);
    // One row can cover several ISO codes, joined by commas without blanks, so a search for one
    // code must look inside the field.
    EXPECT_EQ(find(en, "Great Britain").iso, "GB,GG,IM,IO,JE");
}

}  // namespace
}  // namespace vs
