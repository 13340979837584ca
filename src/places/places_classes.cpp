#include "places/places_classes.h"

#include "geo/geo_point.h"
#include "persistence/damaged_file.h"
#include "persistence/object_reader.h"
#include "persistence/persistent.h"
#include "places/route_point.h"
#include "tracks/tracks_classes.h"

namespace vs {

void registerLocationClasses() {
    registerTracksClasses();
    registerGeoClasses();
    registerClass<Location>();
    registerClass<LocationByAddress>();
    registerClass<IndexedLocation>();
    registerClass<RoutePointInfo>();
    registerClass<LocationList>();
}

const QStringList& placeListClasses() {
    static const QStringList names{
        QStringLiteral("LOCATIONLIST"),   QStringLiteral("LOCATION"),
        QStringLiteral("INDEXEDLOCATION"), QStringLiteral("LOCATIONBYADDRESS"),
        QStringLiteral("ROUTEPOINTINFO"), QStringLiteral("AIRSPACE"),
        QStringLiteral("AIRSPACEPOINT"),  QStringLiteral("AIRSPACEARC"),
        QStringLiteral("THERMAL"),        QStringLiteral("GEOCOORDINATE"),
        QStringLiteral("GEOCOORDINATE3D")};
    return names;
}

LocationListPtr readLocationListFile(const QString& path, unsigned sizeClass, ReadLosses* losses) {
    registerLocationClasses();
    const ClassAllowList allowed(placeListClasses());
    return std::dynamic_pointer_cast<LocationList>(
        objectFromXmlSerializedFile(path, sizeClass, losses));
}

LocationListPtr readUserLocationListFile(const QString& path, unsigned sizeClass) {
    ReadLosses losses;
    const LocationListPtr list = readLocationListFile(path, sizeClass, &losses);
    if (list && losses.any()) reportIncompleteFile(path, entriesLostText(path, losses.total()));
    return list;
}

LocationListPtr readLocationListText(const QString& text) {
    registerLocationClasses();
    const ClassAllowList allowed(placeListClasses());
    return std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedString(text, false, 50));
}

}  // namespace vs
