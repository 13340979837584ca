// The filter box's grammar on a logbook of small IGC flights of our own: search terms over the
// eight cells, "," and "+", negation, the flag codes, "#" for flights with external data,
// the status and empty-list texts, the remembered entries, and a flight class that lacks
// the searched columns.

#include <QSet>

#include "flightlist_fixture.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_list_window.h"

namespace vs {
namespace {

class FilterBoxTest : public test::FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        napret = addOwnIgcFlight("midnight.igc", "NAPRET.IGC", {2016, 7, 2});
        olsztyn = addOwnIgcFlight("gps_dropout.igc", "OLSZTYN.IGC", {2018, 5, 20});
        skytraxx = addOwnIgcFlight("no_pressure.igc", "SKYTRAXX.IGC", {2023, 4, 15});
        xctrack = addOwnIgcFlight("gnss_spike.igc", "XCTRACK.IGC", {2020, 9, 4});
        gpsdump = addOwnIgcFlight("hfdtedate.igc", "GPSDUMP.IGC", {2018, 4, 27});
        skydrop = addOwnIgcFlight("fix_block_records.igc", "SKYDROP.IGC", {2019, 4, 15});
        ASSERT_TRUE(napret && olsztyn && skytraxx && xctrack && gpsdump && skydrop);
        napret->setArea("Bassano Thermik");
        napret->setTandem(true);
        napret->setPassenger("Eva");
        olsztyn->setArea("Olsztyn");
        olsztyn->setKurs(true);
        olsztyn->setHarness("Genie");
        skytraxx->setArea("Alanya");
        skytraxx->setTandem(true);
        skytraxx->setSicherheitsflug(true);
        xctrack->setArea("Schwarzwald");
        xctrack->setWalkAndFly(true);
        xctrack->setStartArt("W");
        gpsdump->setArea("Lijak Thermik");
        gpsdump->setStartArt("H");
        skydrop->setArea("Monte Grappa");
        skydrop->setWing("Alps 2");
        skydrop->setStartArt("R");
        // Entered by hand: no track, no files.
        byHand = addFlight({2022, 7, 14}, "13:00", "Paul", "Mentor", "Alps L\"Escalette");
        list = std::make_unique<FlightListWindow>(&host);
        list->setup();
        box = std::make_unique<FilterBox>(list.get());
    }
    // A track file of our own under a name of its own, read as the import reads it, on the
    // date given (the search by date text needs distinct years).
    FlightPtr addOwnIgcFlight(const QString& fixture, const QString& name, const QDate& date) {
        const QString target = folder + name;
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(VS_TEST_DATA "/igc/") + fixture, target)) return nullptr;
        const auto raw = RawFlightFromIgc::create();
        if (!raw->rereadFromIgcFile(target, 0, false, false, {}, {}, true)) return nullptr;
        auto f = Flight::create();
        f->setIgc(name);
        readFromRawFlight(*f, raw);
        f->setFlightDate(date);
        f->setId(date.toString(QStringLiteral("yyyyMMdd")) + name.left(3) + QStringLiteral("-igc"));
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }
    QSet<Flight*> apply(const QString& text) {
        box->setCurrentText(text);
        box->apply();
        QSet<Flight*> shown;
        for (const FlightPtr& f : list->browser().visibleFlights()) shown.insert(f.get());
        return shown;
    }
    QSet<Flight*> of(std::initializer_list<FlightPtr> flights) {
        QSet<Flight*> s;
        for (const FlightPtr& f : flights) s.insert(f.get());
        return s;
    }
    QSet<Flight*> all() {
        return of({napret, olsztyn, skytraxx, xctrack, gpsdump, skydrop, byHand});
    }
    QStringList entries() const {
        QStringList e;
        for (int i = 0; i < box->count(); ++i) e << box->itemText(i);
        return e;
    }

    FlightPtr napret, olsztyn, skytraxx, xctrack, gpsdump, skydrop, byHand;
    std::unique_ptr<FlightListWindow> list;
    std::unique_ptr<FilterBox> box;
};

