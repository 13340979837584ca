#include "tracks/barogram.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>

#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "tracks/flight_analysis.h"
#include "qstring_printer.h"
#include "tracks/tracks_classes.h"

namespace vs {
namespace {

// IGC digit form (DDMMmmm) of a coordinate in degrees.
double igcForm(double degrees) {
    const double a = std::fabs(degrees);
    const double d = std::trunc(a);
    const double v = d * 100000 + std::round((a - d) * 60000);
    return degrees < 0 ? -v : v;
}

// Reader rows, one a second: altitude and position (degrees) by index.
BaroPointList rows(
    int count, const std::function<qint32(int)>& altitude,
    const std::function<double(int)>& lat = [](int) { return 47.2; }, qint32 gpsDiff = 0) {
    BaroPointList list;
    for (int i = 0; i < count; ++i) {
        BaroPoint p;
        p.seconds = i;
        p.altitude = altitude(i);
        p.valid = true;
        p.gpsDiff = gpsDiff;
        p.breite = igcForm(lat(i));
        p.laenge = igcForm(11.4);
        list.append(p);
    }
    return list;
}

std::shared_ptr<Barogram> overriding() {
    auto baro = Barogram::create();
    baro->setOverrideRawFlight(true);
    baro->setTimeStart(QStringLiteral("12:00:00"));
    return baro;
}

class BarogramTest : public ::testing::Test {
protected:
    BarogramTest() : saved_(barogramSettings()) {
        setTerrainFunction([](double, double) { return 9999; });
    }
    ~BarogramTest() override {
        barogramSettings() = saved_;
        setTerrainFunction({});
    }
    BarogramSettings saved_;
};

// ---- the record -------------------------------------------------------------------------

TEST_F(BarogramTest, DurationRoundsToTheMinute) {
    auto baro = Barogram::create();
    EXPECT_EQ(baro->dauer(), QLatin1String("00:00:00"));
    for (auto [last, text] : {std::pair{3629, "01:00:29"}, {3630, "01:01:00"}, {59, "00:01:29"}}) {
        BaroPoint p;
        p.seconds = last;
        baro->setPointList({BaroPoint(), p});
        EXPECT_EQ(baro->dauer(), QLatin1String(text)) << last;
    }
}

TEST_F(BarogramTest, TimePositions) {
    auto baro = Barogram::create();
    EXPECT_EQ(baro->getTimePos(QStringLiteral("00:00:05")), 0);
    BaroPointList points(3);
    for (int i = 0; i < 3; ++i) points[i].seconds = i * 10;
    baro->setPointList(points);
    EXPECT_EQ(baro->getTimePos(QString()), 0);
    EXPECT_EQ(baro->getTimePos(QStringLiteral("00:00:00")), 1);
    EXPECT_EQ(baro->getTimePos(QStringLiteral("00:00:10")), 2);
    EXPECT_EQ(baro->getTimePos(QStringLiteral("00:00:11")), 3);
    EXPECT_EQ(baro->getTimePos(QStringLiteral("00:00:21")), 0);
    EXPECT_EQ(baro->getTimePos(QStringLiteral("000010")), 2);
}

TEST_F(BarogramTest, Smoothing) {
    QList<double> two{1, 9};
    Barogram::smoothenArray(two);
    EXPECT_EQ(two, (QList<double>{1, 9}));
    QList<double> peak{0, 10, 0};
    Barogram::smoothenArray(peak);
    EXPECT_EQ(peak, (QList<double>{0, 5, 0}));
    // In place: the second value already sees the smoothed first one.
    QList<double> ramp{0, 8, 0, 8};
    Barogram::smoothenArray(ramp);
    EXPECT_DOUBLE_EQ(ramp[1], 4.0);
    EXPECT_DOUBLE_EQ(ramp[2], (0 + (4.0 + 8) / 2) / 2);
    QList<double> empty;
    Barogram::smoothenArray(empty, 3);
    EXPECT_TRUE(empty.isEmpty());

    auto ys = [](std::initializer_list<double> v) {
        QList<ChartPoint> list;
        for (double y : v) list.append({0, y});
        return list;
    };
    struct Case {
        QList<ChartPoint> in;
        double middle;
    };
    const Case cases[] = {
        {ys({0, 10, 20}), 15},  // left neighbour missing: mean with the right one
        {ys({20, 10, 0}), 15},  // right neighbour missing
        {ys({5, 0, 5}), 2.5},   // both neighbours there: the plain rule
        {ys({0, 10, 0}), 10},   // no neighbour: left alone
        {ys({10, 0, 0}), 0},    // the middle missing with one neighbour: left alone
    };
    for (const Case& c : cases) {
        QList<ChartPoint> rowsCopy = c.in;
        Barogram::smoothen2dArray(rowsCopy);
        EXPECT_DOUBLE_EQ(rowsCopy[1].y, c.middle);
    }
}

// Several passes give, to the bit, what passes run one after the other give: on random
// values with gaps (0) and runs of them, short and long lists, few and many passes.
TEST_F(BarogramTest, SmoothingPassesAreThoseRunOneAfterTheOther) {
    QRandomGenerator random(77);
    for (int round = 0; round < 300; ++round) {
        const int n = round % 10 == 0 ? random.bounded(0, 6) : random.bounded(3, 400);
        const int passes = round % 7 == 0 ? random.bounded(20, 60) : random.bounded(1, 9);
        QList<double> values;
        QList<ChartPoint> rows;
        for (int i = 0; i < n; ++i) {
            const bool gap = random.bounded(5) == 0 || (i / 7) % 9 == 4;
            const double y = gap ? 0.0 : random.generateDouble() * 200 - 50;
            values.append(y);
            rows.append({double(i), y});
        }
        QList<double> expectedValues = values;
        QList<ChartPoint> expectedRows = rows;
        for (int pass = 0; pass < passes; ++pass) {
            Barogram::smoothenArray(expectedValues, 1);
            Barogram::smoothen2dArray(expectedRows, 1);
        }
        Barogram::smoothenArray(values, passes);
        Barogram::smoothen2dArray(rows, passes);
        ASSERT_EQ(values.size(), expectedValues.size());
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(std::memcmp(&values[i], &expectedValues[i], sizeof(double)), 0) << round;
            ASSERT_EQ(std::memcmp(&rows[i].y, &expectedRows[i].y, sizeof(double)), 0) << round;
        }
    }
}

TEST_F(BarogramTest, CalcIntervalIsAtLeastOne) {
    auto baro = Barogram::create();
    EXPECT_EQ(baro->calcInterval(), 1);
    for (int v : {0, -5}) {
        baro->setCalcInterval(v);
        EXPECT_EQ(baro->calcInterval(), 1);
    }
    baro->setCalcInterval(3);
    EXPECT_EQ(baro->calcInterval(), 3);
    EXPECT_EQ(baro->chunks(), 5);
}

TEST_F(BarogramTest, ManualLimitsMoveTheTimesFromTheTakeOff) {
    auto baro = Barogram::create();
    BaroPointList points(60);
    for (int i = 0; i < 60; ++i) {
        points[i].seconds = i * 2;
        points[i].valid = true;
        points[i].breite = 4720000;
        points[i].laenge = 1140000;
    }
    baro->setTimeStart(QStringLiteral("10:00:00"));
    baro->setTimeLand(QStringLiteral("10:01:58"));
    baro->analyze({}, {}, true, -1, points);
    EXPECT_EQ(baro->timeStart(), QLatin1String("10:00:00"));
    EXPECT_EQ(baro->timeLand(), QLatin1String("10:01:58"));
    // No UTC times: the local ones stand in for them.
    EXPECT_EQ(baro->timeStartUtc(), QLatin1String("10:00:00"));

    baro->analyze(QStringLiteral("00:00:10"), QStringLiteral("00:01:00"), false, -1);
    EXPECT_EQ(baro->timeStart(), QLatin1String("10:00:10"));
    EXPECT_EQ(baro->timeLand(), QLatin1String("10:01:00"));  // from the take-off
    EXPECT_EQ(baro->timeStartUtc(), QLatin1String("10:00:10"));
    EXPECT_EQ(baro->timeLandUtc(), QLatin1String("10:01:00"));
    EXPECT_EQ(baro->rawTimeLand(), QLatin1String("10:01:58"));
}

TEST_F(BarogramTest, TimeAxisAndTimesOfDay) {
    EXPECT_EQ(Barogram::secondsOfTime(QStringLiteral("01:02:03")), 3723);
    EXPECT_EQ(Barogram::secondsOfTime(QStringLiteral("0102")), 3720);
    EXPECT_EQ(Barogram::secondsOfTime(QString()), 0);
    EXPECT_EQ(Barogram::axisText(3723), QLatin1String("01:02:03"));
    EXPECT_EQ(Barogram::axisText(30 * 3600), QLatin1String("30:00:00"));
    auto baro = Barogram::create();
    baro->setTimeStart(QStringLiteral("23:50:00"));
    EXPECT_EQ(baro->axisSecondsOfUtc(QStringLiteral("23:55:00")), 300);
    EXPECT_EQ(baro->axisSecondsOfUtc(QStringLiteral("00:05:00")), 900);  // the next day
    EXPECT_EQ(baro->utcAtAxis(900), QLatin1String("00:05:00"));
    EXPECT_EQ(baro->localAtAxis(60), QLatin1String("23:51:00"));
}

// ---- the point list -----------------------------------------------------------------------

TEST_F(BarogramTest, BuildRunsOnlyOnAnEmptyList) {
    auto baro = overriding();
    BaroPointList filled(2);
    filled[1].seconds = 7;
    baro->setPointList(filled);
    EXPECT_FALSE(baro->analyzeBuildPointList(rows(5, [](int) { return 500; })));
    EXPECT_EQ(baro->pointList().size(), 2);
    EXPECT_EQ(baro->pointList()[1].seconds, 7);

    auto empty = overriding();
    EXPECT_TRUE(empty->analyzeBuildPointList(std::nullopt));
    EXPECT_TRUE(empty->pointList().isEmpty());
    // Rows given, even none, win over the point text.
    empty->setPointsAsString(QStringLiteral("0:100|1:200|2:300"));
    EXPECT_TRUE(empty->analyzeBuildPointList(BaroPointList{}));
    EXPECT_TRUE(empty->pointList().isEmpty());
    EXPECT_TRUE(empty->analyzeBuildPointList(std::nullopt));
    EXPECT_EQ(empty->pointList().size(), 3);
}

TEST_F(BarogramTest, BuildKeepsOnePointPerTime) {
    // Rows: the first of a run of equal times stays.
    BaroPointList r = rows(4, [](int i) { return 500 + i; });
    r[2].seconds = 1;
    r[3].seconds = 1;
    auto fromRows = overriding();
    fromRows->analyzeBuildPointList(r);
    ASSERT_EQ(fromRows->pointList().size(), 2);
    EXPECT_EQ(fromRows->pointList()[1].altitude, 501);
    // Text of an overriding barogram: the last of a run stays.
    auto fromText = overriding();
    fromText->setPointsAsString(QStringLiteral("0:500|1:501|1:502|1:503"));
    fromText->analyzeBuildPointList(std::nullopt);
    ASSERT_EQ(fromText->pointList().size(), 2);
    EXPECT_EQ(fromText->pointList()[1].altitude, 503);
}

TEST_F(BarogramTest, PointTextOfAnInstrumentBarogram) {
    auto baro = Barogram::create();
    baro->setPointsAsString(QStringLiteral("100:500|110:510:3:1:0:7:4720575:-1120575:1.5:99"));
    baro->analyzeBuildPointList(std::nullopt);
    ASSERT_EQ(baro->pointList().size(), 2);
    const BaroPoint a = baro->pointList()[0];
    EXPECT_EQ(a.seconds, 100);
    EXPECT_EQ(a.altitude, 500);
    EXPECT_EQ(a.speed, 0);
    EXPECT_FALSE(a.marker);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.gpsDiff, 0);
    EXPECT_EQ(a.breite, 0);
    EXPECT_EQ(a.gLoad, 0);
    const BaroPoint b = baro->pointList()[1];
    EXPECT_EQ(b.speed, 3);
    EXPECT_TRUE(b.marker);
    EXPECT_FALSE(b.valid);
    EXPECT_EQ(b.gpsDiff, 0);  // not kept for a barogram that does not override
    EXPECT_EQ(b.breite, 4720575);
    EXPECT_EQ(b.laenge, -1120575);
    EXPECT_DOUBLE_EQ(b.gLoad, 1.5);
}

