// The contest optimisation of a flight: the track handed to the optimiser library, taking
// its result, the fall-back on the built-in optimiser, the points and the optimised task.

#include "logbook/flight_optimization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"
#include "test_support.h"
#include "tracks/igc_records.h"
#include "tracks/optimized_igc.h"
#include "tracks/xc_settings.h"

namespace vs {
namespace {

// A glider going north-east at about 8 m/s: count B records every `step` seconds.
QString track(int count, int step) {
    QString text = QStringLiteral("AXXX001\r\nHFDTE010524\r\n");
    for (int k = 0; k < count; ++k) {
        const int t = 10 * 3600 + k * step;
        const double d = k * step * 8.0 / 111195.0;
        text += makeBRecord(46.0 + d, 8.0 + d, 900, QTime(0, 0).addSecs(t).toString("hh:mm:ss"),
                            QStringLiteral("A"), 880) +
                QStringLiteral("\r\n");
    }
    return text;
}

std::shared_ptr<OptimizedIgc> result(double fst, double fld, double fai) {
    auto r = std::make_shared<OptimizedIgc>();
    r->fstKm = fst;
    r->fldKm = fld;
    r->faiKm = fai;
    r->deserialize();
    return r;
}

int bRecords(const QString& file) {
    int n = 0;
    for (const QString& line : file2Text(file).split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1Char('B'))) ++n;
    return n;
}

class FlightOptimizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        logbuchServices() = LogbuchServices();
        logbuchServices().setChange = [this](bool) { ++changes; };
        setMainLogbuch(logbook);
        logbook->setActualPath(dir.path() + "/Flugbuch.XML");
        folder = logbook->extDataDir();
        flight->setId(QStringLiteral("20240501"));
        flight->setFlightDate(QDate(2024, 5, 1));
        flight->setIgc(QStringLiteral("F1.IGC"));
        // A fake library that notes what it was handed.
        setFlightOptimizerLibrary([this](const QString& file) {
            handed = file;
            handedRecords = bRecords(file);
            handedExisted = QFile::exists(file);
            ContestOptimization run;
            run.result = answer;
            return run;
        });
    }
    void TearDown() override {
        setFlightOptimizerLibrary({});
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
        setXcSettings(XcSettings{});
    }
    void writeIgc(const QString& text) { ASSERT_TRUE(string2File(text, folder + "F1.IGC")); }

    test::TempProgramFolder program;
    test::ScriptedUi ui;
    QTemporaryDir dir;
    LogbuchPtr logbook = Logbuch::create();
    QString folder;
    FlightPtr flight = Flight::create();
    std::shared_ptr<OptimizedIgc> answer = result(30, 20, 0);
    QString handed;
    int handedRecords = -1;
    bool handedExisted = false;
    int changes = 0;
};

