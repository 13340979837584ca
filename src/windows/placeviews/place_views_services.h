#pragma once
// What the place views need of windows built elsewhere: the main window (online state, the
// top-most tool window, the global place list), the add/edit dialogs of places, airspaces
// and thermals, the overlay choice, the desktop clipboard and the drag start. The program
// fills the hooks when it builds its windows; tests fill them as they need. An empty hook
// gives the stand-in its comment names.
//
//   placeViewsServices().online = [&] { return mainWindow.online(); };
//   placeViewsServices().editLocation = [](const PlaceEditRequest& r) { ... };

#include <QString>
#include <functional>
#include <optional>

#include "places/location_list.h"

class QMimeData;
class QWidget;

namespace vs {

class PlaceListOwner;

// One add/edit dialog's call: the owner window, the bound list and the place to edit.
struct PlaceEditRequest {
    QWidget* owner = nullptr;
    LocationListPtr list;
    LocationPtr place;
};
// What an add/edit dialog reports when the pilot changed something: its new place, and
// whether it is to be added as a new place (FORCENEW); nearAnswered when the dialog asked the
// pilot already what becomes of a near place of another name.
struct PlaceEditResult {
    LocationPtr place;
    bool forceNew = false;
    bool nearAnswered = false;
};
using PlaceEditor = std::function<std::optional<PlaceEditResult>(const PlaceEditRequest&)>;

// What an import into the global list did.
struct GlobalListUpdate {
    bool emptiedFirst = false;  // the global list was emptied before it took the places
    // Each place of the imported list once: new there, taken over a differing one, or left
    // (the global list holds it as it is, or keeps its own at the pilot's word).
    qint64 added = 0;
    qint64 replaced = 0;
    qint64 left = 0;
};

struct PlaceViewsServices {
    // SDILOGBUCH:ONLINE. Empty: offline (no clipboard poll, no downloads offered).
    std::function<bool()> online;
    // SDILOGBUCH:ISTOPMOSTWINDOW. Empty: the owner's window is the active window.
    std::function<bool(PlaceListOwner* owner)> isTopMostWindow;
    // SDILOGBUCH:GLOBALLISTOPENED. Empty: no other window shows the global list.
    std::function<bool()> globalListOpened;
    // SDILOGBUCH:UPDATEGLOBALLOCATIONLIST (which merges with mergeIntoGlobalList(), never
    // through this service). Empty: mergeIntoGlobalList().
    std::function<GlobalListUpdate(LocationList& list)> updateGlobalLocationList;
    // DTAEDITOR:FILLCOMBOBOXES. Empty: nothing.
    std::function<void()> refillEditorLists;
    // The add/edit dialogs (DLGADDLOCATION, DLGADDTHERMAL, DLGADDAIRSPACE). Empty: no
    // dialog, nothing changes.
    PlaceEditor editLocation;
    PlaceEditor editThermal;
    PlaceEditor editAirspace;
    // OVERLAYMANAGER:INITIALIZEALLOVERLAYS. Empty: nothing.
    std::function<void()> initializeAllOverlays;
    // The overlay choice on a copy of the entries; FALSE when cancelled. Empty: cancelled.
    std::function<bool(OverlayEntries& entries)> chooseOverlays;
    // The desktop clipboard's text. Empty: the application's clipboard.
    std::function<QString()> clipboardText;
    // Starts a drag of the data from the widget; TRUE when dropped. Empty: QDrag.
    std::function<bool(QMimeData* data, QWidget* source)> startDrag;
    // Opens a file with the program the desktop associates with it. Empty: shellOpen().
    std::function<void(const QString& file)> openFile;
};
PlaceViewsServices& placeViewsServices();

// Where the place views fetch from.
struct PlaceViewsSettings {
    // The world-cities archive of the geographic name service.
    QString citiesAddress = QStringLiteral("https://download.geonames.org/export/dump/cities1000.zip");
    // The planner page whose GPX tasks become routes; empty: the program's web server's
    // "/rozuriziz", or the developer file's "xcplannerurl".
    QString plannerAddress;
    // What a task or flight download may bring at most, and the cities archive.
    qint64 maxTaskBytes = 20 * 1024 * 1024;
    qint64 maxCitiesBytes = 200 * 1024 * 1024;
};
PlaceViewsSettings& placeViewsSettings();

// The services with their stand-ins filled in.
bool placeViewsOnline();
bool placeViewsTopMost(PlaceListOwner* owner);
QString placeViewsClipboardText();
void placeViewsOpenFile(const QString& file);

// The planner address in force.
QString plannerAddress();

// UPDATEGLOBALLOCATIONLIST: the main window's (the service), else mergeIntoGlobalList().
GlobalListUpdate updateGlobalLocationList(LocationList& list);
// The places of the list into the global list: when the global list has places, asks
// whether to keep them (No empties it first); asks before it takes a place over one of the
// global list that differs from it (Yes takes them, No keeps the global list's own); then
// adds every place of the list (airspaces merged) and sets the global list up. The main
// window's UPDATEGLOBALLOCATIONLIST does this and more.
GlobalListUpdate mergeIntoGlobalList(LocationList& list);

}  // namespace vs
