#pragma once
// LOCATIONLISTADAPTER: the one path between a place list and a visible list of places.
//
// Each place view (the grid, the list box and its subclasses) creates one adapter with
// itself as implementor and keeps it for its life. The adapter binds a place list (the
// global one at first), turns its places and those of the active overlays into display
// rows, filters them by kind, airspace class and floor and hands them to the view. It
// passes every selection and current-item operation on to the view, sorts by distance and
// direction, and carries the commands of the places dialog that concern the list: editing,
// loading, exporting, tasks from the clipboard, altitudes, countries and cities.
//
//   LocationListAdapter adapter(&view);              // bound to the global place list
//   adapter.setLocationFilter(QStringLiteral(",S,L,"));
//   adapter.getContents();                            // rows built, filtered, shown
//   adapter.runCommand(QStringLiteral("SORTFROMLOCATIONN"));
//
// The owner window is asked only through PlaceListOwner; the main window and the dialogs
// of other windows only through placeViewsServices(). Messages go through the foundation's
// boxes (the installed UiServices). User-interface thread only.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "places/location_list.h"
#include "windows/placeviews/display_row.h"
#include "windows/placeviews/place_view.h"

namespace vs {

class Progress;

// What _LOAD is asked to do.
struct LoadRequest {
    bool route = false;          // a route file: the "ROUTES" folder, read as a route
    LocationListPtr list;        // a list to take over without a file
    bool showInShell = false;    // open a chosen KMZ with its program instead of loading
    bool allFormats = false;     // every readable format, not only the program's own
    bool globalList = false;     // the given list is the global place list
    QString fileName;            // a file to load without asking
    bool quiet = false;          // an empty file is only traced
};

class LocationListAdapter {
public:
    // INIT: the implementor, then the global place list bound.
    explicit LocationListAdapter(PlaceView* implementor);
    ~LocationListAdapter();
    LocationListAdapter(const LocationListAdapter&) = delete;
    LocationListAdapter& operator=(const LocationListAdapter&) = delete;

    QString asString() const { return QStringLiteral("LOCATIONLISTADAPTER"); }
    // __IMPLEMENTOR: only while none is set; later assignments change nothing.
    void setImplementor(PlaceView* implementor);
    PlaceView* implementor() const { return implementor_; }
    bool isListView() const { return implementor_ && !implementor_->isListBox(); }
    bool isListBox() const { return implementor_ && implementor_->isListBox(); }
    PlaceListOwner* owner() const { return implementor_ ? implementor_->owner() : nullptr; }
    // DESTROY: forgets the implementor, the stored selection and the overlay copy.
    void destroy();

    // ---- binding and filters (location_list_adapter.cpp) -------------------------------------
    LocationListPtr locationList() const { return list_; }
    // Binds the list with a copy of its overlay table; binding the global list empties its
    // route. Does not refill the view.
    void setLocationList(const LocationListPtr& list);
    bool globalList() const { return list_ && list_->isGlobalList(); }
    QString locationFilter() const { return filters_.locationFilter; }
    QString setLocationFilter(const QString& filter) { return filters_.locationFilter = filter; }
    QString airspaceFilter() const { return filters_.airspaceFilter; }
    QString setAirspaceFilter(const QString& filter) { return filters_.airspaceFilter = filter; }
    // The class table's classes (as in the filter text) while the classes it lacks are shown
    // too; empty while they are not.
    void setTableClasses(const QString& classes) { filters_.tableClasses = classes; }
    qint32 minFloor() const { return filters_.minFloor; }
    qint32 setMinFloor(qint32 floor) { return filters_.minFloor = floor; }
    QString seek() const { return cSeek_; }
    QString setSeek(const QString& text) { return cSeek_ = text; }
    const OverlayEntries& overlays() const { return aOverlays_; }
    void setOverlays(const OverlayEntries& entries) { aOverlays_ = copyOverlays(entries); }
    // A copy of the table whose entries are new (the overlays themselves shared).
    static OverlayEntries copyOverlays(const OverlayEntries& entries);

    // ---- filling -----------------------------------------------------------------------------
    // GETCONTENTS: rows of the list and its active overlays, sorted by name, filtered, shown.
    void getContents();
    // FILLUSING: filters the rows in place (unless the view filters itself) and hands them on.
    void fillUsing(DisplayRows& rows, PlaceRowOrder order = PlaceRowOrder::None, bool reuse = false);
    // POSTFILLUSING: the owner shows the selected places and its route list.
    void postFillUsing();
    // _REFRESHALL: refills and keeps the current item number.
    void refreshAll();
    DisplayRows getLocationData(const LocationPtrList& places) const;
    LocationPtrList extendedLocations(bool withThermals = false, bool sorted = true);
    int extendedCount() const;
    LocationListPtr routePointList() const { return list_ ? list_->routePoints : nullptr; }
    void loadGlobalList();
    void showWaypointList();
    void enableRoutePoints() { toggleRoute(true); }
    void showRouteList();
    void selectOverlays();

