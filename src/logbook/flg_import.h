#pragma once
// The older binary logbook (".FLG"): a 12-byte header, the record count, then the records of
// 1356 bytes plus 8 bytes per barogram step. Each record is decoded into an FlgFlight that
// answers its values under the flight record's property names, so that a flight can take
// them by name.
//
//   FlgFlightSet set(path);
//   for (const FlgFlight& record : set.flights()) readFromFlgFlight(*flight, record);
//
// Only complete records are read: a count larger than the file holds, or a cut last record,
// leaves the set with the records before it (complete() tells). A record whose date or time
// cannot be is left out (leftOut() names it); a file none of whose records can be read is no
// such logbook at all (isLogbook()). Barograms are skipped.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vs {

class Flight;
class Logbuch;

class FlgFlight {
public:
    // Record layout.
    static constexpr int kRecordSize = 1356;
    static constexpr int kBytesPerStep = 8;

    FlgFlight() = default;

    // READFROMSTRING: decodes the record at the position (0-based) and moves the position
    // past it, barogram steps included. FALSE (position unchanged) when the content ends
    // before the record does.
    bool readFromString(const QByteArray& content, qsizetype& position);

    // The record's values under the flight record's property names (BARO, ID, PILOT, MAXA1,
    // MAXA2, FLIGHTDATE, MAXASCENT, TIMESTART, TIMELAND, WING, REMARKS, TASK, AREA,
    // CLIMATE, START, LAND, ALTSTART, ALTLAND, MAXDESCENT, DISTANCE, WINDBEARING, WINDSPEED,
    // SPEED); nothing for any other name.
    static const QStringList& propertyNames();
    bool hasProperty(const QString& name) const;
    QVariant property(const QString& name) const;

    // ID: the date as eight digits and the take-off and landing times without ":"
    // ("20050612123000143500").
    QString id() const;
    // The date is a calendar date no later than tomorrow, and both times are times of day.
    bool possible() const;

    // Decoders of the fields (positions 0-based, moved past the field).
    static qint32 readInt(const QByteArray& content, qsizetype& position, bool shortField);
    static QString readString(const QByteArray& content, qsizetype& position, int length,
                              bool oem = false);
    static QDate readDate(const QByteArray& content, qsizetype& position);
    static QString readTime(const QByteArray& content, qsizetype& position);

    // Fields.
    QString cPilot;
    QString cRemarks;
    QString cGeraet;   // glider
    QString cAufgabe;  // task
    QString cGebiet;   // area
    QString cStart;
    QDate dDate;
    QString cStartZeit;  // "hh:mm:00"
    qint32 nStartHoehe = 0;
    QString cLandung;
    QString cLandeZeit;
    qint32 nLandeHoehe = 0;
    qint32 n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    qint64 nFlightNumber = 0;
    qint32 nMaxA1 = 0;
    qint32 nMaxA2 = 0;
    QString cWetter;
    qint64 nWind = 0;
    qint64 nSpeed = 0;
    double nMaxSteigen = 0.0;
    double nMaxSinken = 0.0;
    qint64 nStrecke = 0;
    qint64 nVMax = 0;  // never in the file
    qint32 nBaroInterval = 0;
    qint32 nBaroSteps = 0;
    QString cId;  // date + take-off time + pilot in capitals without blanks
    // The date's bytes as stored, to name a record whose date is none.
    int nDay = 0, nMonth = 0, nYear = 0;
    int nOrdinal = 0;  // the record's place in the file, from 1
};

class FlgFlightSet {
public:
    // INIT: reads the file when it exists.
    explicit FlgFlightSet(const QString& path = QString());
    // READ: the records of the file; a missing or unreadable file leaves the set empty.
    void read(const QString& path);

    const QList<FlgFlight>& flights() const { return aFlights_; }
    int flightCount() const { return static_cast<int>(aFlights_.size()); }
    QString file() const { return cFile_; }
    // The records left out for an impossible date or time.
    const QList<FlgFlight>& leftOut() const { return leftOut_; }
    // The count the file announces, and whether every announced record was read.
    int declaredCount() const { return declared_; }
    bool complete() const { return declared_ == flightCount() + leftOut_.size(); }
    // FALSE for a file that cannot be such a logbook: shorter than its header and count, or
    // announcing records of which none could be read. A logbook of no records is one when
    // its header holds anything but zero bytes.
    bool isLogbook() const { return logbook_; }

private:
    QList<FlgFlight> aFlights_;
    QList<FlgFlight> leftOut_;
    bool logbook_ = false;
    QString cFile_;
    int declared_ = 0;
};

// READFROMFLGFLIGHT: every property the flight can write and the record holds, taken through
// the flight's own property rules (times cut, lists fed). The flight's barogram stays: the
// records carry none. The property and flag do not narrow the transfer.
void readFromFlgFlight(Flight& flight, const FlgFlight& record, const QString& property = {},
                       bool flag = false);

// The import of the main window: for each record the logbook's flight of its identity (or a
// new one) takes the record's values and is added. Answers the number of records taken.
int importFlgFlights(Logbuch& logbook, const FlgFlightSet& set);

}  // namespace vs
