#include "geo/time_zone.h"

#include <QFile>
#include <QRegularExpression>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "foundation/formats.h"
#include "foundation/local_time.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"

namespace vs {

namespace {

QList<TimeZoneRow>& tableStore() {
    static QList<TimeZoneRow> rows;
    return rows;
}

// One zone of the system's zone list: its countries, main place and name.
struct ZonePlace {
    QStringList isos;
    double latitude = 0;
    double longitude = 0;
    QByteArray id;
};

// "+DDMM" / "+DDDMM" (optionally with seconds) as degrees.
double isoDegrees(const QString& text, int degreeDigits) {
    const double sign = text.startsWith(QLatin1Char('-')) ? -1.0 : 1.0;
    const QString digits = text.mid(1);
    const double degrees = digits.left(degreeDigits).toDouble();
    const double minutes = digits.mid(degreeDigits, 2).toDouble();
    const double seconds = digits.mid(degreeDigits + 2, 2).toDouble();
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

// tzdata's zone list: zone1970.tab (one row per zone, its countries comma-separated), else
// the older zone.tab (one row per country and zone).
const QList<ZonePlace>& systemZonePlaces() {
    static const QList<ZonePlace> places = [] {
        QList<ZonePlace> list;
        QFile file(QStringLiteral("/usr/share/zoneinfo/zone1970.tab"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            file.setFileName(QStringLiteral("/usr/share/zoneinfo/zone.tab"));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return list;
        }
        static const QRegularExpression sign(QStringLiteral("[+-]"));
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 3) continue;
            const QString& position = fields[1];
            const qsizetype split = position.indexOf(sign, 1);
            if (split < 0) continue;
            list.append({fields[0].split(QLatin1Char(',')), isoDegrees(position.left(split), 2),
                         isoDegrees(position.mid(split), 3), fields[2].toLatin1()});
        }
        return list;
    }();
    return places;
}

// The zone whose main place lies nearest to the position, among those of the country (an
// empty code: among all); empty when the list has none.
QByteArray nearestZone(const QString& iso, double latitude, double longitude) {
    QByteArray nearest;
    double best = std::numeric_limits<double>::max();
    const double cosLat = std::cos(latitude * M_PI / 180.0);
    for (const ZonePlace& place : systemZonePlaces()) {
        if (!iso.isEmpty() && !place.isos.contains(iso)) continue;
        double dLon = std::fabs(place.longitude - longitude);
        if (dLon > 180) dLon = 360 - dLon;
        const double dLat = place.latitude - latitude;
        const double distance = dLat * dLat + (dLon * cosLat) * (dLon * cosLat);
        if (distance < best) {
            best = distance;
            nearest = place.id;
        }
    }
    return nearest;
}

QString isoOfCountry(const QString& code) {
    for (const CountryCodeRow& row : countryCodeTable())
        if (row.code == code) return row.iso.trimmed().left(2).toUpper();
    return {};
}

std::optional<int> systemZoneOffset(const QString& iso, const QDateTime& utc, double latitude,
                                    double longitude) {
    if (iso.size() != 2) return std::nullopt;
    QByteArray nearest = nearestZone(iso, latitude, longitude);
    if (nearest.isEmpty()) {
        // Without the zone list: the country's zone whose offset is nearest to the sun's.
        const QLocale::Territory territory = QLocale::codeToTerritory(iso);
        if (territory == QLocale::AnyTerritory) return std::nullopt;
        const int solar = static_cast<int>(longitude * 240.0);
        double best = std::numeric_limits<double>::max();
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds(territory)) {
            const double difference = std::abs(QTimeZone(id).offsetFromUtc(utc) - solar);
            if (difference < best) {
                best = difference;
                nearest = id;
            }
        }
    }
    const QTimeZone zone(nearest);
    if (nearest.isEmpty() || !zone.isValid()) return std::nullopt;
    return zone.offsetFromUtc(utc);
}

}  // namespace

std::optional<int> countryUtcOffsetSeconds(const QString& countryCode, const QDateTime& utc,
                                           double latitude, double longitude) {
    if (countryCode.isEmpty() || !utc.isValid()) return std::nullopt;
    if (const std::optional<int> seconds =
            systemZoneOffset(isoOfCountry(countryCode), utc, latitude, longitude))
        return seconds;
    TimeZone zone;
    zone.fillFromCountryCode(countryCode);
    if (!zone.active()) return std::nullopt;
    const TimeBuilder amount(zone.utcOffset());
    int seconds = zone.utcOffsetMode() * (amount.hours() * 3600 + amount.minutes() * 60);
    if (zone.standardSommerzeit() && isDaylightSavingTime(utc.date())) seconds += 3600;
    return seconds;
}

std::optional<int> nearestZoneUtcOffsetSeconds(const QDateTime& utc, double latitude,
                                               double longitude) {
    if (!utc.isValid() || (latitude == 0 && longitude == 0)) return std::nullopt;
    const QByteArray nearest = nearestZone(QString(), latitude, longitude);
    const QTimeZone zone(nearest);
    if (nearest.isEmpty() || !zone.isValid()) return std::nullopt;
    return zone.offsetFromUtc(utc);
}

void setTimeZoneTable(const QList<TimeZoneRow>& rows) {
    tableStore() = rows;
}

const QList<TimeZoneRow>& timeZoneTable() {
    return tableStore();
}

TimeZone::TimeZone() {
    setup();
}

void TimeZone::setup() {
    clear();
}

void TimeZone::clear() {
    cUtcOffset_.clear();
    nUtcOffsetMode_ = 0;
    nSommerzeitMode_.reset();
}

void TimeZone::fillFromCountryCode(const QString& code) {
    clear();
    if (code.isEmpty()) return;
    for (const TimeZoneRow& row : timeZoneTable()) {
        if (row.code != code) continue;
        if (row.offset) {
            const double offset = *row.offset;
            const double whole = std::trunc(offset);
            const int hours = static_cast<int>(std::fabs(whole));
            // Rounded, so that an offset such as 5.75 cannot come out a minute short.
            const int minutes = static_cast<int>(std::lround(std::fabs(offset - whole) * 60.0));
            TimeBuilder time(TimeBuilder::textOf(hours, minutes, 0));
            cUtcOffset_ = time.time().left(5);
            nUtcOffsetMode_ = offset < 0 ? -1 : 1;
        }
        nSommerzeitMode_ = row.sommerzeitMode;
        return;
    }
}

QString TimeZone::asString() const {
    QString text;
    if (active())
        text = (nUtcOffsetMode_ < 0 ? QStringLiteral("-") : QStringLiteral("+")) + cUtcOffset_ +
               QLatin1Char(' ');
    text += pdbTxt(14390) + QStringLiteral(": ");
    if (standardSommerzeit()) {
        text += pdbTxt(14391);
    } else {
        text += QLatin1Char(' ');
        if (nSommerzeitMode_ == 0)
            text += pdbTxt(10025);
        else if (!nSommerzeitMode_)
            text += pdbTxt(14392);
    }
    return text;
}

}  // namespace vs
