#include "instruments/drivers/instrument_place.h"

#include <algorithm>

#include "foundation/texts.h"
#include "places/route_point.h"

namespace vs {

LocationUploadPlace::LocationUploadPlace(LocationPtr location)
    : location_(location ? std::move(location) : std::make_shared<Location>()) {}

UploadRoutePointPtr LocationUploadPlace::routePointInfo() const {
    const auto point = std::dynamic_pointer_cast<IndexedLocation>(location_);
    const RoutePointInfoPtr info = point ? point->routePointInfo() : nullptr;
    if (!info) return nullptr;
    const auto counted = [](qint32 value) { return static_cast<quint16>(std::clamp<qint32>(value, 0, 0xFFFF)); };
    auto task = std::make_shared<UploadRoutePoint>();
    task->cylinder = counted(info->cylinder);
    task->startTime = info->startTime;
    task->numGates = counted(info->numGates);
    task->gap = counted(info->gap);
    task->type = info->type;
    return task;
}

LocationPtr placeRecord(const UploadPlace& place) {
    if (const auto* known = dynamic_cast<const LocationUploadPlace*>(&place)) return known->location();
    auto record = std::make_shared<Location>();
    record->name = place.name();
    record->area = place.area();
    record->shortName = place.shortName();
    record->laenge = place.laenge();
    record->breite = place.breite();
    record->hoehe = place.hoehe();
    record->start = place.isStart();
    record->land = place.isLand();
    record->invalid = place.isInvalid();
    record->warnDistanz = place.warnDistanz();
    return record;
}

const void* placeIdentity(const UploadPlace& place) {
    if (const auto* known = dynamic_cast<const LocationUploadPlace*>(&place)) return known->location().get();
    return &place;
}

QString waypointListLogLine(const Location& place, bool first) {
    const QString label = pdbTxt(13223);
    const QString head = first ? QStringLiteral("\r\n\r\n") + label + QStringLiteral(" = ")
                               : QStringLiteral("\r\n") + QString(label.size() + 3, QLatin1Char(' '));
    return head + place.shortName.leftJustified(7, QLatin1Char(' '), true) +
           place.name.leftJustified(18, QLatin1Char(' '), true) +
           QString::number(place.hoehe).rightJustified(6, QLatin1Char(' ')) + QStringLiteral(" MSL");
}

}  // namespace vs
