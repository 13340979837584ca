#include "airspace/gpx_sector.h"

#include <QStringList>

#include "airspace/airspace.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "places/location_list.h"
#include "places/place_import_common.h"

namespace vs {

namespace {
constexpr int kTextEndSector = 14333;
}  // namespace

void addGpxSector(LocationList& list, const QString& name, const QString& outline) {
    auto sector = std::make_shared<Airspace>();
    const bool end = name == QLatin1String("Endsektor");
    sector->shortName = end ? pdbTxt(kTextEndSector) : name;
    sector->name = end ? QStringLiteral("FAI-") + pdbTxt(kTextEndSector) : QStringLiteral("Sektor ") + name;
    sector->setKlasse(end ? QStringLiteral("FAIC") : name);
    sector->setFloor(QStringLiteral("GND"));
    sector->setCeiling(QStringLiteral("0"));
    sector->warnDistanz = 1;
    QString points = QString(outline).replace(QStringLiteral("),("), QStringLiteral(");("));
    points.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char(' '));
    for (const QString& point : points.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList xy = point.split(QLatin1Char(','));
        if (xy.size() < 2) throw Error(QStringLiteral("sector point without two numbers"));
        bool okLat = false;
        bool okLon = false;
        const double lat = xy[0].toDouble(&okLat);
        const double lon = xy[1].toDouble(&okLon);
        if (!okLat || !okLon || !placeimport::onEarth(lat, lon))
            throw Error(QStringLiteral("sector point is no position"));
        sector->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    }
    qint64 added = 0;
    qint64 updated = 0;
    list.addAirspace(sector, added, updated);
}

}  // namespace vs
