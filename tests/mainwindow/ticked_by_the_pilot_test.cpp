// A flight is ticked by the pilot alone: his clicks, Ctrl clicks and keys in the flight list.
// Where the program moves the list's cursor by itself (a filter, a cut, a deletion, a sort,
// the list read anew, a language switch) the flight that becomes current is not ticked for it.
// The cut takes the current flight alone; with other flights ticked it says so first, and a
// deletion with no flight ticked takes the flight the question is about.

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include "app/language.h"
#include "foundation/texts.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/flight_list_window.h"
#include "window_fixture.h"

namespace vs {
namespace {

constexpr int kTextCutsOnlyTheCurrent = 99971;

class TickedByThePilot : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Three flights of 2018 and three of 2019; the list shows the newest first.
        for (const QDate& date : {QDate(2018, 5, 1), QDate(2018, 6, 1), QDate(2018, 7, 1), QDate(2019, 5, 1),
                                  QDate(2019, 6, 1), QDate(2019, 7, 1)})
            byDate.insert(date.year() * 100 + date.month(), addFlight(date));
        window->refreshBrowser();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        setKeyState(nullptr);
        WindowFixture::TearDown();
    }
    FlightPtr flight(int year, int month) const { return byDate.value(year * 100 + month); }
    QAbstractItemView* grid() const { return window->findChild<QAbstractItemView*>(QStringLiteral("FLIGHTBROWSER")); }
    // The pilot's click on the flight's row; with Ctrl held it ticks or unticks that row
    // alone and the cursor stays where it was.
    void click(const FlightPtr& f, bool ctrl = false) {
        struct Ctrl : KeyState {
            bool ctrl() const override { return true; }
        };
        if (ctrl) setKeyState(std::make_unique<Ctrl>());
        const int row = static_cast<int>(listPane()->visibleFlights().indexOf(f));
        ASSERT_GE(row, 0);
        const QPoint at = grid()->visualRect(grid()->model()->index(row, FlightGridView::kFrozen)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        setKeyState(nullptr);
    }
    // A key of the list, pressed with the keyboard in the list.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        grid()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(grid(), key, modifiers);
    }
    // The text typed into the toolbar's filter box and Enter.
    void typeFilter(const QString& text) {
        auto* box = window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO"));
        ASSERT_TRUE(box);
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    // The months of the ticked flights, in the logbook's order.
    std::string ticked() const {
        QStringList months;
        for (const FlightPtr& f : logbook->flights())
            if (f->marked()) months << f->flightDate().toString("yyyy-MM");
        return months.join(", ").toStdString();
    }
    FlightPtr current() const { return listPane()->currentFlight(); }

    QHash<int, FlightPtr> byDate;
};

TEST_F(TickedByThePilot, FiltersCutsAndDeletionsTickNoFlightNobodyChose) {
    // The pilot's ticks: 2018-06 clicked, 2019-05 and 2018-07 with Ctrl.
    click(flight(2018, 6));
    click(flight(2019, 5), true);
    click(flight(2018, 7), true);
    ASSERT_EQ(ticked(), "2018-06, 2018-07, 2019-05");
    ASSERT_EQ(current(), flight(2018, 6));
    EXPECT_EQ(window->statusText("COUNT"), "6 / 6 [3]");

    // "2019" and Enter: the ticks the filter hides go, and the row that becomes current is
    // not ticked for it.
    typeFilter("2019");
    ASSERT_EQ(listPane()->visibleFlights().size(), 3);
    EXPECT_EQ(current(), flight(2019, 7));
    EXPECT_EQ(ticked(), "2019-05");
    EXPECT_EQ(window->statusText("COUNT"), "3 / 6 [1]");

    // Ctrl+X with two flights ticked: the cut says it takes the current one alone, names it,
    // and No keeps it.
    click(flight(2019, 5));
    click(flight(2019, 7), true);
    ASSERT_EQ(ticked(), "2019-05, 2019-07");
    ASSERT_EQ(current(), flight(2019, 5));
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    press(Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(ui.boxes.size(), 1) << "cut without a word";
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(kTextCutsOnlyTheCurrent, infoZeile(*flight(2019, 5))));
    EXPECT_EQ(logbook->count(), 6);
    EXPECT_FALSE(listPane()->flightInBuffer());

    // Yes: the current flight goes to the clipboard, the other stays ticked, and the row that
    // takes the cut one's place is not ticked for it.
    ui.answers = {mb::kIdYes};
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(logbook->count(), 5);
    ASSERT_TRUE(listPane()->flightInBuffer());
    EXPECT_EQ(listPane()->flightInBuffer()->id(), flight(2019, 5)->id());
    EXPECT_EQ(current(), flight(2019, 6));
    EXPECT_EQ(ticked(), "2019-07");

    // The next deletion of the ticked flights takes that one alone; the row after it is not
    // ticked for it either.
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    press(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(logbook->getFlightIndexById(flight(2019, 7)->id()), 0);
    EXPECT_GE(logbook->getFlightIndexById(flight(2019, 6)->id()), 1);
    EXPECT_EQ(ticked(), "");
    ASSERT_EQ(current(), flight(2019, 6));

    // With no flight ticked, the deletion asks about the flight the list and the editor show,
    // and Yes deletes that one.
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    press(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt(12503))) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(logbook->getFlightIndexById(flight(2019, 6)->id()), 0);
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_EQ(ticked(), "");
}

// Ctrl let go while the question about the edited flight is up, which the Ctrl click on
// another row asked: the click stays what it was when the pilot made it. Its row is ticked
// beside the others and the cursor goes back; the next plain click ticks its flight alone.
TEST_F(TickedByThePilot, ACtrlClickStaysOneWhenCtrlIsLetGoUnderTheSaveQuestion) {
    click(flight(2018, 6));
    listPane()->listWindow()->browser().editorTimerFired();
    ASSERT_EQ(editorPane()->editor()->flight(), flight(2018, 6));
    editorPane()->editor()->setEdited(true);

    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    ui.whileShowing = [] { setKeyState(nullptr); };
    click(flight(2019, 5), true);
    ui.whileShowing = {};
    ASSERT_EQ(ui.boxTexts(), QStringList{pdbTxt(12531)});
    EXPECT_EQ(ticked(), "2018-06, 2019-05");
    EXPECT_EQ(current()->flightDate(), QDate(2018, 6, 1));

    click(flight(2018, 7));
    EXPECT_EQ(ticked(), "2018-07");
    EXPECT_EQ(current()->flightDate(), QDate(2018, 7, 1));
    EXPECT_EQ(window->statusText("COUNT"), "6 / 6 [1]");
}

// Shift already held for the pilot's next click as a command ends by reading the list anew
// (Tools > Read the IGC raw data again): the command's return to the pilot's flight is no
// Shift click of his. The next Shift click ticks from the pilot's flight to the one clicked.
TEST_F(TickedByThePilot, ShiftHeldForTheNextClickCountsNotForTheListReadAnew) {
    struct Shift : KeyState {
        bool shift() const override { return true; }
    };
    click(flight(2018, 6));
    click(flight(2019, 5), true);
    ASSERT_EQ(ticked(), "2018-06, 2019-05");
    setKeyState(std::make_unique<Shift>());
    window->refreshBrowser();
    EXPECT_EQ(current()->flightDate(), QDate(2018, 6, 1));
    EXPECT_EQ(ticked(), "2018-06");

    const int row = static_cast<int>(listPane()->visibleFlights().indexOf(flight(2019, 6)));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(row, FlightGridView::kFrozen)).center());
    setKeyState(nullptr);
    EXPECT_EQ(ticked(), "2018-06, 2018-07, 2019-05, 2019-06");
}

