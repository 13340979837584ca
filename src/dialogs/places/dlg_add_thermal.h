#pragma once
// DLGADDTHERMAL: the add/edit dialog of a thermal marker. Works on its own copy of the
// marker's thermal; entry and exit heights and the climb rate rewrite the automatic name
// and code, unless the marker's name is the pilot's own. "Add/Change" builds a new marker.

#include "places/location.h"
#include "tracks/thermal.h"
#include "dialogs/places/dlg_add_geo_object.h"
#include "windows/placeviews/place_views_services.h"

class QCheckBox;
class QLineEdit;

namespace vs {

class DlgAddThermal : public DlgAddGeoObject {
    Q_OBJECT
public:
    explicit DlgAddThermal(QWidget* owner);

    void fillFromLocation(const LocationPtr& marker, bool fullFill = true);
    void pshAdd();
    bool changed() const { return changed_; }
    LocationPtr location() const { return result_; }
    bool forceNew() const;

    QLineEdit* entryEdit() const { return hoehe_; }
    QLineEdit* exitEdit() const { return hoeheMax_; }
    QLineEdit* climbEdit() const { return climb_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* codeEdit() const { return code_; }

private:
    void fillFromThermal();
    void followUser();
    std::shared_ptr<Thermal> thermal_;
    bool noAutoCaption_ = false;
    bool filling_ = false;
    LocationPtr result_;
    bool changed_ = false;
    QLineEdit* hoehe_;
    QLineEdit* hoeheMax_;
    QLineEdit* climb_;
    QLineEdit* radius_;
    QLineEdit* name_;
    QLineEdit* code_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QLineEdit* date_;
    QCheckBox* forceNew_;
};

std::optional<PlaceEditResult> editThermalInDialog(const PlaceEditRequest& request);

}  // namespace vs
