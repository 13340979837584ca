// Ctrl and Shift clicks in the flight list on the desktop, through the X server: a click ticks
// as the keys were held when the pilot made it, also where the program comes to it only after
// they were let go (busy at that moment, as after a long command).

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <algorithm>

#include "logbook/logbuch.h"
#include "windows/flightlist/flight_grid_view.h"
#include "desktop_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

class DesktopListTicks : public test::DesktopFixture {
protected:
    QAbstractItemView* grid() const { return window->findChild<QAbstractItemView*>(QStringLiteral("FLIGHTBROWSER")); }
    // The middle of the flight's row on the screen.
    QPoint rowOf(const FlightPtr& f) const {
        const int row = static_cast<int>(listPane()->visibleFlights().indexOf(f));
        const QRect cell = grid()->visualRect(grid()->model()->index(row, FlightGridView::kFrozen));
        return grid()->viewport()->mapToGlobal(cell.center());
    }
    // The days of the ticked flights, in the logbook's order.
    QStringList ticked() const {
        QStringList days;
        for (const FlightPtr& f : logbook->flights())
            if (f->marked()) days << QString::number(f->flightDate().day());
        return days;
    }
    // The click with the keys held, sent at once; the program looks only after the keys were
    // let go, then until the ticks have changed.
    void clickLate(const FlightPtr& f, Qt::KeyboardModifiers held) {
        const QStringList before = ticked();
        ASSERT_TRUE(test::clickAt(rowOf(f), held));
        QThread::msleep(500);
        test::desktopWaitFor([&] { return ticked() != before; }, 5000);
        QTest::qWait(300);
    }
};

TEST_F(DesktopListTicks, ACtrlOrShiftClickStaysOneWhenTheProgramComesToItAfterTheKeys) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->setGeometry(20, 40, 1000, 680);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    for (int day = 1; day <= 5; ++day) addFlight(QDate(2023, 6, day));
    window->refreshBrowser();
    clickIntoTheList();
    const QList<FlightPtr> rows = listPane()->visibleFlights();
    ASSERT_EQ(rows.size(), 5);
    const auto day = [&](int row) { return QString::number(rows[row]->flightDate().day()); };

    ASSERT_TRUE(test::clickAt(rowOf(rows[1])));
    ASSERT_TRUE(test::desktopWaitFor([&] { return listPane()->currentFlight() == rows[1]; }));
    ASSERT_EQ(ticked(), QStringList{day(1)});

    // Ctrl: the row ticked beside the other, the cursor back where it was.
    clickLate(rows[3], Qt::ControlModifier);
    QStringList both{day(1), day(3)};
    std::sort(both.begin(), both.end());
    QStringList now = ticked();
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, both);
    EXPECT_EQ(listPane()->currentFlight()->flightDate(), rows[1]->flightDate());

    // Shift: the rows from the cursor to the click.
    clickLate(rows[4], Qt::ShiftModifier);
    now = ticked();
    QStringList range{day(1), day(2), day(3), day(4)};
    std::sort(now.begin(), now.end());
    std::sort(range.begin(), range.end());
    EXPECT_EQ(now, range);
    test::grabScreen(QStringLiteral("list_ticks_after_late_shift_click"));
}

}  // namespace
}  // namespace vs
