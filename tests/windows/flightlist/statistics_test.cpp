// Statistics and totals of the listed flights on a small logbook whose figures are worked
// out by hand: calendar years, seasons, flying years, the year's progress, the months of
// one year, the groupings by property with their unknown group, the top 24, and the totals.

#include "flightlist_fixture.h"
#include "foundation/formats.h"

namespace vs {
namespace {

// Stands in for the box on screen: the browser works out the entries and hands them over, and the
// box keeps them for the tests to compare. Both fill methods write the same brush, so it tells of
// the latest call.
class RecordingBox : public GraphGroupBox {
public:
    void fillUsing(const QList<StatisticEntry>& e, const QString& b, int r) override {
        entries = e;
        brush = b;
        rows = r;
    }
    void fillTotals(const QList<TotalsResult>& t, const QString& b) override {
        totals = t;
        brush = b;
    }
    QStringList captions() const {
        QStringList c;
        for (const StatisticEntry& e : entries) c << e.caption;
        return c;
    }
    QList<double> values() const {
        QList<double> v;
        for (const StatisticEntry& e : entries) v << e.value;
        return v;
    }
    QList<StatisticEntry> entries;
    QList<TotalsResult> totals;
    QString brush;
    // Stays -1 until fillUsing is called; fillTotals does not touch it.
    int rows = -1;
};

class StatisticsTest : public test::FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        // stat() picks a definition by its place in this list, counted from 1: 1 is Flights, 2
        // Hours, 3 Average, 4 Areas.
        setStatisticDefinitions({{"Flights", "FLIGHTDATE", 8, "", "BRUSHCOUNT"},
                                 {"Hours", "HOURS", 2, "h", "BRUSHHOURS"},
                                 {"Average", "HOURS", 3, "h", "BRUSHAVG"},
                                 {"Areas", "AREA", 6, "", "BRUSHAREAS"}});
        // All flights here are Anna's. The flight is returned so that a caller can add to it, as
        // the first one does with its passenger.
        const auto f = [this](QDate d, const char* start, const char* land, const char* wing, const char* area) {
            FlightPtr flight = addFlight(d, start, "Anna", wing, area);
            flight->setTimeLand(land);
            return flight;
        };
        // The six flights last 60, 90, 30, 60, 5 and 60 minutes. The expected figures below are
        // worked out from these lines, so a change here shifts several tests.
        f({2019, 9, 30}, "10:00", "11:00", "Rush", "Wank")->setPassenger("Eva");
        f({2019, 10, 1}, "12:00", "13:30", "Rush", "Wank");
        f({2020, 5, 15}, "14:00", "14:30", "Ikuma", "Brauneck");
        f({2021, 5, 14}, "09:00", "10:00", "", "Wank");
        f({2021, 5, 15}, "09:30", "09:35", "Unbekannt Gleiter", "Tegelberg");
        f({2022, 2, 28}, "16:00", "17:00", "Ikuma", "Wank");
        // Comes after the flights are in the logbook; tests that add more of them call setup
        // again.
        browser.setup();
    }
    // Passes an empty filter, so the statistic covers the whole list.
    void stat(int number, const QString& grouping, int maxRows = 12) {
        browser.setGraphGroupBox(box, {}, number, grouping, maxRows);
    }

    FlightBrowser browser{&host};
    RecordingBox box;
};

