// Local and UTC times of a flight kept in step.

#include "windows/editors/utc_completion.h"

#include <cmath>

#include <QTime>

#include "geo/time_zone.h"
#include "foundation/local_time.h"

namespace vs {

UtcFields completeUtc(const UtcFields& fields) {
    UtcFields out = fields;
    // Both conditions count: a track without a start time falls through to the local times.
    if (fields.trackBased && !fields.trackStartUtc.isEmpty()) {
        out.timeStart = utcToLocalTime(fields.trackStartUtc, fields.offset, fields.mode, fields.date, fields.longitude);
        out.timeLand = utcToLocalTime(fields.trackLandUtc, fields.offset, fields.mode, fields.date, fields.longitude);
        out.timeStartUtc = fields.trackStartUtc;
        out.timeLandUtc = fields.trackLandUtc;
    } else {
        out.timeStartUtc = localTimeToUtc(fields.timeStart, fields.offset, fields.mode, fields.date, fields.longitude);
        out.timeLandUtc = localTimeToUtc(fields.timeLand, fields.offset, fields.mode, fields.date, fields.longitude);
    }
    return out;
}

std::optional<double> countryUtcOffset(const QString& code, const QDate& date) {
    if (code.isEmpty()) return std::nullopt;
    TimeZone zone;
    zone.fillFromCountryCode(code);
    if (!zone.active()) return std::nullopt;
    // Only hours and minutes are parsed, so "02:00:00" is read as "02:00".
    const QTime offset = QTime::fromString(zone.utcOffset().left(5), QStringLiteral("HH:mm"));
    if (!offset.isValid()) return std::nullopt;
    // The mode supplies the sign: mode -1 with 03:30 gives -1 * (3 + 30 / 60.0) = -3.5.
    double hours = zone.utcOffsetMode() * (offset.hour() + offset.minute() / 60.0);
    // The summer hour is added after the sign, so -5 becomes -4 and 1 becomes 2.
    if (zone.standardSommerzeit() && isDaylightSavingTime(date)) hours += 1;
    return hours;
}

QString offsetText(double hours) {
    // Rounds the whole to minutes before splitting, so 1.9999 hours become 120 minutes and
    // "02:00", never "01:60".
    const int minutes = static_cast<int>(std::lround(std::fabs(hours) * 60));
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace vs
