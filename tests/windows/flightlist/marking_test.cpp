// Marking flights by moving the cursor: plain moves, Shift ranges with their anchor, Ctrl
// clicks that toggle one row and bounce back, the first move of the run, the suspension
// switches, the commit the main window is asked for on leaving a row, and the editor that
// follows the cursor 200 ms after its last move.

#include "flightlist_fixture.h"

namespace vs {
namespace {

class MarkingTest : public test::FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        for (int i = 0; i < 6; ++i) flights.append(addFlight(QDate(2023, 6, 1 + i), "10:00", "P" + QString::number(i)));
        browser.setup();
    }
    // Positions (from 1) of the marked shown rows.
    QList<int> marks() const {
        QList<int> positions;
        const QList<FlightPtr> shown = browser.visibleFlights();
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i]->marked()) positions << i + 1;
        return positions;
    }
    void move(int position) { browser.server()->goToPosition(position); }
    int at() const { return browser.server()->orderKeyNo(); }

    FlightBrowser browser{&host};
    QList<FlightPtr> flights;
};

TEST_F(MarkingTest, PlainMovesMarkOnlyTheNewRowAfterTheFirstMove) {
    flights[3]->setMarked(true);  // marked as the list was filled
    move(2);
    EXPECT_EQ(marks(), QList<int>({2, 4}));
    move(3);
    EXPECT_EQ(marks(), QList<int>({3}));
    move(5);
    EXPECT_EQ(marks(), QList<int>({5}));
}

TEST_F(MarkingTest, ShiftMarksTheRangeFromTheAnchorInTheListsOrder) {
    move(1);
    move(3);  // the anchor row
    keys.shift = true;
    move(5);
    EXPECT_EQ(marks(), QList<int>({3, 4, 5}));
    EXPECT_EQ(browser.lastRec(), browser.server()->recordAt(3));
    // Back onto the anchor: no range, the anchor row toggles.
    move(3);
    EXPECT_EQ(marks(), QList<int>({4, 5}));

    // Upwards marks the same rows as downwards.
    keys.shift = false;
    browser.shiftReleased();
    move(5);
    keys.shift = true;
    move(3);
    EXPECT_EQ(marks(), QList<int>({3, 4, 5}));

    // Releasing Shift starts a new range at the next Shift move.
    browser.shiftReleased();
    move(1);
    EXPECT_EQ(marks(), QList<int>({1, 2, 3}));
    EXPECT_EQ(browser.lastRec(), browser.server()->recordAt(3));

    // A move without Shift ends the range and leaves one mark.
    keys.shift = false;
    move(6);
    EXPECT_EQ(marks(), QList<int>({6}));
    EXPECT_EQ(browser.lastRec(), 0);
}

TEST_F(MarkingTest, ShiftRangesFollowTheCurrentOrder) {
    move(1);
    browser.captionClick(browser.columnOf({"FLIGHTDATE"}));
    browser.captionClick(browser.columnOf({"FLIGHTDATE"}));  // newest first
    move(2);                                               // the 5th flight
    keys.shift = true;
    move(4);
    const QList<FlightPtr> shown = browser.visibleFlights();
    EXPECT_TRUE(flights[4]->marked() && flights[3]->marked() && flights[2]->marked());
    EXPECT_FALSE(flights[5]->marked() || flights[1]->marked() || flights[0]->marked());
    EXPECT_EQ(shown[1], flights[4]);
}

TEST_F(MarkingTest, CtrlClickTogglesOneRowAndTheCursorGoesBack) {
    move(1);
    move(2);
    host.commits.clear();
    keys.ctrl = true;
    move(4);
    EXPECT_EQ(at(), 2);
    EXPECT_EQ(marks(), QList<int>({2, 4}));
    // The move back commits nothing.
    EXPECT_EQ(host.commits.size(), 1);
    EXPECT_EQ(FlightBrowser::rememberedRecord(), 0);
    move(5);
    EXPECT_EQ(marks(), QList<int>({2, 4, 5}));
    move(4);
    EXPECT_EQ(marks(), QList<int>({2, 5}));
    EXPECT_EQ(at(), 2);
    // The editor keeps showing the row the cursor came from.
    browser.editorTimerFired();
    EXPECT_EQ(host.loaded.last(), flights[1]);
    keys.ctrl = false;
    move(3);
    EXPECT_EQ(marks(), QList<int>({3}));
}

