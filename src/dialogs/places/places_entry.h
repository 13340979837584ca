#pragma once
// What the main window calls of the place dialogs, without their headers.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "places/places_settings.h"

class QWidget;

namespace vs {

class Location;
class OverlayManager;

// The take-off and landing place objects of a flight (either may be missing).
struct FlightPlaceObjects {
    std::shared_ptr<Location> start;
    std::shared_ptr<Location> land;
};

// SHOWLOCATIONS: the open places dialog, or a new one the size of the main window, on
// the program's list (empty file), a new place ("NEW") or a place file. With a flight the
// list is sorted from its take-off and its take-off and landing places are selected; a
// flight needs the program to be online (else an error box and nothing more). FALSE when a
// place file could not be loaded or the flight's places cannot be shown.
bool showLocations(QWidget* mainWindow, OverlayManager* overlays, const QString& caption,
                   const QString& placeFile, const std::optional<FlightPlaceObjects>& flight = std::nullopt,
                   bool online = true);
// SHOWLOCATIONS with places: the open places dialog, or a new one, on a new list into which
// the places are merged (a list held in memory only), named by the caption.
void showLocationsOf(QWidget* mainWindow, OverlayManager* overlays, const QString& caption,
                     const QList<std::shared_ptr<Location>>& places);
// SELECTOVERLAYS over the manager's entries; TRUE with the entries as the user left them.
bool selectOverlaysDialog(QWidget* owner, OverlayManager& manager, OverlayEntries& entries);

}  // namespace vs
