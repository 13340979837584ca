#include "tracks/igc_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "geo/time_zone.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "support/test_support.h"
#include "tracks/fix_screen.h"
#include "tracks/flight_analysis.h"
#include "tracks/igc_records.h"
#include "qstring_printer.h"
#include "tracks/tracks_classes.h"

namespace vs {
namespace {

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll());
}

QString fixture(const char* name) {
    return QStringLiteral(VS_TEST_DATA "/igc/") + QLatin1String(name);
}

std::shared_ptr<BarogramFromIgc> read(const QString& text, const QString& fileName = {},
                                      const std::optional<UtcOffsetRule>& rule = std::nullopt) {
    auto baro = BarogramFromIgc::create();
    baro->readBuffer(text, 0, fileName, true, false, false, {}, {}, rule);
    return baro;
}

// Fixes of a short flight, one a second from the start time: on the ground, up at
// 3 m/s while moving, down again, on the ground.
QStringList flightFixes(int startSeconds, int count, double lat = 47.2, double lon = 11.4) {
    QStringList lines;
    int h = 800;
    for (int i = 0; i < count; ++i) {
        const int t = (startSeconds + i) % 86400;
        if (i >= 30 && i < count / 2) h += 3;
        if (i >= count / 2 && i < count - 30) h -= 3;
        // On the ground at both ends, where the glide took it.
        const double moved = std::clamp(i - 30, 0, std::max(0, count - 60)) * 0.0001;
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(t / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(t % 60, 2, 10, QLatin1Char('0'));
        lines << makeBRecord(lat, lon + moved, h + 40, time, QStringLiteral("A"), h);
    }
    return lines;
}

// Analysis thresholds that keep every point: nothing is cut before take-off or after
// landing, so the first point is the first fix.
class KeepAllPoints {
public:
    KeepAllPoints() : saved_(barogramSettings()) {
        barogramSettings().baroSecondsDiffStart = 1000000;
        barogramSettings().baroSecondsDiffLand = 1000000;
    }
    ~KeepAllPoints() { barogramSettings() = saved_; }

private:
    BarogramSettings saved_;
};

class NoTerrain {
public:
    NoTerrain() {
        setTerrainFunction([](double, double) { return 9999; });
    }
    ~NoTerrain() { setTerrainFunction({}); }
};

class IgcReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(loadLanguage(QStringLiteral("ENG"))); }
    void TearDown() override { setCurrentTexts(TextTable()); }
    test::ScriptedUi ui;
    NoTerrain noTerrain;
};

// The reason of a file refused for a record among its fixes.
bool refusedAmongFixes(const QString& error) {
    const QString text = pdbTxt(49210);
    const QString before = text.left(text.indexOf(QLatin1String("%1")));
    return !before.isEmpty() && error.startsWith(before);
}

// ---- the shared collection of real files -------------------------------------------------

struct SharedFile {
    const char* name;
    int fixes;  // -1: refused
    const char* date;
    const char* firstFixUtc;
    double lat;
    double lon;
};

const double kNoPosition = std::numeric_limits<double>::quiet_NaN();

