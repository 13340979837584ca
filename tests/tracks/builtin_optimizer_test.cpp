/*
 * Turns lists of fixes into IGC text, hands them to Optimizer::setup and compares what the
 * optimiser then reports with values worked out here by other means. On small random flights
 * doOptimize has to match an exhaustive search over the same points, and the routes it names have
 * to add up to the scores it gives. Further tests build the distance tables directly, or look at
 * how setup samples, filters and parses records. The last one checks the result record and the
 * progress texts. Distances are whole metres and times are seconds since midnight, while the
 * result record holds kilometres.
 */
#include "tracks/builtin_optimizer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>

#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "tracks/igc_records.h"
#include "tracks/optimized_igc.h"
#include "qstring_printer.h"

namespace vs {
namespace {

struct OptimizerFix {
    double lat;
    double lon;
    int time;  // seconds since midnight
};

// 36060 gives 10, then 601 % 60 = 1, then 0, so "10:01:00". Hours are not wrapped at 24.
QString timeText(int t) {
    return QStringLiteral("%1:%2:%3")
        .arg(t / 3600, 2, 10, QLatin1Char('0'))
        .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(t % 60, 2, 10, QLatin1Char('0'));
}

// Both altitudes are a constant 1000 and the validity is "A", so fixes differ in time and place
// alone. Positions pass through the record's thousandths of a minute, which is why tests compare
// them with a tolerance or use values that fit exactly.
QString optimizerIgcText(const QList<OptimizerFix>& fixes) {
    QString text = QStringLiteral("AXXXTEST\r\nHFDTE150723\r\n");
    for (const OptimizerFix& f : fixes)
        text += makeBRecord(f.lat, f.lon, 1000, timeText(f.time), QStringLiteral("A"), 1000) +
                QStringLiteral("\r\n");
    return text + QStringLiteral("GABCDEF\r\n");
}

// Fixes a minute apart on a line to the east, about 1 km apart.
QList<OptimizerFix> eastward(int count, double lat = 47.0) {
    QList<OptimizerFix> fixes;
    // 0.013 degrees at latitude 47 is about 0.99 km, so the speed is near 59 km/h and the
    // plausibility filter keeps these fixes.
    for (int i = 0; i < count; ++i) fixes.append({lat, 11.0 + 0.013 * i, 36000 + 60 * i});
    return fixes;
}

// ---- brute force --------------------------------------------------------------------------

struct Best {
    // Metres. The two triangle scores are perimeter minus closing gap, and 0 means that none was
    // found.
    int free = 0;
    int flat = 0;
    int fai = 0;
};

// Every route over the optimiser's points, tried one by one.
Best bruteForce(const Optimizer& o) {
    const int n = o.pnts();
    const auto d = [&](int a, int b) { return o.distance(a, b); };
    // Smallest gap between a point up to i and a point from k on. It scans the pairs afresh for
    // each call instead of using closingDistance, so the check does not lean on the table it is
    // meant to confirm.
    const auto closing = [&](int i, int k) {
        int best = INT_MAX;
        for (int a = 0; a <= i; ++a)
            for (int b = k; b < n; ++b) best = std::min(best, d(a, b));
        return best;
    };
    Best best;
    // i < j < k are the three turning points. The start may coincide with i and the finish with k,
    // so even i = 0 or k = n - 1 yields a route. The nested scans grow steeply with n, which is
    // bearable for the 20 points at most used here.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                // With i, j and k fixed, the first and last legs do not affect each other, so each
                // can be maximised on its own.
                int toI = 0;
                for (int a = 0; a <= i; ++a) toI = std::max(toI, d(a, i));
                int fromK = 0;
                for (int e = k; e < n; ++e) fromK = std::max(fromK, d(k, e));
                best.free = std::max(best.free, toI + d(i, j) + d(j, k) + fromK);

                const int p = d(i, j) + d(j, k) + d(i, k);
                const int c = closing(i, k);
                // The gap may be at most a fifth of the perimeter: with p = 15000, c = 3000 passes
                // and c = 3001 does not. The free route has already been counted above, so
                // skipping here affects triangles alone.
                if (p < 5 * c) continue;
                // Each side must be at least 28 % of the perimeter, in integers to avoid rounding
                // at the border: for p = 10000, a side of 2800 gives 70000 >= 70000 and passes,
                // 2799 gives 69975 and fails. A triangle that passes counts as FAI and not as flat
                // as well.
                const bool fai =
                    25 * d(i, j) >= 7 * p && 25 * d(j, k) >= 7 * p && 25 * d(i, k) >= 7 * p;
                (fai ? best.fai : best.flat) = std::max(fai ? best.fai : best.flat, p - c);
            }
    return best;
}

// The score of the reported routes, from their points.
Best reported(const Optimizer& o) {
    const auto d = [&](int a, int b) { return o.distance(a, b); };
    const auto f = o.freeRoute();
    // Elements 1 to 3 are the turning points; 0 and 4 are the closing pair, whose gap is
    // subtracted.
    const auto triangle = [&](const std::array<int, 5>& t) {
        return d(t[1], t[2]) + d(t[2], t[3]) + d(t[1], t[3]) - d(t[0], t[4]);
    };
    // A triangle route is read only if its score is not zero; otherwise the value is 0, which
    // matches what bruteForce gives when it finds none.
    return {d(f[0], f[1]) + d(f[1], f[2]) + d(f[2], f[3]) + d(f[3], f[4]),
            o.bestFlach() ? triangle(o.flachRoute()) : 0, o.bestFai() ? triangle(o.faiRoute()) : 0};
}

// A random flight: fixes a minute apart, 0.3 to 1.8 km per minute, turning slowly, now and
// then circling back towards the start so that triangles appear.
QList<OptimizerFix> randomFlight(std::mt19937& rng, int count) {
    // At most 1.8 km a minute is 108 km/h, slow enough for the plausibility filter, and 0.3 km is
    // far enough, so setup keeps every fix.
    std::uniform_real_distribution<double> step(0.3, 1.8);
    std::uniform_real_distribution<double> turn(-0.6, 0.6);
    std::uniform_real_distribution<double> any(0, 2 * std::numbers::pi);
    QList<OptimizerFix> fixes;
    double lat = 46.5;
    double lon = 10.5;
    double course = any(rng);
    // One full circle spread over the flight, or no steady turn in about one case of three. For 20
    // fixes the bend is 2 pi / 19 per step. The max keeps the divisor from being 0 for a single
    // fix.
    const double bend = 2 * std::numbers::pi / std::max(count - 1, 1) *
                        (std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 0.0 : 1.0);
    for (int i = 0; i < count; ++i) {
        fixes.append({lat, lon, 36000 + 60 * i});
        const double km = step(rng);
        course += bend + turn(rng);
        // Course 0 is north and grows clockwise. A degree is taken as 111.2 km, and the longitude
        // step is widened by the cosine of the latitude just updated.
        lat += km / 111.2 * std::cos(course);
        lon += km / (111.2 * std::cos(lat * std::numbers::pi / 180)) * std::sin(course);
    }
    return fixes;
}

TEST(BuiltinOptimizer, EqualsBruteForceOnSmallTracks) {
    // The fixed seed makes a failing round repeatable. The order of the random draws is part of
    // that: an added or moved draw changes the flights that follow.
    std::mt19937 rng(20240915);
    int withFlat = 0;
    int withFai = 0;
    for (int round = 0; round < 400; ++round) {
        // Runs from 5 to 20 points, 25 flights of each size: round 15 gives 20 and round 16 gives
        // 5 again. That stays below 40, so no fix is lost to sampling.
        const int count = 5 + round % 16;
        Optimizer o;
        ASSERT_TRUE(o.setup(optimizerIgcText(randomFlight(rng, count)), false));
        ASSERT_EQ(o.pnts(), count) << "round " << round;
        o.doOptimize(nullptr);
        // Both helpers read the optimiser's own rounded distances, so exact equality can be asked
        // for. This tests the search; the distances themselves are checked in the next test.
        const Best brute = bruteForce(o);
        EXPECT_EQ(o.maxRoute(), brute.free) << "round " << round;
        EXPECT_EQ(o.bestFlach(), brute.flat) << "round " << round;
        EXPECT_EQ(o.bestFai(), brute.fai) << "round " << round;
        const Best routes = reported(o);
        // A right score with wrong points would pass the checks above, so the routes are added up
        // separately.
        EXPECT_EQ(routes.free, o.maxRoute()) << "round " << round;
        EXPECT_EQ(routes.flat, o.bestFlach()) << "round " << round;
        EXPECT_EQ(routes.fai, o.bestFai()) << "round " << round;
        withFlat += brute.flat > 0;
        withFai += brute.fai > 0;
    }
    // The sample covers both kinds of triangle.
    EXPECT_GT(withFlat, 40);
    EXPECT_GT(withFai, 20);
}

TEST(BuiltinOptimizer, TablesOfDistancesClosingAndFarthestEnd) {
    std::mt19937 rng(7);
    Optimizer o;
    ASSERT_TRUE(o.setup(optimizerIgcText(randomFlight(rng, 12)), false));
    // The tables are built one by one here, without doOptimize, the distances first.
    o.initDmVal();
    o.initDMin();
    o.initMaxEnd();
    const int n = o.pnts();
    int longest = 0;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const double exact = Optimizer::calcDistance(o.latitude(a), o.longitude(a),
                                                         o.latitude(b), o.longitude(b));
            // The table holds whole metres, hence the tolerance of 1.
            EXPECT_NEAR(o.distance(a, b), exact, 1.0);
            EXPECT_EQ(o.distance(b, a), o.distance(a, b));
            longest = std::max(longest, o.distance(a, b));
            int best = INT_MAX;
            for (int s = 0; s <= a; ++s)
                for (int e = b; e < n; ++e) best = std::min(best, o.distance(s, e));
            EXPECT_EQ(o.closingDistance(a, b), best);
            EXPECT_LE(o.closingStart(a, b), a);
            EXPECT_GE(o.closingEnd(a, b), b);
            // Several pairs may share the smallest gap, so the stored pair is judged by its
            // distance and not by its indices.
            EXPECT_EQ(o.distance(o.closingStart(a, b), o.closingEnd(a, b)), best);
        }
    EXPECT_EQ(o.max2Dist(), longest);
    // The third turning point has two others before it, so 2 is its lowest index.
    for (int k = 2; k < n; ++k) {
        int best = 0;
        int at = -1;
        for (int b = k; b < n; ++b)
            if (o.distance(k, b) > best || at < 0) best = o.distance(k, b), at = b;
        EXPECT_EQ(o.maxEndDist(k), best);
        EXPECT_EQ(o.maxEndPunkt(k), at);  // the nearest of equal ends
    }
}

