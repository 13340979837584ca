#pragma once
// Times of day between UTC and a flight's local time. Two rules: a fixed offset given by
// the pilot (offset mode > 0: local = UTC + offset; < 0: local = UTC - offset), or, with
// offset mode 0, an automatic offset from the take-off longitude (15-degree zones) plus
// one hour of summer time.
//
// Summer time follows one date-only rule everywhere: from the last Sunday of March to
// the day before the last Sunday of October. Time texts are hh:mm:ss; results are times
// of day (hours 0..23). A longitude of 0 means "unknown": the time is returned unchanged.

#include <QDate>
#include <QString>

namespace vs {

bool isDaylightSavingTime(const QDate& date);

// Whole hours local minus UTC for a longitude in 1/100000 degree (east positive).
int utcDifferenz(int longitude, bool summerTime);

// Keeps the last date's summer-time flag between calls (track points of one date come
// in thousands). User-interface thread only.
QString utcToLocalTime(const QString& utc, const QString& offset, int offsetMode, const QDate& date,
                       int longitude, bool trace = false);

// The signed difference local minus UTC in seconds by the same two rules (0 for mode 0 and
// longitude 0).
int utcOffsetSeconds(const QString& offset, int offsetMode, const QDate& date, int longitude);

// The local date of a UTC date and time of day by those rules: one day on or back where
// the offset crosses midnight.
QDate localDateOf(const QDate& utcDate, const QString& utc, const QString& offset, int offsetMode,
                  int longitude);

QString localTimeToUtc(const QString& local, const QString& offset, int offsetMode,
                       const QDate& date, int longitude);

}  // namespace vs
