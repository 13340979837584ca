// The flight listing: every IGC file of an instrument's flight folder becomes a raw flight
// holding its text, filtered by the dialog's dates and sorted by date and take-off, with
// each instrument's date fallback; real flights of the shared data where they are present.

#include <QFile>

#include "card_kit.h"
#include "foundation/whole_file.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/filebased/program_folder_drivers.h"
#include "tracks/igc_records.h"

namespace vs::card {
namespace {

class Listing : public FileBasedTest {
protected:
    Listing() { driverSettings().igcCode = QStringLiteral("XXX"); }
    ~Listing() override { driverSettings().igcCode.clear(); }

    static void skytraxxCard(const CardTree& card) {
        for (const char* f : {"Flights", "waypoints", "Airspaces", "FIRMWARE", "flightscreens"}) card.mkdir(f);
    }
    QStringList times() const {
        QStringList out;
        for (const RawFlightPtr& f : const_cast<kit::RecordingCommDialog&>(dialog).flights())
            out << f->flightDate().toString(QStringLiteral("yyyy-MM-dd ")) + f->timeStart();
        return out;
    }

    // Every card instrument lists the flights of its folder: a flight of our own, and beside it
    // the shared real flights when they are given.
    void listEveryCardInstrument(const QStringList& shared) {
        const struct {
            const char* cls;
            QStringList folders;
            QStringList files;
            const char* flights;  // the folder that holds the flights
            const char* firmware;
        } cases[] = {
            {"SKYTRAXX2", {"flights", "Waypoints", "airspaces", "Firmware"}, {}, "flights", ""},
            {"LK8000", {"LK8000/_Configuration"}, {"LK8000/_System/Version.txt"}, "LK8000/_Logger", "x"},
            {"FLYTEC7000", {"flights", "RT_WP", "airspaces", "topo"}, {"settings.ini"}, "flights", ""},
            {"XCSOAR", {}, {"XCSoarData/repository"}, "XCSoarData/LOGS", ""},
            {"OUDIE3", {"Flights", "2577"}, {}, "Flights", "unknown"},
            {"HYPER", {}, {"system/hyper.ico"}, "Flights", ""},
            {"VOLIRIUM", {"log"}, {"config/galapagos.fcf"}, "Flights", ""},
            {"XCTRACK", {"XCTrack/Log"}, {}, "XCTrack/tracklogs", ""},
        };
        const bool withShared = !shared.isEmpty();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cls);
            CardTree card;
            for (const QString& f : c.folders) card.mkdir(f);
            for (const QString& f : c.files) card.write(f, "x");
            const QString folder = QLatin1String(c.flights) + QLatin1Char('/');
            card.write(folder + "own.IGC", igcFlight({.date = QDate(2023, 8, 15), .aRecord = "AXSX SKYTRAXX V3.01 012345"}));
            for (const QString& name : shared) ASSERT_TRUE(card.copyShared(name, folder + "2023/" + name));
            dialog.flights().clear();
            auto driver = driverOn(c.cls, card);
            ASSERT_TRUE(driver);
            driver->getVarioData();
            ASSERT_TRUE(connect(driver, true));
            const int expected = withShared ? 4 : 1;
            ASSERT_EQ(dialog.flights().size(), expected);
            QStringList dates;
            for (const RawFlightPtr& f : dialog.flights()) {
                dates << f->flightDate().toString(Qt::ISODate);
                EXPECT_FALSE(f->igcBuffer().isEmpty());
                EXPECT_EQ(f->device(), driver->modelCaption());
            }
            if (withShared) {
                EXPECT_EQ(dates, (QStringList{"2019-04-15", "2022-04-07", "2023-04-15", "2023-08-15"}));
            }
            // The Skytraxx keeps what the IGC reader takes from the A record; the others
            // give every flight their own firmware.
            const QString own = QString(c.cls) == "SKYTRAXX2" ? "3.01" : driver->firmware();
            EXPECT_EQ(dialog.flights().last()->firmware(), own);
            if (QString(c.firmware) == "unknown") {
                EXPECT_EQ(own, "unknown");
            }
        }
    }
};