TEST(BuiltinOptimizer, ClosingPairOfTheFarthestEnds) {
    // A straight line: the first and the last point are the farthest pair, and the only
    // pair a <= 0, b >= n - 1.
    Optimizer o;
    // With a single candidate pair the smallest gap equals the largest distance of the track, the
    // border case for a minimum search that starts from that maximum.
    ASSERT_TRUE(o.setup(optimizerIgcText(eastward(8)), false));
    o.initDmVal();
    o.initDMin();
    EXPECT_EQ(o.closingDistance(0, 7), o.distance(0, 7));
    EXPECT_EQ(o.closingStart(0, 7), 0);
    EXPECT_EQ(o.closingEnd(0, 7), 7);
    EXPECT_EQ(o.maxDist(), o.distance(0, 7));
}

// ---- reading the fixes --------------------------------------------------------------------

TEST(BuiltinOptimizer, SamplingTakesAtMostFortyFixes) {
    // The stride is the record count divided by 40, rounded up. 41 records give a stride of 2 and
    // 21 points; 81 give 3 and 27; 200 give 5 and 40.
    const struct {
        int records;
        int points;
    } cases[] = {{200, 40}, {41, 21}, {40, 40}, {80, 40}, {81, 27}, {5, 5}};
    for (const auto& c : cases) {
        QList<OptimizerFix> fixes;
        // 10 s apart and 200 m each: slow enough, far enough.
        for (int i = 0; i < c.records; ++i) fixes.append({47.0, 11.0 + 0.0026 * i, 36000 + 10 * i});
        Optimizer o;
        ASSERT_TRUE(o.setup(optimizerIgcText(fixes), false));
        EXPECT_EQ(o.pnts(), c.points) << c.records;
        // The time gap between the first two points shows the stride itself, which the number of
        // points alone would not prove.
        EXPECT_EQ(o.time(1) - o.time(0), 10 * ((c.records + 39) / 40)) << c.records;
    }
}