TEST_F(BarogramTest, NumericPoints) {
    // The stored point text example: 125 s, 1043 m pressure, GPS 12 m lower, 47 12.345 N,
    // 11 12.345 W.
    auto baro = overriding();
    baro->setPointsAsString(QStringLiteral(
        "0:1040:0:0:1:-12:4712345:-1112345:1|125:1043:0:0:1:-12:4712345:-1112345:2"));
    baro->analyzeBuildPointList(std::nullopt);
    ASSERT_EQ(baro->pointList().size(), 2);
    const BaroPoint p = baro->pointList()[1];
    EXPECT_NEAR(p.breite, 4720575, 1e-6);
    EXPECT_NEAR(p.laenge, -1120575, 1e-6);
    EXPECT_EQ(p.altitude, 1043 - 12);  // lifted to the GPS level
    EXPECT_EQ(p.gpsDiff, -12);
    EXPECT_EQ(baro->calcInterval(), 1);

    // Only GPS altitudes: they are the altitudes; the interval is the setting's.
    barogramSettings().baroCalcInterval = 3;
    auto gnss = overriding();
    gnss->analyzeBuildPointList(rows(
        3, [](int) { return 0; }, [](int) { return 47.2; }, 870));
    ASSERT_EQ(gnss->pointList().size(), 3);
    EXPECT_EQ(gnss->pointList()[0].altitude, 870);
    EXPECT_EQ(gnss->pointList()[0].gpsDiff, 0);
    EXPECT_EQ(gnss->calcInterval(), 3);

    // No valid point at all: every point counts as valid.
    BaroPointList invalid = rows(3, [](int) { return 500; });
    for (BaroPoint& q : invalid) q.valid = false;
    auto all = overriding();
    all->analyzeBuildPointList(invalid);
    for (const BaroPoint& q : all->pointList()) EXPECT_TRUE(q.valid);
}

