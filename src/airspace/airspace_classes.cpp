#include "airspace/airspace_classes.h"

#include "airspace/airspace.h"
#include "airspace/gpx_sector.h"
#include "airspace/openair_import.h"
#include "airspace/thermal_airspace.h"
#include "places/airspace_kind.h"
#include "places/airspace_point.h"
#include "places/places_classes.h"

namespace vs {

namespace {

class Airspaces : public AirspaceKind {
public:
    QStringList importOpenAir(LocationList& list, const QString& file, bool quiet) override {
        return importOpenAirspaceFile(list, file, quiet);
    }
    void addGpxSector(LocationList& list, const QString& name, const QString& outline) override {
        vs::addGpxSector(list, name, outline);
    }
    QString thermalMapDataset(const Location& marker) override { return thermalMarkerMapDataset(marker); }
};

}  // namespace

void registerAirspaceClasses() {
    registerClass<AirspacePoint>();
    registerClass<AirspaceArc>();
    registerClass<Airspace>();
    static Airspaces airspaces;
    setAirspaceKind(&airspaces);
}

void registerPlacesClasses() {
    registerLocationClasses();
    registerAirspaceClasses();
}

}  // namespace vs
