#include "tracks/igc_records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/strings.h"

namespace vs {

namespace {

constexpr qint64 kThousandthsPerDegree = 60000;

// |degrees| in thousandths of a minute, rounded; nullopt beyond the limit or for no number.
// Counting in whole thousandths makes a minute that rounds to 60 a whole degree.
std::optional<qint64> thousandthsOfMinute(double degrees, int limit) {
    const double a = std::abs(degrees);
    if (!std::isfinite(a) || a > limit + 0.5) return std::nullopt;
    const qint64 t = std::llround(a * kThousandthsPerDegree);
    if (t > limit * kThousandthsPerDegree) return std::nullopt;
    return t;
}

QString coordinateText(qint64 thousandths, int degreeDigits, QChar hemisphere) {
    return QStringLiteral("%1%2%3")
        .arg(thousandths / kThousandthsPerDegree, degreeDigits, 10, QLatin1Char('0'))
        .arg(thousandths % kThousandthsPerDegree, 5, 10, QLatin1Char('0'))
        .arg(hemisphere);
}

// Five characters; values beyond the field are held at its ends.
QString altitudeText(qint32 metres) {
    const qint32 m = qBound(-9999, metres, 99999);
    if (m < 0) return QStringLiteral("-%1").arg(-m, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(m, 5, 10, QLatin1Char('0'));
}

// Characters from..to (1-based, both included) of the record as a number.
qint64 fieldNumber(const QString& record, int from, int to) {
    return leadingInteger(QStringView(record).mid(from - 1, to - from + 1));
}

QChar charAt(const QString& record, int position) {
    return position <= record.size() ? record[position - 1] : QChar();
}

// DDMMmmm (or DDDMMmmm) as one number, read as degrees.
double igcDigitsToDegrees(qint64 digits) {
    return static_cast<double>(digits / 100000) + static_cast<double>(digits % 100000) / 60000.0;
}

qint32 clampedInt(qint64 v) {
    return static_cast<qint32>(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

}  // namespace

QString makeBRecord(double latitude, double longitude, qint32 gpsAltitude, const QString& time,
                    const QString& validity, qint32 pressureAltitude) {
    VS_SCOPE("MAKEBRECORD");
    return protect(
        [&]() -> QString {
            const std::optional<qint64> lat = thousandthsOfMinute(latitude, 90);
            const std::optional<qint64> lon = thousandthsOfMinute(longitude, 180);
            if (!lat || !lon || (*lat == 0 && *lon == 0)) return {};
            const QString valid = validity.trimmed();
            return QLatin1Char('B') + QString(time).remove(QLatin1Char(':')) +
                   coordinateText(*lat, 2, latitude > 0 ? QLatin1Char('N') : QLatin1Char('S')) +
                   coordinateText(*lon, 3, longitude > 0 ? QLatin1Char('E') : QLatin1Char('W')) +
                   (valid.isEmpty() ? QStringLiteral("A") : valid.left(1)) +
                   altitudeText(pressureAltitude) + altitudeText(gpsAltitude);
        },
        [](const Error&) { return QString(); });
}

void addLineToIgcHeader(QStringList& header, const QString& line) {
    if (line.startsWith(QLatin1Char('H'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0 && line.mid(colon + 1).trimmed().isEmpty()) return;
        const QString code = line.mid(2, 3);
        for (const QString& h : header)
            if (h.startsWith(QLatin1Char('H')) && h.mid(2, 3) == code) return;
        header.append(line);
        return;
    }
    if (line.startsWith(QLatin1Char('A'))) return;
    header.append(line);
}

// ---- Reading B records -----------------------------------------------------------------------

QString bRecordTime(const QString& record) {
    return record.mid(1, 2) + QLatin1Char(':') + record.mid(3, 2) + QLatin1Char(':') +
           record.mid(5, 2);
}

double bRecordBreiteDezimal(const QString& record) {
    const double v = igcDigitsToDegrees(fieldNumber(record, 8, 14));
    return charAt(record, 15) == QLatin1Char('N') ? v : -v;
}

double bRecordLaengeDezimal(const QString& record) {
    const double v = igcDigitsToDegrees(fieldNumber(record, 16, 23));
    return charAt(record, 24) == QLatin1Char('E') ? v : -v;
}

qint32 bRecordAltiGps(const QString& record) {
    return clampedInt(fieldNumber(record, 31, 35));
}

qint32 bRecordAltiBaro(const QString& record) {
    return clampedInt(fieldNumber(record, 26, 30));
}

qint32 bRecordAlti(const QString& record) {
    const qint32 gps = bRecordAltiGps(record);
    return gps != 0 ? gps : bRecordAltiBaro(record);
}

bool bRecordValid(const QString& record) {
    return charAt(record, 25) == QLatin1Char('A');
}

// ---- Track points ---------------------------------------------------------------------------

const ClassInfo& GarminTrackPoint::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<GarminTrackPoint>("GARMINTRACKPOINT")
                                      .field("LAENGE", &GarminTrackPoint::laenge)
                                      .field("BREITE", &GarminTrackPoint::breite)
                                      .field("HOEHE", &GarminTrackPoint::hoehe)
                                      .field("DISTANCE", &GarminTrackPoint::distance)
                                      .field("TRACKTIME", &GarminTrackPoint::trackTime)
                                      .field("TRACKDATE", &GarminTrackPoint::trackDate)
                                      .field("VALID", &GarminTrackPoint::valid)
                                      .field("NEWTRACKSEGMENT", &GarminTrackPoint::newTrackSegment);
    return info;
}

std::optional<QString> GarminTrackPoint::asString() const {
    const auto coordinate = [](double degrees) {
        return QString::number(dezimalGrad2Igc(degrees), 'f', 5).rightJustified(10) + QStringLiteral("°, ");
    };
    return (valid ? QStringLiteral("VALID   ") : QStringLiteral("INVALID ")) +
           (newTrackSegment ? QStringLiteral("NEW ") : QStringLiteral("    ")) +
           trackDate.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + trackTime + QLatin1Char(' ') +
           coordinate(breite) + coordinate(laenge) + QString::number(hoehe) + QStringLiteral(" MSL");
}

std::optional<int> IgcFixClock::step(int secondsOfDay) {
    constexpr int kDay = 86400;
    if (!started_) {
        started_ = true;
        last_ = secondsOfDay;
        return last_;
    }
    const int lastOfDay = last_ - day_;
    if (day_ == 0 && secondsOfDay < lastOfDay) {
        if (secondsOfDay + kDay - lastOfDay > kMidnightGap) return std::nullopt;
        day_ = kDay;
    } else if (day_ != 0 && secondsOfDay > lastOfDay &&
               lastOfDay + kDay - secondsOfDay <= kMidnightGap) {
        // Shortly before midnight while the clock stands shortly after it: an earlier record.
        return std::nullopt;
    }
    const int t = secondsOfDay + day_;
    if (t <= last_) return std::nullopt;
    last_ = t;
    return t;
}

GarminTrackPointPtr igcRecord2GarminTrackPoint(const QString& record, const QDate& date) {
    auto point = std::make_shared<GarminTrackPoint>();
    point->trackDate = date;
    point->trackTime = bRecordTime(record);
    point->breite = bRecordBreiteDezimal(record);
    point->laenge = bRecordLaengeDezimal(record);
    point->hoehe = bRecordAlti(record);
    point->valid = bRecordValid(record);
    return point;
}

// ---- Texts of coordinates and dates ---------------------------------------------------------

QString dezimalGrad2DmsString(double degrees, bool isLongitude) {
    const double x = std::abs(degrees);
    if (!std::isfinite(x)) return {};
    const double wholeDegrees = std::trunc(x);
    const double m = 60.0 * (x - wholeDegrees);
    const double wholeMinutes = std::trunc(m);
    const double s = std::round(60.0 * (m - wholeMinutes) * 100.0) / 100.0;
    QString text = QString::number(wholeDegrees, 'f', 0)
                       .rightJustified(isLongitude ? 3 : 2, QLatin1Char('0')) +
                   QLatin1Char(' ') +
                   QString::number(wholeMinutes, 'f', 0).rightJustified(2, QLatin1Char('0')) +
                   QLatin1Char(' ') +
                   QString::number(s, 'f', 2).rightJustified(5, QLatin1Char('0'));
    return text.replace(QStringLiteral("60.00"), QStringLiteral("59.99"));
}

QString date2Igc(const QDate& date) {
    if (!date.isValid()) return {};
    static const QString years = QStringLiteral("0123456789ABCDEFHIJKLMNOPQRSTUVWXYZ");
    static const QString months = QStringLiteral("0123456789AB");
    static const QString days = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUV");
    // Year 1 of the cycle is "0"; the year 00 takes the cycle's last character, as 35 does.
    const int yy = ((date.year() % 100) + 100) % 100;
    return QString(years[(yy + years.size() - 1) % years.size()]) + months[date.month() - 1] +
           days[date.day() - 1];
}

}  // namespace vs
