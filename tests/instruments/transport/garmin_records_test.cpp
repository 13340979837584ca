#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "instruments/transport/garmin_records.h"

namespace vs {
namespace {

QByteArray recordBytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

TEST(GarminRecords, PositionsInSemicircles) {
    const QByteArray raw = recordBytes({0, 0, 0, 32, 0, 0, 0, 192});
    const GarminPosition p = GarminPosition::fromBytes(raw, 1);
    EXPECT_DOUBLE_EQ(p.breite, 45.0);
    EXPECT_DOUBLE_EQ(p.laenge, -90.0);
    EXPECT_EQ(GarminPosition::asBinStr(4500000, -9000000), raw);
    // Absent or short positions stay 0.
    EXPECT_EQ(GarminPosition::fromBytes(raw, 0).breite, 0.0);
    EXPECT_EQ(GarminPosition::fromBytes(raw.left(7), 1).breite, 0.0);
}

TEST(GarminRecords, SemicirclesConvertBothWaysWithinATenMillionthOfADegree) {
    const qint32 values[] = {0, 1, -1, 4712345, -4712345, 1134567, 8999999, -8999999, 17999999, -17999999, 5123456};
    for (qint32 v : values) {
        const GarminPosition p = GarminPosition::fromBytes(GarminPosition::asBinStr(v, -v), 1);
        EXPECT_NEAR(p.breite, v / 100000.0, 1e-7) << v;
        EXPECT_NEAR(p.laenge, -v / 100000.0, 1e-7) << v;
        // Both ways cut toward zero: back in the place list's unit at most one unit lost.
        EXPECT_LE(std::abs(garmin::locationUnit(p.breite) - v), 1) << v;
    }
    // 180 degrees east is the same meridian as 180 west.
    EXPECT_DOUBLE_EQ(GarminPosition::fromBytes(GarminPosition::asBinStr(0, 18000000), 1).laenge, -180.0);
}

TEST(GarminRecords, AltitudesAndDistancesOutsideTheirBoundsAreZero) {
    const struct {
        float value;
        qint32 altitude;
        qint32 distance;
    } cases[] = {{-100.0f, 0, 0},   {-99.6f, -100, 0}, {9999.4f, 9999, 9999}, {10000.0f, 0, 0},
                 {0.0f, 0, 0},      {0.6f, 1, 1},      {1.0e25f, 0, 0},       {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
    for (const auto& c : cases) {
        const QByteArray record = QByteArray(12, '\0') + garmin::float32Bytes(c.value);
        EXPECT_EQ(garmin::altitudeFromFloat(garmin::float32At(record, 13)), c.altitude) << c.value;
        EXPECT_EQ(garmin::distanceFromFloat(garmin::float32At(record, 13)), c.distance) << c.value;
    }
    // Bytes beyond a short record read as 0.
    EXPECT_EQ(garmin::uint32At(recordBytes({1, 2, 3}), 1), 0x030201u);
}

GarminWaypointRecord place() {
    GarminWaypointRecord r;
    r.ident = QStringLiteral("KOE093");
    r.comment = QStringLiteral("TIROL-KOESSEN");
    r.breite = 4765432;
    r.laenge = 1240123;
    r.alt = 930;
    r.dist = 250;
    r.smbl = 16390;
    return r;
}

TEST(GarminRecords, EachWaypointRecordReadsBackAtItsOffsets) {
    const struct {
        int record;
        int size;  // without the zero-terminated texts
        bool altitude;
        bool distance;
    } cases[] = {{100, 58, false, false}, {101, 63, false, false}, {102, 64, false, false}, {103, 60, false, false},
                 {104, 65, false, false}, {108, 48, true, true},   {109, 52, true, true},   {110, 62, true, true}};
    const GarminWaypointRecord r = place();
    for (const auto& c : cases) {
        const QByteArray b = r.asBinString(c.record);
        const int texts = c.record >= 108 ? 6 + 1 + 13 + 1 + 4 : 0;
        EXPECT_EQ(b.size(), c.size + texts) << c.record;
        const auto layout = garminWaypointLayout(c.record);
        ASSERT_TRUE(layout) << c.record;
        EXPECT_TRUE(layout->implemented);
        const GarminWaypoint w = decodeGarminWaypoint(b, *layout);
        EXPECT_EQ(w.name, QStringLiteral("KOE093")) << c.record;
        EXPECT_EQ(w.beschreibung, QStringLiteral("TIROL-KOESSEN")) << c.record;
        EXPECT_NEAR(w.position.breite, 47.65432, 1e-7) << c.record;
        EXPECT_NEAR(w.position.laenge, 12.40123, 1e-7) << c.record;
        EXPECT_EQ(w.hoehe, c.altitude ? 930 : 0) << c.record;
        EXPECT_EQ(w.distance, c.distance ? 250 : 0) << c.record;
    }
    EXPECT_EQ(r.asBinString(109).at(3), '\x70');
    EXPECT_EQ(r.asBinString(110).at(3), '\x80');
    EXPECT_EQ(r.asBinString(108).at(3), '\x60');
    EXPECT_FALSE(garminWaypointLayout(105)->implemented);
    EXPECT_FALSE(garminWaypointLayout(107));
    EXPECT_TRUE(r.asBinString(107).isEmpty());
}

TEST(GarminRecords, RecordEndsAndEmptyTexts) {
    GarminWaypointRecord r = place();
    const QByteArray d103 = r.asBinString(103);
    EXPECT_EQ(d103.size(), 60);
    EXPECT_EQ(d103.right(2), recordBytes({6, 0}));
    const QByteArray d101 = r.asBinString(101);
    EXPECT_EQ(d101.size(), 63);
    EXPECT_EQ(d101.right(5), garmin::float32Bytes(250) + recordBytes({6}));
    r.comment.clear();
    const QByteArray d108 = r.asBinString(108);
    EXPECT_EQ(d108.mid(48, 8), QByteArray("KOE093\0\0", 8));
    EXPECT_EQ(d108.mid(44, 4), QByteArray("    "));  // state and country as blanks
    EXPECT_EQ(d108.size(), 48 + 7 + 5);
}

TEST(GarminRecords, FixedTextsLoseTheirBlanks) {
    QByteArray d103 = place().asBinString(103);
    d103.replace(0, 6, "AB CD ");
    d103[20] = '\xFF';
    const GarminWaypoint w = decodeGarminWaypoint(d103, *garminWaypointLayout(103));
    EXPECT_EQ(w.name, QStringLiteral("ABCD"));
    EXPECT_EQ(w.beschreibung, QStringLiteral("TIOL-KOESSEN"));
    // Zero-terminated texts may run to the end of a cut record.
    const QByteArray cut = place().asBinString(108).left(52);
    const GarminWaypoint c = decodeGarminWaypoint(cut, *garminWaypointLayout(108));
    EXPECT_EQ(c.name, QStringLiteral("KOE0"));
    EXPECT_TRUE(c.beschreibung.isEmpty());
}

}  // namespace
}  // namespace vs
