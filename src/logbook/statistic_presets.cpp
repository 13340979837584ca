#include "logbook/statistic_presets.h"

#include <algorithm>

#include "foundation/texts.h"
#include "logbook/flight.h"

namespace vs {

QStringList statisticPresets(const QList<QDate>& flightDates, int& lastYear, const QDate& today) {
    QStringList presets = {
        properPdbTxt(10047), properPdbTxt(98066), properPdbTxt(98067), properPdbTxt(98068),
        properPdbTxt(10046), properPdbTxt(10048), properPdbTxt(10049), properPdbTxt(10050),
        properPdbTxt(149),   properPdbTxt(10051), properPdbTxt(10052), properPdbTxt(10053),
        properPdbTxt(13347), properPdbTxt(10054), properPdbTxt(98)};
    int firstYear = 9999;
    lastYear = 0;
    for (const QDate& d : flightDates) {
        if (!d.isValid()) continue;
        firstYear = std::min(firstYear, d.year());
        lastYear = std::max(lastYear, d.year() + 1);
    }
    if (lastYear == 0) firstYear = lastYear = today.year();
    for (int year = firstYear; year <= lastYear; ++year)
        presets.append(pdbTxt(10046) + QStringLiteral(" (") + QString::number(year) +
                       QLatin1Char(')'));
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