TEST_F(BarogramTest, TakeOffByLevelCutsTheWaitOnTheGround) {
    // 60 s on the ground at 500 m, then 505, 510, 518, 520...: the spread reaches 9 m at
    // 518 m (62 s), so the list starts 30 s before, at 32 s.
    auto baro = overriding();
    baro->setTimeStart(QStringLiteral("12:00:00"));
    const int steps[] = {505, 510, 518, 520};
    baro->analyzeBuildPointList(rows(100, [&](int i) {
        if (i < 60) return 500;
        if (i < 64) return steps[i - 60];
        return 520 + (i - 63) * 2;
    }));
    ASSERT_EQ(baro->pointList().size(), 68);
    EXPECT_EQ(baro->pointList().first().seconds, 0);
    EXPECT_EQ(baro->pointList()[30].altitude, 518);
    EXPECT_EQ(baro->rawTimeStart(), QLatin1String("12:00:32"));
    // Without GPS the landing is the last point.
    EXPECT_EQ(baro->rawTimeLand(), QLatin1String("12:01:39"));
}

TEST_F(BarogramTest, LandingByLevel) {
    // The worked example with a longer stay on the ground: 600, 500, 400, 330, 301, then
    // 300 m. Going back the level breaks at 330, 400, 500: the landing point is the 330 m
    // one (3 s), and points from 33 s on are cut.
    const int start[] = {600, 500, 400, 330, 301};
    auto baro = overriding();
    baro->analyzeBuildPointList(rows(
        105, [&](int i) { return i < 5 ? start[i] : 300; }, [](int) { return 47.2; }, 10));
    ASSERT_EQ(baro->pointList().size(), 33);
    EXPECT_EQ(baro->pointList().last().seconds, 32);
    EXPECT_EQ(baro->pointList().first().altitude, 610);  // lifted by the GPS difference
    EXPECT_EQ(baro->rawTimeStart(), QLatin1String("12:00:00"));
    EXPECT_EQ(baro->rawTimeLand(), QLatin1String("12:00:32"));

    // A single deviating point among quiet ones does not make a landing.
    auto quiet = overriding();
    quiet->analyzeBuildPointList(rows(
        105, [&](int i) { return i < 5 ? start[i] : (i == 60 ? 330 : 300); },
        [](int) { return 47.2; }, 10));
    EXPECT_EQ(quiet->pointList().size(), 33);
}

