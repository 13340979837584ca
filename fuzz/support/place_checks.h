#pragma once
// Shared by the place-file fuzz targets: reads one input as a place file of the given
// suffix and checks what came out. Header only: the targets link the places library, the
// fuzz support library does not.

#include <QString>
#include <cmath>

#include "airspace/airspace.h"
#include "airspace/airspace_classes.h"
#include "foundation/call_stack.h"
#include "places/place_import.h"
#include "places/places_classes.h"
#include "support/fuzz_support.h"

namespace vs::fuzz {

// Every place has a name that is text, every airspace a polygon of finite points, the
// route without holes, and the lifted limit set back.
inline void checkPlaceList(const LocationList& list) {
    if (list.maxImport() == kImportLimitAll) fail("import limit not set back");
    for (const LocationPtr& p : list.locations) {
        if (!p) fail("null place");
        (void)p->asString();
        (void)p->waypointName();
        if (p->isAirspace()) {
            auto a = std::static_pointer_cast<Airspace>(p);
            for (const AirspacePointPtr& q : a->polygonPoints())
                if (!std::isfinite(q->breite) || !std::isfinite(q->laenge)) fail("airspace point not finite");
        }
    }
    if (list.routePoints)
        for (const LocationPtr& p : list.routePoints->locations)
            if (!p) fail("null route point");
}

// The input as a file named "places" + suffix, read through the one entry of the program.
inline void readPlaceFile(const uint8_t* data, size_t size, const QString& suffix) {
    InputScope scope;
    static const bool registered = [] {
        registerPlacesClasses();
        return true;
    }();
    (void)registered;
    const QString file = writeScratchFile(QStringLiteral("places") + suffix, bytes(data, size));
    QString info;
    const LocationListPtr list = readLocationList(file, info, QStringLiteral("Fuzz"), QStringLiteral("NONE"), true,
                                                  false, true);
    if (list) checkPlaceList(*list);
}

}  // namespace vs::fuzz
