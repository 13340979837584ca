// The random pilot's record of his ticks: what each of his choices allows the program to show
// once it is idle again, and what it must not.

#include <gtest/gtest.h>

#include <memory>

#include "qstring_printer.h"
#include "tick_record.h"

namespace vs::explore {
namespace {

class TickRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 0; n < 6; ++n) flights << std::make_shared<Flight>();
        view.all = flights;
        view.visible = flights;
        view.logbook = this;
        view.current = flights[0];
        // A fresh list: the first look takes it as it is.
        ASSERT_EQ(record.settle(view), QString());
    }
    // The list as the program shows it after a step.
    ListView shows(const QList<int>& ticked, int current, const QList<int>& visible = {0, 1, 2, 3, 4, 5}) const {
        ListView v = view;
        v.ticked.clear();
        for (int n : ticked) v.ticked.insert(flights[n].get());
        v.current = flights[current];
        v.visible.clear();
        for (int n : visible) v.visible << flights[n];
        return v;
    }
    // One choice of the pilot's, made with the list as it was, held against what it shows after.
    // Made: with no work in hand; DuringWork: while the program was at work, no note came;
    // Refused: during work, and the program's note came.
    enum Fate { Made, DuringWork, Refused, Blocked };
    QString after(TickRecord::Outcome outcome, const ListView& now, const Ticks& removable = {}, Fate fate = Made) {
        record.choose(QStringLiteral("a step"), view, std::move(outcome), removable, fate == Blocked,
                      fate == Refused || fate == DuringWork);
        if (fate == Refused) record.refused();
        const QString broken = record.settle(now);
        view = now;
        return broken;
    }
    FlightId f(int n) const { return flights[n].get(); }
    // The list as the pilot finds it, however it came to be so.
    void findsList(const QList<int>& ticked, int current) {
        view = shows(ticked, current);
        record.restart();
        record.settle(view);
    }

    QList<FlightPtr> flights;
    ListView view;
    TickRecord record;
};

TEST_F(TickRecordTest, AClickTicksItsFlightAloneAndCtrlAndShiftAddToIt) {
    // The first plain move of a run may keep what the list had ticked.
    EXPECT_EQ(after(record.plainMoveTo(f(2)), shows({2}, 2)), QString());
    EXPECT_EQ(after(TickRecord::toggle(f(4)), shows({2, 4}, 2)), QString());
    EXPECT_EQ(after(TickRecord::rangeTo(f(5)), shows({2, 3, 4, 5}, 5)), QString());
    // A later plain click: that flight alone.
    EXPECT_NE(after(record.plainMoveTo(f(1)), shows({1, 5}, 1)), QString());
    view = shows({1}, 1);
    EXPECT_EQ(after(record.plainMoveTo(f(3)), shows({3}, 3)), QString());
    // A click on the flight the list stands on leaves the ticks as they were.
    EXPECT_EQ(after(record.plainMoveTo(f(3)), shows({3}, 3)), QString());
}

// A choice comes to nothing only where the program said it refused it (its note), or where a
// box the pilot saw up may have kept it from the list; else it is a choice dropped.
TEST_F(TickRecordTest, AChoiceThatCameToNothingWasRefusedWithTheNoteOrBlockedByABox) {
    findsList({3}, 3);
    EXPECT_EQ(after(TickRecord::toggle(f(0)), shows({3}, 3), {}, Refused), QString());
    EXPECT_EQ(after(TickRecord::toggle(f(0)), shows({3}, 3), {}, Blocked), QString());
    const QString dropped = after(TickRecord::toggle(f(0)), shows({3}, 3));
    EXPECT_TRUE(dropped.contains(QLatin1String("came to nothing"))) << dropped.toStdString();
    // Refused or carried out, never half of it.
    findsList({3}, 3);
    EXPECT_EQ(after(TickRecord::toggle(f(0)), shows({0, 3}, 3), {}, Refused), QString());
    findsList({3}, 3);
    EXPECT_NE(after(TickRecord::markAll(), shows({0, 3}, 3), {}, Refused), QString());
}

// The note answers the choice the program refused as it worked, not one made with no work in
// hand beside it.
TEST_F(TickRecordTest, TheNoteExcusesOnlyAChoiceMadeDuringTheWorkSinceTheLastNote) {
    findsList({3}, 3);
    // A Ctrl-click with no work in hand, dropped; a key during the work, refused with the note.
    record.choose(QStringLiteral("a click"), view, TickRecord::toggle(f(0)), {}, false, false);
    record.choose(QStringLiteral("a key"), view, TickRecord::toggle(f(1)), {}, false, true);
    record.refused();
    const QString dropped = record.settle(shows({3}, 3));
    EXPECT_TRUE(dropped.contains(QLatin1String("came to nothing"))) << dropped.toStdString();
    findsList({3}, 3);
    EXPECT_EQ(after(TickRecord::toggle(f(0)), shows({3}, 3), {}, Refused), QString());
}

