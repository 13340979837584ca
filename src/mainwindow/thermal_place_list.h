#pragma once
// The map command's choice "thermals only": the thermals of the chosen flights as thermal
// markers in a places dialog of their own, instead of a map window.
//
//   mainWindow->setThermalPlacesViewer([&](const QString& caption, const QList<LocationPtr>& places) {
//       showLocationsOf(mainWindow, overlays, caption, places);   // the program's overlays
//   });

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace vs {

class Location;
class SerializableBusinessObject;

// The thermal markers of the thermals (anything that is no thermal is skipped), in order.
QList<std::shared_ptr<Location>> thermalPlaces(const QList<std::shared_ptr<SerializableBusinessObject>>& thermals);

// Where the places go (the main window holds one).
using ThermalPlacesViewer = std::function<void(const QString& caption, const QList<std::shared_ptr<Location>>& places)>;

}  // namespace vs
