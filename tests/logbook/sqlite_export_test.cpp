// The logbook as an SQLite database, read back with the sqlite3 program: every flight with
// its export values, the encoded track where the IGC file exists, the archive, and the
// failures that must not pass for a finished export.

#include "logbook/sqlite_export.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "tracks/barogram.h"
#include "tracks/flight_analysis.h"
#include "tracks/raw_flight_from_igc.h"
#include "logbook_fixture.h"

namespace vs {
namespace {

FlightPtr exportedFlight(const QString& id, const QString& remarks = {}) {
    auto f = Flight::create();
    f->setId(id);
    f->setFlightDate(QDate::fromString(id.left(8), "yyyyMMdd"));
    f->setTimeStart(id.mid(8, 2) + ":" + id.mid(10, 2));
    f->setTimeLand(id.mid(12, 2) + ":" + id.mid(14, 2));
    f->setRemarks(remarks);
    return f;
}

QStringList zipEntries(const QString& archive) {
    QStringList names;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(z, i, 0)));
    zip_close(z);
    return names;
}

class SqliteExportTest : public test::LogbookFixture {
protected:
    void SetUp() override {
        LogbookFixture::SetUp();
        database = folder + "Flugbuch.db3";
    }

    // The sqlite3 program's answer to the query, one line per row, "|" between columns.
    QString sqlite(const QString& file, const QString& query) {
        if (QStandardPaths::findExecutable("sqlite3").isEmpty()) return "no sqlite3";
        QProcess p;
        p.start("sqlite3", {file, query});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QStringList leftovers() const {
        return QDir(folder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
    }

    QString database;
};

TEST_F(SqliteExportTest, EveryFlightWithItsValuesAndTrack) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "sqlite3 missing";
    auto tracked = exportedFlight("2024050310001130", "Thermik');DROP TABLE Flight;--");
    tracked->setMaxA1(2450);
    tracked->setDistance(12.5);
    tracked->setFavorite(true);
    tracked->setPilot("Łukasz \"Luk\" Śliwa");
    tracked->setIgc("24531AA1.IGC");
    tracked->setRawFlight(RawFlightFromIgc::create());
    ASSERT_TRUE(QFile::copy(VS_TEST_DATA "/igc/hfdtedate.igc", folder + "24531AA1.IGC"));
    logbook->addFlight(tracked, false, 0, true, true);
    logbook->addFlight(exportedFlight("2024050410001130"), false, 0, true, true);
    auto noFile = exportedFlight("2024050510001130");
    noFile->setIgc("24551AA1.IGC");
    logbook->addFlight(noFile, false, 0, true, true);

    SqliteExportReport report;
    ASSERT_TRUE(sqliteCreateTable(*logbook, {}, false, false, &report));
    EXPECT_EQ(report.path, database);
    EXPECT_TRUE(report.written);
    for (const auto& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(ui.progressSteps.size(), 5) << ui.progressSteps.join("|").toStdString();
    EXPECT_TRUE(leftovers().isEmpty());

    EXPECT_EQ(sqlite(database, "select count(*) from Flight"), "3");
    // One column per export row of a blank flight, and the polyline.
    const int rows = static_cast<int>(Flight::create()->exportRows().size());
    EXPECT_EQ(sqlite(database, "select count(*) from pragma_table_info('Flight')").toInt(),
              rows + 1);
    EXPECT_EQ(sqlite(database, "select name, type, pk from pragma_table_info('Flight') where cid=0"),
              "Id|TEXT|1");
    EXPECT_EQ(sqlite(database, "select type from pragma_table_info('Flight') where name='Maxa1'"),
              "INTEGER");
    EXPECT_EQ(sqlite(database, "select type from pragma_table_info('Flight') where name='Distance'"),
              "REAL");
    EXPECT_EQ(sqlite(database,
                     "select Remarks, Maxa1, Distance, Favorite, Flightdate, Timestart, Pilot "
                     "from Flight where Id='2024050310001130'"),
              "Thermik');DROP TABLE Flight;--|2450|12.5|1|2024-05-03 12:00:00.000|10:00|"
              "Łukasz \"Luk\" Śliwa");
    // Every export value of a flight is in its column.
    for (const auto& [property, value] : tracked->exportRows()) {
        if (kindOf(value) != Kind::Text || property == "ID") continue;
        const QString column = property.left(1).toUpper() + property.mid(1).toLower();
        EXPECT_EQ(sqlite(database, "select \"" + column + "\" from Flight where Id='" +
                                       tracked->id() + "'"),
                  value.toString())
            << property.toStdString();
    }
    const QString polyline =
        sqlite(database, "select GooglePolyLine from Flight where Id='2024050310001130'");
    EXPECT_TRUE(polyline.endsWith("BBBBB")) << polyline.toStdString();
    EXPECT_EQ(sqlite(database, "select count(*) from Flight where GooglePolyLine is null"), "2");
    // The track is released again after its polyline.
    EXPECT_FALSE(tracked->rawFlightAs<RawFlight>()->baro());
}

TEST_F(SqliteExportTest, EmptyLogbookAndTheArchiveHoldingExactlyTheDatabase) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "sqlite3 missing";
    ASSERT_TRUE(sqliteCreateTable(*logbook, {}, false, false));
    EXPECT_EQ(ui.progressSteps.size(), 2);
    EXPECT_EQ(sqlite(database, "select count(*) from Flight"), "0");

    logbook->addFlight(exportedFlight("2024050410001130"), false, 0, true, true);
    ui.progressSteps.clear();
    SqliteExportReport report;
    ASSERT_TRUE(sqliteCreateTable(*logbook, {}, false, true, &report));
    // The archive's own progress follows the export's steps.
    ASSERT_GE(ui.progressSteps.size(), 4);
    EXPECT_EQ(ui.progressSteps.mid(0, 4),
              QStringList({"...created DB", "...created Logbuch table", "2024050410001130",
                           "...compress " + database + ".ZIP"}));
    EXPECT_EQ(report.path, database + ".ZIP");
    EXPECT_FALSE(QFile::exists(database));
    EXPECT_EQ(zipEntries(database + ".ZIP"), QStringList({"Flugbuch.db3"}));
    EXPECT_TRUE(leftovers().isEmpty());

    // What the archive holds is the database.
    QTemporaryDir out;
    QProcess unzip;
    unzip.start("unzip", {"-q", database + ".ZIP", "-d", out.path()});
    if (unzip.waitForFinished(30000) && unzip.exitCode() == 0) {
        EXPECT_EQ(sqlite(out.path() + "/Flugbuch.db3", "select Id from Flight"), "2024050410001130");
    }
}

TEST_F(SqliteExportTest, AFlightThatFailsIsRolledBackAndReported) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "sqlite3 missing";
    logbook->addFlight(exportedFlight("2024050410001130", "first"), false, 0, true, true);
    // Two records of one identity (as an old file may hold them) cannot both be rows.
    logbook->flights().append(exportedFlight("2024050410001130", "second"));
    logbook->addFlight(exportedFlight("2024050510001130", "third"), false, 0, true, true);
    SqliteExportReport report;
    const QString explicitPath = dir.path() + "/export/Sync.db3";
    EXPECT_FALSE(sqliteCreateTable(*logbook, explicitPath, true, false, &report));
    EXPECT_TRUE(report.written);
    EXPECT_EQ(report.failedIds, QStringList({"2024050410001130"}));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains("2024050410001130")) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.progressSteps.isEmpty());  // quiet
    EXPECT_EQ(sqlite(explicitPath, "select Remarks from Flight order by Id"), "first\nthird");
}