// The program's other moves of the cursor: the filter cleared, a caption click that orders
// the list, the list read anew, a language switch. None ticks the current flight the pilot
// did not tick; the pilot's tick of it stays.
TEST_F(TickedByThePilot, OrdersRereadsAndLanguagesTickNoFlightNobodyChose) {
    click(flight(2018, 6));
    click(flight(2019, 5), true);
    typeFilter("2019");
    ASSERT_EQ(current(), flight(2019, 7));
    ASSERT_EQ(ticked(), "2019-05");

    typeFilter(QString());
    EXPECT_EQ(listPane()->visibleFlights().size(), 6);
    EXPECT_EQ(ticked(), "2019-05");

    listPane()->listWindow()->view()->horizontalHeader()->sectionClicked(listPane()->listWindow()->browser().columnOf({"FLIGHTDATE"}));
    EXPECT_EQ(ticked(), "2019-05");

    // The list read anew and made anew in another language stands on the same flight, which
    // nobody ticked.
    const FlightPtr before = current();
    ASSERT_FALSE(before->marked());
    window->refreshBrowser();
    EXPECT_EQ(current(), before);
    EXPECT_FALSE(before->marked());
    // Alt+R, the ticked flights' values made anew from their tracks, neither.
    const std::string tickedBefore = ticked();
    press(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(current(), before);
    EXPECT_FALSE(before->marked());
    EXPECT_EQ(ticked(), tickedBefore);
    for (const char* language : {"GERMAN", "ENGLISH"}) {
        SCOPED_TRACE(language);
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        EXPECT_EQ(current(), before);
        EXPECT_FALSE(before->marked());
        // The status bar counts what the list shows ticked.
        EXPECT_EQ(window->statusText("COUNT"), "6 / 6 [0]");
    }

    // The pilot's own click ticks its flight alone, and the list read anew or in another
    // language keeps that tick.
    click(flight(2018, 5));
    ASSERT_EQ(ticked(), "2018-05");
    window->refreshBrowser();
    EXPECT_EQ(current(), flight(2018, 5));
    EXPECT_EQ(ticked(), "2018-05");
    window->runCommand(QStringLiteral("Switch2GERMAN"));
    EXPECT_EQ(current(), flight(2018, 5));
    EXPECT_EQ(ticked(), "2018-05");
    window->runCommand(QStringLiteral("Switch2ENGLISH"));
}

}  // namespace
}  // namespace vs