TEST_F(Listing, FlightsSortedWithTheirTextNumberedByTheirRow) {
    CardTree card;
    skytraxxCard(card);
    // Listed newest file name first within a folder; subfolders before the folder's files.
    card.write("Flights/a.IGC", igcFlight({.date = QDate(2023, 8, 15), .start = QTime(12, 0)}));
    card.write("Flights/b.igc", igcFlight({.date = QDate(2023, 8, 14), .start = QTime(9, 0)}));
    card.write("Flights/c.IGC", igcFlight({.date = QDate(2023, 8, 15), .start = QTime(8, 0)}));
    card.write("Flights/2023/d.IGC", igcFlight({.date = QDate(2023, 8, 16), .start = QTime(7, 0)}));
    card.write("Flights/notes.txt", "not a flight");
    auto driver = driverOn("SKYTRAXX2", card);
    ASSERT_TRUE(connect(driver, true));
    // rows: 2023/d, c, b, a
    EXPECT_EQ(times(), (QStringList{"2023-08-14 11:00", "2023-08-15 10:00", "2023-08-15 14:00", "2023-08-16 09:00"}));
    EXPECT_EQ(numbers(), (QList<int>{3, 2, 4, 1}));
    const RawFlightPtr first = dialog.flights().first();
    EXPECT_EQ(first->igcBuffer().toLatin1(), card.read("Flights/b.igc"));
    EXPECT_EQ(first->device(), "Skytraxx 3.0");
    EXPECT_EQ(first->firmware(), "");  // the Skytraxx leaves it to the IGC file
    EXPECT_FALSE(first->baro());
    EXPECT_EQ(first->extFileName(), date2Igc(QDate(2023, 8, 14)) + "XXX1.IGC");
    EXPECT_EQ(dialog.flights()[1]->extFileName(), date2Igc(QDate(2023, 8, 15)) + "XXX1.IGC");
    EXPECT_EQ(dialog.flights()[2]->extFileName(), date2Igc(QDate(2023, 8, 15)) + "XXX2.IGC");
    EXPECT_TRUE(dialog.called("updateFlightList(0)"));
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_FALSE(dialog.called("exitButton"));
    EXPECT_EQ(dialog.rangeMax, 4);  // the text file is no flight file
    EXPECT_EQ(dialog.progressValue, 0);
    EXPECT_TRUE(dialog.log.textValue().startsWith("4 flights read."));
    EXPECT_TRUE(driver->readMode());
    EXPECT_EQ(clock.processEventsCalls(), 4);
}

TEST_F(Listing, DateRangeBoundsCountAndSkippedFilesKeepTheirRow) {
    CardTree card;
    skytraxxCard(card);
    card.write("Flights/1.igc", igcFlight({.date = QDate(2023, 8, 1)}));
    card.write("Flights/2.igc", igcFlight({.date = QDate(2023, 8, 10), .withFixes = false}));
    card.write("Flights/3.igc", igcFlight({.date = QDate(2023, 8, 20)}));
    card.write("Flights/4.igc", igcFlight({.date = QDate(2023, 8, 21)}));
    card.write("Flights/5.igc", igcFlight({.date = QDate(2023, 7, 31)}));
    dialog.vonValue = QDate(2023, 8, 1);
    dialog.bisValue = QDate(2023, 8, 20);
    auto driver = driverOn("SKYTRAXX2", card);
    ASSERT_TRUE(connect(driver, true));
    // rows 5, 4, 3, 2, 1 (last name first): the bounds are listed, the file without fixes
    // and those outside the range are not.
    EXPECT_EQ(numbers(), (QList<int>{5, 3}));
    EXPECT_TRUE(dialog.log.textValue().startsWith("2 flights read. Date range: 01.08.2023-20.08.2023"));
}

