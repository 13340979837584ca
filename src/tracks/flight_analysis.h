#pragma once
// Services the flight analysis (Barogram::analyze) draws on: the terrain under a point
// and the thermal search. Both are replaceable, so that tests run with a fake terrain and
// the thermal search plugs in where it is built.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "tracks/barogram.h"

namespace vs {

// Terrain elevation in metres under a point given in degrees (longitude first); 9999 (or
// -9999) when unknown. The default asks getHoehe (geo/elevation.h) with mode 1.
using TerrainFunction = std::function<qint32(double laenge, double breite)>;
// Installs the function; an empty one restores the default.
void setTerrainFunction(TerrainFunction function);
// The elevation through the installed function; 9999 when it fails or knows none.
qint32 analysisTerrain(double laenge, double breite);

// The thermal search of one analysis run. The analysis creates one per run in which
// thermals are wanted, hands it every plausible point in range in track order, and calls
// finalize() on each thermal found once the walk is over.
class ThermalSearch {
public:
    virtual ~ThermalSearch();
    // FALSE when the settings suppress the search (then no point is handed over).
    virtual bool wanted() const = 0;
    // A thermal that this point completed, or null.
    virtual std::shared_ptr<SerializableBusinessObject> processFlightPoint(
        const StrucPoint& point) = 0;
    virtual void finalize(SerializableBusinessObject& thermal) = 0;
    // The limits used, for the analysis summary in the trace.
    virtual QString limitsText() const { return {}; }
};
using ThermalSearchFactory = std::function<std::unique_ptr<ThermalSearch>()>;
// Installs the factory (none: no thermal search).
void setThermalSearchFactory(ThermalSearchFactory factory);

}  // namespace vs