const SharedFile kSharedFiles[] = {
    {"napret.igc", 5380, "2016-04-03", "12:00:00", 46.209733, 12.828433},
    {"olsztyn.igc", 2469, "2011-09-02", "10:16:43", 53.7716, 20.419733},
    {"new_date_format.igc", 107, "2018-04-03", "12:00:00", 46.209733, 12.828433},
    {"new_zealand.igc", 5367, "2009-11-06", "23:48:08", -38.662883, 176.141683},
    // The last 50 fixes repeat one time: only the first of them counts.
    {"no_time_increment.igc", 150, "2003-02-01", "10:16:48", 53.7716, 20.419733},
    // A D record among the fixes is passed over; of the fixes after 22:02:48 none is newer.
    // Its first fix lies 333 km from the second, 5 seconds later: a jump no glider flies.
    {"example.igc", 7, "2001-07-16", "16:02:45", 51.118767, -1.821667},
    {"bad-line.igc", 9, "2022-08-05", "", kNoPosition, kNoPosition},
    {"skydrop-2019-04-15.igc", 533, "2019-04-15", "08:31:44", 45.819533, 11.76315},
    {"skytraxx21-2023-04-15.igc", 2008, "2023-04-15", "07:39:37", 36.576383, 31.970783},
    {"xctrack-2020-09-04.igc", 583, "2020-09-04", "16:27:53", 48.75635, 8.407283},
    {"xctrack-2022-04-07.igc", 294, "2022-04-07", "11:34:50", 45.639417, 12.944933},
    {"xctrack-2023-04-28.igc", 979, "2023-04-28", "05:38:23", 43.265167, 11.859467},
    {"lad_lod_extensions.igc", 424, "2023-02-20", "16:46:59", 44.968033, 5.833133},
    {"20241007TZN.igc", 199, "2024-10-07", "06:26:47", 32.094983, 76.70585},
    {"20180427.igc", 1831, "2018-04-27", "13:35:15", 45.9636, 13.723517},
    {"scoring/d3p.igc", 2527, "2019-06-15", "13:53:15", 46.272633, 13.47285},
    {"scoring/flat-xcontest-8.01.igc", 2735, "2019-09-26", "13:39:09", 45.819533, 11.763217},
    {"scoring/tri.igc", 4514, "2019-06-15", "11:57:27", 45.306867, 5.887917},
    {"scoring/freeflight-xcontest-66.46.igc", 5673, "2018-10-30", "10:55:50", -5.59495, -36.967067},
    {"scoring/trifai-xcontest-189.65.igc", 17817, "2019-06-03", "09:20:49", 46.777117, 13.149867},
    {"scoring/line.igc", 8528, "2017-11-01", "13:29:35", -6.150117, -37.627},
};

QString sharedRoot() {
    return QStringLiteral(VS_SHARED_DATA "/igc/");
}