TEST(BuiltinOptimizer, PlausibilityFilter) {
    QList<OptimizerFix> fixes = eastward(6);
    // Fix 3 lies 2.5 km beyond fix 2 after 60 s (150 km/h): dropped; fix 4 is measured
    // against it (0.5 km back: kept).
    fixes[3] = {47.0, fixes[2].lon + 0.0329, fixes[3].time};
    fixes[4] = {47.0, fixes[3].lon - 0.0066, fixes[4].time};
    fixes.append({47.0, fixes[5].lon, fixes[5].time});                 // same time and place: kept
    fixes.append({47.0, fixes[5].lon + 0.00001, fixes[5].time + 60});  // 0.76 m: dropped
    Optimizer o;
    ASSERT_TRUE(o.setup(optimizerIgcText(fixes), false));
    // Of eight fixes, 3 and 7 go. Point 3 is therefore fix 4, and points 4 and 5 are fixes 5 and 6
    // with their equal times.
    ASSERT_EQ(o.pnts(), 6);
    // A thousandth of a minute is about 1.7e-5 degrees, so the tolerance is just above one step of
    // the record.
    EXPECT_NEAR(o.longitude(3), fixes[4].lon, 2e-5);
    EXPECT_EQ(o.time(4), fixes[5].time);
    EXPECT_EQ(o.time(5), fixes[5].time);

    // The second argument true switches the filter off, and the same text yields all eight fixes.
    Optimizer all;
    ASSERT_TRUE(all.setup(optimizerIgcText(fixes), true));
    EXPECT_EQ(all.pnts(), 8);
}

