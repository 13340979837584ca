#include "tracks/igc_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vs {
namespace {

TEST(IgcRecordsTest, BRecords) {
    struct Case {
        double lat;
        double lon;
        qint32 gps;
        const char* time;
        const char* validity;
        qint32 pressure;
        const char* record;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {47.123456, 8.5, 1235, "10:11:12", "A", 0, "B1011124707407N00830000EA0000001235"},
        {-33.5, -70.25, 0, "00:00:00", "A", 0, "B0000003330000S07015000WA0000000000"},
        // Minutes that round to 60 make the next degree.
        {47.9999999, -8.99999999, 10, "23:59:59", "A", 0, "B2359594800000N00900000WA0000000010"},
        {-0.0000001, 179.9999999, 0, "12:00:00", "A", 0, "B1200000000000S18000000EA0000000000"},
        // Validity: the first character of the trimmed text, "A" when blank.
        {46.5, 7.5, 1650, "12:00:00", "  V ", 1600, "B1200004630000N00730000EV0160001650"},
        {46.5, 7.5, 1650, "12:00:00", "", 0, "B1200004630000N00730000EA0000001650"},
        // Altitudes below 0 keep their sign in the five characters; beyond the field they
        // are held at its ends.
        {46.5, 7.5, -16, "12:00:00", "A", -9999, "B1200004630000N00730000EA-9999-0016"},
        {46.5, 7.5, 123456, "12:00:00", "A", -20000, "B1200004630000N00730000EA-999999999"},
        // Both coordinates rounding to 0: no record.
        {0.0, 0.0, 100, "12:00:00", "A", 0, ""},
        {0.000001, -0.000004, 100, "12:00:00", "A", 0, ""},
        // Nothing that cannot be written in the fields.
        {90.0001, 8.0, 0, "12:00:00", "A", 0, ""},
        {46.0, -180.5, 0, "12:00:00", "A", 0, ""},
        {nan, 8.0, 0, "12:00:00", "A", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(makeBRecord(c.lat, c.lon, c.gps, QString::fromLatin1(c.time),
                              QString::fromLatin1(c.validity), c.pressure),
                  QString::fromLatin1(c.record));
    }
}

TEST(IgcRecordsTest, HeaderLines) {
    QStringList header{QStringLiteral("AXQM 1.8.067")};
    addLineToIgcHeader(header, QStringLiteral("HFDTE200509"));
    addLineToIgcHeader(header, QStringLiteral("HFDTEDATE:210509,01"));  // same code DTE
    addLineToIgcHeader(header, QStringLiteral("HFPLTPILOT:  "));        // blank after ":"
    addLineToIgcHeader(header, QStringLiteral("HOPLTPILOT:Jo"));
    addLineToIgcHeader(header, QStringLiteral("HFGTYGLIDERTYPE"));  // no ":" counts as filled
    addLineToIgcHeader(header, QStringLiteral("AXYZ other"));
    addLineToIgcHeader(header, QStringLiteral("I023636LAD3737LOD"));
    addLineToIgcHeader(header, QStringLiteral("LXQM comment"));
    EXPECT_EQ(header, (QStringList{"AXQM 1.8.067", "HFDTE200509", "HOPLTPILOT:Jo",
                                   "HFGTYGLIDERTYPE", "I023636LAD3737LOD", "LXQM comment"}));
}

TEST(IgcRecordsTest, IgcFormOfCoordinates) {
    const struct {
        double degrees;
        double igc;
    } cases[] = {{47.5, 47.3}, {-47.5, -47.3}, {8.25, 8.15},
                 {0.0, 0.0},   {-0.75, -0.45}, {179.999, 179.5994}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(dezimalGrad2Igc(c.degrees), c.igc, 1e-9);
        EXPECT_NEAR(igc2DezimalGrad(c.igc), c.degrees, 1e-9);
    }
}

TEST(IgcRecordsTest, FieldsOfBRecords) {
    const QString b = QStringLiteral("B1234564730000N00815000EA0123401250");
    EXPECT_EQ(bRecordTime(b), QStringLiteral("12:34:56"));
    EXPECT_DOUBLE_EQ(bRecordBreiteDezimal(b), 47.5);
    EXPECT_DOUBLE_EQ(bRecordLaengeDezimal(b), 8.25);
    EXPECT_EQ(bRecordAltiBaro(b), 1234);
    EXPECT_EQ(bRecordAltiGps(b), 1250);
    EXPECT_EQ(bRecordAlti(b), 1250);
    EXPECT_TRUE(bRecordValid(b));

    // Any letter but N and E is south and west; "V" and anything but "A" is invalid.
    const QString south = QStringLiteral("B1234564730000S07045000WV0095000000");
    EXPECT_DOUBLE_EQ(bRecordBreiteDezimal(south), -47.5);
    EXPECT_DOUBLE_EQ(bRecordLaengeDezimal(south), -70.75);
    EXPECT_DOUBLE_EQ(bRecordBreiteDezimal(QStringLiteral("B1234564730000X")), -47.5);
    EXPECT_EQ(bRecordAlti(south), 950);  // no GPS altitude: the pressure altitude
    EXPECT_FALSE(bRecordValid(south));

    // Fields read as their leading number: a sign counts, a damaged field keeps what
    // comes before the damage, a missing one is 0.
    EXPECT_EQ(bRecordAltiBaro(QStringLiteral("B1234564730000N00815000EA-0053-0012")), -53);
    EXPECT_EQ(bRecordAltiGps(QStringLiteral("B1234564730000N00815000EA-0053-0012")), -12);
    EXPECT_EQ(bRecordAltiBaro(QStringLiteral("B1234564730000N00815000EA12x4501250")), 12);
    EXPECT_EQ(bRecordAltiGps(QStringLiteral("B1234564730000N00815000EA01234")), 0);
    EXPECT_DOUBLE_EQ(bRecordBreiteDezimal(QStringLiteral("B123456")), -0.0);
    EXPECT_EQ(bRecordTime(QStringLiteral("B12")), QStringLiteral("12::"));
}

TEST(IgcRecordsTest, BRecordsReadBackWithinAThousandthOfAMinute) {
    const double lats[] = {0.0001, 46.209733, -38.662883, 89.99999, -5.59495, 47.99999};
    const double lons[] = {0.0001, 12.828433, 176.141683, -179.99999, -36.967067, -8.0000001};
    for (const double lat : lats) {
        for (const double lon : lons) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(lat).arg(lon).toStdString());
            const QString b =
                makeBRecord(lat, lon, 1046, QStringLiteral("12:00:00"), QStringLiteral("A"), 988);
            ASSERT_EQ(b.size(), 35);
            EXPECT_LE(std::abs(bRecordBreiteDezimal(b) - lat) * 60, 0.0005 + 1e-9);
            EXPECT_LE(std::abs(bRecordLaengeDezimal(b) - lon) * 60, 0.0005 + 1e-9);
            EXPECT_EQ(bRecordAltiBaro(b), 988);
            EXPECT_EQ(bRecordAltiGps(b), 1046);
            EXPECT_EQ(bRecordTime(b), QStringLiteral("12:00:00"));
        }
    }
}

