// The optimiser library's entry: the fixes it takes from an IGC text, the result record and
// its object text, the time limit, and OPTIMIZEBUFFER answering through it.

#include "tracks/contest_optimization.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTime>
#include <cmath>

#include "foundation/codec.h"
#include "foundation/small_services.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "geo/distance.h"
#include "persistence/object_reader.h"
#include "tracks/igc_records.h"
#include "tracks/tracks_classes.h"
#include "tracks/xc_settings.h"

namespace vs {
namespace {

struct Fix {
    int seconds;  // of day
    double lat;
    double lon;
    const char* validity = "A";
    int gps = 500;
};

QString bRecord(const Fix& f) {
    const QString time =
        QTime(0, 0).addSecs(f.seconds % 86400).toString(QStringLiteral("hh:mm:ss"));
    return makeBRecord(f.lat, f.lon, f.gps, time, QString::fromLatin1(f.validity), 480);
}

QString igcText(const std::vector<Fix>& fixes) {
    QString text = QStringLiteral("AXXX001\r\nHFDTE010524\r\n");
    for (const Fix& f : fixes) text += bRecord(f) + QStringLiteral("\r\n");
    return text;
}

// A glider going north at 8 m/s, one fix a second from 12:00:00.
std::vector<Fix> steadyTrack(int count, int start = 12 * 3600) {
    std::vector<Fix> fixes;
    for (int k = 0; k < count; ++k) fixes.push_back({start + k, 46.0 + k * 8.0 / 111195.0, 8.0});
    return fixes;
}

QString sharedTrack(const char* name) {
    return QStringLiteral(VS_SHARED_DATA "/igc/scoring/") + QLatin1String(name);
}

class ContestOptimizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTracksClasses();
        setTraceSink([this](const QString& line) { traces << line; });
        setTraceSwitch(true);
    }
    void TearDown() override {
        setTraceSwitch(false);
        setTraceSink({});
        setXcSettings(XcSettings{});
        setOptimizerLibrary({});
        setOptimizedIgcReader({});
    }
    QStringList traces;
};

TEST_F(ContestOptimizationTest, TakesTheFixesTheBarogramTakes) {
    // Times: repeated and falling ones go, the clock passing midnight counts on.
    {
        const ContestFixes f = contestFixes(igcText({{86398, 46.0, 8.0},
                                                     {86399, 46.00005, 8.0},
                                                     {86399, 46.0001, 8.0},
                                                     {86390, 46.0001, 8.0},
                                                     {0, 46.0001, 8.0},
                                                     {1, 46.00015, 8.0}}));
        ASSERT_EQ(f.fixes.size(), 4u);
        EXPECT_EQ(f.fixes[2].time, 86400);
        EXPECT_EQ(f.fixes[3].time, 86401);
        EXPECT_NEAR(f.fixes[3].lat, 46.00015, 1e-5);
    }
    // Validity: "V" fixes and fixes that lost their GPS altitude go; a logger that marks
    // every fix "V" keeps them all.
    {
        std::vector<Fix> t = steadyTrack(6);
        t[1].validity = "V";
        t[2].gps = 0;
        const ContestFixes f = contestFixes(igcText(t));
        EXPECT_EQ(f.bRecords, 6);
        EXPECT_EQ(f.invalid, 2);
        EXPECT_EQ(f.fixes.size(), 4u);
        for (Fix& x : t) x.validity = "V";
        EXPECT_EQ(contestFixes(igcText(t)).fixes.size(), 6u);
    }
    // Short records, records without a time of day and 0/0 are no fixes.
    {
        QString text = igcText(steadyTrack(3));
        text += QStringLiteral(
            "B1200\r\nB12x00304600000N00800000EA0048000500\r\n"
            "B1200030000000N00000000EA0048000500\r\n");
        const ContestFixes f = contestFixes(text);
        EXPECT_EQ(f.bRecords, 4);
        EXPECT_EQ(f.fixes.size(), 3u);
    }
}

// As the barogram: the clock passes midnight once, a second fall gives no further day.
TEST_F(ContestOptimizationTest, TheClockPassesMidnightOnce) {
    const ContestFixes f = contestFixes(igcText({{86399, 46.0, 8.0},
                                                 {1, 46.00005, 8.0},
                                                 {82800, 46.0001, 8.0},
                                                 {600, 46.00015, 8.0},
                                                 {82801, 46.0002, 8.0}}),
                                        false);
    ASSERT_EQ(f.fixes.size(), 4u);
    EXPECT_EQ(f.fixes[1].time, 86401);
    EXPECT_EQ(f.fixes[2].time, 169200);
    EXPECT_EQ(f.fixes[3].time, 169201);
}

