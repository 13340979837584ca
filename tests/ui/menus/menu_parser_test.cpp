// The menu description parser: levels, fields, comments, separators, groups, broken lines.

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "test_support.h"
#include "ui/menus/menu_parser.h"

namespace vs {
namespace {

// Feeds short menu texts to MyMenuFromFile and compares the tree it builds while it is
// constructed: a root whose children are submenus with a title or items with their fields. This
// helper walks down that tree and returns a reference into it, so the menu must outlive the
// result, and the index must exist, which is why many tests first assert the number of children.
// The item numbers and the current text table are shared between menus, so tests read the number
// first or put the table back.
const MenuNode& child(const MenuNode& node, qsizetype i) { return node.children.at(i); }

TEST(MenuParser, AnEmptyTextGivesTheBareRoot) {
    MyMenuFromFile menu(QString{});
    // Even a null text leaves a root that can be used; the ini file test at the end starts from
    // such a menu.
    EXPECT_TRUE(menu.menuDesc().isRoot());
    EXPECT_TRUE(menu.menuDesc().children.isEmpty());
}

TEST(MenuParser, TitleWithItemsSeparatorAndNumbers) {
    // Earlier tests have already used up numbers, so the test counts from here. Asking for the
    // next number takes none: the first item gets exactly this one.
    const int first = MyMenuFromFile::nextItemNumber();
    MyMenuFromFile menu("Datei\r\n   Neu|New\r\n   ---\r\n   Ende|Close\r\n");
    ASSERT_EQ(menu.menuDesc().children.size(), 1);
    const MenuNode& datei = child(menu.menuDesc(), 0);
    EXPECT_TRUE(datei.submenu);
    EXPECT_EQ(datei.title, "Datei");
    ASSERT_EQ(datei.children.size(), 3);
    EXPECT_EQ(child(datei, 0).item.caption, "Neu");
    EXPECT_EQ(child(datei, 0).item.event, "NEW");
    EXPECT_TRUE(child(datei, 1).item.isSeparator());
    EXPECT_EQ(child(datei, 2).item.event, "CLOSE");
    EXPECT_EQ(child(datei, 0).item.number, first);
    EXPECT_EQ(child(datei, 2).item.number, first + 2);
    // The three lines below the title took a number each, the separator included; the title took
    // none.
    EXPECT_EQ(MyMenuFromFile::nextItemNumber(), first + 3);
    MyMenuFromFile second("A|B\n");
    EXPECT_EQ(child(second.menuDesc(), 0).item.number, first + 3);  // numbers go on across menus
}

// The level is the number of blanks divided by three and rounded down: two blanks give 0, three
// give 1. The item "two" stands beside the title T but is no title itself, so the deeper lines
// after it still go under T.
TEST(MenuParser, LevelsCountBlanksByThreeAndATabAsOne) {
    MyMenuFromFile menu("T\n  two|A\n   three|B\n\t\t\ttabs|C\n");
    const MenuNode& root = menu.menuDesc();
    ASSERT_EQ(root.children.size(), 2);  // the title and the two-blank item at level 0
    EXPECT_EQ(child(root, 1).item.event, "A");
    EXPECT_EQ(child(root, 0).children.size(), 2);
    EXPECT_EQ(child(child(root, 0), 1).item.event, "C");
}

// A line counts only when its line feed has been read, so a menu text has to end with one or its
// last entry is lost.
TEST(MenuParser, ALastLineWithoutLineFeedAddsNothing) {
    MyMenuFromFile menu("A|One\nB|Two");
    ASSERT_EQ(menu.menuDesc().children.size(), 1);
    EXPECT_EQ(child(menu.menuDesc(), 0).item.event, "ONE");
}

TEST(MenuParser, FieldsOfAToolbarItem) {
    MyMenuFromFile menu("T\n   TEST|TEST|||1;bmpPlot;99|Testmethode\n");
    // The fields come in the order caption, event, groups, accelerator, toolbar, tooltip. Empty
    // ones keep their place, so the three bars in a row skip groups and accelerator.
    const MenuItem& item = child(child(menu.menuDesc(), 0), 0).item;
    EXPECT_EQ(item.flags, MenuItem::kToolButton);
    EXPECT_EQ(item.caption, "TEST");
    EXPECT_EQ(item.event, "TEST");
    EXPECT_EQ(item.bitmap, "bmpPlot");
    EXPECT_EQ(item.bitmapPosition, 1);
    EXPECT_EQ(item.toolPosition, 99);
    EXPECT_EQ(item.tooltip, "Testmethode");
}

TEST(MenuParser, AnAcceleratorAddsItsTextToCaptionAndTooltip) {
    // The text table is shared, so it is saved here and put back at the end of the test.
    const TextTable saved = currentTexts();
    TextTable texts;
    texts.loadFromText("20008\tStrg\n");
    // This has to come before the menu, because the shortcut text is built into the caption while
    // the menu is read.
    setCurrentTexts(texts);
    MyMenuFromFile menu("Mark|pshMark||CONTROL;A|1;bmpX;1|tip\nDel|pshDisablePoints||F;;VK_DEL\n");
    const MenuItem& mark = child(menu.menuDesc(), 0).item;
    EXPECT_EQ(mark.flags, MenuItem::kAccelerator | MenuItem::kToolButton);
    // Text 20008 supplies the word for the Control key. The tab parts caption and shortcut, which
    // Qt menus show in a column of their own.
    EXPECT_EQ(mark.caption, "Mark\tStrg+A");
    EXPECT_EQ(mark.tooltip, "tip\tStrg+A");
    EXPECT_EQ(mark.accelerator, "CONTROL;A");
    // The empty part of "F;;VK_DEL" is no key: the shortcut text names the key.
    EXPECT_EQ(child(menu.menuDesc(), 1).item.caption, "Del\tDEL");
    setCurrentTexts(saved);
}

// A line without a "|" is a title. What follows its semicolon is dropped and does not become a
// group.
TEST(MenuParser, TitlesAreCutAtTheirFirstSemicolon) {
    MyMenuFromFile menu("Extras;GRP\n   A|B\n");
    EXPECT_EQ(child(menu.menuDesc(), 0).title, "Extras");
    EXPECT_TRUE(menu.gruppen().isEmpty());
}

TEST(MenuParser, SlashesAndComments) {
    MyMenuFromFile menu(
        "Ein/Aus|A\n"
        "Ein/ Aus|B\n"
        "// a comment line\n"
        "/ another one\n"
        "New|New// the rest is a comment\n"
        "   //Title\n"
        "      X|Y\n"
        "Trail/\n"
        "Z|Z\n");
    const MenuNode& root = menu.menuDesc();
    // Of the nine lines two are comments and X stands under "//Title", which leaves six. The
    // indented title itself lands at the root, as no title comes before it.
    ASSERT_EQ(root.children.size(), 6);
    EXPECT_EQ(child(root, 0).item.caption, "Ein/Aus");
    // The blank behind the slash comes out in front of it, unlike in "Ein/Aus", where the slash
    // stays in its place.
    EXPECT_EQ(child(root, 1).item.caption, "Ein /Aus");
    EXPECT_EQ(child(root, 2).item.event, "NEW");
    EXPECT_EQ(child(root, 3).title, "//Title");  // indented, two slashes begin a title
    // A field that ends in a slash ends with its line; the next line stays a line of its own.
    EXPECT_EQ(child(root, 4).title, "Trail/");
    EXPECT_EQ(child(root, 5).item.event, "Z");
}

// Group names are turned to upper case, so igc and IGC are one group, and the groups are listed in
// the order they first appear. One belongs to both groups and Two only to IGC, which makes two
// members there. An unknown name gives an empty list.
TEST(MenuParser, GroupsRegisterTheirItems) {
    MyMenuFromFile menu("A|One|CLIPBOARD;igc\nB|Two|IGC\nC|Three\n");
    ASSERT_EQ(menu.gruppen().size(), 2);
    EXPECT_EQ(menu.gruppen()[0].name, "CLIPBOARD");
    EXPECT_EQ(menu.gruppen()[1].name, "IGC");
    EXPECT_EQ(menu.gruppen()[1].members.size(), 2);
    EXPECT_EQ(menu.gruppen()[1].members[0].state, 0);
    EXPECT_TRUE(menu.holeGruppe("unknown").isEmpty());
}

// A broken toolbar field drops its line and nothing of it reaches the next one; reading
// goes on with the very next line.
TEST(MenuParser, ABrokenLineIsDroppedWhole) {
    struct Case {
        const char* text;
        int items;
    } cases[] = {
        {"Bad|Ev|GRP|CONTROL;A|1x;bmp;3|tip\nGood|Next\n", 1},
        {"Bad|Ev|||\nGood|Next\n", 1},             // an empty toolbar field
        {"Bad|Ev|||1;bmpOnly\nGood|Next\n", 1},    // line feed before the second ";"
        {"Bad|Ev|||1;bmp;3x|tip\nGood|Next\n", 1}, // a letter in the tool position
    };
    // The broken line of the first case also has a group and an accelerator. If they were stored
    // before the whole line was read, they would show up in the group list or in the entry Good.
    for (const Case& c : cases) {
        MyMenuFromFile menu(QString::fromLatin1(c.text));
        ASSERT_EQ(menu.menuDesc().children.size(), c.items) << c.text;
        const MenuItem& good = child(menu.menuDesc(), 0).item;
        EXPECT_EQ(good.caption, "Good") << c.text;
        EXPECT_EQ(good.event, "NEXT") << c.text;
        EXPECT_TRUE(good.accelerator.isEmpty()) << c.text;
        EXPECT_EQ(good.flags, 0) << c.text;
        EXPECT_TRUE(menu.gruppen().isEmpty()) << c.text;
    }
}

TEST(MenuParser, AnEntryDeeperThanAnyTitleGoesToTheDeepestOne) {
    // Nine blanks mean level 3, but no title has been read yet, so Deep goes to the root. B asks
    // for level 2 where only V at level 0 is open, and goes there.
    MyMenuFromFile menu("         Deep|D\nT\n   U\n      A|A\nV\n      B|B\n");
    const MenuNode& root = menu.menuDesc();
    EXPECT_EQ(child(root, 0).item.event, "D");
    // B stands under V, not under the earlier title U.
    EXPECT_EQ(child(child(child(root, 1), 0), 0).item.event, "A");
    EXPECT_EQ(child(child(root, 2), 0).item.event, "B");
}

TEST(MenuParser, AnOverlongFieldIsReportedOnceAndKeepsItsTail) {
    // The box comes up while the menu is being read, so this has to exist before the menu.
    test::ScriptedUi ui;
    const QString caption(1500, QLatin1Char('x'));
    MyMenuFromFile menu(caption + "|E\n");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt1(98007, QString()) + "\r\n"));
    // 1500 - 1024 = 476: the first 1024 characters are dropped and the rest becomes the caption.
    EXPECT_EQ(child(menu.menuDesc(), 0).item.caption.size(), 476);
}

