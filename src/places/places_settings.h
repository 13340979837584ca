#pragma once
// What the place lists read of the settings and the run, and the windows and lists they
// tell. The application core fills both at start-up; tests fill them as they need. An
// empty hook does nothing.
//
//   placesSettings().geoNamesUser = config.geoNamesUser;
//   placesServices().setChangeLocations = [&](bool c) { mainWindow.setChangeLocations(c); };

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vs {

class LocationList;
class Location;

// One class of climb rates of the coloured KML track.
struct AscentClass {
    double bound = 0;  // climb rates below this bound (m/s) belong to the class
    QString kmlColor;  // "#FF" + blue, green, red as hexadecimal digits
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct PlacesSettings {
    QString versionText;                // the program's version text
    bool locationsAsKml = false;        // LOCATIONSASKML: every save also writes a KMZ copy
    bool googleMapsShowClimb = false;   // GOOGLEMAPSSHOWCLIMB: KML tracks coloured by climb
    bool supportOldAirspaceFormat = false;  // dev.ini: ask for the airspace storage form
    // The geographic web service: its address (HTTPS) and the user's own account there.
    // Without an account no query is sent.
    QString geoNamesHost = QStringLiteral("https://secure.geonames.org");
    QString geoNamesUser;
    // Imports complete altitudes and countries on the web only when the user asks for it.
    bool webLookupsOnImport = false;
    // The climb classes of the coloured KML track, lowest first.
    QList<AscentClass> ascentClasses;
};
PlacesSettings& placesSettings();

// An overlay file as a place list sees it (the overlay manager's objects implement it).
class PlaceOverlay {
public:
    virtual ~PlaceOverlay();
    // TRUE when the overlay's places are loaded (it may load them now).
    virtual bool initialized() = 0;
    virtual std::shared_ptr<LocationList> locationList() = 0;
};

// One entry of the overlay manager's list, shared with it: a place list may switch an
// overlay off or on for itself and the manager alike.
struct OverlayEntry {
    std::shared_ptr<PlaceOverlay> overlay;
    bool enabled = false;
};
using OverlayEntryPtr = std::shared_ptr<OverlayEntry>;
using OverlayEntries = QList<OverlayEntryPtr>;

struct PlacesServices {
    // SDILOGBUCH:SETCHANGELOCATIONS; empty while there is no main window.
    std::function<void(bool changed)> setChangeLocations;
    // SDILOGBUCH:REFRESHLOCATIONINFO.
    std::function<void()> refreshLocationInfo;
    // The overlay manager's list (OVERLAYMANAGER:OVERLAYS); empty: no overlays.
    std::function<OverlayEntries()> overlays;
    // FLIGHT:_ADDVALUETOLIST on the main logbook: the list symbol (START, LAND, AREA), the
    // value, sort, rebuild.
    std::function<void(const QString& list, const QString& value, bool sort, bool rebuild)>
        addValueToList;
    // The choice box: prompt, options, preselected; the 1-based choice, 0 when cancelled.
    // Empty: the user interface's choice box.
    std::function<int(const QString& prompt, const QStringList& options, int preselected)> choose;
};
PlacesServices& placesServices();

// The places-changed flag while there is no main window (the main window keeps its own).
bool placesChanged();
void setPlacesChanged(bool changed);

// The extended-places cache: the main window fills it with the global list's extended
// places while it refreshes the place data of all flights, and empties it afterwards.
using LocationPtrList = QList<std::shared_ptr<Location>>;
const LocationPtrList* extendedPlacesCache();
void setExtendedPlacesCache(std::unique_ptr<LocationPtrList> places);  // null empties it

}  // namespace vs
