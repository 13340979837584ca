// The place grid's timers, keys and mouse: the delayed selection report and the current row
// of Ctrl clicks, the delayed drag, the key table, the type-ahead search, the route list's
// wheel, double clicks and the clipboard poll.

#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "ui/small_controls.h"
#include "windows/placeviews/place_clipboard.h"
#include "windows/placeviews/placeviews_fixture.h"

namespace vs::test {
namespace {

class GridEventsTest : public PlaceViewsTest {
protected:
    GridEventsTest() {
        for (int i = 0; i < 5; ++i) global->locations.append(place(QString(QChar('A' + i)), 47 + i * 0.01, 11));
        g = grid();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPoint rowPoint(int record) const {
        return g->visualRect(g->orderProxy()->mapFromSource(g->rowModel()->index(record - 1, 1))).center();
    }
    void click(int record, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, rowPoint(record));
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QCoreApplication::sendEvent(g.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers, text);
        QCoreApplication::sendEvent(g.get(), &release);
    }

    std::unique_ptr<LocationListView> g;
};

TEST_F(GridEventsTest, PlainClickReportedOnceAfterItsDelay) {
    click(2);
    EXPECT_EQ(g->currentItemNo(), 2);
    EXPECT_TRUE(g->isSelected(2));
    EXPECT_EQ(owner.selections, 0);
    EXPECT_TRUE(g->selectionTimer().isActive());
    expire(g->selectionTimer());
    EXPECT_EQ(owner.selections, 1);
    EXPECT_EQ(g->currentSelection(), (QList<int>{2}));
}

TEST_F(GridEventsTest, CtrlClicksKeepTheCurrentRow) {
    click(1);
    expire(g->selectionTimer());
    // Apart: each report moves the current row back to the row current before the click.
    click(3, Qt::ControlModifier);
    expire(g->selectionTimer());
    EXPECT_EQ(g->currentItemNo(), 1);
    EXPECT_EQ(g->selectedCount(), 2);
    // A burst: one report, the current row on the one current before the last click.
    const int before = owner.selections;
    click(4, Qt::ControlModifier);
    click(5, Qt::ControlModifier);
    expire(g->selectionTimer());
    EXPECT_EQ(owner.selections, before + 1);
    EXPECT_EQ(g->currentItemNo(), 4);
    EXPECT_EQ(g->selectedCount(), 4);
}

TEST_F(GridEventsTest, SelectionChangedDuringTheReportStartsNoNewReport) {
    owner.onSelect = [this] { g->selectItem(5); };
    click(1);
    expire(g->selectionTimer());
    EXPECT_EQ(owner.selections, 1);
    EXPECT_FALSE(g->selectionTimer().isActive());
}

TEST_F(GridEventsTest, DragStartsAfterTheButtonRested) {
    owner.drags = false;
    owner.sym = QStringLiteral("DLGLOCATIONS1");
    QStringList dragged;
    bool draggingMeanwhile = false;
    placeViewsServices().startDrag = [&](QMimeData* data, QWidget*) {
        dragged.append(placeDragSource(*data).value_or(QStringLiteral("?")));
        draggingMeanwhile = owner.drags.value_or(false);
        delete data;
        return true;
    };
    click(2);
    expire(g->selectionTimer());
    // A click shorter than the delay starts nothing.
    EXPECT_FALSE(g->dragDelayTimer().isActive());
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    EXPECT_TRUE(g->dragDelayTimer().isActive());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    EXPECT_FALSE(g->dragDelayTimer().isActive());
    EXPECT_TRUE(dragged.isEmpty());
    // Held: the places selected when the button went down are dragged.
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    expire(g->dragDelayTimer());
    EXPECT_EQ(dragged, QStringList{QStringLiteral("DLGLOCATIONS1")});
    // The owner drags while the drag runs, and no longer once it is over.
    EXPECT_TRUE(draggingMeanwhile);
    EXPECT_EQ(owner.drags, false);
    ASSERT_TRUE(placeClipboard());
    ASSERT_EQ(placeClipboard()->count(), 1);
    EXPECT_EQ(placeClipboard()->locations.first()->name, QStringLiteral("B"));
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    // With Ctrl held, or while the owner still drags, no drag starts.
    owner.drags = false;
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
    EXPECT_FALSE(g->dragDelayTimer().isActive());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
    owner.drags = true;
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(3));
    EXPECT_EQ(owner.drags, false);  // a chosen row ends the owner's drag first
}

TEST_F(GridEventsTest, KeyTable) {
    key(Qt::Key_Escape);
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(owner.oks, 1);
    EXPECT_EQ(owner.gets, 1);
    key(Qt::Key_Left);
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(g->itemCount(), 5);
    const int shownBefore = owner.shown;
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(g->selectedCount(), 5);
    EXPECT_EQ(owner.shown, shownBefore + 1);
    EXPECT_EQ(g->adapter()->seek(), QString());
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(g->adapter()->seek(), QStringLiteral("A"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(g->adapter()->seek(), QStringLiteral("A\b"));
    // Without the waypoint mode the keys go to the grid itself.
    owner.waypoints = false;
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(owner.gets, 1);
}

TEST_F(GridEventsTest, DeleteKeyRemovesRowsAndWithCtrlThePlaces) {
    click(2);
    key(Qt::Key_Delete);
    EXPECT_EQ(g->itemCount(), 4);
    EXPECT_EQ(global->count(), 5);
    click(1);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g->itemCount(), 3);
    EXPECT_EQ(global->count(), 4);
}

TEST_F(GridEventsTest, TypeAheadSearchByNameOrAreaAlsoOfHiddenPlaces) {
    global->locations = {place("Zugspitze", 47.4, 11.0, 0, "Bayern"), place("Bassano", 45.8, 11.7),
                         place("Hidden", 46.0, 11.0, 0, "Basilicata")};
    global->locations.last()->start = true;
    g->adapter()->setLocationFilter(QStringLiteral(",W,"));
    g->adapter()->getContents();
    ASSERT_EQ(g->itemCount(), 2);
    key(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(g->behaviour().inputTimer().isActive());
    EXPECT_EQ(g->behaviour().inputTimer().interval(), 1750);
    expire(g->behaviour().inputTimer());
    EXPECT_EQ(g->getItemValue(0)->name, QStringLiteral("Zugspitze"));  // by its area
    EXPECT_EQ(g->adapter()->seek(), QString());
    EXPECT_EQ(owner.autoSorts, 1);
    // The first match is a hidden place: nothing moves.
    key(Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
    expire(g->behaviour().inputTimer());
    EXPECT_EQ(g->getItemValue(0)->name, QStringLiteral("Zugspitze"));
}

TEST_F(GridEventsTest, WheelOverARouteListMovesNothing) {
    auto many = LocationList::create();
    for (int i = 0; i < 80; ++i) many->locations.append(place(QStringLiteral("P%1").arg(i, 2, 10, QChar('0')), 47, 11 + i * 0.01));
    g->adapter()->setLocationList(many);
    g->adapter()->getContents();
    runEvents(20);
    ASSERT_GT(g->verticalScrollBar()->maximum(), 0);
    const auto wheelDown = [this] {
        QWheelEvent e(QPointF(20, 20), g->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(g->viewport(), &e);
    };
    wheelDown();
    EXPECT_GT(g->verticalScrollBar()->value(), 0);
    g->verticalScrollBar()->setValue(0);
    many->addRoutePoint(*many->locations.first());
    wheelDown();
    EXPECT_EQ(g->verticalScrollBar()->value(), 0);
}

TEST_F(GridEventsTest, MapControlGivesWayOnMouseContact) {
    owner.mapHasControl = true;
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(owner.gets, 0);
    QTest::mouseMove(g->viewport(), rowPoint(1));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(g.get(), &enter);
    EXPECT_EQ(owner.mapHasControl, false);
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(owner.gets, 1);
}

TEST_F(GridEventsTest, DoubleClicksOnCountBoxesAndRows) {
    int overlayChoices = 0;
    int edits = 0;
    placeViewsServices().chooseOverlays = [&](OverlayEntries&) { return ++overlayChoices, false; };
    placeViewsServices().editLocation = [&](const PlaceEditRequest& r) {
        ++edits;
        EXPECT_EQ(r.place->name, QStringLiteral("C"));
        return std::optional<PlaceEditResult>();
    };
    const QList<SingleLineEditRo*> boxes = g->countBoxes();
    QTest::mouseDClick(boxes.at(0), Qt::LeftButton);
    EXPECT_EQ(overlayChoices, 0);
    QTest::mouseDClick(boxes.at(1), Qt::LeftButton);
    QTest::mouseDClick(boxes.at(2), Qt::LeftButton);
    EXPECT_EQ(overlayChoices, 2);
    g->setCurrentItemNo(3);
    g->mouseButtonDoubleClick(g->viewport());
    EXPECT_EQ(edits, 1);
}

TEST_F(GridEventsTest, ClipboardPollWaitsForTheEndOfADrag) {
    int polls = 0;
    placeViewsServices().online = [] { return true; };
    placeViewsServices().isTopMostWindow = [&](PlaceListOwner*) { return ++polls, false; };
    LocationListView polling(&owner, &window);
    polling.adapter()->setLocationList(LocationList::create());
    ASSERT_TRUE(polling.behaviour().downloadTimer().isActive());
    owner.drags = true;
    expire(polling.behaviour().downloadTimer());
    EXPECT_EQ(polls, 0);
    EXPECT_TRUE(polling.behaviour().downloadTimer().isActive());
    owner.drags = false;
    expire(polling.behaviour().downloadTimer());
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(polling.behaviour().downloadTimer().isActive());
    // Offline at its creation: no poll at all.
    placeViewsServices().online = [] { return false; };
    LocationListView quiet(&owner, &window);
    EXPECT_FALSE(quiet.behaviour().downloadTimer().isActive());
}

TEST_F(GridEventsTest, ViewCommandsThenAdapterCommands) {
    EXPECT_TRUE(g->runCommand(QStringLiteral("MoveUp")));
    EXPECT_TRUE(g->runCommand(QStringLiteral("selectall")));
    EXPECT_EQ(g->selectedCount(), 5);
    EXPECT_FALSE(g->runCommand(QStringLiteral("NoSuchCommand")));
    EXPECT_EQ(g->itemCount(), 5);
}

}  // namespace
}  // namespace vs::test
