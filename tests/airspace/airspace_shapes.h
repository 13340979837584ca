#pragma once
// Airspaces of known shape for the airspace tests.

#include <QString>
#include <initializer_list>
#include <utility>

#include "airspace/airspace.h"

namespace vs::test {

// A polygon of corners {latitude, longitude} with its class and limits.
inline AirspacePtr polygonAirspace(std::initializer_list<std::pair<double, double>> corners,
                                   const QString& klasse = QStringLiteral("D"),
                                   const QString& floor = QStringLiteral("GND"),
                                   const QString& ceiling = QStringLiteral("FL100")) {
    auto a = std::make_shared<Airspace>();
    a->name = QStringLiteral("Shape ") + klasse;
    a->shortName = QStringLiteral("SHAPE");
    a->setKlasse(klasse);
    a->setFloor(floor);
    a->setCeiling(ceiling);
    for (const auto& [lat, lon] : corners) a->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    a->recalc();
    return a;
}

// A whole circle of the radius (metres) around the centre, starting due north of it as the
// OpenAir reader puts it.
inline AirspacePtr circleAirspace(double lat, double lon, qint32 radius,
                                  const QString& klasse = QStringLiteral("CTR"),
                                  const QString& floor = QStringLiteral("GND"),
                                  const QString& ceiling = QStringLiteral("4500ft MSL")) {
    auto c = std::make_shared<AirspaceArc>(lat + radius / 111000.0, lon);
    c->zentrum = std::make_shared<AirspacePoint>(lat, lon);
    c->endpunkt = std::make_shared<AirspacePoint>(c->breite, c->laenge);
    c->radius = radius;
    auto a = std::make_shared<Airspace>();
    a->name = QStringLiteral("Circle ") + klasse;
    a->shortName = QStringLiteral("CIRCLE");
    a->setKlasse(klasse);
    a->setFloor(floor);
    a->setCeiling(ceiling);
    a->addPoint(c);
    a->recalc();
    return a;
}

// A position in whole 1/100000 degree.
inline qint32 units(double degrees) {
    return static_cast<qint32>(std::llround(degrees * 100000));
}

}  // namespace vs::test
