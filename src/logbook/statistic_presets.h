#pragma once
// The statistic presets that the totals and statistics windows offer: fifteen named
// groupings, then one entry per year from the first flight's year to the year after the last.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace vs {

class Flight;

// The text numbers of the fifteen named groupings, in their order (their words are the
// texts with a capital first letter).
const QList<int>& namedStatisticPresetTexts();
// The entry of a year's months, "Month (2024)" in the current language.
QString monthsOfYearPreset(int year);

// STATISTICPRESETS over the flights; lastYear receives the last year listed. An empty
// logbook lists the year of `today` alone.
QStringList statisticPresets(const QList<std::shared_ptr<Flight>>& flights, int& lastYear,
                             const QDate& today = QDate::currentDate());
// The same from the flight dates; a flight without a date adds no year.
QStringList statisticPresets(const QList<QDate>& flightDates, int& lastYear,
                             const QDate& today = QDate::currentDate());

}  // namespace vs
