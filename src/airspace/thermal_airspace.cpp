/*
 * Wraps a thermal in an airspace of one circle and builds from it the text that a web map reads
 * for a thermal marker. The dataset grows in sections: the circle first, then, if a ground point
 * is known, two line records that both end at the marker. Both functions accept a null thermal and
 * then work on an empty airspace.
 */
#include "airspace/thermal_airspace.h"

#include <QVariant>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "geo/geo_point.h"
#include "geo/polyline.h"
#include "places/thermal_places.h"
#include "tracks/thermal.h"

namespace vs {

namespace {
constexpr int kTextBase = 14304;
}  // namespace

std::shared_ptr<Airspace> thermalAsAirspace(const std::shared_ptr<Thermal>& thermal) {
    auto airspace = std::make_shared<Airspace>();
    if (!thermal) return airspace;
    airspace->addPoint(thermalCircle(thermal));
    airspace->thermal = thermal;
    airspace->name = thermal->makeCaption();
    airspace->shortName = thermal->makeShortName();
    return airspace;
}

QString thermalMarkerMapDataset(const Location& marker) {
    const std::shared_ptr<Thermal>& thermal = marker.thermal;
    const std::shared_ptr<Airspace> circle = thermalAsAirspace(thermal);
    QString text = circle->googleMapsTooltip() + QLatin1Char('\n') + circle->googleMapsCoords();
    if (!thermal) return text;
    if (const auto& ground = thermal->groundPoint) {
        const auto pair = [](qint32 lat, qint32 lon) {
            // The integers count 1/100000 degree, so 4712345 becomes 47.12345; the divisor has to
            // stay a floating number.
            return QVariant(QVariantList{lat / 100000.0, lon / 100000.0});
        };
        const QVariant here = pair(marker.breite, marker.laenge);
        const QString description = thermal->asGoogleString();
        text += QStringLiteral("\fX\n7d000099\n") + description + QLatin1Char('\n') +
                polyline2GeoCode({pair(ground->breite, ground->laenge), here}) +
                QStringLiteral("\nBB");
        const QStringList colours = circle->klasseAlsFarbe();
        // Without a start point the second line runs from the marker to itself, so the record
        // keeps its two points.
        const auto& sp = thermal->startPoint;
        text += QStringLiteral("\fY\n") + colours.value(0) + QLatin1Char('\n') + pdbTxt(kTextBase) +
                QLatin1Char(' ') + QString::number(thermal->hoeheMin) + QStringLiteral(" MSL\n") +
                polyline2GeoCode({sp ? pair(sp->breite, sp->laenge) : here, here}) +
                QStringLiteral("\nBB");
    }
    return text;
}

}  // namespace vs
