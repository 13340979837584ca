#include "logbook/sqlite_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <exception>
#include <filesystem>
#include <memory>

#include "foundation/call_stack.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/value_text.h"
#include "foundation/zip_archive.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_places.h"
#include "logbook/logbuch.h"

namespace vs {

namespace {

const QString kCaption = QStringLiteral("SQL-Export");
constexpr int kFlightsNotExported = 90203;
constexpr int kDatabaseNotWritten = 90204;

// "FLIGHTDATE" gives "Flightdate".
QString columnName(const QString& property) {
    return property.left(1).toUpper() + property.mid(1).toLower();
}

QString sqlType(const QVariant& value) {
    switch (kindOf(value)) {
        case Kind::Float:
            return QStringLiteral("REAL");
        case Kind::Integer:
            return QStringLiteral("INTEGER");
        case Kind::Logic:
            return QStringLiteral("BOOLEAN");
        default:
            // Texts, dates, symbols and arrays; a value of any other kind keeps its column
            // too, so that the table always has one column per placeholder of the insert.
            return QStringLiteral("TEXT");
    }
}

QVariant boundValue(const QVariant& value) {
    switch (kindOf(value)) {
        case Kind::Text:
            return value.toString();
        case Kind::Date: {
            const QDate d = flightvalues::toDate(value);
            return d.isValid() ? QVariant(date2Iso(d)) : QVariant(QMetaType::fromType<QString>());
        }
        case Kind::Symbol:
            return value.value<Symbol>().name;
        case Kind::Array:
            return usualAsString(value);
        case Kind::Float:
            return value.toDouble();
        case Kind::Integer:
            return value.toLongLong();
        case Kind::Logic:
            return value.toBool();
        default:
            return QVariant(QMetaType::fromType<QString>());
    }
}

// The flight's IGC file in the main logbook's flight-file folder, under its name or with the
// extension ".IGC" in capitals.
bool hasIgcForPolyline(const Flight& flight) {
    if (hasIgc(flight)) return true;
    const QString bare = bareFileName(flight.igc());
    const QString folder = flightFileFolder();
    return !bare.isEmpty() && !folder.isEmpty() &&
           QFileInfo(folder + ohneExt(bare) + QStringLiteral(".IGC")).isFile();
}

// One connection to one file, removed with the object.
class Connection {
public:
    explicit Connection(const QString& file)
        : name_(QStringLiteral("vs-export-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(file);
    }
    ~Connection() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase& db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
};

// SQLITECREATEANDEXECUTEINSERTCOMMAND: the flight's row in a transaction of its own; a
// failure rolls the flight back. Empty text on success, else the error.
QString insertFlight(QSqlDatabase& db, Flight& flight) {
    const auto rows = flight.exportRows();
    if (!db.transaction()) return db.lastError().text();
    QSqlQuery query(db);
    QString error;
    if (!query.prepare(sqliteInsertStatement(flight))) {
        error = query.lastError().text();
    } else {
        int i = 0;
        for (const auto& row : rows) query.bindValue(i++, boundValue(row.second));
        QVariant polyline(QMetaType::fromType<QString>());
        if (hasIgcForPolyline(flight)) {
            // A track that cannot be encoded leaves the column empty; the row still counts.
            try {
                polyline = geoCode(flight);
            } catch (const std::exception& e) {
                VS_TRACE(flight.id(), QString::fromUtf8(e.what()));
            }
            VS_TRACE(polyline.toString().left(10));
            // The track can be read again; the memory it holds is better freed at once.
            removeBarogram(flight, false);
            requestGcClean();
        }
        query.bindValue(i, polyline);
        if (!query.exec()) error = query.lastError().text();
    }
    if (error.isEmpty() && db.commit()) return {};
    if (error.isEmpty()) error = db.lastError().text();
    db.rollback();
    return error;
}

}  // namespace

QString date2Iso(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 12:00:00.000");
}

QString sqliteCreateStatement(Flight& flight) {
    QStringList columns;
    bool first = true;
    for (const auto& [property, value] : flight.exportRows()) {
        columns.append(columnName(property) + QLatin1Char(' ') + sqlType(value) +
                       (first ? QStringLiteral(" Primary Key") : QString()));
        first = false;
    }
    return QStringLiteral("Create Table Flight (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(", GooglePolyLine TEXT)");
}

QString sqliteInsertStatement(Flight& flight) {
    const qsizetype rows = flight.exportRows().size();
    QStringList marks(rows, QStringLiteral("?"));
    return QStringLiteral("Insert Into Flight Values(") + marks.join(QLatin1Char(',')) +
           QStringLiteral(",?)");
}

bool sqliteCreateTable(Logbuch& logbook, const QString& path, bool quiet, bool zip,
                       SqliteExportReport* report) {
    VS_SCOPE("LOGBUCH:SQLITECREATETABLE");
    SqliteExportReport local;
    SqliteExportReport& out = report ? *report : local;
    out = SqliteExportReport();
    // Without the driver there is nothing to export with, and nothing to say.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) return false;

    QString target = path;
    if (target.isEmpty()) {
        const QString folder = logbook.extDataDir();
        if (folder.isEmpty()) return false;
        target = folder + ohneExt(stripDir(logbook.actualPath(), true)) + QStringLiteral(".db3");
    }
    out.path = target;
    std::unique_ptr<Progress> progress;
    if (!quiet) {
        ProgressSpec spec;
        spec.caption = kCaption;
        spec.lines = {pdbTxt1(99629, target)};
        spec.steps = logbook.count() + 2 + (zip ? 1 : 0);
        progress = ui().startProgress(spec);
    }
    const auto step = [&](const QString& text) {
        if (progress) progress->update(text);
    };

    const QString folder = stripDir(target);
    if (!folder.isEmpty()) mkDirDeep(folder);
    // Built beside the target and renamed over it only when complete.
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open()) {
        zulErrorBox(pdbTxt2(kDatabaseNotWritten, target, temp.errorString()), kCaption);
        return false;
    }
    temp.close();
    QStringList failedIds;
    {
        Connection connection(temp.fileName());
        QSqlDatabase& db = connection.db();
        if (!db.open()) {
            zulErrorBox(pdbTxt2(kDatabaseNotWritten, target, db.lastError().text()), kCaption);
            return false;
        }
        step(QStringLiteral("...created DB"));
        const FlightPtr blank = Flight::create();
        QSqlQuery create(db);
        if (!create.exec(sqliteCreateStatement(*blank))) {
            zulErrorBox(pdbTxt2(kDatabaseNotWritten, target, create.lastError().text()),
                        kCaption);
            return false;
        }
        step(QStringLiteral("...created Logbuch table"));
        for (const FlightPtr& flight : logbook.flights()) {
            if (!flight) continue;
            const QString error = insertFlight(db, *flight);
            if (!error.isEmpty()) {
                VS_TRACE(flight->id(), error);
                failedIds.append(flight->id().isEmpty() ? QStringLiteral("''") : flight->id());
            }
            step(flight->id());
        }
    }

    // Replaces an older export in one step; a folder or a locked file in the way stays.
    std::error_code ec;
    std::filesystem::rename(temp.fileName().toStdString(), target.toStdString(), ec);
    if (ec) {
        zulErrorBox(pdbTxt1(99630, target), kCaption);
        return false;
    }
    temp.setAutoRemove(false);
    out.failedIds = failedIds;
    out.written = true;
    bool done = failedIds.isEmpty();

    if (zip) {
        const QString archive = target + QStringLiteral(".ZIP");
        step(QStringLiteral("...compress ") + archive);
        // The old archive is replaced only by a complete new one.
        if (createZip(archive, folder, {stripDir(target, true)}, true)) {
            VS_TRACE(QStringLiteral("try delete ") + target);
            QFile::remove(target);
            out.path = archive;
        } else {
            zulErrorBox(pdbTxt1(99631, target), kCaption);
            done = false;
        }
    }
    if (progress) progress->end();
    if (!failedIds.isEmpty())
        zulErrorBox(pdbTxt3(kFlightsNotExported, QString::number(failedIds.size()),
                            QString::number(logbook.count()), failedIds.join(u'\n')),
                    kCaption);
    return done;
}

}  // namespace vs