TEST_F(BarogramTest, TakeOffAndLandingByDistance) {
    // Level flight (a ground run): 60 s standing, 60 s moving north about 5.6 m/s,
    // 60 s standing. Only the distance criteria find take-off and landing.
    auto lat = [](int i) {
        const int moving = std::clamp(i - 60, 0, 60);
        return 47.2 + moving * 0.003 / 60.0;
    };
    auto baro = overriding();
    baro->analyzeBuildPointList(rows(
        180, [](int) { return 500; }, lat, 20));
    ASSERT_FALSE(baro->pointList().isEmpty());
    const qint32 shift = Barogram::secondsOfTime(baro->rawTimeStart()) - 12 * 3600;
    EXPECT_GE(shift, 30);  // take-off a few seconds after the start of the run
    EXPECT_LE(shift, 40);
    // The landing is found where the track leaves the landing spot by 30 m going back;
    // 30 s after it are kept.
    const qint32 landing = baro->pointList().last().seconds + shift;
    EXPECT_GE(landing, 118);
    EXPECT_LE(landing, 150);
}

TEST_F(BarogramTest, PointTextRoundTripOfAnOverridingBarogram) {
    auto baro = overriding();
    baro->analyze({}, {}, true, -1, rows(50, [](int i) { return 500 + i; }), true);
    const QString text = baro->pointsAsString();
    ASSERT_FALSE(text.isEmpty());
    // Fields 1 to 8; positions go back into the IGC digit form.
    EXPECT_EQ(text.split(QLatin1Char('|')).first().split(QLatin1Char(':')).size(), 8);
    EXPECT_TRUE(text.contains(QLatin1String(":4712000:1124000")));
    auto again = overriding();
    again->setPointsAsString(text);
    again->analyze({}, {}, true, -1);
    ASSERT_EQ(again->size(), baro->size());
    EXPECT_NEAR(again->pointList()[10].breite, baro->pointList()[10].breite, 1e-6);
    EXPECT_EQ(again->altMax(), baro->altMax());
}

