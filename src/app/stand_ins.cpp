/*
 * Describes the place list's fields for the class registry, empties that list, and copies
 * unreadable files aside.
 */
#include "app/stand_ins.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace vs {

const ClassInfo& PlaceListStandIn::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<PlaceListStandIn>("LOCATIONLIST")
            .field("LOCATIONS", &PlaceListStandIn::locations)
            .field("AUTOADDFLIGHTIDS", &PlaceListStandIn::autoAddFlightIds);
    return info;
}

void PlaceListStandIn::clear(bool noNameOnly) {
    if (!noNameOnly) {
        locations.clear();
        return;
    }
    // Keeps the objects and removes entries of any other kind.
    locations.removeIf([](const QVariant& place) { return kindOf(place) != Kind::Object; });
}

QString keepUnreadableAside(const QString& path) {
    const QString kept = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::copy() does not overwrite, so a copy already made within the same second is accepted;
    // an empty result means the copying failed.
    if (QFileInfo::exists(kept) || QFile::copy(path, kept)) return kept;
    return {};
}

}  // namespace vs
