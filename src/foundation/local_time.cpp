#include "foundation/local_time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/trace.h"

namespace vs {

namespace {

constexpr int kDaySeconds = 86400;

// The leading number of a text (blanks skipped, sign included) as a 16-bit whole number;
// 0 without a number.
int partValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    while (i < text.size() && text[i].isDigit()) ++i;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit()) ++i;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

int floorDiv(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// A time of day with the time builder's rules: parts hours, minutes, seconds; minutes
// and seconds kept in 0..59, hours left as they come until the day time is read.
class Clock {
  public:
    explicit Clock(const QString& time) { setTime(time); }

    void setTime(const QString& time) {
        const qsizetype colon = time.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            hours_ = partValue(time.left(colon));
            const QString rest = time.mid(colon + 1);
            const qsizetype second = rest.indexOf(QLatin1Char(':'));
            if (second < 0) {
                minutes_ = partValue(rest);
                seconds_ = 0;
            } else {
                minutes_ = partValue(rest.left(second));
                seconds_ = partValue(rest.mid(second + 1));
            }
        } else {
            hours_ = partValue(time.mid(0, 2));
            minutes_ = partValue(time.mid(2, 2));
            seconds_ = partValue(time.mid(4, 2));
        }
        recalc();
    }

    int hours() const { return hours_; }
    void setHours(int hours) {
        hours_ = hours;
        recalc();
    }

    int totalSeconds() const { return hours_ * 3600 + minutes_ * 60 + seconds_; }

    void add(const QString& time) {
        const Clock other(time);
        hours_ += other.hours_;
        minutes_ += other.minutes_;
        seconds_ += other.seconds_;
        recalc();
    }

    // Subtracts a time text from the time of day, wrapping at midnight.
    void sub(const QString& time) {
        int n = Clock(dayTime()).totalSeconds();
        if (!time.isEmpty()) n -= Clock(time).totalSeconds();
        while (n < 0) n += kDaySeconds;
        while (n > kDaySeconds) n -= kDaySeconds;
        hours_ = n / 3600;
        minutes_ = n % 3600 / 60;
        seconds_ = n % 60;
    }

    QString dayTime() const {
        const int h = ((hours_ % 24) + 24) % 24;
        return twoDigits(h) + QLatin1Char(':') + twoDigits(minutes_) + QLatin1Char(':') +
               twoDigits(seconds_);
    }

  private:
    void recalc() {
        minutes_ += floorDiv(seconds_, 60);
        seconds_ -= floorDiv(seconds_, 60) * 60;
        hours_ += floorDiv(minutes_, 60);
        minutes_ -= floorDiv(minutes_, 60) * 60;
    }

    int hours_ = 0;
    int minutes_ = 0;
    int seconds_ = 0;
};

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
    static std::optional<Clock> builder;
    static QDate lastDate;
    static bool lastSummer = false;

    if (date != lastDate) {
        lastSummer = isDaylightSavingTime(date);
        lastDate = date;
    }
    if (builder)
        builder->setTime(utc);
    else
        builder.emplace(utc);

    QString result;
    int difference = 0;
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

    if (trace) {
        VS_TRACE(utc + QStringLiteral(" => ") + result + QStringLiteral(" (Offset ") + offset +
                 QStringLiteral(", OffsetMode ") + QString::number(offsetMode) +
                 (lastSummer ? QStringLiteral(", DST") : QString()) + QStringLiteral(", UTCDiff ") +
                 QString::number(difference) + QStringLiteral(", Lon ") +
                 QString::number(longitude) + QLatin1Char(')'));
    }
    return result;
}

QString localTimeToUtc(const QString& local, const QString& offset, int offsetMode,
                       const QDate& date, int longitude) {
    if (offsetMode != 0) {
        Clock clock(local);
        if (offsetMode > 0)
            clock.sub(offset);
        else
            clock.add(offset);
        return clock.dayTime();
    }
    if (longitude == 0) return local;
    const int difference = utcDifferenz(longitude, isDaylightSavingTime(date));
    Clock clock(local);
    if (clock.hours() < difference)
        clock.setHours(clock.hours() + 24 - difference);
    else
        clock.setHours(clock.hours() - difference);
    return clock.dayTime();
}

}  // namespace vs