TEST_F(BarogramTest, StoredFormKeepsThePointTextAndReanalyses) {
    registerTracksClasses();
    auto baro = Barogram::create();
    baro->setPointsAsString(QStringLiteral(
        "0:500:0:0:1:0:4720000:1140000|1:505:0:1:1:0:4720000:1140000|2:512:0:0:1:0:4720009:"
        "1140000|3:520:0:0:1:0:4720018:1140000|4:526:0:0:1:0:4720027:1140000|5:530:0:0:1:0:"
        "4720036:1140000|6:531:0:0:1:0:4720045:1140000"));
    baro->setTimeStart(QStringLiteral("11:00:00"));
    baro->setWinde(true);
    baro->analyze({}, {}, true, -1);
    ASSERT_EQ(baro->size(), 7);

    const QString xml = objectToXmlSerializedString(baro, true, false, 1, false, false, true);
    EXPECT_TRUE(xml.contains(QLatin1String("_CPOINTSASSTRING")));
    EXPECT_FALSE(xml.contains(QLatin1String("_APOINTLIST")));
    EXPECT_FALSE(xml.contains(QLatin1String("_AGRAPHVALUES")));
    auto loaded = std::dynamic_pointer_cast<Barogram>(objectFromXmlSerializedString(xml, false));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), baro->size());
    EXPECT_EQ(loaded->pointsAsString(), baro->pointsAsString());
    EXPECT_EQ(loaded->altMax(), baro->altMax());
    EXPECT_EQ(loaded->altMin(), baro->altMin());
    EXPECT_EQ(loaded->gewinn(), baro->gewinn());
    EXPECT_EQ(loaded->rawTimeStart(), QLatin1String("11:00:00"));
    EXPECT_TRUE(loaded->winde());
    EXPECT_EQ(loaded->graphValues().markers, baro->graphValues().markers);
    EXPECT_EQ(loaded->graphValues().altitude.size(), baro->graphValues().altitude.size());
    EXPECT_FALSE(loaded->outdated());

    // The same through a file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("baro.xml"));
    ASSERT_TRUE(objectToXmlSerializedFile(baro, file, true, false, false, 1, false, true));
    auto fromFile = std::dynamic_pointer_cast<Barogram>(objectFromXmlSerializedFile(file));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->size(), 7);
    EXPECT_EQ(fromFile->altMax(), baro->altMax());
}