TEST_F(StatisticsTest, CalendarYearsSeasonsFlyingYearsAndProgress) {
    stat(1, properPdbTxt(10047));  // "Year": no grouping, the calendar years
    EXPECT_EQ(box.captions(), QStringList({"2019", "2020", "2021", "2022", "2023"}));
    EXPECT_EQ(box.values(), QList<double>({2, 1, 2, 1, 0}));
    // The text is the value, a blank, the unit and another blank. Flights have no unit, which
    // leaves two blanks, and a year with 0 shows no text at all.
    EXPECT_EQ(box.entries[0].valueText, "2  ");
    EXPECT_EQ(box.entries[4].valueText, "");
    EXPECT_EQ(box.brush, "BRUSHCOUNT");
    // For years the box gets as many rows as there are entries, not the 12 that stat passes by
    // default.
    EXPECT_EQ(box.rows, 5);

    // 30 September counts to its season, 1 October to the next one.
    stat(1, "Season");
    // 30 September 2019 stands alone in the first season; 1 October 2019 joins 15 May 2020 in the
    // second.
    EXPECT_EQ(box.values(), QList<double>({1, 2, 2, 1, 0}));

    // The first flight on 30 September 2019 begins every flying year (a shift of 272 days).
    stat(1, "Flying year");
    EXPECT_EQ(box.captions(), QStringList({"1. " + pdbTxt(10047), "2. " + pdbTxt(10047), "3. " + pdbTxt(10047),
                                           "4. " + pdbTxt(10047)}));
    // The first year runs from 30 September 2019 to 29 September 2020 and holds three flights, the
    // next one both flights of May 2021, the third that of February 2022.
    EXPECT_EQ(box.values(), QList<double>({3, 2, 1, 0}));

    // On 1 March only the flights of each year up to 1 March count.
    stat(1, "Progress");
    // 28 February 2022 is the one flight that lies before 1 March in its year.
    EXPECT_EQ(box.values(), QList<double>({0, 0, 0, 1, 0}));

    // Hours of flights above 9 minutes, and their average.
    stat(2, "year");
    // 2019 has 1:00 and 1:30, which makes 2.5. In 2021 the flight of 5 minutes is left out and 1
    // hour remains.
    EXPECT_EQ(box.values(), QList<double>({2.5, 0.5, 1, 1, 0}));
    EXPECT_EQ(box.entries[0].valueText, "2:30 h ");
    stat(3, "year");
    // The short flight is missing from the divisor too: 2021 gives 1 / 1 and not 1 / 2.
    EXPECT_EQ(box.values(), QList<double>({1.25, 0.5, 1, 1, 0}));
    stat(4, "year");
    // Different areas are counted, not flights: both flights of 2019 were at Wank and make 1,
    // those of 2021 were at two places.
    EXPECT_EQ(box.values(), QList<double>({1, 1, 2, 1, 0}));
}

TEST_F(StatisticsTest, TheMonthsOfOneYear) {
    stat(1, pdbTxt(10046) + " (2021)");
    ASSERT_EQ(box.entries.size(), 12);
    EXPECT_EQ(box.captions().first(), month2String(1));
    EXPECT_EQ(box.captions().last(), month2String(12));
    QList<double> expected(12, 0);
    // The index counts from 0, so 4 is May, with the flights of 14 and 15 May 2021. Months without
    // flights keep their entry.
    expected[4] = 2;
    EXPECT_EQ(box.values(), expected);
}

TEST_F(StatisticsTest, GroupsByPropertyWithTheUnknownGroup) {
    stat(1, pdbTxt(10050), 7);  // glider
    EXPECT_EQ(box.captions(), QStringList({"Ikuma", "Rush", properName(pdbTxt(10025)), "Unbekannt gleiter"}));
    // The flight without a glider and the one with "Unbekannt Gleiter" are both counted as
    // unknown, which makes 2, while the latter's own name stays in the list with 0.
    EXPECT_EQ(box.values(), QList<double>({2, 2, 2, 0}));
    EXPECT_EQ(box.rows, 7);

    // Flights without a passenger form no group.
    stat(1, pdbTxt(98));
    EXPECT_EQ(box.captions(), QStringList({"Eva"}));
    EXPECT_EQ(box.values(), QList<double>({1}));

    // Weekdays from Monday, in their order.
    stat(1, pdbTxt(10048).toLower());
    ASSERT_EQ(box.entries.size(), 7);
    // Monday has 30 September 2019 and 28 February 2022, Tuesday 1 October 2019, Friday 15 May
    // 2020 and 14 May 2021, Saturday 15 May 2021.
    EXPECT_EQ(box.values(), QList<double>({2, 1, 0, 0, 2, 1, 0}));
    EXPECT_EQ(box.captions().first(), properName(dow2String(2)));

    // Take-off hours 00 to 23.
    stat(1, pdbTxt(10049));
    ASSERT_EQ(box.entries.size(), 24);
    EXPECT_EQ(box.captions().at(9), "09");
    EXPECT_EQ(box.values().at(9), 2);
    EXPECT_EQ(box.values().at(16), 1);
}

