// Times of day, durations and date names of a flight.

#include <cmath>

#include "foundation/formats.h"
#include "foundation/local_time.h"
#include "foundation/time_builder.h"
#include "logbook/flight.h"

namespace vs {

namespace {

// Seconds of an "hh:mm[:ss]" text.
int secondsOf(const QString& time) {
    const TimeBuilder t(time);
    return t.hours() * 3600 + t.minutes() * 60 + t.seconds();
}

// The elapsed time from one time of day to another, across midnight when the end is earlier.
QString elapsed(const QString& from, const QString& to) {
    int seconds = secondsOf(to) - secondsOf(from);
    if (seconds < 0) seconds += 86400;
    return TimeBuilder::textOf(seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

// Reads cut the field and keep the cut text.
QString cutField(QString& field) {
    field = formatTime(field);
    return field;
}

// The time of day after adding a duration, hours modulo 24.
QString addDuration(const QString& start, const QString& duration) {
    TimeBuilder t(start);
    t.add(duration);
    return t.dayTime();
}

}  // namespace

QString Flight::timeStart() const {
    return cutField(cTimeStart_);
}
QString Flight::timeLand() const {
    return cutField(cTimeLand_);
}
QString Flight::timeOffBlock() const {
    return cutField(cTimeOffBlock_);
}
QString Flight::timeOnBlock() const {
    return cutField(cTimeOnBlock_);
}
QString Flight::timeSpecial() const {
    return cutField(cTimeSpecial_);
}
QString Flight::utcOffset() const {
    return cutField(cUtcOffset_);
}

QString Flight::setTimeStart(const QString& t) {
    const QString cut = formatTime(t);
    if (igcBased()) setPersistentProperty(*oRaw_, QStringLiteral("TIMESTART"), cut);
    cTimeStart_ = cut;
    return cut;
}

QString Flight::setTimeLand(const QString& t) {
    const QString cut = formatTime(t);
    if (igcBased()) setPersistentProperty(*oRaw_, QStringLiteral("TIMELAND"), cut);
    cTimeLand_ = cut;
    return cut;
}

QString Flight::setTimeOffBlock(const QString& t) {
    return cTimeOffBlock_ = formatTime(t);
}
QString Flight::setTimeOnBlock(const QString& t) {
    return cTimeOnBlock_ = formatTime(t);
}
QString Flight::setTimeSpecial(const QString& t) {
    return cTimeSpecial_ = formatTime(t);
}
QString Flight::setUtcOffset(const QString& t) {
    return cUtcOffset_ = formatTime(t);
}

int Flight::setUtcOffsetMode(int mode) {
    iUtcOffsetMode_ = std::clamp(mode, -32768, 32767);
    return iUtcOffsetMode_;
}

QString Flight::timeStartUtc() const {
    return localTimeToUtc(timeStart(), utcOffset(), iUtcOffsetMode_, dDate_, laengeStart());
}

QString Flight::timeLandUtc() const {
    // The take-off longitude serves the landing too.
    return localTimeToUtc(timeLand(), utcOffset(), iUtcOffsetMode_, dDate_, laengeStart());
}

QString Flight::dauer() const {
    return elapsed(timeStartEff(), timeLandEff());
}
QString Flight::dauerBlock() const {
    return elapsed(timeOffBlock(), timeOnBlock());
}

QString Flight::setDauer(const QString& duration) {
    setTimeLand(addDuration(timeStart(), duration));
    return duration;
}

QString Flight::setDauerBlock(const QString& duration) {
    setTimeOnBlock(addDuration(timeOffBlock(), duration));
    return duration;
}

int Flight::minutes() const {
    const QString d = dauer();
    bool nonZero = false;
    for (const QChar c : d)
        if (c.isDigit() && c != QLatin1Char('0')) nonZero = true;
    if (nonZero) {
        const TimeBuilder t(d);
        nMinutes_ = t.hours() * 60 + t.minutes();
    }
    return nMinutes_;
}

double Flight::hours() const {
    const TimeBuilder t(dauer());
    return std::round((t.hours() + t.minutes() / 60.0) * 10.0) / 10.0;
}

QString Flight::monat() const {
    return dDate_.isValid() ? month2String(dDate_.month()) : QString();
}

QString Flight::wochentag() const {
    // dow2String counts from Sunday = 1.
    return dDate_.isValid() ? dow2String(dDate_.dayOfWeek() % 7 + 1) : QString();
}

QString Flight::startZeit() const {
    return timeStart().left(2);
}

QString Flight::flightWeekend() const {
    if (!dDate_.isValid()) return {};
    if (dDate_.dayOfWeek() == Qt::Saturday) return dDate_.toString(QStringLiteral("yyyyMMdd"));
    if (dDate_.dayOfWeek() == Qt::Sunday)
        return dDate_.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    return {};
}

QString Flight::americanDate() const {
    if (!dDate_.isValid()) return {};
    return QString::number(dDate_.year()) + QLatin1Char('-') + QString::number(dDate_.month()) +
           QLatin1Char('-') + QString::number(dDate_.day());
}

}  // namespace vs
