#pragma once
// Statistics of the listed flights: one value of a statistic per group of flights (the
// calendar years, seasons, the pilot's flying years, the progress of each year up to
// today, the months of one year, or the distinct values of a flight property), and the
// totals. The flight list walks its rows under a filter and hands the flights here; the
// results go to a box that shows one row per entry.
//
//   QList<StatisticEntry> bars = listStatistic(flights, 5, "Saison", presets);
//   box.fillUsing(bars, definition.brush, 12);
//
// The statistic definitions and the grouping table are the main window's (it rebuilds
// them with its editor pane); until it installs them the totals table of the logbook and
// the grouping table of the current language serve. User-interface thread only.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "logbook/flight.h"
#include "logbook/flight_set.h"

namespace vs {

// One statistic: caption, the flight property it evaluates, the rule by which a flight
// adds to a bar (FlightSet::evalStatisticRules), the unit shown behind the number and the
// named brush of the bars.
struct StatisticDefinition {
    QString caption;
    QString valueSymbol;
    int rule = 0;
    QString unit;
    QString brush;
};
QList<StatisticDefinition> statisticDefinitions();
void setStatisticDefinitions(const QList<StatisticDefinition>& definitions);  // empty: default

// One grouping: upper-case caption, the flight property whose value names the group, and
// whether flights without a value form a group of their own.
struct StatisticGrouping {
    QString caption;
    QString field;
    bool emptyGroup = true;
};
// The eleven groupings with the captions of the current language.
QList<StatisticGrouping> standardGroupings();
QList<StatisticGrouping> statisticGroupings();
void setStatisticGroupings(const QList<StatisticGrouping>& groupings);  // empty: default

// One row of the result.
struct StatisticEntry {
    QString caption;
    double value = 0;
    QString valueText;
};

// What shows the results: the flight editor's info area or the statistics window.
class GraphGroupBox {
public:
    virtual ~GraphGroupBox();
    virtual void fillUsing(const QList<StatisticEntry>& entries, const QString& brush, int rows) = 0;
    virtual void fillTotals(const QList<TotalsResult>& totals, const QString& brush) = 0;
    // A line under the rows that says what they leave out; empty: none.
    virtual void setNote(const QString& note) { Q_UNUSED(note); }
};

struct StatisticResult {
    QList<StatisticEntry> entries;
    QString brush;
    bool grouped = false;
};

// The statistic number n (from 1) over the flights, grouped by the grouping text (a
// preset: "Saison", "Fortschritt", "Fliegerjahr", a grouping caption, a year entry, or
// anything else for the calendar years). presets: the logbook's statistic presets, whose
// year entries are the years; today decides the progress statistic.
StatisticResult listStatistic(const QList<FlightPtr>& flights, int statisticNumber,
                              const QString& grouping, const QStringList& presets,
                              const QDate& today);

// The flight's value for a group symbol, as text: MONAT, WOCHENTAG and STARTZEIT are the
// month name, the weekday name and the hour of the take-off.
QString groupValue(Flight& flight, const QString& field);

}  // namespace vs