TEST_F(IgcReaderTest, EverySharedFileReadsWithItsFacts) {
    if (!QDir(sharedRoot()).exists())
        GTEST_SKIP() << "shared IGC files not found at " << sharedRoot().toStdString();
    KeepAllPoints keep;
    QStringList known;
    for (const SharedFile& f : kSharedFiles) {
        SCOPED_TRACE(f.name);
        known << QLatin1String(f.name);
        const QString path = sharedRoot() + QLatin1String(f.name);
        ASSERT_TRUE(QFileInfo::exists(path));
        auto baro = read(readText(path), path);
        if (f.fixes < 0) {
            EXPECT_EQ(baro->size(), 0);
            EXPECT_TRUE(refusedAmongFixes(baro->lastError())) << baro->lastError().toStdString();
            continue;
        }
        EXPECT_TRUE(baro->lastError().isEmpty()) << baro->lastError().toStdString();
        EXPECT_EQ(baro->acceptedFixes(), f.fixes);
        // Nothing impossible in a real flight's file, but the standard example's jump.
        const QStringList found = fixFindingTexts(baro->findings());
        if (QLatin1String(f.name) == QLatin1String("example.igc"))
            EXPECT_EQ(found, QStringList{pdbTxt2(99452, "1", "500")});
        else
            EXPECT_TRUE(found.isEmpty()) << found.join("; ").toStdString();
        EXPECT_EQ(baro->flightDate(), QDate::fromString(QLatin1String(f.date), Qt::ISODate));
        ASSERT_GT(baro->size(), 1);
        if (*f.firstFixUtc) {
            EXPECT_EQ(baro->timeStartUtc(), QLatin1String(f.firstFixUtc));
        }
        if (!std::isnan(f.lat)) {
            const BaroPoint& first = baro->pointList().first();
            EXPECT_NEAR(first.breite / 100000.0, f.lat, 2e-6);
            EXPECT_NEAR(first.laenge / 100000.0, f.lon, 2e-6);
        }
        EXPECT_GE(baro->altMax(), baro->altMin());
        // Landing on the time axis: at or after the last point that stayed valid.
        EXPECT_GE(baro->axisSecondsOfUtc(baro->timeLandUtc()), baro->pointList().last().seconds);
    }
    // Every file of the collection is in the table.
    QStringList present;
    for (const QString& f : QDir(sharedRoot()).entryList({"*.igc"}, QDir::Files)) present << f;
    for (const QString& f : QDir(sharedRoot() + "scoring/").entryList({"*.igc"}, QDir::Files))
        present << QStringLiteral("scoring/") + f;
    for (const QString& f : present) EXPECT_TRUE(known.contains(f)) << f.toStdString();
    // No file of the collection is refused.
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(IgcReaderTest, SharedFlightAcrossMidnightLandsOnTheNextDay) {
    const QString path = sharedRoot() + "new_zealand.igc";
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "shared IGC files not found";
    auto baro = read(readText(path));
    EXPECT_EQ(baro->acceptedFixes(), 5367);
    ASSERT_GT(baro->size(), 1);
    // Last fix 04:08:30; the landing lies a little before it, after 4 h 20 min of flight.
    const QString land = baro->timeLandUtc();
    EXPECT_TRUE(land >= QLatin1String("04:00:00") && land <= QLatin1String("04:08:30"))
        << land.toStdString();
    EXPECT_GT(baro->pointList().last().seconds, 4 * 3600 + 15 * 60);
    EXPECT_EQ(baro->axisSecondsOfUtc(land), baro->pointList().last().seconds);
    // Automatic local time from the longitude: 176 E is 12 hours ahead, no summer time.
    EXPECT_EQ(Barogram::secondsOfTime(baro->timeStart()),
              (Barogram::secondsOfTime(baro->timeStartUtc()) + 12 * 3600) % 86400);
}

TEST_F(IgcReaderTest, SharedTimeZoneFromTheRawFlightsOffset) {
    const QString path = sharedRoot() + "20241007TZN.igc";
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "shared IGC files not found";
    KeepAllPoints keep;
    auto offset = read(readText(path), {}, UtcOffsetRule{QStringLiteral("05:30"), 1});
    EXPECT_EQ(offset->timeStartUtc(), QLatin1String("06:26:47"));
    EXPECT_EQ(offset->timeStart(), QLatin1String("11:56:47"));
    // Automatic: 76.7 E gives 5 hours, and 7 October lies in the summer-time span.
    auto automatic = read(readText(path));
    EXPECT_EQ(automatic->timeStart(), QLatin1String("12:26:47"));
}

// ---- the reader's rules on files of our own -----------------------------------------------

TEST_F(IgcReaderTest, TheFilesZoneRecordIsReadAndOfferedAsTheRule) {
    const struct {
        const char* record;
        std::optional<int> seconds;
    } cases[] = {
        {"HFTZNTIMEZONE:+5.50", 19800}, {"HFTZNTIMEZONE:2", 7200},  {"HFTZNTIMEZONE:-3", -10800},
        {"HFTZNTIMEZONE:+05:30", 19800}, {"HFTZNUTCOFFSET:5,75h", 20700}, {"HFTZNTIMEZONE:0", 0},
        {"HFTZNTIMEZONE:CET", std::nullopt}, {"HFTZNTIMEZONE:+15", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const QString text = QStringLiteral("AXXX test\r\nHFDTE020623\r\n") + c.record + "\r\n" +
                             flightFixes(10 * 3600, 300).join("\r\n") + "\r\n";
        auto baro = read(text);
        EXPECT_EQ(baro->fileUtcOffset(), c.seconds);
        const std::optional<UtcOffsetRule> rule = igcTimeZoneRule(*baro, QString());
        // Without a zone record of its own: the zone nearest to the take-off.
        const std::optional<int> seconds =
            c.seconds ? c.seconds
                      : nearestZoneUtcOffsetSeconds(QDateTime(QDate(2023, 6, 2), QTime(10, 0), QTimeZone::utc()),
                                                    baro->startLatitude(), baro->startLongitude());
        ASSERT_EQ(rule.has_value(), seconds.has_value());
        if (rule) {
            EXPECT_EQ(rule->mode, *seconds < 0 ? -1 : 1);
        }
    }
    // The rule's offset text and the local date: 23:00 UTC at +5:30 is the next morning.
    const QString late = QStringLiteral("AXXX test\r\nHFDTE020623\r\nHFTZNTIMEZONE:+5.50\r\n") +
                         flightFixes(23 * 3600, 300).join("\r\n") + "\r\n";
    auto first = read(late);
    const std::optional<UtcOffsetRule> rule = igcTimeZoneRule(*first, QString());
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->offset, "05:30");
    auto local = read(late, {}, rule);
    EXPECT_EQ(local->flightDate(), QDate(2023, 6, 2));
    EXPECT_EQ(local->localDate(), QDate(2023, 6, 3));
    EXPECT_TRUE(local->timeStart().startsWith("04:3")) << local->timeStart().toStdString();
}

TEST_F(IgcReaderTest, RecordsOfOtherKindsAmongTheFixes) {
    // F, E, K and D (differential GPS) records go, the logger's L lines stay, an H line
    // right after a removed F record is not examined, and nothing after the G records is
    // checked.
    auto baro = read(readText(fixture("fix_block_records.igc")));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(baro->lastError().isEmpty());
    EXPECT_EQ(baro->acceptedFixes(), 200);
    EXPECT_EQ(baro->pilot(), QLatin1String("Erika Muster"));
    EXPECT_EQ(baro->wing(), QLatin1String("Testwing 3"));
    EXPECT_EQ(baro->flightDate(), QDate(2023, 7, 15));
    // "LXSX;GF:4.5" after the fixes gives the greatest acceleration; "LXSX3.4" right after
    // a fix is that fix's G load.
    EXPECT_DOUBLE_EQ(baro->maxG(), 4.5);
    KeepAllPoints keep;
    auto all = read(readText(fixture("fix_block_records.igc")));
    ASSERT_EQ(all->size(), 200);
    EXPECT_DOUBLE_EQ(all->pointList()[30].gLoad, 3.4);
    EXPECT_DOUBLE_EQ(all->pointList()[31].gLoad, 1.0);
}

// A refused file: the box names the line and the record; the pilot's own file is never
// offered for deletion, only a copy the program downloaded into its own folders.
TEST_F(IgcReaderTest, AnHeaderAmongTheFixesRefusesTheFile) {
    const QString text = readText(fixture("h_among_fixes.igc"));
    const QString why = pdbTxt2(49210, "45", "HFPLTPILOTINCHARGE: late header");
    auto anonymous = read(text);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(14256));
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(14253) + " " + why);
    EXPECT_FALSE(ui.boxes[0].style & mb::kYesNo);
    EXPECT_EQ(anonymous->size(), 0);
    EXPECT_EQ(anonymous->acceptedFixes(), 0);
    EXPECT_EQ(anonymous->lastError(), why);

    // The pilot's own file: told why, asked nothing, kept.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("faulty.igc"));
    ASSERT_TRUE(QFile::copy(fixture("h_among_fixes.igc"), path));
    ui.answers.push_back(mb::kIdYes);  // a "Yes" that no question may take
    auto named = read(text, path);
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].text, pdbTxt(14254) + "\n\n" + path + "\n\n" + why);
    EXPECT_FALSE(ui.boxes[1].style & mb::kYesNo);
    EXPECT_TRUE(QFileInfo::exists(path));
    ui.answers.clear();

    // A copy in the program's own temporary folder may go: the question says why first.
    const QString copy = tempDirectory() + QStringLiteral("downloaded.igc");
    ASSERT_TRUE(QFile::copy(fixture("h_among_fixes.igc"), copy));
    read(text, copy);
    ASSERT_EQ(ui.boxes.size(), 3);
    EXPECT_TRUE(ui.boxes[2].style & mb::kYesNo);
    EXPECT_EQ(ui.boxes[2].text, pdbTxt(14254) + "\n\n" + copy + "\n\n" + why + "\n\n" + pdbTxt(14255));
    EXPECT_TRUE(QFileInfo::exists(copy));  // "No"
    QFile::remove(copy);

    // Blank lines count as the pilot's editor counts them; CR alone ends lines too.
    QString spaced = text;
    spaced.replace("HFDTE150723\r\n", "HFDTE150723\r\n\r\n\r\n");
    EXPECT_EQ(read(spaced)->lastError(), pdbTxt2(49210, "47", "HFPLTPILOTINCHARGE: late header"));
    QString oldMac = text;
    oldMac.replace("\r\n", "\r");
    EXPECT_EQ(read(oldMac)->lastError(), why);

    // Without the check the same text reads.
    auto unchecked = BarogramFromIgc::create();
    EXPECT_TRUE(unchecked->readBuffer(text, 0, {}, false, false, false, {}, {}, std::nullopt));
}

