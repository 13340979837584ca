#pragma once
// What the main window calls of the place dialogs, without their headers (the place views'
// names must not meet the flight list's in the program's one source that sees both).

#include <QString>

#include "places/places_settings.h"

class QWidget;

namespace vs {

class OverlayManager;

// SHOWLOCATIONS without a flight: the open places dialog, or a new one the size of the
// main window, on the program's list (empty file), a new place ("NEW") or a place file.
void showLocations(QWidget* mainWindow, OverlayManager* overlays, const QString& caption,
                   const QString& placeFile);
// SELECTOVERLAYS over the manager's entries; TRUE with the entries as the user left them.
bool selectOverlaysDialog(QWidget* owner, OverlayManager& manager, OverlayEntries& entries);

}  // namespace vs
