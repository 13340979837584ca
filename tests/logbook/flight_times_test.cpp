#include <gtest/gtest.h>

#include "foundation/formats.h"
#include "logbook/flight.h"
#include "tracks/raw_flight.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {
namespace {

std::shared_ptr<Flight> flightFromTo(const QString& start, const QString& land) {
    auto f = Flight::create();
    f->setTimeStart(start);
    f->setTimeLand(land);
    return f;
}

TEST(FlightTimes, ReadingCutsAndStoresTheTimeBack) {
    auto f = Flight::create();
    EXPECT_EQ(f->property("TIMESTART").toString(), "00:00");
    const FieldInfo* field = f->classInfo().field("_CTIMESTART");
    EXPECT_EQ(field->get(*f).toString(), "00:00");
    EXPECT_EQ(f->setProperty("TIMESTART", "12:30:45").toString(), "12:30");
    EXPECT_EQ(f->timeStart(), "12:30");
    f->setTimeStart("0915");
    EXPECT_EQ(f->timeStart(), "09:15");
    EXPECT_EQ(f->setProperty("UTCOFFSET", "0200").toString(), "02:00");
    EXPECT_EQ(f->setProperty("TIMESPECIAL", "1:5").toString(), "01:05");
    // The markers keep what they are given.
    EXPECT_EQ(f->setProperty("STARTUTC", "12:03:17").toString(), "12:03:17");
    EXPECT_EQ(f->property("STARTUTC").toString(), "12:03:17");
}

TEST(FlightTimes, DurationsMinutesAndHours) {
    struct Case {
        const char* start;
        const char* land;
        int storedMinutes;
        const char* dauer;
        int minutes;
        double hours;
    };
    const Case cases[] = {
        {"23:30", "00:30", 0, "01:00:00", 60, 1.0}, {"10:00", "10:00", 95, "00:00:00", 95, 0.0},
        {"10:00", "11:20", 0, "01:20:00", 80, 1.3}, {"", "", 42, "00:00:00", 42, 0.0},
        {"08:00", "08:03", 0, "00:03:00", 3, 0.1},
    };
    for (const Case& c : cases) {
        auto f = flightFromTo(c.start, c.land);
        f->setMinutes(c.storedMinutes);
        SCOPED_TRACE(std::string(c.start) + "-" + c.land);
        EXPECT_EQ(f->property("DAUER").toString(), c.dauer);
        EXPECT_EQ(f->property("MINUTES").toInt(), c.minutes);
        EXPECT_DOUBLE_EQ(f->property("HOURS").toDouble(), c.hours);
    }
}

TEST(FlightTimes, WritingDurationsSetsTheEndTimes) {
    auto f = flightFromTo("23:00", "");
    EXPECT_EQ(f->setProperty("DAUER", "01:45").toString(), "01:45");
    EXPECT_EQ(f->timeLand(), "00:45");
    f->setTimeOffBlock("10:50");
    f->setProperty("DAUERBLOCK", "02:20:00");
    EXPECT_EQ(f->timeOnBlock(), "13:10");
    EXPECT_EQ(f->property("DAUERBLOCK").toString(), "02:20:00");
}

TEST(FlightTimes, UtcTimesByOffsetModeAndLongitude) {
    struct Case {
        int mode;
        const char* offset;
        const char* start;
        QDate date;
        int longitude;  // 1/100000 degree, 0 = no raw flight
        const char* utc;
    };
    const Case cases[] = {
        {1, "02:00", "12:30", QDate(2019, 7, 14), 0, "10:30:00"},
        {-1, "05:00", "12:30", QDate(2019, 7, 14), 0, "17:30:00"},
        {0, "", "12:30", QDate(2019, 7, 14), 0, "12:30"},
        {0, "", "12:30", QDate(2019, 7, 14), 1100000, "10:30:00"},
        {0, "", "12:30", QDate(2019, 1, 14), 800000, "11:30:00"},
        {0, "", "01:10", QDate(2019, 7, 14), 1100000, "23:10:00"},
    };
    for (const Case& c : cases) {
        auto f = Flight::create();
        f->setUtcOffsetMode(c.mode);
        f->setUtcOffset(c.offset);
        f->setTimeStart(c.start);
        f->setTimeLand(c.start);
        f->setFlightDate(c.date);
        if (c.longitude != 0) {
            auto raw = RawFlight::create();
            raw->setLaengeStart(c.longitude);
            f->setRawFlight(raw);
        }
        SCOPED_TRACE(std::string(c.start) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(f->property("TIMESTARTUTC").toString(), c.utc);
        EXPECT_EQ(f->property("TIMELANDUTC").toString(), c.utc);
    }
}

TEST(FlightTimes, DateNamesAndKeys) {
    auto f = Flight::create();
    EXPECT_EQ(f->property("MONAT").toString(), "");
    EXPECT_EQ(f->property("WOCHENTAG").toString(), "");
    EXPECT_EQ(f->property("FLIGHTWEEKEND").toString(), "");
    f->setFlightDate(QDate(2019, 7, 5));  // a Friday
    EXPECT_EQ(f->property("AMERICANDATE").toString(), "2019-7-5");
    EXPECT_EQ(f->property("FLIGHTWEEKEND").toString(), "");
    EXPECT_EQ(f->property("MONAT").toString(), month2String(7));
    EXPECT_EQ(f->property("WOCHENTAG").toString(), dow2String(6));
    f->setFlightDate(QDate(2019, 7, 6));  // Saturday
    const QString saturday = f->property("FLIGHTWEEKEND").toString();
    EXPECT_EQ(saturday, "20190706");
    f->setFlightDate(QDate(2019, 7, 7));  // Sunday
    EXPECT_EQ(f->property("FLIGHTWEEKEND").toString(), saturday);
    f->setTimeStart("09:45");
    EXPECT_EQ(f->property("STARTZEIT").toString(), "09");
}

TEST(FlightTimes, LandingTimeGoesToTheRawFlightOnlyForIgcFlights) {
    auto igc = Flight::create();
    auto igcRaw = RawFlightFromIgc::create();
    igcRaw->setTimeLand("14:00");
    igc->setRawFlight(igcRaw);
    igc->setProperty("TIMELAND", "15:20:10");
    EXPECT_EQ(igcRaw->timeLand(), "15:20");

    auto other = Flight::create();
    auto otherRaw = RawFlight::create();
    otherRaw->setTimeLand("14:00");
    other->setRawFlight(otherRaw);
    other->setProperty("TIMELAND", "15:20");
    EXPECT_EQ(otherRaw->timeLand(), "14:00");
    EXPECT_EQ(other->timeLand(), "15:20");
}

}  // namespace
}  // namespace vs