TEST(BuiltinOptimizer, CoordinatesAndTimesOfTheRecords) {
    Optimizer o;
    // The first record reads 12:03:45, 33 degrees 30.000 minutes south, 70 degrees 15.000 minutes
    // west; south and west become negative. The next one is on another continent ten seconds
    // later, so the filter has to be off.
    const QString records = QStringLiteral(
        "B1203453330000S07015000WA0100001000\r\n"
        "B1203554712345N00830150EA0100001000\r\n"
        "B1204054712345N00830150EA0100001000\r\n"
        "B1204154712345N00830150EA0100001000\r\n"
        "B1204254712345N00830150EA0100001000\r\n");
    ASSERT_TRUE(o.setup(records, true));
    ASSERT_EQ(o.pnts(), 5);
    EXPECT_DOUBLE_EQ(o.latitude(0), -33.5);
    EXPECT_DOUBLE_EQ(o.longitude(0), -70.25);
    EXPECT_EQ(o.time(0), 12 * 3600 + 3 * 60 + 45);
    EXPECT_EQ(o.printPoint(0), "12:03:45 S 33:30.000 W 70:15.000");
    EXPECT_EQ(o.printPoint(1), "12:03:55 N 47:12.345 E 8:30.150");
    EXPECT_EQ(Optimizer::printDegrees(8.5025), "8:30.150");
    // 0.1 degrees is 6 minutes. It checks the leading zero of the minutes and the rounding, since
    // 5.1 has no exact binary form.
    EXPECT_EQ(Optimizer::printDegrees(5.1), "5:06.000");
}

