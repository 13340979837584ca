// The list, the toolbar's filter box and the status bar say the same filter, always: after a
// command that reads the list anew (Optimise all over the filtered flights), after a logbook
// opened anew, after an import that cleared the filter, after a filter the program refused
// while a command was at work; and a choice of flights names the flight it takes when none
// is ticked.

#include <QLineEdit>
#include <QTest>

#include "foundation/texts.h"
#include "logbook/flight_set.h"
#include "logbook/logbuch.h"
#include "ui/menus/command_registry.h"
#include "windows/flightlist/filter_box.h"
#include "window_fixture.h"

namespace vs {
namespace {

constexpr int kTextCurrentFlight = 97700;

class FilterSaid : public test::WindowFixture {
protected:
    // Three tracked flights of July 2020 and three of July 2021, imported.
    void sixTrackedFlights() {
        QStringList files;
        for (const int year : {2020, 2021})
            for (int day = 10; day < 13; ++day)
                files << flightFile(QStringLiteral("%1-07-%2.igc").arg(year).arg(day), QDate(year, 7, day),
                                    QTime(10, 0), 47.68 + 0.01 * day, 11.57);
        window->importFiles(files);
        ASSERT_EQ(logbook->count(), 6);
        ui.boxes.clear();
    }
    FilterBox* box() const { return window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO")); }
    QList<QDate> shownDates() const {
        QList<QDate> dates;
        for (const FlightPtr& f : listPane()->visibleFlights()) dates << f->flightDate();
        return dates;
    }
    // The list shows only the flights of 2020, and the box, the status bar and the count say it.
    void expectFilteredTo2020(const QString& caption) {
        const QList<QDate> dates = shownDates();
        EXPECT_EQ(dates.size(), 3);
        for (const QDate& d : dates) EXPECT_EQ(d.year(), 2020) << d.toString().toStdString();
        EXPECT_EQ(box()->currentText(), "2020");
        EXPECT_EQ(window->statusText("FILTER"), caption);
        EXPECT_EQ(currentFilterCaption(), caption);
        EXPECT_TRUE(window->statusText("COUNT").startsWith("3 / 6")) << window->statusText("COUNT").toStdString();
    }
    // No filter: every flight shown, an empty box, the status bar's word for none.
    void expectUnfiltered(const QString& status = pdbTxt(12619)) {
        EXPECT_EQ(shownDates().size(), mainLogbuch()->count());
        EXPECT_TRUE(listPane()->filter().isEmpty());
        EXPECT_EQ(box()->currentText(), QString());
        EXPECT_EQ(window->statusText("FILTER"), status);
        EXPECT_TRUE(currentFilterCaption().isEmpty()) << currentFilterCaption().toStdString();
    }
};

TEST_F(FilterSaid, OptimisingTheFilteredFlightsKeepsTheFilterOnTheList) {
    ASSERT_NO_FATAL_FAILURE(sixTrackedFlights());
    ASSERT_NO_FATAL_FAILURE(filterList("2020"));
    const QString caption = window->statusText("FILTER");
    ASSERT_NO_FATAL_FAILURE(expectFilteredTo2020(caption));

    // OLC > Optimise all flights > "Filter: with '2020'".
    ui.offers.clear();
    ui.choices = {1};
    window->runCommand("OptimizeAll");
    ASSERT_EQ(ui.offers.size(), 1);
    ASSERT_EQ(ui.offers[0].choices.value(0), caption);
    for (const FlightPtr& f : logbook->flights())
        EXPECT_EQ(f->optimizedIgc() != nullptr, f->flightDate().year() == 2020) << f->flightDate().toString().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectFilteredTo2020(caption));