TEST_F(StatisticsTest, OnlyTheTop24GroupsShowTheMarkedOneFirst) {
    // Area i gets i + 1 flights, from 1 for Area 0 to 30 for Area 29; the remainder keeps the day
    // within 1 to 28.
    for (int i = 0; i < 30; ++i)
        for (int n = 0; n <= i; ++n) addFlight({2023, 1, 1 + n % 28}, "10:00", "Anna", {}, "Area " + QString::number(i));
    addFlight({2023, 2, 1}, "10:00", "Anna", {}, "Home " + pdbTxt(12533));
    browser.setup();
    stat(1, pdbTxt(10052));
    ASSERT_EQ(box.entries.size(), 24);
    EXPECT_EQ(box.entries[0].caption, properName("HOME " + pdbTxt(12533).toUpper()));
    EXPECT_EQ(box.entries[1].caption, "Area 29");
    EXPECT_EQ(box.entries[1].value, 30);
    // The marked group takes the first place with its single flight. The other 23 go to Area 29
    // down to Area 7, which has 8 flights.
    EXPECT_EQ(box.entries[23].value, 8);
}

TEST_F(StatisticsTest, TheFilterNarrowsTheFlightsButNotTheList) {
    browser.server()->goToPosition(3);
    const RowFilter wank = RowFilter::compare({"AREA"}, RowFilter::Op::Equal, QStringLiteral("Wank"));
    browser.setGraphGroupBox(box, wank, 1, "", 12);
    EXPECT_EQ(box.values(), QList<double>({2, 0, 1, 1, 0}));
    EXPECT_EQ(browser.visibleCount(), 6);
    // The filter belongs to the statistic alone: the list keeps its six rows and its cursor on the
    // third.
    EXPECT_EQ(browser.server()->orderKeyNo(), 3);

    browser.setTotalsGroupBox(box, wank, false);
    ASSERT_FALSE(box.totals.isEmpty());
    EXPECT_EQ(box.brush, "BRUSHCOUNT");
    // The same flights are totalled directly, so the box is compared with a result that did not
    // pass through it.
    const QList<TotalsResult> direct = FlightSet(browser.flightsPassing(wank)).getTotals({}, false);
    ASSERT_EQ(box.totals.size(), direct.size());
    EXPECT_EQ(box.totals.first().value, direct.first().value);
    EXPECT_EQ(browser.flightsPassing(wank).size(), 4);
}

TEST_F(StatisticsTest, FlyingYearsAcrossALeapYear) {
    // A fresh logbook: first flight 15 May 2010 (a shift of 134 days).
    auto fresh = Logbuch::create();
    setMainLogbuch(fresh);
    fresh->setActualPath(logbook->actualPath());
    // The fixture's pointer follows the main logbook, so the six flights of SetUp do not count
    // here.
    logbook = fresh;
    addFlight({2010, 5, 15}, "10:00");
    addFlight({2011, 5, 14}, "10:00");
    addFlight({2011, 5, 15}, "10:00");
    addFlight({2012, 5, 14}, "10:00");
    addFlight({2012, 5, 13}, "10:00");
    browser.setup();
    stat(1, "Flying year");
    // Taking 134 days off 13 May 2012 gives 31 December 2011, still the second year. 14 May 2012
    // gives 1 January 2012 and already falls into the third, because the leap day moves the border
    // one day forward.
    EXPECT_EQ(box.values(), QList<double>({2, 2, 1}));
}

}  // namespace
}  // namespace vs
