#pragma once
// What place lists need of airspaces. An airspace is a kind of place, and the airspace
// library builds on this one: it answers these and installs itself when its classes are
// registered (registerAirspaceClasses(), which the program calls at start). Until then an
// OpenAir file cannot be read, GPX sectors are passed over and a thermal marker has no map
// circle. User-interface thread only.

#include <QString>
#include <QStringList>

namespace vs {

class Location;
class LocationList;

class AirspaceKind {
public:
    virtual ~AirspaceKind() = default;
    // Every complete airspace of an OpenAir file into the list; answers what was skipped
    // (one line each).
    virtual QStringList importOpenAir(LocationList& list, const QString& file, bool quiet) = 0;
    // A sector this program wrote into a GPX file, back as an airspace of the list: its name
    // and its outline "(lat,lon);(lat,lon)". Throws vs::Error when the outline is none.
    virtual void addGpxSector(LocationList& list, const QString& name, const QString& outline) = 0;
    // The web map's dataset of a thermal marker: the thermal drawn as its circle.
    virtual QString thermalMapDataset(const Location& marker) = 0;
};

// The installed kind; null while none is.
AirspaceKind* airspaceKind();
void setAirspaceKind(AirspaceKind* kind);

}  // namespace vs
