#include "tracks/flight_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "foundation/error.h"
#include "geo/distance.h"
#include "qstring_printer.h"

namespace vs {
namespace {

// Points one a second for a barogram that keeps them as given: altitude and latitude
// (1/100000 degree) by index, longitude fixed.
BaroPointList track(
    int count, const std::function<qint32(int)>& altitude,
    const std::function<qint32(int)>& breite = [](int) { return 4720000; }) {
    BaroPointList list;
    for (int i = 0; i < count; ++i) {
        BaroPoint p;
        p.seconds = i;
        p.altitude = altitude(i);
        p.valid = true;
        p.breite = breite(i);
        p.laenge = 1140000;
        list.append(p);
    }
    return list;
}

std::shared_ptr<Barogram> analysed(const BaroPointList& points, int smoothing,
                                   const QString& manualStart = {},
                                   const QString& manualLand = {}) {
    auto baro = Barogram::create();
    baro->setTimeStart(QStringLiteral("10:00:00"));
    baro->analyze(manualStart, manualLand, true, smoothing, points);
    return baro;
}

double yAt(const QList<ChartPoint>& series, double x) {
    for (const ChartPoint& p : series)
        if (p.x == x) return p.y;
    ADD_FAILURE() << "no entry at " << x;
    return NAN;
}

class FlightAnalysisTest : public ::testing::Test {
protected:
    FlightAnalysisTest() : saved_(barogramSettings()) {
        setTerrainFunction([](double, double) { return 9999; });
    }
    ~FlightAnalysisTest() override {
        barogramSettings() = saved_;
        setTerrainFunction({});
        setThermalSearchFactory({});
    }
    BarogramSettings saved_;
};

TEST_F(FlightAnalysisTest, TooFewPointsLeaveOnlyResetValues) {
    auto baro = Barogram::create();
    baro->setPointsAsString(QStringLiteral("0:500:0:0:1:0:4720000:1140000"));
    baro->setBreiteStart(123);
    baro->analyze({}, {}, true, -1);
    EXPECT_EQ(baro->size(), 0);
    EXPECT_TRUE(baro->pointsAsString().isEmpty());
    EXPECT_EQ(baro->altMin(), 10000);
    EXPECT_EQ(baro->altMax(), 0);
    EXPECT_EQ(baro->breiteStart(), 0);
    EXPECT_TRUE(baro->graphValues().isEmpty());
    EXPECT_DOUBLE_EQ(baro->maxG(), 1.0);
    EXPECT_FALSE(baro->outdated());
}

TEST_F(FlightAnalysisTest, SmoothingSeconds) {
    barogramSettings().glaettung = 6;
    const BaroPointList points = track(20, [](int i) { return 500 + i; });
    EXPECT_EQ(analysed(points, 0)->lastAnalyzeGlaettung(), 1);
    EXPECT_EQ(analysed(points, -1)->lastAnalyzeGlaettung(), 6);
    EXPECT_EQ(analysed(points, 3)->lastAnalyzeGlaettung(), 3);
    barogramSettings().glaettung = 0;
    EXPECT_EQ(analysed(points, -1)->lastAnalyzeGlaettung(), 1);
}

TEST_F(FlightAnalysisTest, ResultsOfAClimbAndGlide) {
    // 30 s climbing 2 m/s on the spot, then 40 s gliding north 8 units (8.9 m) a second
    // while sinking 1 m/s.
    const auto alt = [](int i) { return i <= 30 ? 1000 + 2 * i : 1060 - (i - 30); };
    const auto lat = [](int i) { return 4720000 + 8 * std::max(0, i - 30); };
    auto baro = analysed(track(71, alt, lat), 1);
    EXPECT_EQ(baro->size(), 71);
    EXPECT_EQ(baro->altStart(), 1000);
    EXPECT_EQ(baro->altLand(), 1020);
    EXPECT_EQ(baro->altMax(), 1060);
    EXPECT_EQ(baro->altMin(), 1004);  // the first two points do not enter the climb check
    EXPECT_EQ(baro->gewinn(), 58);
    EXPECT_DOUBLE_EQ(baro->maxAscent(), 2.0);
    EXPECT_DOUBLE_EQ(baro->maxDescent(), -1.0);
    EXPECT_EQ(baro->seconds(), 70);
    EXPECT_EQ(baro->vMax(), 32);
    const double km = distBtwnInteger(1140000, 4720000, 1140000, 4720000 + 8 * 40, 2);
    EXPECT_DOUBLE_EQ(baro->distance(), km);
    EXPECT_DOUBLE_EQ(baro->distanceMax(), km);
    EXPECT_EQ(baro->breiteStart(), 4720000);
    EXPECT_EQ(baro->breiteLand(), 4720000 + 320);
    EXPECT_EQ(baro->laengeLand(), 1140000);
    const GraphValues& g = baro->graphValues();
    EXPECT_EQ(g.altitude.size(), 71);
    EXPECT_EQ(g.track.size(), 71);
    EXPECT_EQ(g.track[40].breite, 4720080);
    EXPECT_DOUBLE_EQ(yAt(g.distance, 70), km);
    EXPECT_DOUBLE_EQ(yAt(g.gLoad, 10), 1.0);
    EXPECT_TRUE(g.markers.isEmpty());
}

TEST_F(FlightAnalysisTest, VarioOverTheSmoothingCount) {
    // Standing still (every point accepted), altitude i^2: with 5 smoothing seconds the
    // vario of the sixth point is (h6 - h1) / 5 and the first five get 0.
    auto baro = analysed(track(20, [](int i) { return 500 + i * i; }), 5);
    const QList<ChartPoint>& vario = baro->graphValues().vario;
    ASSERT_EQ(vario.size(), 20);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(vario[i].y, 0.0) << i;
    EXPECT_DOUBLE_EQ(vario[5].y, (25.0 - 0.0) / 5);
    EXPECT_DOUBLE_EQ(vario[10].y, (100.0 - 25.0) / 5);
}

TEST_F(FlightAnalysisTest, PointsOfEqualTimeGiveNoRate) {
    // Standing still, every point is accepted; two of them share a second.
    BaroPointList points = track(12, [](int i) { return 900 + 3 * i; });
    for (int i = 6; i < 12; ++i) points[i].seconds = i - 1;
    auto baro = analysed(points, 1);
    ASSERT_EQ(baro->graphValues().vario.size(), 12);
    for (const ChartPoint& v : baro->graphValues().vario) EXPECT_TRUE(std::isfinite(v.y));
    EXPECT_DOUBLE_EQ(baro->graphValues().vario[6].y, 0.0);
}

TEST_F(FlightAnalysisTest, SpeedAndGlideOverFiveSeconds) {
    // Moving 8 units (8.9 m) a second and sinking 2 m a second: from the seventh point on
    // the speed is taken over 6 s (53.4 m, 32 km/h) and the glide is 53.4 / 12.
    auto baro =
        analysed(track(
                     30, [](int i) { return 1500 - 2 * i; }, [](int i) { return 4720000 + 8 * i; }),
                 1);
    const GraphValues& g = baro->graphValues();
    ASSERT_EQ(g.speed.size(), 30);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(g.speed[i].y, 0.0) << i;
    EXPECT_DOUBLE_EQ(g.speed[6].y, 32.0);
    EXPECT_DOUBLE_EQ(g.speed[20].y, 32.0);
    const double d = 1000 * distBtwnInteger(1140000, 4720000, 1140000, 4720048, 2);
    EXPECT_NEAR(yAt(g.glide, 6), d / 12.0, 1e-9);
    EXPECT_DOUBLE_EQ(yAt(g.glide, 5), 0.0);
    EXPECT_EQ(baro->vMax(), 32);
}

TEST_F(FlightAnalysisTest, PointWithoutPosition) {
    // The second point (accepted, as the first lies at second 0) has no position: no
    // terrain, no speed, and its distance repeats the one before.
    setTerrainFunction([](double, double) { return 400; });
    BaroPointList points = track(10, [](int i) { return 1000 + i; });
    points[1].breite = 0;
    points[1].laenge = 0;
    auto baro = analysed(points, 1);
    const GraphValues& g = baro->graphValues();
    ASSERT_GE(g.track.size(), 2);
    EXPECT_EQ(g.track[1].breite, 0);
    EXPECT_DOUBLE_EQ(yAt(g.terrain, 0), 400);
    for (const ChartPoint& t : g.terrain) EXPECT_NE(t.x, 1.0);
    EXPECT_DOUBLE_EQ(yAt(g.speed, 1), 0.0);
    EXPECT_DOUBLE_EQ(yAt(g.distance, 1), 0.0);
}

TEST_F(FlightAnalysisTest, HeightAboveTerrain) {
    const BaroPointList points = track(30, [](int i) { return 1000 + i; });
    setTerrainFunction([](double laenge, double breite) {
        EXPECT_DOUBLE_EQ(laenge, 11.4);
        EXPECT_DOUBLE_EQ(breite, 47.2);
        return 700;
    });
    auto baro = analysed(points, 1);
    EXPECT_EQ(baro->altMaxAgl(), 1029 - 700);
    EXPECT_EQ(baro->graphValues().terrain.size(), 30);
    // Unknown terrain, -9999 or a failing look-up: no entry, no height above it.
    for (TerrainFunction f : {TerrainFunction([](double, double) { return 9999; }),
                              TerrainFunction([](double, double) { return -9999; }),
                              TerrainFunction([](double, double) -> qint32 {
                                  throw Error(QStringLiteral("no tile"));
                              })}) {
        setTerrainFunction(f);
        auto none = analysed(points, 1);
        EXPECT_EQ(none->altMaxAgl(), 0);
        EXPECT_TRUE(none->graphValues().terrain.isEmpty());
        EXPECT_EQ(none->size(), 30);
    }
}

TEST_F(FlightAnalysisTest, InvalidPointsLeaveTheList) {
    BaroPointList points = track(10, [](int i) { return 1000 + i; });
    points[3].valid = false;
    points[4].valid = false;
    points[7].seconds = 0;  // no time after the first point
    auto baro = analysed(points, 1);
    ASSERT_EQ(baro->size(), 7);
    QList<qint32> seconds;
    for (const BaroPoint& p : baro->pointList()) seconds << p.seconds;
    EXPECT_EQ(seconds, (QList<qint32>{0, 1, 2, 5, 6, 8, 9}));
    // Only the first point has a time: no step to scale the smoothing passes by.
    BaroPointList timeless = track(3, [](int) { return 1000; });
    for (BaroPoint& p : timeless) p.seconds = 0;
    EXPECT_EQ(analysed(timeless, 4)->size(), 1);
    // Implausible: a fall from 1000 m to 0 within a second.
    BaroPointList drop = track(10, [](int i) { return i == 2 ? 0 : 1000; });
    EXPECT_EQ(analysed(drop, 1)->size(), 9);
}

TEST_F(FlightAnalysisTest, ManualRangeLimitsTheResults) {
    // Climbing 3 m/s from 10 to 20 s, 1 m/s before and after; moving all the time.
    const auto alt = [](int i) {
        if (i < 10) return 1000 + i;
        if (i < 20) return 1010 + 3 * (i - 10);
        return 1040 + (i - 20);
    };
    const auto lat = [](int i) { return 4720000 + 8 * i; };
    auto whole = analysed(track(40, alt, lat), 1);
    auto range =
        analysed(track(40, alt, lat), 1, QStringLiteral("00:00:25"), QStringLiteral("00:00:35"));
    EXPECT_DOUBLE_EQ(whole->maxAscent(), 3.0);
    EXPECT_DOUBLE_EQ(range->maxAscent(), 1.0);
    EXPECT_LT(range->distanceMax(), whole->distanceMax());
    EXPECT_LT(range->gewinn(), whole->gewinn());
    // Outside the range the series carry their neutral values.
    const GraphValues& g = range->graphValues();
    EXPECT_DOUBLE_EQ(yAt(g.distance, 10), 0.0);
    EXPECT_DOUBLE_EQ(yAt(g.gLoad, 10), 1.0);
    EXPECT_GT(yAt(g.distance, 30), 0.0);
    EXPECT_DOUBLE_EQ(yAt(g.altitude, 10), 1010.0);
    // The take-off and landing times follow the limits on the time axis.
    EXPECT_EQ(range->timeStart(), QLatin1String("10:00:25"));
    EXPECT_EQ(range->timeLand(), QLatin1String("10:00:35"));
    EXPECT_EQ(range->timeStartManual(), QLatin1String("00:00:25"));
}

TEST_F(FlightAnalysisTest, MarkersAndGLoad) {
    BaroPointList points = track(20, [](int) { return 800; });
    points[4].marker = true;
    points[9].marker = true;
    for (BaroPoint& p : points) p.gLoad = 1.0;
    points[12].gLoad = 3.5;
    auto baro = analysed(points, 1);
    EXPECT_EQ(baro->graphValues().markers, (QList<double>{4, 9}));
    EXPECT_DOUBLE_EQ(baro->maxG(), 3.5);
    EXPECT_DOUBLE_EQ(yAt(baro->graphValues().gLoad, 12), 3.5);
}

TEST_F(FlightAnalysisTest, PointTextOnRequest) {
    auto baro = Barogram::create();
    baro->analyze({}, {}, true, 1, track(3, [](int i) { return 900 + i; }), true);
    EXPECT_EQ(baro->pointsAsString(),
              QLatin1String("0:900:0:0:1:0:4720000:1140000|1:901:0:0:1:0:4720000:1140000|"
                            "2:902:0:0:1:0:4720000:1140000"));
    // An existing text is kept.
    baro->setPointsAsString(QStringLiteral("0:1|1:2"));
    baro->analyze({}, {}, false, 1, std::nullopt, true);
    EXPECT_EQ(baro->pointsAsString(), QLatin1String("0:1|1:2"));
    EXPECT_EQ(baro->size(), 3);  // the built list is reused
}

class FakeThermals : public ThermalSearch {
public:
    explicit FakeThermals(int* points, int* finalized, bool wanted)
        : points_(points), finalized_(finalized), wanted_(wanted) {}
    bool wanted() const override { return wanted_; }
    std::shared_ptr<SerializableBusinessObject> processFlightPoint(const StrucPoint& p) override {
        ++*points_;
        return p.seconds == 10 ? Barogram::create() : nullptr;
    }
    void finalize(SerializableBusinessObject&) override { ++*finalized_; }

private:
    int* points_;
    int* finalized_;
    bool wanted_;
};

TEST_F(FlightAnalysisTest, ThermalsAreSearchedOnceUntilOutdated) {
    int points = 0;
    int finalized = 0;
    bool wanted = true;
    setThermalSearchFactory(
        [&] { return std::make_unique<FakeThermals>(&points, &finalized, wanted); });
    auto baro = analysed(track(20, [](int i) { return 800 + i; }), 1);
    EXPECT_EQ(points, 20);
    EXPECT_EQ(baro->thermals().size(), 1);
    EXPECT_EQ(finalized, 1);
    // Thermals found are kept: no new search, but they are finalised again.
    baro->analyze({}, {}, true, 1);
    EXPECT_EQ(points, 20);
    EXPECT_EQ(baro->thermals().size(), 1);
    EXPECT_EQ(finalized, 2);
    // Outdated: searched again; only points in the range are handed over.
    baro->setOutdated(true);
    baro->analyze(QStringLiteral("00:00:05"), QStringLiteral("00:00:14"), true, 1);
    EXPECT_EQ(points, 30);
    EXPECT_EQ(baro->thermals().size(), 1);
    EXPECT_FALSE(baro->outdated());
    // Suppressed by the settings: nothing is handed over.
    wanted = false;
    auto quiet = analysed(track(20, [](int i) { return 800 + i; }), 1);
    EXPECT_EQ(points, 30);
    EXPECT_TRUE(quiet->thermals().isEmpty());
}

}  // namespace
}  // namespace vs
