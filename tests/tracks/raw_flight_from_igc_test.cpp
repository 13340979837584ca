#include "tracks/raw_flight_from_igc.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/whole_file.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "test_support.h"
#include "tracks/igc_reader.h"
#include "tracks/igc_records.h"
#include "tracks/thermal.h"
#include "tracks/flight_analysis.h"
#include "tracks/tracks_classes.h"

namespace vs {
namespace {

// A flight of 16 minutes: a minute on the ground at 1000 m, twelve minutes flying east
// while climbing, a descent, a minute on the ground; a fix every 2 seconds.
QString syntheticIgc(const QString& pilot = QStringLiteral("Jo Muster"),
                     const QString& glider = QStringLiteral("Alpha 7")) {
    QStringList lines{QStringLiteral("AFLY04711"), QStringLiteral("HFDTE020623"),
                      QStringLiteral("HFFTYFRTYPE:Flytec 6030"),
                      QStringLiteral("HFPLTPILOTINCHARGE:") + pilot,
                      QStringLiteral("HFGTYGLIDERTYPE:") + glider};
    const int start = 10 * 3600;  // 10:00:00 UTC
    double lon = 11.0;
    double alt = 1000;
    for (int t = 0; t <= 16 * 60; t += 2) {
        if (t > 60 && t <= 13 * 60) {
            lon += 0.0002;  // about 30 km/h
            alt += 2.0;
        } else if (t > 13 * 60 && t <= 15 * 60) {
            lon += 0.0002;
            alt -= 11.0;
        }
        const int s = start + t;
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0'));
        lines.append(
            makeBRecord(47.0, lon, qRound(alt) + 20, time, QStringLiteral("A"), qRound(alt)));
    }
    lines.append(QStringLiteral("LXQM"));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString writeIgc(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(string2File(text, path));
    return path;
}

class RawFlightFromIgcTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTracksClasses();
        // No terrain here: the test must not reach for elevation tiles (or warn about them).
        setTerrainFunction([](double, double) { return 9999; });
    }
    void TearDown() override { setTerrainFunction({}); }
    test::ScriptedUi ui;  // a faulty file is kept: the question is answered No
};

TEST_F(RawFlightFromIgcTest, PilotGliderAndDateComeFromTheBarogram) {
    auto r = RawFlightFromIgc::create();
    r->setFlightDate(QDate(2020, 1, 1));
    EXPECT_EQ(r->setPilot(QStringLiteral("Nobody")), QString());  // no barogram: not kept
    EXPECT_EQ(r->pilot(), QString());
    EXPECT_EQ(r->wing(), QString());
    EXPECT_EQ(r->flightDate(), QDate(2020, 1, 1));

    r->rereadFromIgcText(syntheticIgc(), 0, false, true, {}, {}, false);
    ASSERT_TRUE(r->baro());
    EXPECT_EQ(r->pilot(), QStringLiteral("Jo Muster"));
    EXPECT_EQ(r->wing(), QStringLiteral("Alpha 7"));
    EXPECT_EQ(r->flightDate(), QDate(2023, 6, 2));

    const FieldInfo* wing = r->classInfo().field(QStringLiteral("WING"));
    ASSERT_TRUE(wing);
    wing->set(*r, QStringLiteral("Beta 2"));
    EXPECT_EQ(r->wing(), QStringLiteral("Beta 2"));
    EXPECT_EQ(dynamic_cast<BarogramFromIgc&>(*r->baro()).wing(), QStringLiteral("Beta 2"));
    EXPECT_EQ(r->setPilot(QStringLiteral("Ann")), QStringLiteral("Ann"));
    EXPECT_EQ(dynamic_cast<BarogramFromIgc&>(*r->baro()).pilot(), QStringLiteral("Ann"));
    // The identity uses the raw flight's own date.
    EXPECT_TRUE(r->id().startsWith(QStringLiteral("20200101")));
}

TEST_F(RawFlightFromIgcTest, ReReadingTakesTheFilesZoneOnlyWhereNoOffsetWasGiven) {
    const QString text = syntheticIgc().replace(QStringLiteral("HFDTE020623\r\n"),
                                                QStringLiteral("HFDTE020623\r\nHFTZNTIMEZONE:+5.50\r\n"));
    // A stored flight with an offset of its own keeps it.
    auto kept = RawFlightFromIgc::create();
    kept->setUtcOffset(QStringLiteral("02:00"));
    kept->setUtcOffsetMode(1);
    ASSERT_TRUE(kept->rereadFromIgcText(text, 0, false, false, {}, {}, true));
    EXPECT_EQ(kept->utcOffset(), QStringLiteral("02:00"));
    EXPECT_TRUE(kept->timeStart().startsWith(QStringLiteral("12:0"))) << kept->timeStart().toStdString();
    // One on the longitude rule takes the file's zone when re-read.
    auto automatic = RawFlightFromIgc::create();
    ASSERT_TRUE(automatic->rereadFromIgcText(text, 0, false, false, {}, {}, true));
    EXPECT_EQ(automatic->utcOffset(), QStringLiteral("05:30"));
    EXPECT_EQ(automatic->utcOffsetMode(), 1);
    EXPECT_TRUE(automatic->timeStart().startsWith(QStringLiteral("15:3"))) << automatic->timeStart().toStdString();
}

TEST_F(RawFlightFromIgcTest, ReadingTakesTheValues) {
    auto r = RawFlightFromIgc::create();
    EXPECT_TRUE(r->rereadFromIgcText(syntheticIgc(), 0, false, true, {}, {}, false));
    const auto& baro = dynamic_cast<const BarogramFromIgc&>(*r->baro());
    EXPECT_EQ(r->maxA1(), 0);  // kept values: nothing taken yet
    EXPECT_EQ(baro.dateRead(), QDate::currentDate());

    r->rereadFromIgcText(syntheticIgc(), 0, false, false, {}, {}, true);
    const auto& b = dynamic_cast<const BarogramFromIgc&>(*r->baro());
    EXPECT_EQ(r->flightDate(), QDate(2023, 6, 2));
    EXPECT_EQ(r->id().left(8), QStringLiteral("20230602"));
    EXPECT_EQ(r->serial(), 4711);
    EXPECT_EQ(r->dateRead(), QDate::currentDate());
    EXPECT_EQ(r->maxA1(), b.maxA1());
    EXPECT_GT(r->maxA1(), 1600);
    EXPECT_EQ(r->maxA2(), b.maxA2());
    EXPECT_EQ(r->altStart(), b.altStart());
    EXPECT_EQ(r->timeStartUtc(), b.timeStartUtc());
    EXPECT_EQ(r->timeLandUtc(), b.timeLandUtc());
    EXPECT_EQ(r->timeStart(), b.timeStart().left(5));
    EXPECT_EQ(r->minutes(), b.minutes());
    EXPECT_GT(r->minutes(), 10);
    EXPECT_GT(r->distance(), 0.0);
    EXPECT_EQ(r->breiteStart(), b.breiteStart());
    EXPECT_EQ(r->laengeLand(), b.laengeLand());
}

TEST_F(RawFlightFromIgcTest, KeptValuesStayWhileTheBarogramChanges) {
    auto r = RawFlightFromIgc::create();
    r->rereadFromIgcText(syntheticIgc(), 0, false, false, {}, {}, true);
    const qint32 maxA1 = r->maxA1();
    const QString timeStart = r->timeStart();
    const auto first = r->baro();

    r->rereadFromIgcText(syntheticIgc(QStringLiteral("Other Pilot"), QStringLiteral("Gamma")), 0,
                         false, true, {}, {}, true);
    EXPECT_NE(r->baro(), first);
    EXPECT_EQ(r->maxA1(), maxA1);
    EXPECT_EQ(r->timeStart(), timeStart);
    EXPECT_EQ(r->pilot(), QStringLiteral("Other Pilot"));
    EXPECT_EQ(r->wing(), QStringLiteral("Gamma"));
}

TEST_F(RawFlightFromIgcTest, NothingReadLeavesTheBarogram) {
    QTemporaryDir dir;
    auto r = RawFlightFromIgc::create();
    r->rereadFromIgcText(syntheticIgc(), 0, false, false, {}, {}, true);
    const auto baro = r->baro();
    const qint32 maxA1 = r->maxA1();

    EXPECT_FALSE(r->rereadFromIgcFile(dir.path() + QStringLiteral("/missing.igc"), 0, false, false,
                                      {}, {}, true));
    const QString empty = dir.path() + QStringLiteral("/empty.igc");
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_FALSE(r->rereadFromIgcFile(empty, 0, false, false, {}, {}, true));
    EXPECT_FALSE(r->rereadFromIgcFile(dir.path(), 0, false, false, {}, {}, true));
    EXPECT_FALSE(r->rereadFromIgcText(QStringLiteral("AXYZ\r\nHFDTE020623\r\n"), 0, false, false,
                                      {}, {}, true));
    EXPECT_FALSE(r->rereadFromIgcText(QString(), 0, false, false, {}, {}, true));
    EXPECT_EQ(r->baro(), baro);
    EXPECT_EQ(r->maxA1(), maxA1);

    // A faulty file: the pilot is asked (and says No); the file stays.
    QString faulty = syntheticIgc();
    faulty.replace(faulty.indexOf(QStringLiteral("\r\nB")) + 400, 0,
                   QStringLiteral("\r\nHFPLTPILOT:between the fixes"));
    const QString path = writeIgc(dir, QStringLiteral("faulty.igc"), faulty);
    EXPECT_FALSE(r->rereadFromIgcFile(path, 0, false, false, {}, {}, true));
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(r->baro(), baro);
}

TEST_F(RawFlightFromIgcTest, PathsAndTextsHaveTheirOwnEntries) {
    QTemporaryDir dir;
    // A path of more than 256 characters is still a path.
    QString folder = dir.path();
    while (folder.size() < 300) folder += QStringLiteral("/a_rather_long_folder_name");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path =
        writeIgc(dir, folder.mid(dir.path().size() + 1) + "/f.igc", syntheticIgc());
    ASSERT_GT(path.size(), 256);
    const QDateTime stamp(QDate(2023, 6, 4), QTime(18, 0));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    auto r = RawFlightFromIgc::create();
    EXPECT_TRUE(r->rereadFromIgcFile(path, 0, false, false, {}, {}, true));
    EXPECT_EQ(r->dateRead(), QDate(2023, 6, 4));  // the file's date
    EXPECT_EQ(r->pilot(), QStringLiteral("Jo Muster"));

    // A text is never taken for a path.
    EXPECT_FALSE(r->rereadFromIgcText(path, 0, false, false, {}, {}, true));
    EXPECT_EQ(r->dateRead(), QDate(2023, 6, 4));
}

// The markers are seconds on the barogram's axis (as the chart writes them), never times
// of day: "00:03:00" is three minutes after the barogram's first point.
TEST_F(RawFlightFromIgcTest, TheFlightsMarkersLimitTheAnalysis) {
    auto whole = RawFlightFromIgc::create();
    whole->rereadFromIgcText(syntheticIgc(), 0, false, false, {}, {}, true);
    const QString start = whole->timeStartUtc();
    const QString land = whole->timeLandUtc();
    ASSERT_FALSE(start.isEmpty());
    ASSERT_LT(start, QStringLiteral("10:03:00"));
    ASSERT_GT(land, QStringLiteral("10:13:00"));
    const std::shared_ptr<Barogram> axis = whole->baro();
    const QString from = Barogram::axisText(axis->axisSecondsOfUtc(QStringLiteral("10:03:00")));
    const QString to = Barogram::axisText(axis->axisSecondsOfUtc(QStringLiteral("10:10:00")));
    ASSERT_LT(from, QStringLiteral("00:05:00"));

    auto limited = RawFlightFromIgc::create();
    limited->rereadFromIgcText(syntheticIgc(), 0, false, false, from, to, true);
    EXPECT_EQ(limited->timeStartUtc(), QStringLiteral("10:03:00"));
    EXPECT_EQ(limited->timeLandUtc(), QStringLiteral("10:10:00"));
    EXPECT_EQ(limited->timeStart(), axis->localAtAxis(Barogram::secondsOfTime(from)).left(5));
    EXPECT_LT(limited->maxA1(), whole->maxA1());
}

// A flight without pressure altitude whose GNSS altitude jumps every 13 seconds: up by
// 130 m for a second, then by 60 m, then back; the flight climbs 2 m/s, then sinks 3 m/s.
QString gnssOnlyWithJumps() {
    QStringList lines{QStringLiteral("AXGD001"), QStringLiteral("HFDTE020623"),
                      QStringLiteral("HFPLTPILOTINCHARGE:Jo Muster")};
    const int start = 11 * 3600;
    double lon = 11.0;
    double alt = 900;
    for (int t = 0; t <= 20 * 60; ++t) {
        if (t > 60 && t <= 19 * 60) {
            lon += 0.0001;
            alt += t < 15 * 60 ? 2.0 : -3.0;
        }
        const int jump = t % 13 == 0 ? 130 : t % 13 == 1 ? 60 : 0;
        const int s = start + t;
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0'));
        lines.append(
            makeBRecord(47.0, lon, qRound(alt) + jump, time, QStringLiteral("A"), 0));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

TEST_F(RawFlightFromIgcTest, GnssJumpsShowNoClimbOrSinkBeyondTheLimit) {
    auto r = RawFlightFromIgc::create();
    ASSERT_TRUE(r->rereadFromIgcText(gnssOnlyWithJumps(), 0, false, false, {}, {}, true));
    const auto& baro = dynamic_cast<const BarogramFromIgc&>(*r->baro());
    const double limit = baro.varioLimit();
    ASSERT_GT(limit, 0.0);
    EXPECT_LE(baro.maxAscent(), limit);
    EXPECT_GE(baro.maxDescent(), -limit);
    EXPECT_LE(r->maxAscent(), limit);
    EXPECT_GE(r->maxDescent(), -limit);
    // The flight's own climb and sink still show.
    EXPECT_GE(baro.maxAscent(), 1.5);
    EXPECT_LE(baro.maxDescent(), -2.5);
}

// Every point handed to the thermal step becomes a thermal starting at its seconds: the
// thermals kept show which points fed the detection.
class EveryPointAThermal : public ThermalSearch {
public:
    bool wanted() const override { return true; }
    std::shared_ptr<SerializableBusinessObject> processFlightPoint(const StrucPoint& p) override {
        auto thermal = Thermal::create();
        thermal->start = p.seconds;
        return thermal;
    }
    void finalize(SerializableBusinessObject&) override {}
};

TEST_F(RawFlightFromIgcTest, OnlyPointsWithinTheFlightsMarkersFeedTheThermals) {
    setThermalSearchFactory([] { return std::make_unique<EveryPointAThermal>(); });
    auto r = RawFlightFromIgc::create();
    const qint32 from = 180;
    const qint32 to = 600;
    ASSERT_TRUE(r->rereadFromIgcText(syntheticIgc(), 0, false, false, Barogram::axisText(from),
                                     Barogram::axisText(to), true));
    setThermalSearchFactory({});
    const std::shared_ptr<Barogram> baro = r->baro();
    ASSERT_TRUE(baro);
    ASSERT_GT(baro->pointList().last().seconds, to);
    ASSERT_FALSE(baro->thermals().isEmpty());
    int outside = 0;
    for (const auto& object : baro->thermals()) {
        const auto thermal = std::dynamic_pointer_cast<Thermal>(object);
        ASSERT_TRUE(thermal);
        if (thermal->start < from || thermal->start > to) ++outside;
    }
    EXPECT_EQ(outside, 0) << "of " << baro->thermals().size();
}

TEST_F(RawFlightFromIgcTest, StoredWithoutItsBarogram) {
    auto r = RawFlightFromIgc::create();
    r->rereadFromIgcText(syntheticIgc(), 0, false, false, {}, {}, true);
    r->setExtFileName(QStringLiteral("f.igc"));
    const QString text = objectToXmlSerializedString(r, true, false, 1, false, false, true);
    const auto back =
        std::dynamic_pointer_cast<RawFlightFromIgc>(objectFromXmlSerializedString(text, false));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->baro());
    EXPECT_EQ(back->id(), r->id());
    EXPECT_EQ(back->maxA1(), r->maxA1());
    EXPECT_EQ(back->extFileName(), QStringLiteral("f.igc"));
    EXPECT_EQ(back->pilot(), QString());  // until the file is read again
}

// The public IGC files of the shared data, with what their description says of them.
struct DescribedIgcFile {
    const char* name;
    QDate date;
    const char* pilot;
    const char* wing;
    const char* firstFix;  // UTC
    const char* lastFix;
    int altitudeLow;   // lowest and highest altitude in the file (pressure or GPS)
    int altitudeHigh;  // 0: not described
};

const DescribedIgcFile kDescribedIgcFiles[] = {
    {"napret.igc", QDate(2016, 4, 3), "test_pilot", "test_glider", "12:00:00", "13:29:39", 218,
     1143},
    // Local date: the first fix, 23:48 UTC on 6 November, is the next morning at 176 E.
    {"new_zealand.igc", QDate(2009, 11, 7), "some_pilot", "some_glider", "23:48:08", "04:08:30",
     351, 1878},
    {"skytraxx21-2023-04-15.igc", QDate(2023, 4, 15), "Tilmann Bubeck", "", "07:39:37", "08:13:04",
     -53, 704},
    {"xctrack-2023-04-28.igc", QDate(2023, 4, 28), "", "Octagon 190 + Roadster 3", "05:38:23",
     "05:54:41", 434, 512},
    {"xctrack-2022-04-07.igc", QDate(2022, 4, 7), "", "Octagon 190 + Roadster 3", "11:34:50",
     "11:39:43", 0, 126},
    {"lad_lod_extensions.igc", QDate(2023, 2, 20), "Sylvain Pasutto", "GIN GLIDERS Explorer",
     "16:46:59", "16:54:18", 1097, 1719},
    {"20180427.igc", QDate(2018, 4, 27), "Stefan Vyparina", "", "13:35:15", "16:03:25", 57, 0},
    {"olsztyn.igc", QDate(2011, 9, 2), "test_pilot", "test_glider_xx", "10:16:43", "15:12:42", 0,
     0},
    {"new_date_format.igc", QDate(2018, 4, 3), "test_pilot", "test_glider", "12:00:00", "12:01:46",
     0, 0},
    {"no_time_increment.igc", QDate(2003, 2, 1), "", "", "10:16:48", "10:24:03", 0, 0},
    {"bad-line.igc", QDate(2022, 8, 5), "", "ASG 29E 18m", "10:35:36", "13:50:21", 0, 0},
    {"skydrop-2019-04-15.igc", QDate(2019, 4, 15), "Tilmann Bubeck", "Ozone Mojo PWR", "08:31:44",
     "08:40:42", 0, 0},
    {"xctrack-2020-09-04.igc", QDate(2020, 9, 4), "", "Pegasus 2", "16:27:53", "16:37:35", 0, 0},
    {"20241007TZN.igc", QDate(2024, 10, 7), "Stefan Walter", "", "06:26:47", "06:30:05", 0, 0},
};

// Seconds after the first fix, counted into the next day for a flight across midnight.
int secondsAfter(const QString& first, const QString& time) {
    const int s =
        QTime::fromString(time, QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000 -
        QTime::fromString(first, QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
    return s < 0 ? s + 86400 : s;
}

TEST_F(RawFlightFromIgcTest, SharedIgcFilesReadWithTheirFacts) {
    const QString folder = QStringLiteral(VS_SHARED_DATA "/igc/");
    if (!QDir(folder).exists()) GTEST_SKIP() << "no shared IGC files under " << VS_SHARED_DATA;
    for (const DescribedIgcFile& f : kDescribedIgcFiles) {
        SCOPED_TRACE(f.name);
        const QString path = folder + QString::fromLatin1(f.name);
        if (!QFileInfo::exists(path)) {
            ADD_FAILURE() << "missing " << f.name;
            continue;
        }
        auto r = RawFlightFromIgc::create();
        if (!r->rereadFromIgcFile(path, 0, false, false, {}, {}, true)) {
            ADD_FAILURE() << "no barogram";
            continue;
        }
        EXPECT_EQ(r->flightDate(), f.date);
        EXPECT_EQ(r->id().left(8), f.date.toString(QStringLiteral("yyyyMMdd")));
        EXPECT_EQ(r->pilot(), QString::fromUtf8(f.pilot));
        EXPECT_EQ(r->wing(), QString::fromUtf8(f.wing));
        EXPECT_EQ(r->dateRead(), QFileInfo(path).lastModified().date());

        // Take-off and landing lie inside the fixes, in this order (new_zealand.igc crosses
        // midnight UTC).
        const QString first = QString::fromLatin1(f.firstFix);
        const int end = secondsAfter(first, QString::fromLatin1(f.lastFix));
        const int takeOff = secondsAfter(first, r->timeStartUtc());
        const int landing = secondsAfter(first, r->timeLandUtc());
        EXPECT_LE(takeOff, landing) << r->timeStartUtc().toStdString();
        EXPECT_LE(landing, end) << r->timeLandUtc().toStdString();
        if (f.altitudeHigh != 0) {
            EXPECT_GE(r->maxA1(), f.altitudeLow);
            EXPECT_LE(r->maxA1(), f.altitudeHigh);
        }
        EXPECT_LE(r->minutes(), end / 60);
    }
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// The IGC standard's own example has a D record (differential GPS) among its fixes: it is
// passed over like the F, E and K records.
TEST_F(RawFlightFromIgcTest, IgcStandardExampleIsRead) {
    const QString path = QStringLiteral(VS_SHARED_DATA "/igc/example.igc");
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "no shared IGC files under " << VS_SHARED_DATA;
    auto r = RawFlightFromIgc::create();
    EXPECT_TRUE(r->rereadFromIgcFile(path, 0, false, false, {}, {}, true));
    EXPECT_TRUE(ui.boxes.isEmpty());
    ASSERT_TRUE(r->baro());
    EXPECT_EQ(r->pilot(), QStringLiteral("Bloggs Bill D"));
    // Its first fix, 333 km from the second 5 seconds later, is left out.
    EXPECT_EQ(r->baro()->rawTimeStartUtc(), QStringLiteral("16:02:45"));
}

}  // namespace
}  // namespace vs