TEST_F(IgcReaderTest, PressureAltitudeOrGnssAltitude) {
    KeepAllPoints keep;
    auto gnss = read(readText(fixture("no_pressure.igc")));
    ASSERT_EQ(gnss->size(), 200);
    // Only GNSS altitudes: they are the altitudes, the climb interval is the setting's.
    EXPECT_EQ(gnss->pointList().first().altitude, 1050);
    EXPECT_EQ(gnss->pointList().first().gpsDiff, 0);
    EXPECT_EQ(gnss->calcInterval(), barogramSettings().baroCalcInterval);
    // Both: pressure altitudes lifted to the GNSS level, interval 1.
    auto both = read(readText(fixture("fix_block_records.igc")));
    EXPECT_EQ(both->pointList().first().altitude, 1050);
    EXPECT_EQ(both->pointList().first().gpsDiff, 50);
    EXPECT_EQ(both->calcInterval(), 1);
}

// A phone logger's file (pressure altitude 0 throughout) whose GNSS altitude jumps from about
// 2,700 m to 5,462 m and back within 3 s: the analysis works on the GNSS altitude, so its
// plausibility checks take the two fixes out.
TEST_F(IgcReaderTest, AGnssAltitudeSpikeFailsThePlausibilityChecks) {
    KeepAllPoints keep;
    auto baro = read(readText(fixture("gnss_spike.igc")));
    EXPECT_EQ(baro->acceptedFixes(), 300);
    EXPECT_EQ(baro->size(), 298);
    EXPECT_EQ(baro->altMax(), 2820);
    EXPECT_LT(baro->maxAscent(), 1.0);
    EXPECT_GT(baro->maxDescent(), -2.0);
    for (const ChartPoint& p : baro->graphValues().altitude) ASSERT_LE(p.y, 2820) << p.x;
}