TEST_F(BarogramTest, DiagnosticText) {
    auto baro = Barogram::create();
    const QString s = *baro->asString();
    EXPECT_TRUE(s.startsWith(QLatin1String("BAROGRAM_nAltStart    :0")));
    EXPECT_TRUE(s.contains(QLatin1String("_nA3          :\r\n0")));
}

TEST_F(BarogramTest, WorkingPointsRoundPositionsHalfAwayFromZero) {
    const double positions[] = {2.5,           -2.5,         0.49999999999999994, -0.5, 4649999.5,
                                -4649999.4999, 2147483646.5, -2147483647.5,       1e10, -1e10,
                                NAN,           INFINITY};
    auto baro = Barogram::create();
    BaroPointList points;
    for (double v : positions) {
        BaroPoint p;
        p.breite = v;
        p.laenge = -v;
        points.append(p);
    }
    baro->setPointList(points);
    for (int i = 0; i < int(std::size(positions)); ++i) {
        const double v = positions[i];
        const auto expected = [](double x) {
            return std::isfinite(x) ? qint32(std::clamp(std::round(x), -2147483648.0, 2147483647.0))
                                    : 0;
        };
        StrucPoint point;
        baro->analyzeUpdateStrucPoint(point, i + 1);
        EXPECT_EQ(point.breite, expected(v)) << v;
        EXPECT_EQ(point.laenge, expected(-v)) << v;
    }
}

TEST_F(BarogramTest, SettingsReplaceTheDefaultsWhenSet) {
    barogramSettings().baroLevelDiffStart = 0;
    barogramSettings().baroVarioLimit = 0;
    barogramSettings().baroSecondsDiffLand = 45;
    auto baro = Barogram::create();
    EXPECT_EQ(baro->levelDiffStart(), 9);
    EXPECT_EQ(baro->varioLimit(), 25);
    EXPECT_EQ(baro->secondsDiffLand(), 45);
    // A changed setting counts from the next build on.
    barogramSettings().baroLevelDiffStart = 12;
    baro->analyzeBuildPointList(std::nullopt);
    EXPECT_EQ(baro->levelDiffStart(), 12);
}

}  // namespace
}  // namespace vs