TEST_F(FilterBoxTest, TheGrammarGivesTheFlightsOfItsTable) {
    struct Case {
        const char* text;
        QSet<Flight*> expected;
    };
    const QList<Case> cases = {
        {"THERMIK", of({napret, gpsdump})},                  // area
        {"EVA", of({napret})},                               // passenger
        {"GENIE", of({olsztyn})},                            // harness
        {"ALPS", of({skydrop, byHand})},                     // glider, area
        {"2016", of({napret})},                              // the date as text
        {"T-S--", of({skytraxx})},                           // the kind letters
        {"^T,^K", of({napret, olsztyn, skytraxx})},
        {"^T+-^ST", of({napret})},
        {"^WF", of({xctrack})},
        {"^W", of({xctrack})},
        {"^R,^H", of({skydrop, gpsdump})},
        {"THERMIK,ALANYA", of({napret, gpsdump, skytraxx})},
        {"THERMIK+-LIJAK", of({napret})},
        {"ALPS#", of({skydrop})},                            // only flights with external data
        {"#", of({napret, olsztyn, skytraxx, xctrack, gpsdump, skydrop})},
        {"L\"ESC", of({byHand})},                            // a quote is just a letter
        {"THERMIK+ALPS,GRAPPA", of({})},                     // "+" wins: the term "ALPS,GRAPPA"
        {"-^X", all()},                                      // an unknown code adds nothing
        {"", all()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(apply(QString::fromUtf8(c.text)), c.expected);
    }
    // Flatland is what the flights' altitudes make of them.
    QSet<Flight*> flat;
    for (const FlightPtr& f : {napret, olsztyn, skytraxx, xctrack, gpsdump, skydrop, byHand})
        if (f->flatLand()) flat.insert(f.get());
    EXPECT_EQ(apply("^FL"), flat);
}

TEST_F(FilterBoxTest, StatusCaptionAndEntriesSayWhatIsFiltered) {
    apply("THERMIK");
    EXPECT_EQ(host.statusTexts.last(), "Filter: " + pdbTxt(13659) + " 'THERMIK'");
    EXPECT_EQ(currentFilterCaption(), host.statusTexts.last());
    apply("^T,THERMIK");
    EXPECT_EQ(host.statusTexts.last(), "Filter: Tandem " + pdbTxt(14011) + " " + pdbTxt(13659) + " 'THERMIK' " +
                                           pdbTxt(14018));
    apply("-THERMIK");
    EXPECT_EQ(host.statusTexts.last(),
              "Filter: " + pdbTxt(14016) + " " + pdbTxt(13659) + " 'THERMIK' " + pdbTxt(14018));
    apply("^K+^T");
    EXPECT_EQ(host.statusTexts.last(), "Filter: " + pdbTxt(14012) + " & Tandem");
    EXPECT_EQ(list->browser().visibleCount(), 0);
    EXPECT_EQ(list->browser().noRecordInfo(),
              properPdbTxt(10058) + "\r\n\r\n" + pdbTxt(14012) + " & Tandem");
    // Only codes the table lacks: no filter, and nothing behind "Filter: ".
    apply("^X");
    EXPECT_EQ(host.statusTexts.last(), "Filter: ");
    EXPECT_EQ(list->browser().visibleCount(), 7);
    apply("");
    EXPECT_EQ(host.statusTexts.last(), pdbTxt(14017));
    EXPECT_TRUE(currentFilterCaption().isEmpty());
    // Texts that made a filter are kept once, sorted; the others not.
    apply("THERMIK");
    EXPECT_EQ(entries(), QStringList({"-THERMIK", "THERMIK", "^K+^T", "^T,THERMIK"}));
    // Lower case arrives as upper case.
    EXPECT_EQ(apply("thermik"), of({napret, gpsdump}));
}

// A filter cleared otherwise than by the box (a click on the status bar's filter field, an
// import before it reads) takes its words along: the empty list's note names no filter.
TEST_F(FilterBoxTest, AFilterClearedLeavesNoWordsOfItInTheEmptyListsNote) {
    FlightBrowser& browser = list->browser();
    for (const bool byStatusBar : {true, false}) {
        SCOPED_TRACE(byStatusBar ? "the status bar's field" : "an import");
        apply("^K+^T");
        ASSERT_EQ(browser.visibleCount(), 0);
        ASSERT_NE(browser.noRecordInfo(), properPdbTxt(10056));
        if (byStatusBar) {
            browser.setFilter(RowFilter());
        } else {
            browser.clearFilter();
            // Favourites only, with none: the list is empty again.
            browser.captionClick(browser.columnOf({"FAVORITEBITMAP"}));
            ASSERT_EQ(browser.visibleCount(), 0);
        }
        EXPECT_TRUE(currentFilterCaption().isEmpty());
        EXPECT_EQ(browser.noRecordInfo(), properPdbTxt(10056));
        if (!byStatusBar) browser.captionClick(browser.columnOf({"FAVORITEBITMAP"}));
    }
}

TEST_F(FilterBoxTest, FavouritesOnlyIsSwitchedOffByTheBox) {
    napret->setFavorite(true);
    list->browser().captionClick(list->browser().columnOf({"FAVORITEBITMAP"}));
    EXPECT_EQ(list->browser().visibleCount(), 1);
    EXPECT_EQ(apply("THERMIK"), of({napret, gpsdump}));
    EXPECT_FALSE(list->browser().favoritesOnly());
}

TEST_F(FilterBoxTest, JarLogbooksSearchTheirOwnColumnsAndRefuseTheMissingOnes) {
    // The same flights in a logbook of the JAR-style class.
    auto jar = Logbuch::create();
    jar->setFlightClass("FLIGHTJAR");
    for (const FlightPtr& f : logbook->flights()) jar->addFlight(f, false, 0, true, false);
    setMainLogbuch(jar);
    jar->setActualPath(logbook->actualPath());
    logbook = jar;
    list->setup();
    ASSERT_EQ(list->browser().columns().size(), 23);
    // The JAR columns: take-off, pilot, glider ("Muster") and date are searched.
    EXPECT_EQ(apply("ALPS"), of({skydrop}));
    const QString status = host.statusTexts.last();
    const QStringList before = entries();
    // No kind letters and no start kind in this class: the filter stays as it was.
    EXPECT_EQ(apply("^T"), of({skydrop}));
    EXPECT_EQ(host.statusTexts.last(), status);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(list->browser().filter().text(), RowFilter::search("ALPS", searchFields()).text());
}

}  // namespace
}  // namespace vs
