#pragma once
// Lines of IGC files: fix records written and read, header lines, the IGC form of a
// coordinate, the date characters of a short IGC file name, and the track point a fix
// becomes.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>
#include <optional>

#include "persistence/persistent.h"

namespace vs {

// The manufacturer code in the A record of the program's own IGC files; the IGC reader
// recognises them by it.
inline constexpr char kIgcManufacturerCode[] = "XQM";

// One point of a track as an instrument delivers it. Positions in decimal degrees.
class GarminTrackPoint : public SerializableBusinessObject {
public:
    VS_PERSISTENT(GarminTrackPoint)

    QString trackTime;  // hh:mm:ss, UTC as delivered
    QDate trackDate;
    bool valid = false;
    bool newTrackSegment = false;
    double laenge = 0.0;  // longitude
    double breite = 0.0;  // latitude
    qint32 hoehe = 0;     // metres
    qint32 distance = 0;
    bool lUnsafe = false;  // marked unsafe by the pilot; not stored

    // A point marked unsafe, or one at 0/0 (no fix).
    bool unsafe() const { return lUnsafe || (laenge == 0.0 && breite == 0.0); }
    void setUnsafe(bool on) { lUnsafe = on; }
    // The colours of a list of points: red only for a marked point.
    bool displayRed() const { return lUnsafe; }
    bool displayGreen() const { return valid; }
    bool displayGrey() const { return !valid; }
    // "VALID   NEW 01.05.2021 10:00:00   47.30000°,   11.30000°, 1200 MSL".
    std::optional<QString> asString() const override;
};
using GarminTrackPointPtr = std::shared_ptr<GarminTrackPoint>;

// The IGC form of a coordinate: whole degrees plus minutes / 100 (47.5 gives 47.3). The
// whole degrees are cut toward zero, so the sign carries through (-47.5 gives -47.3).
inline double dezimalGrad2Igc(double degrees) {
    const double whole = std::trunc(degrees);
    return whole + (degrees - whole) * 60.0 / 100.0;
}
// The inverse (47.3 gives 47.5, -47.3 gives -47.5).
inline double igc2DezimalGrad(double igcForm) {
    const double whole = std::trunc(igcForm);
    return whole + (igcForm - whole) * 100.0 / 60.0;
}

// One B record, 35 characters: "B", the time with its colons removed (hhmmss), latitude
// DDMMmmm + "N"/"S", longitude DDDMMmmm + "E"/"W", the first character of the trimmed
// validity ("A" when blank), pressure altitude and GPS altitude in five characters each
// (zero-padded; a negative altitude as "-" and four digits). Coordinates are rounded to
// thousandths of a minute, a minute that rounds to 60 carrying into the degree. Empty when
// both rounded coordinates are 0, or a coordinate is out of range or no number.
QString makeBRecord(double latitude, double longitude, qint32 gpsAltitude, const QString& time,
                    const QString& validity, qint32 pressureAltitude);

// Fields of a B record. Numbers are read as the leading number of their characters (blanks
// skipped, a sign kept, 0 when there is none); neither the length nor the "B" is checked.
QString bRecordTime(const QString& record);          // "hh:mm:ss"
double bRecordBreiteDezimal(const QString& record);  // degrees, south negative
double bRecordLaengeDezimal(const QString& record);  // degrees, west negative
qint32 bRecordAltiGps(const QString& record);        // characters 31-35
qint32 bRecordAltiBaro(const QString& record);       // characters 26-30
qint32 bRecordAlti(const QString& record);           // GPS altitude, or pressure when 0
bool bRecordValid(const QString& record);            // character 25 is "A"

// The time line of a track's B records, which carry only the time of day: a fix's time counts
// in seconds from 00:00 UTC of the first fix's day. A flight passes midnight UTC once, and only
// where the clock falls from shortly before 24:00 to shortly after 00:00 (kMidnightGap at most
// between the two fixes); any other record that goes back in time (a stray time stamp, a
// record of before midnight among those after it) or repeats the last time is dropped.
class IgcFixClock {
public:
    static constexpr int kMidnightGap = 3600;
    // The time of the next record (seconds of day, 0 to 86399) on the line; nothing when the
    // record is dropped.
    std::optional<int> step(int secondsOfDay);

private:
    bool started_ = false;
    int last_ = 0;  // on the line
    int day_ = 0;   // 0, or 86400 once midnight has passed
};

// A new track point of the B record, dated with the date.
GarminTrackPointPtr igcRecord2GarminTrackPoint(const QString& record, const QDate& date);

// "DD MM SS.ss" of a latitude, "DDD MM SS.ss" of a longitude, without sign; seconds that
// round up to a full minute show as 59.99 (47.5125 gives "47 30 45.00").
QString dezimalGrad2DmsString(double degrees, bool isLongitude);

// Year, month and day characters of the program's short IGC file names: the year from a
// 35-character cycle without "G" (2023 gives "N", 2000 "Z"), January "0" to December "B",
// days 1 to 9 as digits and 10 to 31 as "A" to "V" (15 June 2023 gives "N5F"). This is the
// program's own rule, not the IGC one. Empty for an invalid date.
QString date2Igc(const QDate& date);

// Appends a line to the header lines, unless it repeats a header: an "H" line is left out
// when an "H" line with the same three-letter code (characters 3 to 5) is there or its text
// after the first ":" is blank; an "A" line is always left out; any other line is appended.
void addLineToIgcHeader(QStringList& header, const QString& line);

}  // namespace vs