TEST_F(Listing, EqualTakeOffsBothStayUnderTwoNamesAndAutoCommitTakesThem) {
    CardTree card;
    skytraxxCard(card);
    card.write("Flights/x.igc", igcFlight());
    card.write("Flights/y.igc", igcFlight());
    dialog.autoCommitValue = true;
    auto driver = driverOn("SKYTRAXX2", card);
    ASSERT_TRUE(connect(driver, true));
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_NE(dialog.flights()[0]->extFileName(), dialog.flights()[1]->extFileName());
    EXPECT_EQ(dialog.count("exitButton"), 1);
}

TEST_F(Listing, AnEmptyFolderListsNothingAndCommitsNothing) {
    CardTree card;
    skytraxxCard(card);
    dialog.autoCommitValue = true;
    auto driver = driverOn("SKYTRAXX2", card);
    dialog.flights().append(RawFlight::create());  // an earlier listing's
    ASSERT_TRUE(connect(driver, true));
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_FALSE(dialog.called("exitButton"));
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_TRUE(dialog.log.textValue().startsWith("0 flights read."));
}

TEST_F(Listing, OudieTwoProgressStepsPerFileAndItsFirmwareOnEachFlight) {
    CardTree card;
    card.mkdir("FLIGHTS");
    card.mkdir("2577");
    card.write("2577/mSeeYou.exe", peWithProductVersion("8,1,1"));
    card.write("FLIGHTS/1.IGC", igcFlight({.start = QTime(8, 0)}));
    card.write("FLIGHTS/2.IGC", igcFlight({.start = QTime(9, 0), .withFixes = false}));
    card.write("FLIGHTS/3.IGC", igcFlight({.start = QTime(10, 0)}));
    card.write("FLIGHTS/old/4.IGC", igcFlight({.start = QTime(11, 0)}));
    card.write("FLIGHTS/old/5.IGC", igcFlight({.start = QTime(12, 0)}));
    auto driver = driverOn("OUDIE3", card);
    ASSERT_TRUE(connect(driver, false));  // connect first: the device data
    EXPECT_TRUE(dialog.log.textValue().contains("8.1.1"));
    driver->requestFlightMemory();
    EXPECT_EQ(dialog.rangeMax, 10);
    EXPECT_EQ(clock.processEventsCalls(), 10);
    // rows: old/5, old/4, 3, 2 (no fixes), 1
    EXPECT_EQ(numbers(), (QList<int>{5, 3, 2, 1}));
    for (const RawFlightPtr& f : dialog.flights()) {
        EXPECT_EQ(f->firmware(), "8.1.1");
        EXPECT_EQ(f->device(), "Oudie 3");
    }
}

TEST_F(Listing, EveryInstrumentListsItsFolder) {
    listEveryCardInstrument({});
}

TEST_F(Listing, EveryInstrumentListsItsFolderWithRealFlights) {
    const QStringList shared{"xctrack-2022-04-07.igc", "skytraxx21-2023-04-15.igc", "skydrop-2019-04-15.igc"};
    if (sharedIgc(shared.first()).isEmpty()) GTEST_SKIP() << "shared IGC files absent beside the project";
    listEveryCardInstrument(shared);
}

TEST_F(Listing, XcTrackFlightsOfThePhone) {
    if (sharedIgc("xctrack-2020-09-04.igc").isEmpty()) GTEST_SKIP() << "shared IGC files absent";
    CardTree card;
    card.mkdir("XCTrack/Log");
    card.write("XCTrack/XCTrack.log", "[I] Starting XCTrack XCTrack v0.9.11.2\r\n");
    for (const char* name : {"xctrack-2020-09-04.igc", "xctrack-2022-04-07.igc", "xctrack-2023-04-28.igc"})
        ASSERT_TRUE(card.copyShared(name, QStringLiteral("XCTrack/Tracklogs/") + name));
    auto driver = driverOn("XCTRACK", card);
    ASSERT_TRUE(connect(driver, false));
    driver->requestFlightMemory();
    ASSERT_EQ(dialog.flights().size(), 3);
    EXPECT_EQ(dialog.flights()[0]->flightDate(), QDate(2020, 9, 4));
    EXPECT_EQ(dialog.flights()[2]->flightDate(), QDate(2023, 4, 28));
    EXPECT_EQ(dialog.flights()[0]->firmware(), "0.9.11");
    EXPECT_EQ(dialog.flights()[0]->igcBuffer().toLatin1(),
              file2String(card.path("XCTrack/Tracklogs/xctrack-2020-09-04.igc")));
}