TEST(BuiltinOptimizer, TooFewRecordsOrPoints) {
    Optimizer o;
    EXPECT_FALSE(o.setup(optimizerIgcText(eastward(4)), false));
    EXPECT_EQ(o.pnts(), 0);
    // A path that does not open is taken as text, which holds no records.
    EXPECT_FALSE(o.setup(QStringLiteral("/no/such/folder/flight.igc"), false));

    // Five records, four kept points: TRUE, and a result of zeros.
    QList<OptimizerFix> fixes = eastward(5);
    // The last fix hardly moves in a minute, so the filter drops it. The minimum of five applies
    // to the records, not to the points kept.
    fixes[4] = {47.0, fixes[3].lon + 0.000001, fixes[4].time};
    ASSERT_TRUE(o.setup(optimizerIgcText(fixes), false));
    ASSERT_EQ(o.pnts(), 4);
    const auto result = o.doOptimize(nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->fstKm, 0.0);
    EXPECT_EQ(result->fldKm, 0.0);
    EXPECT_EQ(result->faiKm, 0.0);
    ASSERT_EQ(result->fstWp.size(), 5);
    // Without a route the five texts are still filled, with the first point.
    for (const QString& text : result->fstWp) EXPECT_TRUE(text.startsWith(o.printPoint(0)));
    EXPECT_TRUE(result->xcMode().name.isEmpty());
}

TEST(BuiltinOptimizer, StandingStillDoesNotDivideByZero) {
    QList<OptimizerFix> fixes;
    // Ten identical positions make every distance 0; the filter is off so that they all stay.
    for (int i = 0; i < 10; ++i) fixes.append({47.0, 11.0, 36000 + 60 * i});
    Optimizer o;
    ASSERT_TRUE(o.setup(optimizerIgcText(fixes), true));
    ASSERT_EQ(o.pnts(), 10);
    const auto result = o.doOptimize(nullptr);
    EXPECT_EQ(o.max2Dist(), 0);
    EXPECT_EQ(result->fstKm, 0.0);
}

TEST(BuiltinOptimizer, ReadsAFileUpToTheFirstBlankLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.igc"));
    QString text = optimizerIgcText(eastward(6));
    // The blank line takes the place of the closing G record. Reading on would give 16 points, the
    // last at latitude 48.
    text.replace(QStringLiteral("GABCDEF\r\n"), QStringLiteral("\r\n"));
    text += optimizerIgcText(eastward(10, 48.0));  // after the blank line: not read
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
    // Closing writes out buffered data before setup opens the same path.
    f.close();
    Optimizer o;
    ASSERT_TRUE(o.setup(path, false));
    EXPECT_EQ(o.pnts(), 6);
    EXPECT_DOUBLE_EQ(o.latitude(5), 47.0);
}

// ---- result -------------------------------------------------------------------------------

class RecordingProgress : public Progress {
public:
    // Keeps a reference, so the list must outlive this object; the tests declare the list first.
    explicit RecordingProgress(QStringList& steps) : steps_(steps) {}
    void update(const QString& step) override { steps_ << step; }
    void advance(qint64) override {}
    void end() override {}

private:
    QStringList& steps_;
};

