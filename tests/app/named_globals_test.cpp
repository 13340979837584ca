/*
 * Exercises a process-wide registry of named values through its free functions: storing, looking
 * up, killing and finally releasing entries. The registry outlives a single test, so the fixture
 * empties it with axitGlobal before and after each case. The small local classes record when they
 * are closed or destroyed, which shows what the registry destroys and what it merely forgets.
 * Deferred deletions are delivered by hand, because the tests never enter an event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <memory>

#include "foundation/named_globals.h"
#include "foundation/value.h"

namespace vs {
namespace {

// A window: closed remotely, destroyed at shut-down.
class Window : public QObject {
    Q_OBJECT
public:
    // Runs in the middle of the release, so a test can look at the registry while it is being shut
    // down.
    std::function<void()> onRemoteClose;
    int remoteClosed = 0;
public slots:
    void remoteClose() {
        ++remoteClosed;
        // Calling an empty std::function throws, so a window without a hook only counts.
        if (onRemoteClose) onRemoteClose();
    }
};

// A help display of the platform: destroyed when its entry is killed.
class HelpDisplay : public QObject {
    Q_OBJECT
};

// A brush object of the program's value world, and a subclass of it.
class Brush : public Object {
public:
    explicit Brush(bool* released) : released_(released) {}
    ~Brush() override { *released_ = true; }
    QString className() const override { return QStringLiteral("BRUSH"); }

private:
    bool* released_;
};
// Overrides only the class name and keeps the destructor flag of Brush, so the two differ solely
// in what class tests see.
class PatternBrush : public Brush {
public:
    using Brush::Brush;
    QString className() const override { return QStringLiteral("PATTERNBRUSH"); }
};

class NamedGlobalsPartTest : public ::testing::Test {
protected:
    void SetUp() override { axitGlobal(); }
    void TearDown() override {
        axitGlobal();
        // deleteLater only posts an event. A null receiver delivers the pending deletions of all
        // objects now, instead of leaving them to a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(NamedGlobalsPartTest, LookupsOfUnknownNamesCreateNothing) {
    EXPECT_FALSE(getGlobal("NEVERSTORED").isValid());
    EXPECT_FALSE(isGlobal("NEVERSTORED"));
    EXPECT_EQ(globalCount(), 0);
    // Killing a name that was never stored answers an invalid value and raises no error.
    EXPECT_FALSE(funGlobal("NEVERSTORED", QVariant(), GlobalAction::Kill).isValid());
    EXPECT_FALSE(isGlobal("ICONS", true));  // no variables by name
    // The question is repeated with ICONS stored, so the false answer cannot come from the name
    // being absent.
    addGlobal("ICONS", QVariantList());
    EXPECT_FALSE(isGlobal("ICONS", true));
}

TEST_F(NamedGlobalsPartTest, AddAndSetStoreAndAnswerThePreviousValue) {
    EXPECT_EQ(addGlobal("FIRST", 1), QVariant(1));  // new: the value just stored
    EXPECT_EQ(setGlobal("SECOND", "two"), QVariant("two"));
    EXPECT_EQ(addGlobal("FIRST", 10), QVariant(1));  // registered: the previous value
    // The answer 10 shows that the addGlobal above did overwrite the 1 it returned. The lower-case
    // name hits the same entry, so the count below stays at 2.
    EXPECT_EQ(setGlobal("first", 11), QVariant(10));
    EXPECT_EQ(getGlobal("First"), QVariant(11));  // a text finds the symbol
    EXPECT_EQ(globalCount(), 2);
    EXPECT_EQ(globalNames(QVariant(11)), (QVariantList{makeSymbol("FIRST")}));
}

TEST_F(NamedGlobalsPartTest, KillKeepsTheOrderAndDestroysOnlyTheListedClasses) {
    addGlobal("A", 1);
    addGlobal("B", 2);
    addGlobal("C", 3);
    // Here the name comes first and the action last; the calls further down use the overload with
    // the action first. Kill answers the removed value.
    EXPECT_EQ(funGlobal("B", QVariant(), GlobalAction::Kill), QVariant(2));
    EXPECT_EQ(globalCount(), 2);
    EXPECT_EQ(getGlobal("C"), QVariant(3));
    addGlobal("B", 4);  // appended after C
    EXPECT_EQ(globalNames(QVariant(4)), (QVariantList{makeSymbol("B")}));

    bool brushGone = false;
    bool patternGone = false;
    // The test keeps no reference of its own, so the flag turns true as soon as the registry lets
    // go of the brush.
    addGlobal("BRUSHERROR", makeObject(std::make_shared<Brush>(&brushGone)));
    addGlobal("BRUSHPATTERN", makeObject(std::make_shared<PatternBrush>(&patternGone)));
    auto* help = new HelpDisplay;
    auto* dialog = new Window;
    // A QPointer becomes null when its object dies, so it can be asked after a deletion without
    // touching freed memory.
    QPointer<QObject> watchHelp = help;
    QPointer<QObject> watchDialog = dialog;
    addGlobal("HELP", help);
    addGlobal("DLGLOCATIONS", dialog);
    EXPECT_TRUE(isInstanceInList(getGlobal("HELP"), {"HELPDISPLAY"}));
    EXPECT_FALSE(isInstanceInList(getGlobal("DLGLOCATIONS"), {"HELPDISPLAY", "FONT"}));

    funGlobal(GlobalAction::Kill, "BRUSHERROR");
    EXPECT_TRUE(brushGone);
    funGlobal(GlobalAction::Kill, "HELP");
    funGlobal(GlobalAction::Kill, "DLGLOCATIONS");
    // Both kills come before this delivery, so a deletion wrongly posted for the dialog would show
    // up here too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchHelp.isNull());
    EXPECT_FALSE(watchDialog.isNull());  // the dialog stays open
    EXPECT_FALSE(isGlobal("DLGLOCATIONS"));
    // Kill dropped only the entry, so the window still belongs to the test.
    delete dialog;

    // The exact class counts: a subclass of a listed class is not one of them.
    const QVariant pattern = getGlobal("BRUSHPATTERN");
    EXPECT_FALSE(isInstanceInList(pattern, {"BRUSH", "FONT"}));
    EXPECT_TRUE(isInstanceInList(pattern, {"patternbrush"}));
}

TEST_F(NamedGlobalsPartTest, NameFindsEveryEntryOfTheSameTypeAndValue) {
    addGlobal("ONE", 1);
    addGlobal("ALSOONE", 1);
    // The values 1, 1.0 and "1" differ in type only. A search for the integer must find ONE and
    // ALSOONE, in the order they were stored, and neither of the others.
    addGlobal("ONEFLOAT", 1.0);
    addGlobal("TEXT", "1");
    EXPECT_EQ(globalNames(QVariant(1)), (QVariantList{makeSymbol("ONE"), makeSymbol("ALSOONE")}));
    EXPECT_EQ(globalNames(QVariant(1.0)), (QVariantList{makeSymbol("ONEFLOAT")}));
    // A value nobody stored gives a list with one nameless symbol, not an empty list.
    EXPECT_EQ(globalNames(QVariant(99)), (QVariantList{makeSymbol(QString())}));
    bool released = false;
    auto object = std::make_shared<PatternBrush>(&released);
    addGlobal("SHARED", makeObject(object));
    // The object is wrapped a second time here; both wrappers lead to the same object and count as
    // equal.
    EXPECT_EQ(globalNames(makeObject(object)), (QVariantList{makeSymbol("SHARED")}));
}

TEST_F(NamedGlobalsPartTest, AxitClosesThenDestroysAndEmpties) {
    funGlobal(QString(), QVariant(), GlobalAction::Axit);  // never created: nothing happens
    EXPECT_EQ(globalCount(), 0);

    auto* shell = new Window;
    QPointer<Window> watchShell = shell;
    bool fontGone = false;
    bool iconsSeenWhileClosing = false;
    // ICONS is stored before SHELL, so a true result means that windows are closed before even the
    // earlier entries are removed.
    shell->onRemoteClose = [&] { iconsSeenWhileClosing = isGlobal("ICONS"); };
    const QVariantList icons{1, 2, 3};
    addGlobal("ICONS", icons);
    addGlobal("SHELL", shell);
    addGlobal("FONTSMALL", makeObject(std::make_shared<Brush>(&fontGone)));

    axitGlobal();
    // The window can still be read here, because its deletion waits until the posted events are
    // sent below.
    EXPECT_EQ(shell->remoteClosed, 1);
    EXPECT_TRUE(iconsSeenWhileClosing);
    EXPECT_TRUE(fontGone);
    EXPECT_EQ(globalCount(), 0);
    EXPECT_EQ(icons.size(), 3);  // the array itself is left alone
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchShell.isNull());

    addGlobal("AFTER", 1);  // a store after the release starts a fresh registry
    EXPECT_EQ(globalCount(), 1);
}

}  // namespace
}  // namespace vs

#include "named_globals_test.moc"
