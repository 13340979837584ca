#include "tracks/igc_records.h"

#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
}  // namespace vs
