// KML placemarks as places.

#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "persistence/kml_reader.h"
#include "places/place_import.h"
#include "places/place_import_common.h"

namespace vs {

void importKml(LocationList& list, const QString& file, bool all) {
    VS_SCOPE("LOCATIONLIST:IMPORTKML");
    placeimport::LimitScope limit(list, all);
    XmlParserKml kml;
    kml.setup(1000);
    std::unique_ptr<Progress> progress =
        placeimport::startProgress(false, {pdbTxt1(99622, file)}, 7);
    // The reader drops descriptions, styles, comments and the placemarks of tracks and
    // polygons before it parses; a file it cannot read gives no places.
    const bool loaded = kml.loadKmlFile(file);
    if (progress) progress->advance(6);
    if (loaded) kml.recalc();
    if (progress) progress->end();
    if (!loaded) return;
    const QList<Placemark>& marks = kml.placemarks();
    VS_TRACE(file, QString::number(marks.size()));
    qint64 i = 0;
    for (const Placemark& mark : marks) {
        if (++i > limit.limit()) {
            placeimport::showLimitBox(limit.limit(), QStringLiteral("KML"), false);
            break;
        }
        auto place = std::make_shared<Location>();
        place->name = mark.name;
        // Cut toward zero, as the position has always been read from KML.
        place->breite = placeimport::truncDegreeUnits(mark.latitude);
        place->laenge = placeimport::truncDegreeUnits(mark.longitude);
        place->hoehe = mark.altitude;
        list.addLocation(place, true, true);
    }
}

}  // namespace vs
