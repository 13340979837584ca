#pragma once
// Drawing on the own map of the places dialog: the competition route, a new airspace
// (polygon or circle), a changed copy of an airspace, or an area whose places are to be
// selected. The map's mouse handling hands every button message to click(); the object
// under construction is always an airspace whose points are in degrees.
//
//   MapDrawing drawing(host);
//   drawing.click(kLeftButtonDown, 47.1, 11.2, nullptr, nullptr, 0);   // first point
//   drawing.click(kLeftDoubleClick, 47.2, 11.3, nullptr, nullptr, 0);  // closes it
//
// User-interface thread only.

#include <QString>
#include <memory>

#include "airspace/airspace.h"
#include "places/location_list.h"

namespace vs {

class MapDrawingHost {
public:
    virtual ~MapDrawingHost();
    // "ROUTE", "AIRSPACE", "SELECT" or empty: the mode buttons.
    virtual QString wantedEditMode() const = 0;
    virtual bool ctrlPressed() const = 0;
    virtual bool shiftPressed() const = 0;
    // The dialog's place list (null: none).
    virtual LocationListPtr drawingList() const = 0;
    // The airspaces the own map shows; the drawn object is added and removed there.
    virtual QList<AirspacePtr>& mapAirspaces() = 0;
    // A new route point's altitude (0 when not known).
    virtual qint32 altitudeAt(qint32 breite, qint32 laenge) = 0;
    // The route was rewritten: refill the views.
    virtual void routeWritten() = 0;
    // A closed airspace drawing: its class to be shown.
    virtual void airspaceClosed(const AirspacePtr& airspace) = 0;
    // A closed selection area: select what lies inside.
    virtual void selectInArea(const AirspacePtr& area) = 0;
};

class MapDrawing {
public:
    explicit MapDrawing(MapDrawingHost& host) : host_(host) {}

    // MAPMOUSECLICK: the object to draw anew, or none.
    AirspacePtr click(unsigned code, double latitude, double longitude, const AirspacePtr& airspaceHit,
                      const LocationPtr& placeHit, int section);
    // _GETCURRENTEDITPOINT: the point within 0.25 km of the position (degrees), or none.
    AirspacePointPtr currentEditPoint(double latitude, double longitude) const;
    // _RESETEDITEDAIRSPACE.
    void reset();

    AirspacePtr edited() const { return edited_; }
    void setEdited(const AirspacePtr& airspace) { edited_ = airspace; }
    AirspacePointPtr movingPoint() const { return moving_; }
    // "ROUTE", "AIRSPACE" or empty.
    QString editMode() const;
    bool editing() const { return edited_ != nullptr; }

    // The start position shared by all places dialogs (degrees).
    static void resetStart();

    // _STARTEDITNEW: TRUE when a route edit started from the existing route.
    bool startEditNew();
    bool closeRouteEdit(double latitude, double longitude);
    bool closeAirspaceEdit(double latitude, double longitude);

private:
    void showOnMap(const AirspacePtr& airspace);
    MapDrawingHost& host_;
    AirspacePtr edited_;
    AirspacePointPtr moving_;
};

}  // namespace vs