TEST_F(MarkingTest, SuspendedTrackingChangesNoMarksButKeepsTheAnchors) {
    move(1);
    browser.suspendMarkerChange();
    browser.suspendMarkerChange();
    browser.resetMarkerChange();
    EXPECT_FALSE(browser.trackMarkers());
    move(3);
    EXPECT_EQ(marks(), QList<int>({1}));
    keys.shift = true;
    move(5);
    EXPECT_EQ(marks(), QList<int>({1}));
    EXPECT_EQ(browser.lastRec(), browser.server()->recordAt(3));
    browser.resetMarkerChange();
    browser.resetMarkerChange();  // never below nothing
    EXPECT_TRUE(browser.trackMarkers());

    // Arrivals toggle nothing while the switch is set, but ranges are still marked.
    keys.shift = false;
    browser.shiftReleased();
    move(2);
    EXPECT_EQ(marks(), QList<int>({2}));
    browser.setSuspendMarkerChangeFlag(true);
    move(4);
    EXPECT_EQ(marks(), QList<int>());
    keys.shift = true;
    move(6);
    EXPECT_EQ(marks(), QList<int>({4, 5, 6}));
}

TEST_F(MarkingTest, LeavingARowAsksForTheCommitWithTheSelectionBeforeTheMove) {
    move(1);
    keys.shift = true;
    move(3);
    keys.shift = false;
    host.commits.clear();
    move(5);
    ASSERT_EQ(host.commits.size(), 1);
    EXPECT_EQ(host.commits[0].first, QList<FlightPtr>({flights[0], flights[1], flights[2]}));
    EXPECT_FALSE(host.commits[0].second);

    // The editor's Save: committed without a question, and the visible marks go.
    browser.notify(RowServer::kLeaving, true);
    EXPECT_TRUE(host.commits.last().second);
    EXPECT_EQ(marks(), QList<int>());
    EXPECT_EQ(at(), 5);
}

TEST_F(MarkingTest, FiltersKeepTheMarksOfTheNextMove) {
    move(1);
    move(2);
    browser.setNoMarkerChangeByMove(true);
    move(4);
    EXPECT_EQ(marks(), QList<int>({2, 4}));
    EXPECT_FALSE(browser.noMarkerChangeByMove());
    move(5);
    EXPECT_EQ(marks(), QList<int>({5}));
}

TEST_F(MarkingTest, TheEditorFollowsOnce200msAfterTheLastArrival) {
    host.loaded.clear();
    move(2);
    move(3);
    move(4);
    EXPECT_TRUE(browser.editorTimerActive());
    EXPECT_TRUE(host.loaded.isEmpty());
    browser.editorTimerFired();
    EXPECT_EQ(host.loaded, QList<FlightPtr>({flights[3]}));
    EXPECT_FALSE(browser.editorTimerActive());
}

TEST_F(MarkingTest, MarkAllMarksOrUnmarksTheShownFlights) {
    move(1);
    browser.setFilter(RowFilter::negate(RowFilter::compare({"PILOT"}, RowFilter::Op::Equal, QStringLiteral("P5"))));
    browser.pshMark();  // one marked: all shown flights marked
    EXPECT_EQ(marks(), QList<int>({1, 2, 3, 4, 5}));
    flights[5]->setMarked(true);
    browser.pshMark();  // several: the shown ones unmarked, the hidden one kept
    EXPECT_EQ(marks(), QList<int>());
    EXPECT_TRUE(flights[5]->marked());
    EXPECT_FALSE(browser.setAllVisibleMarks(false, 0, 0));
    EXPECT_TRUE(browser.setAllVisibleMarks(true, browser.server()->recordAt(2), 3));
    EXPECT_EQ(marks(), QList<int>({2, 3}));
    EXPECT_EQ(browser.visibleAndCheckedFlights(), QList<FlightPtr>({flights[1], flights[2]}));
}

}  // namespace
}  // namespace vs