TEST(BuiltinOptimizer, ResultRecordAndProgress) {
    // Out 6 km east, 4 km north, back to the start: a flat triangle beats the distance.
    QList<OptimizerFix> fixes;
    int t = 36000;
    // Leaves out the end of the leg, because the next leg starts there; t runs on across the
    // calls. The legs give 8 + 6 + 10 fixes and the closing one makes 25, too few for sampling.
    const auto leg = [&](double lat0, double lon0, double lat1, double lon1, int steps) {
        for (int i = 0; i < steps; ++i, t += 60)
            fixes.append({lat0 + (lat1 - lat0) * i / steps, lon0 + (lon1 - lon0) * i / steps, t});
    };
    leg(47.0, 11.0, 47.0, 11.0786, 8);
    leg(47.0, 11.0786, 47.036, 11.0786, 6);
    leg(47.036, 11.0786, 47.0, 11.0, 10);
    fixes.append({47.0, 11.0, t});
    // The steps speak the pilot's language, German in the form they always had.
    const TextTable savedTexts = currentTexts();
    const QString savedLanguage = currentLanguage();
    ASSERT_TRUE(loadLanguage(QStringLiteral("ENG")));
    {
        Optimizer english;
        ASSERT_TRUE(english.setup(optimizerIgcText(fixes), false));
        QStringList steps;
        RecordingProgress progress(steps);
        ASSERT_NE(english.doOptimize(&progress), nullptr);
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_TRUE(steps.first().endsWith(QStringLiteral(" XC points"))) << steps.first().toStdString();
        EXPECT_TRUE(steps.last().startsWith(QStringLiteral("Flat triangle with "))) << steps.last().toStdString();
    }
    ASSERT_TRUE(loadLanguage(QStringLiteral("GER")));
    Optimizer o;
    ASSERT_TRUE(o.setup(optimizerIgcText(fixes), false));
    QStringList steps;
    RecordingProgress progress(steps);
    const auto result = o.doOptimize(&progress);
    // The texts are global, so they are put back before the checks below, where a failing ASSERT
    // would leave the test.
    setCurrentTexts(savedTexts, savedLanguage);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(steps.size(), o.pnts() - 2);
    EXPECT_TRUE(steps.first().endsWith(QStringLiteral(" XC-Punkten")));
    EXPECT_TRUE(steps.last().startsWith(QStringLiteral("Flaches Dreieck mit ")));

    EXPECT_DOUBLE_EQ(result->fstKm, o.maxRoute() / 1000.0);
    EXPECT_DOUBLE_EQ(result->fldKm, o.bestFlach() / 1000.0);
    // The perimeter is about 17.2 km with no gap to subtract. The 4 km side is below 28 % of it,
    // about 4.8 km, so the triangle is flat and not FAI.
    EXPECT_NEAR(result->fldKm, 6.0 + 4.0 + 7.2, 0.3);
    EXPECT_EQ(result->xcMode().name, QLatin1String(kXcModeFlatTriangle));
    ASSERT_EQ(result->fldWp.size(), 5);
    const auto r = o.flachRoute();
    EXPECT_EQ(result->fldWp[0], o.printPoint(r[0]) + QStringLiteral("0"));
    const auto km = [&](int a, int b) {
        // Padded to eight characters: 5960 m becomes "5.960" with three spaces before it.
        return QStringLiteral("%1").arg(o.distance(a, b) / 1000.0, 8, 'f', 3);
    };
    // The second text carries the closing gap, the next two the side leading to their point, and
    // the last one the third side, from r[1] to r[3].
    EXPECT_EQ(result->fldWp[1], o.printPoint(r[1]) + km(r[0], r[4]));
    EXPECT_EQ(result->fldWp[2], o.printPoint(r[2]) + km(r[1], r[2]));
    EXPECT_EQ(result->fldWp[3], o.printPoint(r[3]) + km(r[2], r[3]));
    EXPECT_EQ(result->fldWp[4], o.printPoint(r[4]) + km(r[1], r[3]));
    const auto f = o.freeRoute();
    ASSERT_EQ(result->fstWp.size(), 5);
    EXPECT_EQ(result->fstWp[0], o.printPoint(f[0]) + QStringLiteral("0"));
    // In the free route the number is the leg that arrives at the point.
    EXPECT_EQ(result->fstWp[3], o.printPoint(f[3]) + km(f[2], f[3]));
}

}  // namespace
}  // namespace vs