// The date fallbacks of the members that have one.
template <class T>
struct Stamped : T {
    using T::flightStamp;
};

TEST_F(Listing, DateFallbacksOfLk8000XcSoarAndXcTrack) {
    CardTree card;
    card.write("a.igc", igcFlight({.date = QDate(2023, 8, 15), .blankLineBeforeFixes = true}));
    card.write("b.igc", igcFlight({.date = QDate(1971, 8, 15), .blankLineBeforeFixes = true}));
    card.write("c.igc", igcFlight({.longDateForm = true, .blankLineBeforeFixes = true}));
    card.write("d.igc", "AXXX\r\nHPPLT\r\nHOSIT\r\nHFDTE150823\r\n");
    card.write("2023-08-15-XCS-AAA-01.igc", igcFlight({.withDate = false}));
    card.write("named-badly.igc", igcFlight({.withDate = false}));
    card.write("e.igc", igcFlight({.date = QDate(2023, 8, 16)}));
    Stamped<Lk8000> lk;
    EXPECT_EQ(lk.flightStamp(card.path("a.igc")), "20230815");
    EXPECT_EQ(lk.flightStamp(card.path("b.igc")), "19710815");
    // The long form gives no date here.
    EXPECT_FALSE(QDate::fromString(lk.flightStamp(card.path("c.igc")).left(8), "yyyyMMdd").isValid());
    EXPECT_EQ(lk.flightStamp(card.path("d.igc")), "");  // beyond the first three lines
    EXPECT_EQ(lk.flightStamp(card.path("e.igc")), "2023081610:00:00");
    Stamped<Xcsoar> xcsoar;
    Stamped<Xctrack> xctrack;
    Stamped<Flytec7000> flytec;
    EXPECT_EQ(xcsoar.flightStamp(card.path("2023-08-15-XCS-AAA-01.igc")), "20230815");
    EXPECT_EQ(xctrack.flightStamp(card.path("2023-08-15-XCS-AAA-01.igc")), "20230815");
    EXPECT_EQ(xctrack.flightStamp(card.path("named-badly.igc")), "namedbadl");
    EXPECT_EQ(flytec.flightStamp(card.path("2023-08-15-XCS-AAA-01.igc")), "");
    EXPECT_EQ(xcsoar.flightStamp(card.path("e.igc")), "2023081610:00:00");
}

TEST_F(Listing, Lk8000ListsFlightsDatedByTheirHeaderAlone) {
    CardTree card;
    card.mkdir("LK8000/_Configuration");
    card.write("LK8000/_LOGGER/a.igc", igcFlight({.date = QDate(2023, 8, 15), .blankLineBeforeFixes = true}));
    card.write("LK8000/_LOGGER/b.igc", igcFlight({.date = QDate(2023, 8, 16), .blankLineBeforeFixes = true}));
    card.write("LK8000/_LOGGER/c.igc", igcFlight({.date = QDate(1971, 8, 15), .blankLineBeforeFixes = true}));
    dialog.vonValue = QDate(2023, 8, 1);
    dialog.bisValue = QDate(2023, 8, 31);
    auto driver = driverOn("LK8000", card);
    ASSERT_TRUE(connect(driver, true));
    EXPECT_EQ(numbers(), (QList<int>{3, 2}));  // rows c, b, a: the 1971 one is outside
}

}  // namespace
}  // namespace vs::card
