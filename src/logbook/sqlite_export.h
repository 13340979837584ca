#pragma once
// The logbook as an SQLite database: one table "Flight" with a row per flight (the flight's
// export rows) and its thinned track as an encoded polyline, optionally packed into a ZIP
// archive. The database is built in a temporary file beside the target and renamed into
// place only when complete; every value goes in as a bound parameter.
//
//   SqliteExportReport report;
//   sqliteCreateTable(*logbook, {}, false, true, &report);  // .../Flugbuch/Flugbuch.db3.ZIP
//
// User-interface thread only.

#include <QDate>
#include <QString>
#include <QStringList>

namespace vs {

class Flight;
class Logbuch;

// DATE2ISO: 3 May 2024 gives "2024-05-03 12:00:00.000".
QString date2Iso(const QDate& date);

// SQLITEGETCREATESTATEMENT: "Create Table Flight (Id TEXT Primary Key, ..., GooglePolyLine
// TEXT)" with one column per export row of the flight, typed by its values.
QString sqliteCreateStatement(Flight& flight);
// The insert of a flight: "Insert Into Flight Values(?,...,?)", one placeholder per export
// row and one for the polyline.
QString sqliteInsertStatement(Flight& flight);

struct SqliteExportReport {
    QString path;           // the database (or, zipped, the archive) written
    QStringList failedIds;  // flights whose row could not be inserted (each rolled back)
    bool written = false;   // a complete file is in place
};

// SQLITECREATETABLE: exports every flight to the path (empty: the flight-file folder +
// the logbook's name + ".db3"); with zip the database is packed into path + ".ZIP" and
// removed. quiet shows no progress. FALSE when the SQLite driver is missing, the file could
// not be written or replaced, the archive failed or a flight could not be exported; each
// failure but the first is shown in a box.
bool sqliteCreateTable(Logbuch& logbook, const QString& path, bool quiet, bool zip,
                       SqliteExportReport* report = nullptr);

}  // namespace vs
