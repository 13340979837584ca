#include "mainwindow/thermal_place_list.h"

#include "places/location.h"
#include "places/thermal_places.h"
#include "tracks/thermal.h"

namespace vs {

QList<std::shared_ptr<Location>> thermalPlaces(const QList<std::shared_ptr<SerializableBusinessObject>>& thermals) {
    QList<std::shared_ptr<Location>> places;
    for (const auto& object : thermals)
        if (const auto thermal = std::dynamic_pointer_cast<Thermal>(object))
            if (auto place = thermalAsLocation(thermal)) places.append(std::move(place));
    return places;
}

}  // namespace vs
