#pragma once
// DLGADDAIRSPACE: the add/edit dialog of an airspace. Preloaded from an airspace (its
// outline kept and handed on unchanged), shown modally; "Add/Change" builds a new airspace
// from the fields and reports it; left as it was filled, a stored airspace reports no change.
// A class the box does not offer is shown as it stands and kept. The name (upper case, at most 17 characters) is copied
// into the empty designation while typed; the file name the airspace gets is shown. A limit
// typed that names no height an airspace has, or a floor above its ceiling, is refused with a
// word and the dialog stays open.
//
//   DlgAddAirspace dialog(owner);
//   dialog.fillFromLocation(airspace);
//   if (dialog.exec() && dialog.changed()) ... dialog.location() ...

#include <QStringList>
#include <optional>

#include "airspace/airspace.h"
#include "ui/dialog_window.h"
#include "windows/placeviews/place_views_services.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace vs {

// GETKLASSEN: the twelve class codes the dialog offers, in this order.
const QStringList& airspaceDialogClasses();

class DlgAddAirspace : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit DlgAddAirspace(QWidget* owner);
    // The longest floor or ceiling the pilot can type; a longer one is refused, not cut.
    static constexpr int kLimitLength = 20;

    void fillFromLocation(const LocationPtr& place);
    void pshAdd();
    bool changed() const { return changed_; }
    std::shared_ptr<Airspace> location() const { return result_; }

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* designationEdit() const { return designation_; }
    QLineEdit* fileNameEdit() const { return waypoint_; }
    QComboBox* classBox() const { return klasse_; }
    QListWidget* pointList() const { return points_; }
    QLineEdit* floorEdit() const { return floor_; }
    QLineEdit* ceilingEdit() const { return ceiling_; }
    QLineEdit* infoEdit() const { return telefon_; }
    QLineEdit* warnDistanceEdit() const { return warn_; }
    // KLASSE: the chosen class's code (empty when none is chosen).
    QString klasse() const;
    void setKlasse(const QString& code);

private:
    void fillWaypointName();
    // The texts of the fields the pilot can change, and the chosen class.
    QStringList shownFields() const;
    qint32 breite_ = 0;  // the centre shown, 1/100000 degree
    qint32 laenge_ = 0;
    AirspacePointList points_list_;
    std::optional<QString> keptShortName_;  // the key of a stored airspace
    QString keptName_;                      // its designation in full
    QString shownName_;                     // as the field showed it
    QString keptFloor_;                     // the limits as the airspace had them
    QString keptCeiling_;
    qint32 keptWarnDistance_ = 0;           // the warning distance as the airspace had it
    std::optional<QStringList> filled_;     // shownFields() as filled from a stored airspace
    int unlistedClassRow_ = -1;             // the row of a class the box does not offer
    std::shared_ptr<Airspace> result_;
    bool changed_ = false;
    QLineEdit* name_;
    QLineEdit* waypoint_;
    QLineEdit* designation_;
    QComboBox* klasse_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QLineEdit* telefon_;
    QLineEdit* floor_;
    QLineEdit* ceiling_;
    QLineEdit* warn_;
    QListWidget* points_;
};

// The airspace editor of the place views: the dialog above, modal.
std::optional<PlaceEditResult> editAirspaceInDialog(const PlaceEditRequest& request);

}  // namespace vs