    // As CSV… offers the filtered flights, not the whole logbook.
    ui.offers.clear();
    ui.choices = {};
    ui.fileNames = {data("Flights.csv")};
    window->runCommand("ExportAsCSV");
    ASSERT_FALSE(ui.offers.isEmpty());
    EXPECT_EQ(ui.offers[0].choices.value(0), caption);
    EXPECT_FALSE(ui.offers[0].choices.contains(pdbTxt(12090)));
}

TEST_F(FilterSaid, ALogbookOpenedAnewStartsUnfilteredAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(sixTrackedFlights());
    ui.choices = {1};
    window->runCommand("SaveForced");
    ASSERT_NO_FATAL_FAILURE(filterList("2020"));
    window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
    ASSERT_EQ(mainLogbuch()->count(), 6);
    ASSERT_NO_FATAL_FAILURE(expectUnfiltered());
    ui.offers.clear();
    ui.fileNames = {data("Flights.csv")};
    window->runCommand("ExportAsCSV");
    ASSERT_FALSE(ui.offers.isEmpty());
    EXPECT_EQ(ui.offers[0].choices.value(0), pdbTxt(12090)) << "all flights, as the list shows them";
}

// A filter cleared by an import, by the status bar's field, by a Shift double click's
// removal, or replaced by a Ctrl double click: the box keeps no words that are not the
// list's filter.
TEST_F(FilterSaid, TheBoxLosesItsWordsWithTheFilter) {
    ASSERT_NO_FATAL_FAILURE(sixTrackedFlights());
    ASSERT_NO_FATAL_FAILURE(filterList("2020"));
    window->importFiles({flightFile("2022-06-01.igc", QDate(2022, 6, 1), QTime(11, 0))});
    ASSERT_EQ(logbook->count(), 7);
    ASSERT_NO_FATAL_FAILURE(expectUnfiltered());

    ASSERT_NO_FATAL_FAILURE(filterList("2020"));
    window->notifyFilterClick();
    ASSERT_NO_FATAL_FAILURE(expectUnfiltered(pdbTxt(14017)));

    // The menu made anew (a language switch makes it) brings back a box that says the same.
    ASSERT_NO_FATAL_FAILURE(filterList("2021"));
    window->refreshMenu(true);
    EXPECT_EQ(box()->currentText(), "2021");
    EXPECT_EQ(shownDates().size(), 3);
    window->switchToLanguage(QStringLiteral("GERMAN"));
    ASSERT_NO_FATAL_FAILURE(expectUnfiltered());
}

TEST_F(FilterSaid, AFilterRefusedDuringWorkLeavesTheBoxWithTheFilterInForce) {
    ASSERT_NO_FATAL_FAILURE(sixTrackedFlights());
    ASSERT_NO_FATAL_FAILURE(filterList("2020"));
    const QString caption = window->statusText("FILTER");
    {
        // The pilot types another filter and presses Enter while Optimise all is at work.
        const WorkInHand work;
        ASSERT_TRUE(WorkInHand::choicesRefused());
        box()->setCurrentText("2021");
        emit box()->lineEdit()->returnPressed();
    }
    ASSERT_NO_FATAL_FAILURE(expectFilteredTo2020(caption));

    // Without a filter, the refused words go too.
    window->notifyFilterClick();
    {
        const WorkInHand work;
        box()->setCurrentText("2021");
        emit box()->lineEdit()->returnPressed();
    }
    ASSERT_NO_FATAL_FAILURE(expectUnfiltered(pdbTxt(14017)));
}

// With no flight ticked ("[0]" in the status bar) the choice of an export names the flight
// it takes: the current one, with and without a filter.
TEST_F(FilterSaid, TheChoiceOfFlightsNamesTheCurrentFlightWhenNoneIsTicked) {
    ASSERT_NO_FATAL_FAILURE(sixTrackedFlights());
    const FlightPtr current = logbook->flights().at(2);
    listPane()->gotoFlight(current);
    for (const FlightPtr& f : logbook->flights()) f->setMarked(false);
    window->refreshStatusBarCount(static_cast<int>(listPane()->visibleFlights().size()));
    ASSERT_TRUE(window->statusText("COUNT").endsWith("[0]")) << window->statusText("COUNT").toStdString();
    ASSERT_EQ(listPane()->currentFlight(), current);

    struct Case {
        const char* filter;
        QStringList offered;
    };
    for (const Case& c : {Case{"", {pdbTxt(12090), pdbTxt(kTextCurrentFlight), pdbTxt(10076)}},
                          Case{"2020", {QString(), pdbTxt(kTextCurrentFlight), pdbTxt(10076)}}}) {
        SCOPED_TRACE(c.filter);
        ASSERT_NO_FATAL_FAILURE(filterList(c.filter));
        listPane()->gotoFlight(current);
        for (const FlightPtr& f : logbook->flights()) f->setMarked(false);
        ui.offers.clear();
        ui.choices = {2};
        const FlightSet chosen = window->getSelectedFlights({}, true, true, false, true);
        ASSERT_EQ(ui.offers.size(), 1);
        QStringList offered = c.offered;
        if (offered[0].isEmpty()) offered[0] = currentFilterCaption();
        EXPECT_EQ(ui.offers[0].choices, offered);
        EXPECT_EQ(ui.offers[0].preselected, 2) << "the current flight";
        EXPECT_EQ(chosen.flights(), QList<FlightPtr>{current});
    }

    // Once flights are ticked, the choice speaks of them again.
    ASSERT_NO_FATAL_FAILURE(filterList(""));
    listPane()->gotoFlight(current);
    ctrlClick({logbook->flights().at(4)});
    ui.offers.clear();
    ui.choices = {};
    window->getSelectedFlights({}, true, true, false, true);
    ASSERT_EQ(ui.offers.size(), 1);
    EXPECT_EQ(ui.offers[0].choices.value(1), pdbTxt(12091));
}

}  // namespace
}  // namespace vs