// The library scores the whole track: a long or dense one is handed over as it is.
TEST_F(FlightOptimizationTest, HandsTheWholeTrackOver) {
    const QString handOver = dataDir() + QStringLiteral("TMP~/optimize.igc");
    const struct {
        int count, step;
    } cases[] = {{5000, 1}, {150, 1}, {1000, 1}, {3000, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        writeIgc(track(c.count, c.step));
        handed.clear();
        EXPECT_EQ(optimize(*flight, true, nullptr, 0, {}), 1);
        EXPECT_EQ(handedRecords, c.count);
        EXPECT_TRUE(handedExisted);
        EXPECT_EQ(handed, folder + "F1.IGC");
        EXPECT_FALSE(QFile::exists(handOver));
    }
}

TEST_F(FlightOptimizationTest, ARepeatedTimeIsDroppedAndHandedOver) {
    QString text = track(100, 1);
    const qsizetype at = text.indexOf(QStringLiteral("\r\nB"), text.size() / 2);
    const QString record = text.mid(at + 2, 35);
    text.insert(at + 2, record + QStringLiteral("\r\n"));
    writeIgc(text);
    EXPECT_EQ(bRecords(folder + "F1.IGC"), 101);
    EXPECT_EQ(optimize(*flight, true, nullptr, 0, {}), 1);
    EXPECT_EQ(handed, dataDir() + QStringLiteral("TMP~/optimize.igc"));
    EXPECT_EQ(handedRecords, 100);
}

TEST_F(FlightOptimizationTest, TakesTheLibrarysResult) {
    writeIgc(track(300, 1));
    flight->setDistance(5.0);
    EXPECT_EQ(optimize(*flight, true, nullptr, 0, {}), 1);
    EXPECT_EQ(flight->optimizedIgc(), answer);
    EXPECT_DOUBLE_EQ(flight->xcKm(), 30.0);
    EXPECT_DOUBLE_EQ(flight->xcPunkte(), 45.0);
    EXPECT_DOUBLE_EQ(flight->distance(), 30.0);  // BESTKM, although a result holds DISTANCE
    EXPECT_EQ(changes, 3);
    ASSERT_FALSE(ui.progressSteps.isEmpty());
    EXPECT_TRUE(ui.progressSteps.first().startsWith(pdbTxt(10027) + " (XC) " + pdbTxt(11009)));

    // Without force a flight that has a result keeps it; the library is not asked.
    handed.clear();
    answer = result(50, 0, 0);
    EXPECT_EQ(optimize(*flight, false, nullptr, 7, {}), 0);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_DOUBLE_EQ(flight->xcKm(), 30.0);
    EXPECT_TRUE(ui.progressSteps.last().startsWith(pdbTxt(10028) + " 7. "));
}

TEST_F(FlightOptimizationTest, AForeignTrackChangesNothingInTheLogbook) {
    const QString other = dir.path() + "/other.igc";
    ASSERT_TRUE(string2File(track(150, 1), other));
    EXPECT_EQ(optimize(*flight, true, nullptr, 0, other), 1);
    EXPECT_EQ(handed, other);
    EXPECT_EQ(flight->optimizedIgc(), answer);
    EXPECT_EQ(changes, 0);

    // IGC text: handed over as a file too.
    EXPECT_EQ(optimize(*flight, true, nullptr, 0, track(20, 1)), 1);
    EXPECT_EQ(handed, dataDir() + QStringLiteral("TMP~/optimize.igc"));
    EXPECT_EQ(handedRecords, 20);
    EXPECT_EQ(changes, 0);

    // A short source that names no file: nothing happens.
    handed.clear();
    EXPECT_EQ(optimize(*flight, true, nullptr, 0, dir.path() + "/missing.igc"), 0);
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(FlightOptimizationTest, FallsBackOnTheBuiltInOptimizer) {
    writeIgc(track(300, 1));
    // The built-in optimiser's answer for the track: a straight line of 299 legs of 9.74 m.
    const struct {
        const char* why;
        std::shared_ptr<OptimizedIgc> answer;
    } cases[] = {
        {"no answer", nullptr},
        {"no distance", result(0, 0, 0)},
        {"beyond any flight", result(1500, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        answer = c.answer;
        flight->resetXc();
        EXPECT_EQ(optimize(*flight, true, nullptr, 0, {}), 1);
        const auto stored = flight->optimizedIgcAs<OptimizedIgc>();
        ASSERT_TRUE(stored);
        EXPECT_NE(stored, c.answer);
        EXPECT_NEAR(flight->xcKm(), 2.91, 0.05);
        EXPECT_EQ(flight->xcModeAsSymbol(), QStringLiteral("BMPFST"));
    }
}

// Real tracks score what the library finds on every fix: a thinned track of 17,817 fixes
// lost 232 m of its FAI triangle.
TEST_F(FlightOptimizationTest, ScoresRealTracksEndToEnd) {
    const struct {
        const char* file;
        const char* mode;
        double km;
        double factor;
    } cases[] = {
        {"tri.igc", "BMPFLD", 12.970, 1.75},
        {"trifai-xcontest-189.65.igc", "BMPFAI", 118.528, 2.0},
    };
    setFlightOptimizerLibrary({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QStringLiteral(VS_SHARED_DATA "/igc/scoring/") + c.file;
        if (!QFile::exists(path)) GTEST_SKIP() << "no shared data";
        QFile::remove(folder + "F1.IGC");
        ASSERT_TRUE(QFile::copy(path, folder + "F1.IGC"));
        EXPECT_EQ(optimize(*flight, true, nullptr, 0, {}), 1);
        const auto r = flight->optimizedIgcAs<OptimizedIgc>();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->xcMode().name, QLatin1String(c.mode));
        // The flight keeps what the logbook file keeps: two decimals.
        EXPECT_NEAR(r->xcKm(), c.km, 0.0005);
        EXPECT_DOUBLE_EQ(flight->xcKm(), asWrittenNumber(r->xcKm()));
        EXPECT_DOUBLE_EQ(flight->xcPunkte(), asWrittenNumber(r->xcKm() * c.factor));
        EXPECT_DOUBLE_EQ(flight->distance(), asWrittenNumber(r->bestKm()));
        EXPECT_EQ((c.mode[3] == 'A' ? r->faiWp : r->fldWp).size(), 5);
    }
}

TEST_F(FlightOptimizationTest, PointsFollowTheFactors) {
    flight->setOptimizedIgc(result(0, 40, 0));
    flight->setXcKm(40);
    flight->setXcPunkte(70);
    EXPECT_DOUBLE_EQ(updateXcPunkte(*flight).xcPunkte(), 70.0);
    EXPECT_EQ(changes, 0);
    setXcSettings(XcSettings{1.5f, 2.0f, 2.0f});
    EXPECT_DOUBLE_EQ(updateXcPunkte(*flight).xcPunkte(), 80.0);
    EXPECT_EQ(changes, 1);
    flight->setXcKm(0);
    EXPECT_DOUBLE_EQ(updateXcPunkte(*flight).xcPunkte(), 80.0);
}

TEST_F(FlightOptimizationTest, TheTaskOfTheContestKind) {
    const QStringList lines{
        "10:00:00 N 46:00.000 E 8:00.000       0",  "10:10:00 N 46:30.000 E 8:06.000  10.000",
        "10:20:00 S 33:30.000 W 70:15.000  20.000", "10:30:00 N 46:06.000 E 8:36.000  30.000",
        "10:40:00 N 46:00.600 E 8:00.600  40.000",
    };
    const QVariantList closed = wpList2Coords(lines);
    ASSERT_EQ(closed.size(), 4);
    EXPECT_EQ(closed[0].toList(), (QVariantList{810000, 4650000}));
    EXPECT_EQ(closed[1].toList(), (QVariantList{-7025000, -3350000}));
    EXPECT_EQ(closed[3], closed[0]);
    EXPECT_EQ(wpList2Coords(lines, true).size(), 5);

    auto r = result(0, 0, 12);
    r->faiWp = lines;
    flight->setOptimizedIgc(r);
    flight->setXcKm(12);
    EXPECT_EQ(flight->property("FAIWAYPOINTS").toList(), closed);
    EXPECT_TRUE(flight->property("FLDWAYPOINTS").toList().isEmpty());
    const QList<TaskWaypoint> task = optimizedTaskAsWaypoints(*flight);
    ASSERT_EQ(task.size(), 4);
    EXPECT_EQ(task[1].name, QStringLiteral("20240501BMPFAI2"));
    EXPECT_EQ(task[1].laenge, -7025000);
    EXPECT_EQ(task[1].mapSymbol, QStringLiteral("T"));
    flight->setXcKm(0);
    EXPECT_TRUE(optimizedTaskAsWaypoints(*flight).isEmpty());
}

}  // namespace
}  // namespace vs
