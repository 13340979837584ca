#pragma once
// A selection of the logbook's flights (the flights selected in the list, shown in a totals
// box, on a map or in the tracks dialog) with what the windows compute over it: the totals,
// the bounding box of the tracks with the places and airspaces near them, the take-off
// sites, a text form and the KML document of the tracks. A set only refers to flights; it
// never changes them (the KML export loads and releases barograms as it goes).
//
//   FlightSet set(selected);
//   for (const TotalsResult& r : set.getTotals({}, false)) show(r.caption, r.value);
//   const QString kml = set.toKml(true);   // empty when no flight has a track
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "geo/geo_point.h"
#include "logbook/flight.h"

namespace vs {

class Location;
class LocationList;

// One row of a totals table: its caption, the flight property, the kind of accumulation
// (1 maximum, 2 sum over flights above 9 minutes, 3 their average, 4 flights above 3
// minutes, 5 most negative, 6 and 9 distinct values, an empty one not counted, 7 flights with
// the flag, 8 flights, 10 flights with a value, 11 sum of all), the unit and the brush of the
// windows that show it. 6 and 9 stay apart: the printed statistics name their rows by kind.
struct TotalsTableRow {
    QString caption;
    QString property;
    int kind = 0;
    QString unit;
    QString brush;
};
// The two tables of the flight classes (standard and JAR-style), captions fetched anew.
QList<TotalsTableRow> totalsTableStandard();
QList<TotalsTableRow> totalsTableFlightJar();
// The table that the totals use; the main window installs the one of the logbook's flight
// class when it sets up the editor. The standard table until then.
void setTotalsTable(const QList<TotalsTableRow>& table);
QList<TotalsTableRow> totalsTable();

// Flight time as the totals, the statistics and the printed report all write it: hours and
// minutes ("14:41"), rounded once to the whole minute.
QString flightTimeText(double hours);
// A flight's time for sums and maxima: its minutes in hours, not rounded.
double flightTimeHours(const Flight& flight);

// The working record of one totals row.
struct TotalsRow {
    QString caption;
    double value = 0;
    int count = 0;  // flights longer than 9 minutes
    QStringList distinct;
};

// One row of the result: caption, value text with unit, and the key the windows use
// (property + kind, "MAXA11").
struct TotalsResult {
    QString caption;
    QString value;
    QString key;
};

using FlightFilter = std::function<bool(Flight&)>;

class FlightSet {
public:
    // INIT: the flights and the caption (text 10055 when none is given).
    explicit FlightSet(const QList<FlightPtr>& flights = {}, const QString& description = {});

    QString description;

    const QList<FlightPtr>& flights() const { return aFlights_; }
    void setFlights(const QList<FlightPtr>& flights);
    int count() const { return static_cast<int>(aFlights_.size()); }
    QString countAsString() const { return QString::number(count()); }
    // The count, then each flight's one-line text on a line of its own.
    QString asString() const;
    // Appends the flight unless this very object is in the set already.
    void addFlight(const FlightPtr& flight);
    void clear();

    // The box of the tracks (and positions) of the flights whose IGC file exists; not valid
    // when none has one.
    const GeoRectangle& rectangle();
    // The places and airspaces of the global place list (with overlays) near the box.
    const QList<std::shared_ptr<Location>>& mapObjects();
    // A new place list with the take-off place of each flight (known places merged).
    std::shared_ptr<LocationList> getSiteList() const;

    // The totals of the table's rows over the flights the filter accepts (all without one);
    // short leaves out the flag counts, the averages and the 30 and 60 minute rows.
    QList<TotalsResult> getTotals(const FlightFilter& filter, bool shortForm) const;
    // Accumulates one property of one flight into one row.
    static void evalStatisticRules(Flight& flight, const QString& property, int kind,
                                   QList<TotalsRow>& rows, int index);
    // TRUE for the kinds that count only flights of more than 9 minutes (sums, averages).
    static bool countsLongFlightsOnly(int kind);
    // The flights of at most 9 minutes, which those kinds leave out.
    int countShortFlights() const;
    // What a window says of those left out: empty when there are none.
    static QString shortFlightsNote(int shortFlights);

    // The KML document of the flights' tracks (one folder per flight with its trip and
    // track), with the airspaces of the place list near them when asked; empty when no
    // flight has a track. airspacesWritten, when given, answers how many airspaces it holds.
    QString toKml(bool airspaces, int* airspacesWritten = nullptr);

private:
    void recalc();

    QList<FlightPtr> aFlights_;
    bool lValid_ = false;
    GeoRectangle oFlightSetRectangle_;
    QList<std::shared_ptr<Location>> aMapObjects_;
};

}  // namespace vs