TEST_F(IgcReaderTest, NegativePressureAltitudeKeepsItsSign) {
    KeepAllPoints keep;
    auto baro = read(readText(fixture("negative_altitude.igc")));
    ASSERT_EQ(baro->size(), 200);
    EXPECT_EQ(baro->pointList().first().altitude, -40);
    EXPECT_EQ(baro->altStart(), -40);
    EXPECT_LT(baro->altMin(), 0);
}

TEST_F(IgcReaderTest, LongDateHeader) {
    auto baro = read(readText(fixture("hfdtedate.igc")));
    EXPECT_EQ(baro->flightDate(), QDate(2023, 6, 30));
    EXPECT_EQ(baro->device(), QLatin1String("XCTrack"));
    EXPECT_EQ(baro->pilot(), QLatin1String("Max"));
}

TEST_F(IgcReaderTest, FlightAcrossMidnightKeepsItsFixes) {
    auto baro = read(readText(fixture("midnight.igc")));
    EXPECT_EQ(baro->acceptedFixes(), 200);
    EXPECT_EQ(baro->flightDate(), QDate(2009, 11, 6));
    // Airborne 23:58:40 to 00:00:40; the landing is found on the next day.
    const QString land = baro->timeLandUtc();
    EXPECT_TRUE(land >= QLatin1String("00:00:30") && land <= QLatin1String("00:01:19"))
        << land.toStdString();
    EXPECT_LT(baro->timeStartUtc(), QLatin1String("23:59:00"));
    EXPECT_GT(baro->timeStartUtc(), QLatin1String("23:58:00"));
    EXPECT_GT(baro->pointList().last().seconds, 110);

    KeepAllPoints keep;
    auto first = read(readText(fixture("first_fix_at_midnight.igc")));
    EXPECT_EQ(first->acceptedFixes(), 200);
    EXPECT_EQ(first->timeStartUtc(), QLatin1String("00:00:00"));
}

