#pragma once
// The two sides a place list adapter talks to:
//
// PlaceListOwner  the window that shows a place view: the places dialog, the instrument
//                 dialog, a test's stand-in. Every operation is optional: the defaults do
//                 nothing and answer "not offered" (an empty optional, FALSE), which is how
//                 the adapter and the views learn that an owner lacks one.
// PlaceView       the place grid or the place list box, the adapter's implementor: what it
//                 shows, its selection and current item, by item number (1-based, in the
//                 order the rows were handed over; 0 = none, or the current item where an
//                 item number is asked for).
//
// User-interface thread only.

#include <QString>
#include <optional>

#include "geo/geo_point.h"
#include "places/location.h"
#include "windows/placeviews/display_row.h"

class QWidget;

namespace vs {

class LocationListAdapter;

class PlaceListOwner {
public:
    virtual ~PlaceListOwner();

    // The owner's window: parent of the questions and dialogs the views open.
    virtual QWidget* ownerWidget() { return nullptr; }

    // SHOWSELECTEDLOCATIONS, SHOWROUTELIST: TRUE when the owner did it (it has them).
    virtual bool showSelectedLocations() { return false; }
    virtual bool showRouteList() { return false; }
    virtual void refreshMenu() {}
    virtual void updateCaption() {}
    // PERFORMAUTOSORT: sorts again when automatic sorting is on; FALSE when not offered.
    // updateMode: the owner also takes its sort mode in force as the automatic one.
    virtual bool performAutoSort(bool /*updateMode*/) { return false; }
    // SORTMODE: the owner's drop-down of sort modes; nothing when it has none.
    virtual std::optional<QString> sortMode() const { return std::nullopt; }
    virtual void setSortMode(const QString& /*mode*/) {}
    // GETVISIBLERECTANGLE: the area the map shows; nothing without a map or an empty area.
    virtual std::optional<GeoRectangle> visibleRectangle() { return std::nullopt; }
    // MAPSACTIVE, OWNMAPS: maps switched on; the own map pane in use.
    virtual bool mapsActive() const { return false; }
    virtual bool ownMaps() const { return false; }
    // LISTINFO: the name of the shown list in the owner's caption; nothing when not offered.
    virtual std::optional<QString> listInfo() const { return std::nullopt; }
    virtual void setListInfo(const QString& /*info*/) {}
    // Another list is about to replace the shown one: FALSE keeps the shown one (the owner
    // asked the pilot about a list that is not saved).
    virtual bool mayReplaceList() { return true; }
    // ONMAINLISTBOXSELECT: the views' selection report; FALSE when not offered.
    virtual bool onMainListBoxSelect() { return false; }
    // WAYPOINTMODE: the views' key table applies only while TRUE.
    virtual bool waypointMode() const { return true; }
    virtual void pshGet() {}
    virtual void pshOk() {}
    // MAPCONTROLLED: TRUE while the map holds the input focus; nothing when not offered.
    virtual std::optional<bool> mapControlled() const { return std::nullopt; }
    virtual void setMapControlled(bool /*on*/) {}
    // DRAGGING: TRUE while places are dragged; nothing when not offered.
    virtual std::optional<bool> dragging() const { return std::nullopt; }
    virtual void setDragging(bool /*on*/) {}
    // SYMNAME: the name of the list the owner shows, sent with a drag.
    virtual std::optional<QString> symName() const { return std::nullopt; }
    // CELLTOOLTIP: the tool tip of a place's cell.
    virtual QString cellToolTip(const Location& /*place*/) { return {}; }
    // MAINLISTBOX: the adapter of the owner's main place view (the route length of the
    // route list is that of the main view's list); null when none.
    virtual LocationListAdapter* mainListAdapter() { return nullptr; }
};

class PlaceView {
public:
    virtual ~PlaceView();

    virtual PlaceListOwner* owner() const = 0;
    // The kind: a list box (or subclass) or the grid.
    virtual bool isListBox() const = 0;
    virtual LocationListAdapter* adapter() const = 0;
    // The view's widget (parent of dialogs, shell-open parent).
    virtual QWidget* widget() = 0;

    // FILLUSING: shows the rows in the order asked for; calls the adapter's postFillUsing()
    // when they are shown. With reuse a view that shows rows keeps them and only changes
    // their order.
    virtual void fillUsing(DisplayRows& rows, PlaceRowOrder order, bool reuse) = 0;
    // PERFORMSORTFROMLOCATION: the rows on show again, sorted from the reference place.
    virtual void performSortFromLocation(const LocationPtr& reference, const QString& mode) = 0;

    // Item and selection interface.
    virtual int itemCount() const = 0;
    virtual int selectedCount() const = 0;
    virtual int currentItemNo() const = 0;
    virtual void setCurrentItemNo(int item) = 0;
    virtual QString currentItem() const = 0;
    virtual void setCurrentItem(const QString& text) = 0;
    // CURRENTROW: the view's own current row (the grid's, the list box's current item).
    virtual int viewCurrentRow() const { return currentItemNo(); }
    virtual LocationPtr currentLocation() const { return getItemValue(currentItemNo()); }
    virtual LocationPtr getItemValue(int item) const = 0;  // 0: the current item
    virtual void selectItem(int item) = 0;
    virtual void deselectItem(int item) = 0;
    virtual bool isSelected(int item) const = 0;
    virtual bool isRecordSelected(int item) const;
    virtual void clearSelection() = 0;
    virtual void markAllSuper() = 0;
    // The selected items in the view's enumeration order: 0 after the last.
    virtual int firstSelected() = 0;
    virtual int nextSelected() = 0;
    virtual int getNextUnselectedRecNo() = 0;
    virtual void deleteItem(int item) = 0;
    virtual void setTop(int item) = 0;

    // Hooks the adapter calls; empty unless the view has something to do.
    virtual void selectOverlays() {}
    virtual void updateFlightList() {}
    virtual void updateCaption() {}
    virtual void refresh() {}
    virtual void moveUp() {}
    virtual void moveDown() {}
    virtual void moveTop() {}
    virtual void moveBottom() {}
    virtual void insertFromKml() {}

    // What the instrument dialog's list box does itself: filter, copy, paste, toggle route.
    virtual bool virtualFilterCtr() const { return false; }
    virtual bool virtualCopy() const { return false; }
    virtual bool virtualPaste() const { return false; }
    virtual bool virtualToggleRoute() const { return false; }
};

}  // namespace vs
