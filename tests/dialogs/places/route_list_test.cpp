// The route list of the places dialog: rows "NAME : task", moves of the current point in
// rows and route together, points taken out of the route, the route point dialog on a copy
// with its time and name rules, one such dialog at a time, and the seek into the main list.

#include <QAction>
#include <QKeyEvent>

#include "app/language.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/dlg_route_point_info.h"
#include "dialogs/places/route_list_box.h"
#include "places/route_point.h"
#include "places_fixture.h"
#include "ui/menus/menu_object.h"
#include "windows/placeviews/location_list_view.h"

namespace vs::test {
namespace {

// Checks that the route list box and the route behind it change together. build() makes a list of
// five places, P1 to P5, each also added to the route, and opens a dialog on it. The tests then
// move, delete or edit points through box methods, keys, menus or commands, and compare rows(),
// read from the box, with route(), read from the data. The modal route point dialog is replaced
// through the shared dialogRunner, which the destructor sets back.
class RouteListTest : public PlacesTest {
protected:
    RouteListTest() { build(); }
    void build() {
        // The old dialog must go first: the new one takes the same symbol, and box still points
        // into the old one until the last line.
        dialog.reset();
        file = LocationList::create();
        for (int i = 1; i <= 5; ++i) {
            file->locations.append(place(QStringLiteral("P%1").arg(i), 47.0 + i * 0.1, 11.0 + i * 0.1));
            // The route gets a point of its own made from the place, so renaming a route point
            // later leaves the place in the main list alone.
            file->addRoutePoint(*file->locations.last());
        }
        dialog = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 900,
                                                QStringLiteral("DLGLOCATIONS1"));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->fillLocationsFrom(file);
        box = dialog->routeListBox();
    }
    // The runner is shared by all boxes and outlives a test, while a test's lambda refers to its
    // local variables. Here it again opens the dialog and takes result 1, accepted, as yes.
    ~RouteListTest() override { RouteListBox::dialogRunner() = [](DlgRoutePointInfo& d) { return d.exec() == 1; }; }

    // The route's points by the place they stand for (P1..P5), rows and route alike.
    QStringList rows() const {
        QStringList r;
        // A row reads like "TP002 P2 : task"; section 1 between blanks is "P2". The loop counts
        // rows from 1, whereas item() counts from 0.
        for (int n = 1; n <= box->itemCount(); ++n) r << box->item(n - 1)->text().section(QLatin1Char(' '), 1, 1);
        return r;
    }
    QStringList route() const {
        QStringList r;
        for (const LocationPtr& p : file->routePoints->locations) r << p->name.section(QLatin1Char(' '), 1, 1);
        return r;
    }
    // Counts from 1 like the box, and gives null if the entry is not an IndexedLocation.
    IndexedLocationPtr point(int n) const {
        return std::dynamic_pointer_cast<IndexedLocation>(file->routePoints->locations.at(n - 1));
    }

