#pragma once
// The records inside Garmin packet payloads: positions in semicircles, altitudes and
// distances as float32, and the waypoint records D100 to D110 (read offsets and the bytes
// sent). All numbers are little-endian; byte positions count from 1, as the layouts give
// them, and a position beyond the end of a received record reads as 0.
//
//   GarminPosition p = GarminPosition::fromBytes(payload, 1);   // degrees
//   QByteArray posn = GarminPosition::asBinStr(4500000, -9000000); // 1/100000 degree
//
// Semicircles: degrees = value * 180 / 2^31.

#include <QByteArray>
#include <QString>
#include <optional>

namespace vs {

namespace garmin {
// Little-endian fields of a record; missing bytes read as 0.
quint8 byteAt(const QByteArray& bytes, int position1);
quint16 uint16At(const QByteArray& bytes, int position1);
quint32 uint32At(const QByteArray& bytes, int position1);
float float32At(const QByteArray& bytes, int position1);
QByteArray uint16Bytes(quint16 value);
QByteArray uint32Bytes(quint32 value);
QByteArray float32Bytes(float value);

double semicirclesToDegrees(qint32 semicircles);
// From 1/100000 degree, cut toward zero; 180 degrees wraps to -180 (the same meridian).
qint32 semicirclesFromLocationUnit(qint32 value);
// Degrees in the place list's unit (1/100000 degree), cut toward zero.
qint32 locationUnit(double degrees);

// SETHOEHE: whole metres when strictly between -100 and 10000, else 0 (Garmin's "unknown"
// 1.0e25 among them).
qint32 altitudeFromFloat(float value);
// SETDISTANCE: whole metres when strictly between 0 and 10000, else 0.
qint32 distanceFromFloat(float value);
}  // namespace garmin

// GARMINPOSITION: latitude and longitude, 8 bytes of semicircles.
struct GarminPosition {
    double laenge = 0.0;  // degrees after decoding
    double breite = 0.0;

    // INIT (bytes, position): decodes when the position is not 0 and the eight bytes are
    // there; otherwise both stay 0.
    static GarminPosition fromBytes(const QByteArray& bytes, int position1);
    // READFROMOFFSET: decodes whatever is there.
    void readFromOffset(const QByteArray& bytes, int position1);
    // ASBINSTR: the eight bytes of a position given in 1/100000 degree, latitude first.
    static QByteArray asBinStr(qint32 breite, qint32 laenge);
};

// Where the fields of a received waypoint record lie (positions from 1, 0: absent; a name
// or comment length of 0 means zero-terminated texts following each other), and whether
// the program reads that record type.
struct GarminWaypointLayout {
    int record = 0;  // 100 ... 110
    int positionOffset = 0;
    int hoeheOffset = 0;
    int nameOffset = 0;
    int nameLen = 0;
    int descrOffset = 0;
    int descrLen = 0;
    int distOffset = 0;
    bool implemented = false;
};
// The record class "GarminWayPoint" + number: D100 to D105 and D108 to D110; none else.
std::optional<GarminWaypointLayout> garminWaypointLayout(int number);

// GARMINWAYPOINT: a waypoint as a unit stores it.
struct GarminWaypoint {
    QString name;          // the identifier
    QString beschreibung;  // the comment
    GarminPosition position;
    qint32 hoehe = 0;
    qint32 distance = 0;
};
// Reads one received record with the layout. Fixed-width texts keep only their bytes that
// are not 0, 255 or blank characters (blanks inside drop out too); zero-terminated texts
// run to their zero byte or the record's end. Texts are Windows-1252.
GarminWaypoint decodeGarminWaypoint(const QByteArray& record, const GarminWaypointLayout& layout);

// GARMINWAYPOINTABSTRACT: the fields of a waypoint record to send, named as in Garmin's
// record definitions. A place fills it (the driver); asBinString() lays it out.
struct GarminWaypointRecord {
    quint8 dtyp = 1;
    quint8 wptClass = 0;
    quint8 dsplColor = 0;
    quint8 attr = 0x60;
    quint16 smbl = 0;
    QByteArray subclass = QByteArray(18, '\0');
    qint32 breite = 0;  // 1/100000 degree
    qint32 laenge = 0;
    float alt = 0;
    float dpth = 0;
    float dist = 0;
    QString state;
    QString cc;
    quint32 ete = 0;
    float temp = 0;
    quint32 time = 0;
    quint16 wptCat = 0;
    QString ident;
    QString comment;
    QString facility;
    QString city;
    QString addr;
    QString crossRoad;
    quint8 color = 0;
    quint8 dspl = 0;

    // ASBINSTRING: the bytes of the record type (100 ... 110); empty for a type without a
    // layout. Fixed texts are padded with blanks or cut; zero-terminated ones end in 0.
    QByteArray asBinString(int record) const;
};

}  // namespace vs