// The fixes' times follow the IGC reader's time line: a stray time stamp in the afternoon and
// a record of before midnight among those after it are dropped; the fixes after them stay.
TEST_F(ContestOptimizationTest, StrayTimeStampsAreDroppedAsTheBarogramDropsThem) {
    std::vector<Fix> afternoon = steadyTrack(600, 14 * 3600);
    afternoon.insert(afternoon.begin() + 300, {0, 46.02, 8.0});
    const ContestFixes a = contestFixes(igcText(afternoon), false);
    ASSERT_EQ(a.fixes.size(), 600u);
    EXPECT_EQ(a.fixes.back().time, 14 * 3600 + 599);

    std::vector<Fix> night = steadyTrack(600, 23 * 3600 + 55 * 60);  // to 00:04:59
    night.insert(night.begin() + 321, {86396, 46.02, 8.0});          // after 00:00:20
    const ContestFixes b = contestFixes(igcText(night), false);
    ASSERT_EQ(b.fixes.size(), 600u);
    EXPECT_EQ(b.fixes.back().time, 86400 + 299);
}

TEST_F(ContestOptimizationTest, SharedFlightAcrossMidnightKeepsEveryFix) {
    const QString path = QStringLiteral(VS_SHARED_DATA "/igc/new_zealand.igc");
    if (!QFile::exists(path)) GTEST_SKIP() << "no shared data";
    const ContestFixes f = contestFixes(file2String(path), false);
    EXPECT_EQ(f.bRecords, 5367);
    ASSERT_FALSE(f.fixes.empty());
    EXPECT_EQ(f.fixes.front().time, 23 * 3600 + 48 * 60 + 8);
    EXPECT_EQ(f.fixes.back().time, 86400 + 4 * 3600 + 8 * 60 + 30);  // 04:08:30 the next day
}

TEST_F(ContestOptimizationTest, LeavesOutAJumpOfThePosition) {
    std::vector<Fix> t = steadyTrack(60);
    t[30].lon += 0.05;  // about 4 km east for one second
    const ContestFixes f = contestFixes(igcText(t));
    ASSERT_EQ(f.fixes.size(), 59u);
    EXPECT_EQ(f.findings.jumps, 1);  // as the barogram's reader leaves it out
    for (const TrackFix& x : f.fixes) EXPECT_DOUBLE_EQ(x.lon, 8.0);
    // Bytes of a file and text give the same fixes.
    const ContestFixes b = contestFixes(igcText(t).toLatin1());
    ASSERT_EQ(b.fixes.size(), f.fixes.size());
    EXPECT_EQ(b.fixes.back().time, f.fixes.back().time);
}

TEST_F(ContestOptimizationTest, EveryLineEndSplitsTheRecords) {
    // Bytes of a file are split by a search of their own: lines end at CR, LF or both, and
    // the last one may have no end at all.
    const std::vector<Fix> t = steadyTrack(5);
    for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        for (const bool last : {true, false}) {
            QString text = igcText(t).replace(QStringLiteral("\r\n"), end);
            if (!last) text.chop(end.size());
            SCOPED_TRACE(text.toStdString());
            const ContestFixes bytes = contestFixes(text.toLatin1());
            ASSERT_EQ(bytes.fixes.size(), t.size());
            EXPECT_EQ(bytes.fixes.back().time, t.back().seconds);
            EXPECT_EQ(contestFixes(text).fixes.size(), t.size());
        }
    }
}

TEST_F(ContestOptimizationTest, ResultTextReadsBackWithEveryField) {
    const QString path = sharedTrack("tri.igc");
    if (!QFile::exists(path)) GTEST_SKIP() << "no shared data";
    setXcSettings(XcSettings{1.25f, 2.0f, 3.0f});
    ContestOptions unlimited;
    unlimited.timeLimit = 0.0;
    const ContestOptimization run = optimizeContestFile(path, unlimited);
    ASSERT_TRUE(run.result);
    EXPECT_TRUE(run.proven);
    const OptimizedIgc& r = *run.result;
    EXPECT_NEAR(r.fldKm, 12.97, 0.01);
    EXPECT_DOUBLE_EQ(r.fldXc, r.fldKm * 2.0);
    EXPECT_EQ(r.xcMode().name, QStringLiteral("BMPFLD"));
    for (const QStringList* wp : {&r.fstWp, &r.fldWp, &r.faiWp}) {
        ASSERT_EQ(wp->size(), 5);
        EXPECT_TRUE(wp->first().endsWith(QLatin1Char('0')));
        EXPECT_TRUE(wp->at(1).contains(QStringLiteral(" N 45:"))) << wp->at(1).toStdString();
    }

    const QString text = optimizedIgcText(run.result);
    EXPECT_LT(toWin1252(text).size(), 8000);
    EXPECT_EQ(optimizeEntry(path, 0), text);
    const auto back =
        std::dynamic_pointer_cast<OptimizedIgc>(objectFromXmlSerializedString(text, false, 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->className(), QStringLiteral("OPTIMIZEDIGC"));
    const struct {
        double read, written;
    } numbers[] = {
        {back->fstKm, r.fstKm},   {back->fstXc, r.fstXc},   {back->fldKm, r.fldKm},
        {back->fldXc, r.fldXc},   {back->faiKm, r.faiKm},   {back->faiXc, r.faiXc},
        {back->xcKm(), r.xcKm()}, {back->xcPt(), r.xcPt()}, {back->bestKm(), r.bestKm()}};
    for (const auto& n : numbers) EXPECT_NEAR(n.read, n.written, 0.01);
    EXPECT_EQ(back->fstWp, r.fstWp);
    EXPECT_EQ(back->fldWp, r.fldWp);
    EXPECT_EQ(back->faiWp, r.faiWp);
    EXPECT_EQ(back->xcMode().name, r.xcMode().name);
}

TEST_F(ContestOptimizationTest, NoFixesNoResult) {
    EXPECT_EQ(optimizeEntry(QStringLiteral("/no/such/file.igc"), 0), QString());
    EXPECT_EQ(optimizeEntry(QStringLiteral("HFDTE010524\r\n"), 1), QString());
    const ContestOptimization run = optimizeContestText(QString());
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.fixes, 0);
}