    LocationListPtr file;
    std::unique_ptr<DlgLocations> dialog;
    RouteListBox* box = nullptr;
};

TEST_F(RouteListTest, RowsNameThePointAndItsTask) {
    ASSERT_EQ(box->itemCount(), 5);
    point(2)->routePointInfo()->cylinder = 400;
    // The task was changed directly in the data, so the rows have to be built again to show it.
    dialog->showRouteList();
    const auto info = point(2)->routePointInfo()->asString().value_or(QString());
    EXPECT_EQ(box->item(1)->text(), point(2)->name + QStringLiteral(" : ") + info);
    EXPECT_TRUE(box->item(0)->text().contains(QLatin1String(" : ")));
    EXPECT_EQ(rows(), route());
}

TEST_F(RouteListTest, MovesChangeRowsAndRouteInStep) {
    struct Case {
        int current;
        void (RouteListBox::*move)();
        QStringList order;
        int newCurrent;
    };
    // Each case starts from P1 to P5. Moving row 3 to the top gives P3, P1, P2, P4, P5 with row 1
    // current: the others keep their order and the current row follows the moved point.
    const QList<Case> cases = {
        {3, &RouteListBox::moveTop, {"P3", "P1", "P2", "P4", "P5"}, 1},
        {2, &RouteListBox::moveBottom, {"P1", "P3", "P4", "P5", "P2"}, 5},
        {2, &RouteListBox::moveUp, {"P2", "P1", "P3", "P4", "P5"}, 1},
        {2, &RouteListBox::moveDown, {"P1", "P3", "P2", "P4", "P5"}, 3},
        // Moves beyond the ends change nothing.
        {1, &RouteListBox::moveUp, {"P1", "P2", "P3", "P4", "P5"}, 1},
        {1, &RouteListBox::moveTop, {"P1", "P2", "P3", "P4", "P5"}, 1},
        {5, &RouteListBox::moveDown, {"P1", "P2", "P3", "P4", "P5"}, 5},
        {5, &RouteListBox::moveBottom, {"P1", "P2", "P3", "P4", "P5"}, 5},
    };
    for (const Case& c : cases) {
        // A fresh route for each case, as the expected orders do not build on one another.
        build();
        box->setCurrentItemNo(c.current);
        (box->*c.move)();
        EXPECT_EQ(route(), c.order) << c.current;
        EXPECT_EQ(rows(), c.order) << c.current;
        EXPECT_EQ(box->currentItemNo(), c.newCurrent) << c.current;
        // The points are numbered in their new order.
        EXPECT_EQ(point(1)->index(), 1u);
        // The number belongs to the position, not to the point: whichever point comes first is
        // renamed to TP001.
        EXPECT_TRUE(point(1)->name.startsWith(QLatin1String("TP001 ")));
    }
}

TEST_F(RouteListTest, ContextMenusReachTheRouteAndTheGrid) {
    setLanguage(QStringLiteral("ENGLISH"));
    // The dialog from the constructor was built before the language was set, so it is made again.
    build();
    ASSERT_TRUE(dialog->routeMenu());
    ASSERT_TRUE(dialog->gridMenu());
    const auto action = [](Menzul* menu, const QString& event) -> QAction* {
        for (QAction* a : menu->itemActions())
            if (a->objectName().compare(event, Qt::CaseInsensitive) == 0) return a;
        return nullptr;
    };
    box->setCurrentItemNo(1);
    ASSERT_TRUE(action(dialog->routeMenu(), "MoveDown"));
    // With row 1 current, MoveDown exchanges P1 and P2.
    action(dialog->routeMenu(), "MoveDown")->trigger();
    EXPECT_EQ(route(), (QStringList{"P2", "P1", "P3", "P4", "P5"}));
    // The grid's menu works on the grid: mark all.
    ASSERT_TRUE(action(dialog->gridMenu(), "MarkAll") || action(dialog->gridMenu(), "SelectAll"));
    // Either command name is accepted for marking everything; the check before it makes sure that
    // one of them exists.
    QAction* all = action(dialog->gridMenu(), "SelectAll") ? action(dialog->gridMenu(), "SelectAll")
                                                           : action(dialog->gridMenu(), "MarkAll");
    all->trigger();
    EXPECT_EQ(dialog->mainListBox()->selectedCount(), 5);
    // Under this policy Qt sends a signal for a context menu request, so the dialog can open its
    // own menu.
    EXPECT_EQ(dialog->mainListBox()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(box->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(RouteListTest, ArrowKeysMoveTheCurrentPoint) {
    box->setCurrentItemNo(2);
    // Right acts as "down": P2 goes from row 2 to row 3 and stays current.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &right);
    EXPECT_EQ(route(), (QStringList{"P1", "P3", "P2", "P4", "P5"}));
    // Left with Ctrl goes straight to the top. P2 is in row 3 by now, and a single step up would
    // have given P1, P2, P3 instead.
    QKeyEvent ctrlLeft(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    QCoreApplication::sendEvent(box, &ctrlLeft);
    EXPECT_EQ(route(), (QStringList{"P2", "P1", "P3", "P4", "P5"}));
}

TEST_F(RouteListTest, DeleteTakesSelectedPointsOutOfTheRouteOnly) {
    box->setCurrentItemNo(5);
    // Making a row current may select it too, so the selection is cleared before the two rows to
    // delete are chosen.
    box->clearSelection();
    box->selectItem(2);
    box->selectItem(4);
    EXPECT_TRUE(dialog->runCommand(QStringLiteral("Remove"), true));
    EXPECT_EQ(route(), (QStringList{"P1", "P3", "P5"}));
    EXPECT_EQ(rows(), route());
    // Row 5 was current and three rows remain, so the current row must end up on the last of them.
    EXPECT_EQ(box->currentItemNo(), 3);
    EXPECT_EQ(file->locations.size(), 5);
    // The Delete key does the same.
    box->clearSelection();
    // Row 1 of the shortened route is P1, which leaves P3 and P5.
    box->selectItem(1);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &del);
    EXPECT_EQ(route(), (QStringList{"P3", "P5"}));
}

TEST_F(RouteListTest, RoutePointDialogWorksOnACopyWithNameAndTimeRules) {
    // Keeps hold of the point's own object, so the checks below can tell whether a confirmed edit
    // was written back into it.
    auto info = point(2)->routePointInfo();
    info->startTime = QStringLiteral("12:00:00");
    QString shownComment;
    QString shownStart;
    QString shownEnd;
    // Returning false plays Cancel without opening a modal window that would wait for input.
    RouteListBox::dialogRunner() = [&](DlgRoutePointInfo&) {
        // What the dialog got: the copy, its comment the point's name, no time as 00:00:00.
        return false;
    };
    const QString oldName = point(2)->name;
    EXPECT_FALSE(box->editRoutePointInfo(2));
    EXPECT_EQ(point(2)->name, oldName);
    EXPECT_EQ(info->startTime, QStringLiteral("12:00:00"));

    int displays = 0;
    RouteListBox::dialogRunner() = [&](DlgRoutePointInfo& d) {
        RoutePointInfoPtr copy = std::dynamic_pointer_cast<RoutePointInfo>(d.info());
        // Edits go to another object; if both were the same, Cancel could not leave the point
        // unchanged.
        EXPECT_NE(copy, info);
        shownComment = copy->comment;
        shownStart = copy->startTime;
        shownEnd = copy->endTime;
        copy->comment = QStringLiteral("Gaisberg");
        // Midnight means "no time": it is stored as an empty text on OK, and an empty time is in
        // turn shown as 00:00:00.
        copy->startTime = QStringLiteral("00:00");
        copy->endTime = QStringLiteral("17:30:00");
        copy->numGates = 3;
        copy->gap = 15;
        // A second dialog is refused while this one is open.
        EXPECT_FALSE(box->editRoutePointInfo(3));
        return true;
    };
    EXPECT_TRUE(box->editRoutePointInfo(2));
    // The comment field is filled with the full point name, number included, and not with the
    // comment stored before.
    EXPECT_EQ(shownComment, oldName);
    EXPECT_EQ(shownStart, QStringLiteral("12:00:00"));
    EXPECT_EQ(shownEnd, QStringLiteral("00:00:00"));
    EXPECT_EQ(info->startTime, QString());
    EXPECT_EQ(info->endTime, QStringLiteral("17:30:00"));
    EXPECT_EQ(info->numGates, 3);
    EXPECT_EQ(info->gap, 15);
    EXPECT_EQ(info->comment, QStringLiteral("Gaisberg"));
    // The route numbers the renamed point again.
    EXPECT_EQ(point(2)->name, QStringLiteral("TP002 Gaisberg"));
    // The main list's place keeps its name; the row shows the new one.
    EXPECT_EQ(file->locations.at(1)->name, QStringLiteral("P2"));
    EXPECT_TRUE(box->item(1)->text().startsWith(QLatin1String("TP002 Gaisberg : ")));
    (void)displays;
}

TEST_F(RouteListTest, SeekFindsThePlaceByPositionAfterARename) {
    // With the name changed, only the position still links this point to P4 in the main list.
    point(4)->name = QStringLiteral("renamed");
    box->setCurrentItemNo(4);
    EXPECT_TRUE(dialog->runCommand(QStringLiteral("SeekInLocationList"), true));
    const LocationPtr current = dialog->mainListBox()->getItemValue(dialog->mainListBox()->currentItemNo());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->name, QStringLiteral("P4"));
}

TEST_F(RouteListTest, TheShownDialogListsTheRouteBesideThePlaces) {
    setLanguage(QStringLiteral("ENGLISH"));
    build();
    // Gives the second point a task unlike the others, so that its row text can be told from the
    // first one's further down.
    point(2)->routePointInfo()->cylinder = 400;
    point(2)->routePointInfo()->type = QStringLiteral("E");
    dialog->setMapsActive(false);
    dialog->showRouteList();
    dialog->show();
    box->setCurrentItemNo(2);
    // Lets Qt handle pending show and layout events before visibility and geometry are read.
    QCoreApplication::processEvents();

    // What the pilot sees: the route's five points in route order, each row the numbered
    // point and its task, the second one current, beside the list of all places.
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->itemCount(), 5);
    EXPECT_EQ(rows(), (QStringList{"P1", "P2", "P3", "P4", "P5"}));
    for (int n = 1; n <= 5; ++n) {
        const QString text = box->item(n - 1)->text();
        // The first number is padded to three digits: for n = 2 the row must begin with "TP002 P2
        // : ".
        EXPECT_TRUE(text.startsWith(QStringLiteral("TP%1 P%2 : ").arg(n, 3, 10, QLatin1Char('0')).arg(n)))
            << text.toStdString();
    }
    const QString task = point(2)->routePointInfo()->asString().value_or(QString());
    EXPECT_FALSE(task.isEmpty());
    EXPECT_EQ(box->item(1)->text(), point(2)->name + QStringLiteral(" : ") + task);
    EXPECT_NE(box->item(0)->text().section(QStringLiteral(" : "), 1), task);
    EXPECT_EQ(box->currentItemNo(), 2);
    EXPECT_TRUE(dialog->mainListBox()->isVisible());
    // The two widgets may have different parents, so both rectangles are mapped to the dialog
    // before they are compared.
    const auto inDialog = [this](QWidget* w) { return QRect(w->mapTo(dialog.get(), QPoint(0, 0)), w->size()); };
    EXPECT_FALSE(inDialog(box).intersects(inDialog(dialog->mainListBox())));

    // Saves a picture when the variable names a folder; no check depends on it.
    const QString dir = qEnvironmentVariable("VS_GRAB_DIR");
    if (!dir.isEmpty()) dialog->grab().save(dir + QStringLiteral("/places_route_menu.png"));
}

}  // namespace
}  // namespace vs::test
