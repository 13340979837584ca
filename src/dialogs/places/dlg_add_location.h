#pragma once
// DLGADDLOCATION: the add/edit dialog of a place. Preloaded from a place (the area and
// name lists from the bound list), shown modally; "Add/Change" builds a new place from the
// fields and reports it (with "without geo check": to be added as a new place). A near place
// of another name that the place would replace is asked about before the dialog closes;
// going back leaves the dialog open as it was. The dialog never touches a list itself. Cancel is the default button, so Enter cancels.
//
//   DlgAddLocation dialog(owner, list);
//   dialog.fillFromLocation(place);
//   if (dialog.exec() && dialog.changed()) list->addLocation(dialog.location(), ...);

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "places/location_list.h"
#include "dialogs/places/dlg_add_geo_object.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

class DlgAddLocation : public DlgAddGeoObject {
    Q_OBJECT
public:
    DlgAddLocation(QWidget* owner, const LocationListPtr& list);

    // FILLFROMLOCATION: the fields from the place; with fullFill also its position and
    // altitude, a missing altitude and country looked up for its position (terrain, then
    // the geographic web service when the pilot has an account there).
    void fillFromLocation(const LocationPtr& place, bool fullFill = true);
    // COUNTRYCODESELECT: the flag of the chosen country beside the list.
    void countryCodeSelect();
    QString countryCode() const;
    void setCountryCode(const QString& code);
    // UPDATEAREALIST: the areas of the list's places and the program's list's places.
    void updateAreaList();
    // The names of the places of that area in the list and the program's list (each once).
    void fillBezeichnung(const QString& area);
    void pshAdd();

    bool changed() const { return changed_; }
    LocationPtr location() const { return result_; }
    // To be added as a new place: "without geo check", or the pilot's answer about a near
    // place of another name.
    bool forceNew() const { return addAsNew_; }

    QComboBox* areaBox() const { return area_; }
    QComboBox* nameBox() const { return name_; }
    QLineEdit* waypointEdit() const { return waypoint_; }
    QLineEdit* altitudeEdit() const { return altitude_; }
    QLineEdit* latitudeEdit() const { return latitude_; }
    QLineEdit* longitudeEdit() const { return longitude_; }
    QComboBox* countryBox() const { return country_; }
    QLabel* flagLabel() const { return flag_; }

private:
    QList<LocationListPtr> searchedLists() const;

    LocationListPtr list_;
    LocationPtr original_;
    qint32 breite_ = 0;  // the position shown, 1/100000 degree
    qint32 laenge_ = 0;
    LocationPtr result_;
    bool changed_ = false;
    bool addAsNew_ = false;
    int unknownCountryRow_ = 0;  // the row showing a code the country table lacks, 0: none
    QComboBox* area_;
    QComboBox* name_;
    QLineEdit* waypoint_;
    QLineEdit* altitude_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QCheckBox* start_;
    QCheckBox* land_;
    QCheckBox* invalid_;
    QCheckBox* fromFlight_;
    QCheckBox* forceNew_;
    QComboBox* country_;
    QComboBox* mapSymbol_;
    QLabel* flag_;
};

// The place editor of the place views: the dialog above, modal.
std::optional<PlaceEditResult> editPlaceInDialog(const PlaceEditRequest& request);

}  // namespace vs
