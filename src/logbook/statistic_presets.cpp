#include "logbook/statistic_presets.h"

#include <algorithm>

#include "foundation/texts.h"
#include "logbook/flight.h"

namespace vs {

const QList<int>& namedStatisticPresetTexts() {
    static const QList<int> numbers = {10047, 98066, 98067, 98068, 10046, 10048, 10049, 10050,
                                       149,   10051, 10052, 10053, 13347, 10054, 98};
    return numbers;
}

QString monthsOfYearPreset(int year) {
    return pdbTxt(10046) + QStringLiteral(" (") + QString::number(year) + QLatin1Char(')');
}

QStringList statisticPresets(const QList<QDate>& flightDates, int& lastYear, const QDate& today) {
    QStringList presets;
    for (const int number : namedStatisticPresetTexts()) presets.append(properPdbTxt(number));
    int firstYear = 9999;
    lastYear = 0;
    for (const QDate& d : flightDates) {
        if (!d.isValid()) continue;
        firstYear = std::min(firstYear, d.year());
        lastYear = std::max(lastYear, d.year() + 1);
    }
    if (lastYear == 0) firstYear = lastYear = today.year();
    for (int year = firstYear; year <= lastYear; ++year) presets.append(monthsOfYearPreset(year));
    return presets;
}

QStringList statisticPresets(const QList<std::shared_ptr<Flight>>& flights, int& lastYear,
                             const QDate& today) {
    QList<QDate> dates;
    dates.reserve(flights.size());
    for (const auto& f : flights)
        if (f) dates.append(f->flightDate());
    return statisticPresets(dates, lastYear, today);
}

}  // namespace vs