TEST_F(ContestOptimizationTest, ALimitHitIsFlagged) {
    // A long track: the 65,000 fixes of a logger that records several times a second.
    const QString path = sharedTrack("trifai-xcontest-189.65.igc");
    if (!QFile::exists(path)) GTEST_SKIP() << "no shared data";
    const std::vector<TrackFix> real = contestFixes(file2String(path)).fixes;
    ASSERT_GT(real.size(), 10000u);
    const int count = 65000;
    std::vector<Fix> dense;
    for (int k = 0; k < count; ++k) {
        const double t = double(real.size() - 1) * k / (count - 1);
        const std::size_t i = std::min<std::size_t>(std::size_t(t), real.size() - 2);
        const double f = t - double(i);
        dense.push_back({3 * 3600 + k, real[i].lat + f * (real[i + 1].lat - real[i].lat),
                         real[i].lon + f * (real[i + 1].lon - real[i].lon)});
    }
    const QString text = igcText(dense);

    ContestOptions unlimited;
    unlimited.timeLimit = 0.0;
    const ContestOptimization full = optimizeContestText(text, unlimited);
    ASSERT_TRUE(full.result);
    EXPECT_GT(full.fixes, count - 100);  // the speed check may drop a sharp turn
    EXPECT_TRUE(full.proven);
    EXPECT_FALSE(full.overWorkLimit);
    EXPECT_NEAR(full.result->faiKm, 118.5, 0.2);

    // Past the limit: the best found so far, flagged and traced.
    traces.clear();
    ContestOptions quick = unlimited;
    quick.workLimit = 100;
    const ContestOptimization cut = optimizeContestText(text, quick);
    ASSERT_TRUE(cut.result);
    EXPECT_TRUE(cut.overWorkLimit);
    EXPECT_FALSE(cut.timedOut);
    EXPECT_FALSE(cut.proven);
    EXPECT_GT(cut.result->fstKm, 0.0);
    EXPECT_LE(cut.result->fstKm, full.result->fstKm + 1e-9);
    EXPECT_TRUE(traces.join(QLatin1Char('\n')).contains(QStringLiteral("not proven best")))
        << traces.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ContestOptimizationTest, OptimizeBufferAnswersThroughTheLibrary) {
    EXPECT_EQ(optimizeBuffer(QStringLiteral("B...")), nullptr);  // nothing installed
    installContestOptimizer();
    // A place list's route as its route text hands it over: two fixes per point a minute
    // apart, far too fast for a glider.
    const double pts[3][2] = {{46.0, 8.0}, {46.3, 8.1}, {46.1, 8.6}};
    QStringList lines;
    for (int j = 0; j < 3; ++j) {
        for (const char* s : {":00", ":02"}) {
            const QString time =
                QStringLiteral("00:%1").arg(j + 1, 2, 10, QLatin1Char('0')) + QLatin1String(s);
            lines << makeBRecord(pts[j][0], pts[j][1], 0, time, QStringLiteral("A"), 0);
        }
    }
    const ObjectPtr object = optimizeBuffer(lines.join(QStringLiteral("\r\n")));
    const auto result = std::dynamic_pointer_cast<OptimizedIgc>(object);
    ASSERT_TRUE(result);
    const double legs = distBtwn(8.0, 46.0, 8.1, 46.3, kDistGreatCircle) +
                        distBtwn(8.1, 46.3, 8.6, 46.1, kDistGreatCircle);
    EXPECT_NEAR(result->fstKm, legs, 0.01);
    EXPECT_NEAR(result->fstXc, legs * 1.5, 0.02);
    EXPECT_EQ(result->xcMode().name, QStringLiteral("BMPFST"));

    EXPECT_EQ(optimizeBuffer(QStringLiteral("no fixes")), nullptr);
    EXPECT_TRUE(traces.join(QLatin1Char('\n')).contains(QStringLiteral(" ...NO RESULT!")));
}

}  // namespace
}  // namespace vs
