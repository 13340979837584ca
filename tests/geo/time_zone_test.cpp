/*
 * Checks the time zone of a country, filled from a table by country code, and the offset of the
 * zone nearest to a position. The fixture replaces the global zone table and texts with small
 * known ones and restores them afterwards, so the expected strings do not depend on the language
 * in use. The nearest-zone test has no fixture and relies on the system's time zone data.
 */
#include "geo/time_zone.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

#include "foundation/texts.h"

namespace vs {
namespace {

class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = timeZoneTable();
        // A row holds the code, the offset in hours and the summer time flag; an empty value means
        // not known, which differs from 0.
        setTimeZoneTable({
            {"GER", 1.0, 1},
            {"NEP", 5.75, std::nullopt},
            {"XW", -3.5, 0},
            {"GBR", 0.0, 1},
            {"RUS", std::nullopt, 1},
            {"USA", std::nullopt, 0},
            {"GER", 7.0, 0},  // a later row of the same code is never found
        });
        textsBefore_ = currentTexts();
        TextTable texts;
        texts.loadFromText("14390\tZone\n14391\tSummer time\n10025\tnone\n14392\tunknown\n");
        setCurrentTexts(texts);
    }
    void TearDown() override {
        setTimeZoneTable(saved_);
        setCurrentTexts(textsBefore_);
    }

private:
    QList<TimeZoneRow> saved_;
    TextTable textsBefore_;
};

TEST_F(TimeZoneTest, NewZoneIsInactive) {
    const TimeZone z;
    EXPECT_FALSE(z.active());
    EXPECT_TRUE(z.utcOffset().isEmpty());
    EXPECT_EQ(z.utcOffsetMode(), 0);
    EXPECT_EQ(z.sommerzeitMode(), 0);
    EXPECT_FALSE(z.standardSommerzeit());
    EXPECT_EQ(z.asString(), "Zone:  unknown");
}

TEST_F(TimeZoneTest, FillsFromTheTable) {
    struct Case {
        const char* code;
        const char* offset;
        int mode;
        bool summer;
        const char* text;
    };
    // The offset text has no sign, the mode carries it: -3.5 hours give 03:30 with mode -1. A flag
    // of 1 reads as summer time, 0 as none and an empty one as unknown.
    const Case cases[] = {
        {"GER", "01:00", 1, true, "+01:00 Zone: Summer time"},
        {"NEP", "05:45", 1, false, "+05:45 Zone:  unknown"},
        {"XW", "03:30", -1, false, "-03:30 Zone:  none"},
        {"GBR", "00:00", 1, true, "+00:00 Zone: Summer time"},  // offset 0 is active
        {"RUS", "", 0, true, "Zone: Summer time"},              // no offset: inactive
        {"USA", "", 0, false, "Zone:  none"},
        {"ger", "", 0, false, "Zone:  unknown"},  // the code compares exactly
        {"GE", "", 0, false, "Zone:  unknown"},
        {"", "", 0, false, "Zone:  unknown"},
    };
    for (const Case& k : cases) {
        TimeZone z;
        // NEP leaves 05:45 behind, which would show in rows without an offset, such as RUS, if the
        // second fill did not clear it.
        z.fillFromCountryCode("NEP");  // every fill starts clean
        z.fillFromCountryCode(k.code);
        SCOPED_TRACE(k.code);
        EXPECT_EQ(z.utcOffset(), k.offset);
        EXPECT_EQ(z.utcOffsetMode(), k.mode);
        EXPECT_EQ(z.active(), k.mode != 0);
        EXPECT_EQ(z.standardSommerzeit(), k.summer);
        EXPECT_EQ(z.asString(), k.text);
    }
}

TEST_F(TimeZoneTest, SettersAndClear) {
    TimeZone z;
    z.setUtcOffset("02:00");
    // -1 puts the minus sign before the unsigned 02:00.
    z.setUtcOffsetMode(-1);
    z.setSommerzeitMode(1);
    EXPECT_EQ(z.asString(), "-02:00 Zone: Summer time");
    z.clear();
    EXPECT_FALSE(z.active());
    EXPECT_EQ(z.asString(), "Zone:  unknown");
}

// Where the country is not known, the zone of the nearest main place decides, with its own
// summer time: the longitude alone gives UTC + 0 at 5.8 degrees east in winter and a
// northern summer to New Zealand.
TEST(NearestZone, GivesTheLocalZonesOffsetWithItsSummerTime) {
    // Without the system's zone list there are no places to search, so the test is skipped, not
    // failed.
    if (!QFile::exists("/usr/share/zoneinfo/zone1970.tab")) GTEST_SKIP() << "no tzdata zone list";
    struct Case {
        double lat;
        double lon;
        QDateTime utc;
        int seconds;
    };
    // The November row falls in New Zealand's summer time, 13 hours, and the June row in its
    // winter, 12; the European rows gain their extra hour in May instead.
    const Case cases[] = {
        {45.97, 5.80, QDateTime(QDate(2023, 2, 20), QTime(11, 59), QTimeZone::utc()), 3600},
        {45.92, 6.20, QDateTime(QDate(2024, 5, 15), QTime(11, 59), QTimeZone::utc()), 7200},
        {-38.66, 176.14, QDateTime(QDate(2009, 11, 6), QTime(23, 52), QTimeZone::utc()), 13 * 3600},
        {-38.66, 176.14, QDateTime(QDate(2009, 6, 6), QTime(23, 52), QTimeZone::utc()), 12 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon);
        EXPECT_EQ(nearestZoneUtcOffsetSeconds(c.utc, c.lat, c.lon), c.seconds);
    }
    // No position, no time: nothing to go by.
    EXPECT_FALSE(nearestZoneUtcOffsetSeconds(cases[0].utc, 0, 0));
    EXPECT_FALSE(nearestZoneUtcOffsetSeconds(QDateTime(), 45.9, 6.2));
}

}  // namespace
}  // namespace vs