TEST_F(SqliteExportTest, ATargetThatCannotBeReplacedIsNotReportedAsDone) {
    // A folder where the database should go: nothing is written, and no half file stays.
    ASSERT_TRUE(QDir().mkpath(database + "/inside"));
    logbook->addFlight(exportedFlight("2024050410001130"), false, 0, true, true);
    SqliteExportReport report;
    EXPECT_FALSE(sqliteCreateTable(*logbook, {}, false, false, &report));
    EXPECT_FALSE(report.written);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(99630, database));
    EXPECT_EQ(ui.boxes[0].caption, "SQL-Export");
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(QFileInfo(database).isDir());
}

TEST(SqliteExport, IsoDatesAndStatements) {
    registerLogbookClasses();
    EXPECT_EQ(date2Iso(QDate(2024, 5, 3)), "2024-05-03 12:00:00.000");
    auto f = Flight::create();
    const QString create = sqliteCreateStatement(*f);
    EXPECT_TRUE(create.startsWith("Create Table Flight (Id TEXT Primary Key, ")) << create.toStdString();
    EXPECT_TRUE(create.endsWith(", GooglePolyLine TEXT)"));
    EXPECT_TRUE(create.contains(", Flightdate TEXT, "));
    const QString insert = sqliteInsertStatement(*f);
    EXPECT_EQ(insert.count('?'), f->exportRows().size() + 1);
    EXPECT_TRUE(insert.endsWith(",?)"));
}

}  // namespace
}  // namespace vs