TEST(IgcRecordsTest, TrackPointOfABRecord) {
    const QDate date(2016, 4, 3);
    const GarminTrackPointPtr p =
        igcRecord2GarminTrackPoint(QStringLiteral("B1200004612584N01249706EA0098801046"), date);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->trackDate, date);
    EXPECT_EQ(p->trackTime, QStringLiteral("12:00:00"));
    EXPECT_NEAR(p->breite, 46.209733, 1e-6);
    EXPECT_NEAR(p->laenge, 12.828433, 1e-6);
    EXPECT_EQ(p->hoehe, 1046);
    EXPECT_TRUE(p->valid);
}

TEST(IgcRecordsTest, DegreesMinutesSeconds) {
    const struct {
        double degrees;
        bool longitude;
        const char* text;
    } cases[] = {
        {47.5125, false, "47 30 45.00"}, {8.5, true, "008 30 00.00"},
        {-8.5, true, "008 30 00.00"},    {10.999999, false, "10 59 59.99"},
        {0.0, false, "00 00 00.00"},     {123.0001, true, "123 00 00.36"},
        {-33.25, false, "33 15 00.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dezimalGrad2DmsString(c.degrees, c.longitude), QString::fromLatin1(c.text));
    }
}

TEST(IgcRecordsTest, DateCharactersOfShortFileNames) {
    const struct {
        QDate date;
        const char* text;
    } cases[] = {
        {QDate(2023, 6, 15), "N5F"},      {QDate(2001, 1, 1), "001"},
        {QDate(2010, 9, 9), "989"},       {QDate(2011, 10, 10), "A9A"},
        {QDate(2017, 11, 31 - 1), "HAU"}, {QDate(2017, 12, 31), "HBV"},
        {QDate(2035, 2, 2), "Z12"},       {QDate(2036, 2, 2), "012"},
        {QDate(2000, 2, 29), "Z1T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(date2Igc(c.date), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(date2Igc(QDate()), QString());
}

// The time line of the fixes: -1 in the expectations is a dropped record.
TEST(IgcRecordsTest, FixClockPassesMidnightOnlyAcrossIt) {
    const int h = 3600;
    const struct {
        const char* why;
        std::vector<int> times;  // seconds of day
        std::vector<int> line;
    } cases[] = {
        {"rising", {10 * h, 10 * h + 1, 10 * h + 5}, {10 * h, 10 * h + 1, 10 * h + 5}},
        {"a repeat and a step back", {10 * h, 10 * h, 10 * h - 60, 10 * h + 1},
         {10 * h, -1, -1, 10 * h + 1}},
        {"across midnight", {86398, 86399, 0, 1}, {86398, 86399, 86400, 86401}},
        {"across midnight with a gap of an hour", {23 * h + 1800, 1799}, {23 * h + 1800, 88199}},
        {"a gap of more than an hour is no midnight", {23 * h, 1}, {23 * h, -1}},
        {"00:00:00 in an afternoon flight", {14 * h, 0, 14 * h + 1}, {14 * h, -1, 14 * h + 1}},
        {"01:30:00 in an afternoon flight", {14 * h, 5400, 14 * h + 1}, {14 * h, -1, 14 * h + 1}},
        {"a fix of before midnight after it",
         {23 * h + 50 * 60, 86399, 20, 86396, 21},
         {23 * h + 50 * 60, 86399, 86420, -1, 86421}},
        {"midnight once", {86399, 0, 86399, 0, 1}, {86399, 86400, -1, -1, 86401}},
        {"a first fix at 00:00:00", {0, 1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        IgcFixClock clock;
        std::vector<int> line;
        for (int t : c.times) line.push_back(clock.step(t).value_or(-1));
        EXPECT_EQ(line, c.line);
    }
}

}  // namespace
}  // namespace vs