TEST(MenuParser, MenusFromAnIniFile) {
    test::TempProgramFolder folder;
    QFile ini(folder.file("buttons.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Count tells how many buttons there are, and each ButtonN names the section that describes
    // it. There ToolTip becomes the caption, EventName the event and Accel the accelerator.
    ini.write("[SubButtons]\r\nCount=2\r\nButton1=One\r\nButton2=Two\r\n"
              "[One]\r\nToolTip=Load / save\r\nEventName=LoadIt\r\nAccel=CONTROL;L\r\n"
              "[Two]\r\nToolTip=Show\r\nEventName=ShowIt\r\n");
    // Closing writes out what is still buffered, since the parser opens the file again by its
    // name.
    ini.close();
    MyMenuFromFile menu(QString{});
    menu.makeDescFromIniFile(folder.file("buttons.ini"));
    ASSERT_EQ(menu.menuDesc().children.size(), 1);
    const MenuNode& kontext = child(menu.menuDesc(), 0);
    // This title is not in the file; the entries are put under it.
    EXPECT_EQ(kontext.title, "Kontext");
    ASSERT_EQ(kontext.children.size(), 2);
    // The blanks around the slash are gone. Only the start is compared, because the shortcut text
    // behind the tab depends on the current text table.
    EXPECT_TRUE(child(kontext, 0).item.caption.startsWith("Load/save\t"));
    EXPECT_EQ(child(kontext, 0).item.event, "LOADIT");
    EXPECT_EQ(child(kontext, 1).item.event, "SHOWIT");
}

}  // namespace
}  // namespace vs