TEST_F(TickRecordTest, SelectAllMarksEveryShownFlightOrNoneOnceTwoWereMarked) {
    EXPECT_EQ(after(TickRecord::markAll(), shows({0, 1, 2, 3, 4, 5}, 0)), QString());
    EXPECT_EQ(after(TickRecord::markAll(), shows({}, 0)), QString());
    // All but one: the program may not tick that one too.
    EXPECT_NE(after(TickRecord::markAll(), shows({0, 1, 2, 3, 4}, 0)), QString());
}

TEST_F(TickRecordTest, AFilterKeepsTheShownTicksAndTicksNothingNew) {
    ASSERT_EQ(after(record.plainMoveTo(f(1)), shows({1}, 1)), QString());
    ASSERT_EQ(after(TickRecord::toggle(f(4)), shows({1, 4}, 1)), QString());
    EXPECT_EQ(after(TickRecord::filtered(), shows({4}, 3, {3, 4})), QString());
    // The row a filter stands on is no choice of the pilot's.
    view = shows({4}, 4);
    EXPECT_NE(after(TickRecord::filtered(), shows({4, 2}, 2, {2, 4})), QString());
}

TEST_F(TickRecordTest, OnlyTheFlightsThePilotChoseMayLeaveTheLogbook) {
    view = shows({2}, 2);
    ListView cut = shows({}, 3);
    cut.all.removeAt(2);
    cut.visible.removeAt(2);
    EXPECT_EQ(after(TickRecord::taken({f(2)}), cut, {f(2)}), QString());
    // Another flight went than the one chosen.
    ListView wrong = cut;
    wrong.all.removeAt(0);
    wrong.visible.removeAt(0);
    const QString broken = after(TickRecord::taken({f(3)}), wrong, {f(3)});
    EXPECT_TRUE(broken.contains(QLatin1String("nobody chose"))) << broken.toStdString();
}

// A key pressed during an import, on flight 1: the import's newest flight came and went within
// the step, so no flight of the list the step began with is missing; the cut one held tells.
TEST_F(TickRecordTest, AFlightHeldAsCutIsOneThePilotChose) {
    view = shows({1}, 1);
    auto came = std::make_shared<Flight>();
    ListView wrong = shows({}, 1);
    wrong.held = came;
    const QString broken = after(TickRecord::taken({f(1)}), wrong, {f(1)});
    EXPECT_TRUE(broken.contains(QLatin1String("holds as cut"))) << broken.toStdString();
    // The flight chosen, cut and held as a copy of its own; a flight copied stays in the logbook.
    for (int n = 0; n < 6; ++n) view.names.insert(f(n), QStringLiteral("flight %1").arg(n));
    view = shows({1}, 1);
    ListView cut = shows({}, 2);
    cut.all.removeAt(1);
    cut.visible.removeAt(1);
    cut.held = std::make_shared<Flight>();
    cut.names.insert(cut.held.get(), QStringLiteral("flight 1"));
    EXPECT_EQ(after(TickRecord::taken({f(1)}), cut, {f(1)}), QString());
    ListView copied = view;
    copied.held = flights[3];
    EXPECT_EQ(after(TickRecord::command(), copied), QString());
}

// Any other command keeps the ticks, or shows the list anew with only the flight it stands on
// keeping its tick: a tick lost or a tick nobody chose breaks the rule either way.
TEST_F(TickRecordTest, ACommandKeepsTheTicksOrShowsTheListAnew) {
    findsList({1, 2}, 2);
    EXPECT_EQ(after(TickRecord::command(), shows({1, 2}, 2)), QString());
    EXPECT_EQ(after(TickRecord::command(), shows({2}, 2)), QString());
    findsList({1, 2}, 2);
    const QString lost = after(TickRecord::command(), shows({1}, 2));
    EXPECT_TRUE(lost.contains(QLatin1String("a tick lost"))) << lost.toStdString();
    findsList({1, 2}, 2);
    const QString unchosen = after(TickRecord::command(), shows({1, 2, 3}, 2));
    EXPECT_TRUE(unchosen.contains(QLatin1String("a tick nobody chose"))) << unchosen.toStdString();
    // A command that brought flights stands on the newest, ticked alone.
    findsList({1}, 1);
    ListView imported = shows({}, 0);
    auto came = std::make_shared<Flight>();
    imported.all << came;
    imported.visible << came;
    imported.current = came;
    imported.ticked = {came.get()};
    EXPECT_EQ(after(TickRecord::command(), imported), QString());
    findsList({1}, 1);
    imported.current = flights[0];
    EXPECT_NE(after(TickRecord::command(), imported), QString()) << "a flight that came ticked, the list elsewhere";
}

TEST_F(TickRecordTest, TheStatusBarCountsTheShownTicks) {
    ListView now = shows({1}, 1);
    now.statusTicks = 2;
    EXPECT_TRUE(after(TickRecord::toggle(f(1)), now).contains(QLatin1String("status bar")));
}

}  // namespace
}  // namespace vs::explore