TEST_F(IgcReaderTest, FixesThatDoNotAdvanceTheClockAreDropped) {
    QStringList lines{QStringLiteral("HFDTE010203")};
    lines << flightFixes(10 * 3600, 100);
    // A repeat of the last time and a step back of a few minutes are no new fixes.
    lines << makeBRecord(47.2, 11.4, 840, QStringLiteral("10:01:39"), QStringLiteral("A"), 800);
    lines << makeBRecord(47.2, 11.4, 840, QStringLiteral("09:58:00"), QStringLiteral("A"), 800);
    auto baro = read(lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(baro->acceptedFixes(), 100);
}

// A flight passes midnight UTC once: fixes after a second fall of the clock are no later
// than the last and are dropped, so that no file runs the times past what they can hold.
TEST_F(IgcReaderTest, TheClockPassesMidnightOnce) {
    QStringList lines{QStringLiteral("HFDTE010203")};
    lines << flightFixes(23 * 3600 + 59 * 60, 100);  // 23:59:00 to 00:00:39
    lines << makeBRecord(47.2, 11.4, 840, QStringLiteral("23:00:00"), QStringLiteral("A"), 800);
    lines << makeBRecord(47.2, 11.4, 840, QStringLiteral("00:10:00"), QStringLiteral("A"), 800);
    EXPECT_EQ(read(lines.join(QStringLiteral("\r\n")))->acceptedFixes(), 101);

    // A clock falling back again and again once ran the flight over thousands of days.
    QStringList falls{QStringLiteral("HFDTE010203")};
    for (int i = 0; i < 3000; ++i)
        falls << makeBRecord(47.2, 11.4 + i * 1e-4, 840,
                             i % 2 ? QStringLiteral("00:00:00") : QStringLiteral("23:59:59"),
                             QStringLiteral("A"), 800);
    auto baro = read(falls.join(QStringLiteral("\r\n")));
    EXPECT_EQ(baro->acceptedFixes(), 2);  // 23:59:59 after 00:00:00 is the day before
    EXPECT_NO_THROW(baro->dauer());
}

// A record stamped 00:00:00 or 01:30:00 in an afternoon flight is a stray: it is dropped, and
// the fixes after it keep their times.
TEST_F(IgcReaderTest, AStrayTimeStampIsNoMidnight) {
    KeepAllPoints keep;
    for (const char* stray : {"00:00:00", "01:30:00"}) {
        SCOPED_TRACE(stray);
        QStringList lines{QStringLiteral("HFDTE010203")};
        lines << flightFixes(14 * 3600, 3600);  // 14:00:00 to 14:59:59
        lines.insert(1800, makeBRecord(47.2, 11.4, 840, QLatin1String(stray), QStringLiteral("A"),
                                       800));
        auto baro = read(lines.join(QStringLiteral("\r\n")));
        EXPECT_EQ(baro->acceptedFixes(), 3600);
        ASSERT_GT(baro->size(), 1);
        EXPECT_EQ(baro->pointList().last().seconds, 3599);
        EXPECT_EQ(baro->timeStartUtc(), QLatin1String("14:00:00"));
    }
}

// In a flight across midnight a record stamped shortly before midnight among those after it
// is dropped, not taken for the next evening: the fixes after it stay.
TEST_F(IgcReaderTest, AFixOfBeforeMidnightAmongThoseAfterIt) {
    KeepAllPoints keep;
    QStringList lines{QStringLiteral("HFDTE010203")};
    lines << flightFixes(23 * 3600 + 50 * 60, 2400);  // 23:50:00 to 00:29:59
    // After the fix of 00:00:20 (line 1 + 620).
    lines.insert(622, makeBRecord(47.2, 11.4, 840, QStringLiteral("23:59:56"), QStringLiteral("A"),
                                  800));
    auto baro = read(lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(baro->acceptedFixes(), 2400);
    ASSERT_GT(baro->size(), 1);
    EXPECT_EQ(baro->pointList().last().seconds, 2399);
}

TEST_F(IgcReaderTest, GnssDropoutMarksFixesInvalid) {
    auto baro = read(readText(fixture("gps_dropout.igc")));
    ASSERT_GT(baro->size(), 1);
    // The five fixes from 10:02:00 on carry GNSS altitude 0 and leave the list.
    for (const char* utc : {"10:02:00", "10:02:02", "10:02:04"}) {
        const qint32 at = baro->axisSecondsOfUtc(QLatin1String(utc));
        for (const BaroPoint& p : baro->pointList()) EXPECT_NE(p.seconds, at) << utc;
    }
    const qint32 before = baro->axisSecondsOfUtc(QStringLiteral("10:01:59"));
    EXPECT_TRUE(std::any_of(baro->pointList().begin(), baro->pointList().end(),
                            [&](const BaroPoint& p) { return p.seconds == before; }));
}

TEST_F(IgcReaderTest, DamagedTextsAreRefusedWithoutHarm) {
    // Cut off inside a fix: the cut fix is skipped, the rest is read.
    auto truncated = read(readText(fixture("truncated.igc")));
    EXPECT_EQ(truncated->acceptedFixes(), 150);
    EXPECT_GT(truncated->size(), 1);
    // Binary junk whose lines break a fix block: the reason in a box, then no points.
    auto junk = read(readText(fixture("binary_junk.igc")));
    EXPECT_EQ(junk->size(), 0);
    EXPECT_TRUE(refusedAmongFixes(junk->lastError())) << junk->lastError().toStdString();
    EXPECT_EQ(ui.boxes.size(), 1);
    // Empty and broken texts without a fix block: no points, a reason, no question.
    for (const QString& text : {QString(), QStringLiteral("\r\n\r\n"), QStringLiteral("B"),
                                QStringLiteral("B1200004712000N01124000EA01000"),
                                QStringLiteral("HFDTE\r\nA\r\nHF\r\nL\r\nB99999947120")}) {
        auto baro = read(text);
        EXPECT_EQ(baro->size(), 0);
        EXPECT_FALSE(baro->lastError().isEmpty());
    }
    EXPECT_EQ(ui.boxes.size(), 1);
    // A single fix is no track.
    auto single = read(flightFixes(36000, 1).join(QLatin1Char('\n')));
    EXPECT_EQ(single->acceptedFixes(), 1);
    EXPECT_EQ(single->size(), 0);
}

TEST_F(IgcReaderTest, DeviceAndHeaderRecognition) {
    const QString fixes = flightFixes(36000, 80).join(QStringLiteral("\r\n"));
    struct Case {
        const char* header;
        const char* device;
        const char* firmware;
        qint32 serial;
        const char* wing;
    };
    const Case cases[] = {
        // XMP: the device up to the first comma; its GTY line is not taken.
        {"AXMP Master Device, v2\nHFGTYGLIDERTYPE:Wing", "Master Device", "", 0, ""},
        // Flytec and Bräuniger: the serial from all digits, the firmware from the line.
        {"AFLY04711 FW 3\nHFGTYGLIDERTYPE: Wing ", "", "", 0, "Wing"},
        {"AXCS\nHFFTYFRTYPE:XCSoar Android 7.2", "XCSoar", "Android 7.2", 0, ""},
        {"AXCS\nHFRFWFIRMWAREVERSION:Top Hat 6.8", "XCSoar/Top Hat", "Top Hat 6.8", 0, ""},
        {"AXCS\nHFFTYFRTYPE:XCSOAR,KOBO 7.1", "XCSoar", "KOBO 7.1", 0, ""},
        // FTY names the device only when no A record did.
        {"AQQQ123\nHFFTYFRTYPE: Some Logger ", "Some Logger", "", 0, ""},
        {"AXQMVSR\nHFFTYFRTYPE:Other", "Other", "", 0, ""},
        // Nothing recognised: no firmware, serial 0.
        {"AXGD000", "", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        auto baro = read(QLatin1String(c.header) + QStringLiteral("\r\n") + fixes);
        EXPECT_EQ(baro->device(), QLatin1String(c.device));
        EXPECT_EQ(baro->firmware(), QLatin1String(c.firmware));
        EXPECT_EQ(baro->serial(), c.serial);
        EXPECT_EQ(baro->wing(), QLatin1String(c.wing));
    }
    // A Flytec record without a recognised device name keeps no serial.
    auto fly = read(QStringLiteral("AFLY04711\r\nHFFTYFRTYPE:Flytec 6030\r\n") + fixes);
    EXPECT_EQ(fly->device(), QLatin1String("Flytec 6030"));
    EXPECT_EQ(fly->serial(), 4711);
    EXPECT_EQ(fly->firmware(), QLatin1String("FLY04711"));
}

TEST_F(IgcReaderTest, LocalTimeFromTheLongitude) {
    KeepAllPoints keep;
    // 22 deg 40 min E is 2 hours ahead (in the digit form it would read 22.40 and 1 hour).
    const QString text = QStringLiteral("HFDTE150123\r\n") +
                         flightFixes(36000, 80, 47.2, 22.6667).join(QStringLiteral("\r\n"));
    auto baro = read(text);
    EXPECT_EQ(baro->timeStartUtc(), QLatin1String("10:00:00"));
    EXPECT_EQ(baro->timeStart(), QLatin1String("12:00:00"));
    EXPECT_EQ(baro->localAtAxis(60), QLatin1String("12:01:00"));
    // A raw flight's own offset wins: mode below 0 subtracts it.
    auto west = read(text, {}, UtcOffsetRule{QStringLiteral("03:00"), -1});
    EXPECT_EQ(west->timeStart(), QLatin1String("07:00:00"));
}

TEST_F(IgcReaderTest, TextModeGivesTheSameBarogram) {
    const QString text = readText(fixture("fix_block_records.igc"));
    auto rows = read(text);
    barogramSettings().barogramStringMode = true;
    auto textMode = read(text);
    barogramSettings().barogramStringMode = false;
    EXPECT_FALSE(textMode->pointsAsString().isEmpty());
    EXPECT_TRUE(rows->pointsAsString().isEmpty());
    EXPECT_EQ(textMode->size(), rows->size());
    EXPECT_EQ(textMode->altMax(), rows->altMax());
    EXPECT_EQ(textMode->timeStartUtc(), rows->timeStartUtc());
    EXPECT_EQ(textMode->timeLandUtc(), rows->timeLandUtc());
    EXPECT_DOUBLE_EQ(textMode->maxAscent(), rows->maxAscent());
}

TEST_F(IgcReaderTest, StoredAsItsClassNameOnly) {
    registerTracksClasses();
    auto baro = read(readText(fixture("fix_block_records.igc")));
    const QString xml = objectToXmlSerializedString(baro, true, false, 1, false, false, true);
    EXPECT_TRUE(xml.contains(QLatin1String("BAROGRAMFROMIGC")));
    EXPECT_FALSE(xml.contains(QLatin1String("_CPILOT")));
    EXPECT_EQ(objectFromXmlSerializedString(xml, false), nullptr);
    // In the dump mode its fields are written.
    setTrackObjectsDumpMode(true);
    const QString dump = objectToXmlSerializedString(baro, true, false, 1, false, false, true);
    setTrackObjectsDumpMode(false);
    EXPECT_TRUE(dump.contains(QLatin1String("Erika Muster")));
    EXPECT_TRUE(dump.contains(QLatin1String("_CPILOT")));
}

TEST_F(IgcReaderTest, DerivedAccessors) {
    auto baro = read(readText(fixture("fix_block_records.igc")));
    EXPECT_TRUE(baro->overrideRawFlight());
    EXPECT_EQ(baro->chunks(), 50);
    EXPECT_EQ(baro->maxA1(), baro->altMax());
    EXPECT_EQ(baro->minutes(), baro->seconds() / 60);
    // MAXA2 is not clamped here.
    EXPECT_EQ(baro->maxA2(), baro->altMax() - baro->altStart());
    auto low = read(readText(fixture("negative_altitude.igc")));
    EXPECT_EQ(low->maxA2(), low->altMax() - low->altStart());
}

}  // namespace
}  // namespace vs
