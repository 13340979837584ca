#include "foundation/local_time.h"

#include <QTime>
#include <cstdlib>
#include <optional>

#include "foundation/error.h"
#include "foundation/time_builder.h"

#include "foundation/call_stack.h"
#include "foundation/trace.h"

namespace vs {

namespace {

QDate lastSunday(int year, int month) {
    QDate day(year, month, 31);
    while (day.dayOfWeek() != Qt::Sunday) day = day.addDays(-1);
    return day;
}

}  // namespace

bool isDaylightSavingTime(const QDate& date) {
    if (!date.isValid()) return false;
    const QDate start = lastSunday(date.year(), 3);
    const QDate end = lastSunday(date.year(), 10);
    return start <= date && date <= end.addDays(-1);
}

int utcDifferenz(int longitude, bool summerTime) {
    // Whole numbers keep the zone borders exact: 7.5 degrees = 750000.
    const long long magnitude = std::llabs(static_cast<long long>(longitude));
    int hours = static_cast<int>((magnitude + 750000) / 1500000);
    if (longitude < 0) hours = -hours;
    return summerTime ? hours + 1 : hours;
}

QString utcToLocalTime(const QString& utc, const QString& offset, int offsetMode, const QDate& date,
                       int longitude, bool trace) {
    VS_SCOPE("UTCTOLOCALTIME");
    static std::optional<TimeBuilder> builder;
    static QDate lastDate;
    static bool lastSummer = false;

    if (date != lastDate) {
        lastSummer = isDaylightSavingTime(date);
        lastDate = date;
    }
    QString result;
    int difference = 0;
    // A time text beyond the clock's range answers the empty text.
    const bool ok = protect([&] {
        if (builder)
            builder->setTime(utc);
        else
            builder.emplace(utc);
        if (offsetMode == 0) {
            if (longitude == 0) {
                result = utc;
            } else {
                difference = utcDifferenz(longitude, lastSummer);
                while (difference < 0) difference += 24;
                builder->setHours(builder->hours() + difference);
                result = builder->dayTime();
            }
        } else {
            if (offsetMode > 0)
                builder->add(offset);
            else
                builder->sub(offset);
            result = builder->dayTime();
        }
    });
    if (!ok) result.clear();

    if (trace) {
        VS_TRACE(utc + QStringLiteral(" => ") + result + QStringLiteral(" (Offset ") + offset +
                 QStringLiteral(", OffsetMode ") + QString::number(offsetMode) +
                 (lastSummer ? QStringLiteral(", DST") : QString()) + QStringLiteral(", UTCDiff ") +
                 QString::number(difference) + QStringLiteral(", Lon ") +
                 QString::number(longitude) + QLatin1Char(')'));
    }
    return result;
}

int utcOffsetSeconds(const QString& offset, int offsetMode, const QDate& date, int longitude) {
    if (offsetMode == 0)
        return longitude == 0 ? 0 : utcDifferenz(longitude, isDaylightSavingTime(date)) * 3600;
    const TimeBuilder amount(offset);
    const int seconds = amount.hours() * 3600 + amount.minutes() * 60 + amount.seconds();
    return offsetMode > 0 ? seconds : -seconds;
}

QDate localDateOf(const QDate& utcDate, const QString& utc, const QString& offset, int offsetMode,
                  int longitude) {
    if (!utcDate.isValid()) return utcDate;
    const QTime time = QTime::fromString(utc.left(8), QStringLiteral("hh:mm:ss"));
    if (!time.isValid()) return utcDate;
    const qint64 local =
        time.msecsSinceStartOfDay() / 1000 + utcOffsetSeconds(offset, offsetMode, utcDate, longitude);
    return utcDate.addDays(local < 0 ? -1 : local >= 86400 ? 1 : 0);
}

QString localTimeToUtc(const QString& local, const QString& offset, int offsetMode,
                       const QDate& date, int longitude) {
    VS_SCOPE("LOCALTIMETOUTC");
    if (offsetMode == 0 && longitude == 0) return local;
    return protect(
        [&] {
            TimeBuilder clock(local);
            if (offsetMode > 0) {
                clock.sub(offset);
            } else if (offsetMode < 0) {
                clock.add(offset);
            } else {
                const int difference = utcDifferenz(longitude, isDaylightSavingTime(date));
                clock.setHours(clock.hours() < difference ? clock.hours() + 24 - difference
                                                          : clock.hours() - difference);
            }
            return clock.dayTime();
        },
        [](const Error&) { return QString(); });
}

}  // namespace vs