    // ---- selection (adapter_selection.cpp) ---------------------------------------------------
    LocationPtr currentLocation() const;
    QString currentItem() const;
    void setCurrentItem(const QString& text);
    int currentItemNo() const;
    void setCurrentItemNo(int item);
    int currentRow() const;
    int itemCount() const;
    int selectedCount() const;
    void selectItem(int item);
    void deselectItem(int item);
    bool isSelected(int item) const;
    bool isRecordSelected(int item) const;
    void clearSelection();
    void deleteItem(int item);
    LocationPtr getItemValue(int item) const;
    int getNextUnselectedRecNo();
    int firstSelected();
    int nextSelected();
    QList<int> getSelection();
    LocationPtrList selectedLocations();
    int lastSelected();
    LocationListPtr locationListMarked();
    LocationListPtr currentSelectionAsLocationList();
    // _UPDATELASTSELECTION: the selection now becomes the stored one; the search text empties.
    void updateLastSelection();
    const QList<int>& lastSelection() const { return aSelection_; }
    void setLastSelection(const QList<int>& items) { aSelection_ = items; }
    LocationListPtr lastSelectionAsLocationList();
    void copyLastSelection();
    void selectAll();
    void markAll();
    // Whether the pilot's marks are "all of it": the whole list was marked (read from a file,
    // or all chosen) and every row shown is still marked. A filter that shows more rows marks
    // them too; one that finds a partial choice forgets it (keepWholeMarked(false)).
    bool wholeListMarked() const;
    void keepWholeMarked(bool on) { wholeMarked_ = on; }
    void selectVisible();
    void toggleAirspaces() { toggleAirspacesWorker(false); }
    void toggleAllAirspaces() { toggleAirspacesWorker(true); }
    void toggleAirspacesWorker(bool all);
    void selectFromStoredLocationList(const LocationList& stored);
    // The toggle state of the airspace commands, shared by every adapter of the run.
    static bool airspaceToggleState();
    static void setAirspaceToggleState(bool on);

    // ---- sorting and home (adapter_sort.cpp) -------------------------------------------------
    // _SORTFROMLOCATION: the owner's sort mode shows the mode, then the sort (no reset).
    void sortCommand(const QString& mode);
    // SORTFROMLOCATION: sorts the shown rows from the current place.
    void sortFromLocation(const QString& mode = QString(), bool noReset = false);
    double getMinDistanceFromLocation(Location& reference, Location& place, const QString& mode) const;
    // MOVETOLOCATION: the item of the place becomes current and the top row; its number, or
    // itemCount() + 1 when no item shows it.
    int moveToLocation(const LocationPtr& place, bool equal);
    void enableHome();
    void disableHome();
    void moveToHome();

    // ---- editing (adapter_editing.cpp) ------------------------------------------------------
    bool newList();
    void edit(LocationPtr place = nullptr);
    void editLocation(LocationPtr place = nullptr);
    void editAirspace(LocationPtr place = nullptr);
    // DELETE: removes the selected rows; fromList also deletes their places from the list.
    void deleteRows(bool fromList = false);
    void remove() { deleteRows(true); }
    void copy();
    void paste();
    DisplayRow addLocationFormatted(const LocationPtr& place, double distance) const;
    void toggleRoute(bool add);
    void disableAllRoutePoints();
    void showRouteLength();
    void testAirspaces();
    void setMapSymbol();
    void setCountryCode();

    // ---- loading (adapter_loading.cpp) ------------------------------------------------------
    // _LOAD: TRUE when a list was taken over.
    bool load(const LoadRequest& request);
    void loadRoute();
    void loadWaypointList();
    void loadAll();
    void import();

    // ---- exporting (adapter_export.cpp) -----------------------------------------------------
    void saveAs(bool route = false, bool all = false, bool waypoints = false, bool airspaces = false);
    void exportAirspacesToKml();

    // ---- tasks from the clipboard (adapter_tasks.cpp) ---------------------------------------
    // _CHECKCLIPBOARD: a task or flight address in the clipboard is offered to the pilot once.
    void checkClipboard();
    void getGpx(const QString& address = QString());
    void getIgc(const QString& address = QString());

    // ---- place data from web services (adapter_web.cpp) -------------------------------------
    void refreshAltitudes();
    void refreshCountryCodes();
    void collectCities();

    // ---- commands by name (adapter_commands.cpp) --------------------------------------------
    // The commands the places dialog forwards by name (upper case, no arguments).
    bool hasCommand(const QString& name) const;
    // Runs the command; FALSE when the adapter has none of that name.
    bool runCommand(const QString& name);

private:
    void ownerShowSelected() const;
    void ownerRefreshMenu() const;
    QWidget* ownerWidget() const;
    // The task download with its limit and check; the body, empty on failure.
    QByteArray downloadTask(const QString& address, Progress* progress) const;
    void pasteTaskList(const LocationListPtr& list);

    PlaceView* implementor_ = nullptr;
    OverlayEntries aOverlays_;
    bool lNoReset_ = false;
    bool wholeMarked_ = false;  // markAll() or selectAll() since the list was bound
    RowFilters filters_;
    QString cSeek_;
    QList<int> aSelection_;
    LocationListPtr list_;
    QString cCountryCode_;
};

}  // namespace vs
