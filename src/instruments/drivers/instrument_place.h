#pragma once
// Places between the place list and the instrument drivers.
//
// LocationUploadPlace: a place of the place list (a Location, an Airspace, or a route point
// with its task data) as the upload and the instrument list see it. The place views hand these to the upload; drivers that
// need more of a place than the UploadPlace calls (an airspace's shape and limits, the
// instrument name) reach the record through placeRecord().
//
// waypointListLogLine(): the log line of one place read from an instrument's waypoint list,
// the same for every driver that lists them.

#include <QString>
#include <memory>

#include "instruments/drivers/comm_dialog.h"
#include "places/location.h"

namespace vs {

class LocationUploadPlace : public UploadPlace {
public:
    explicit LocationUploadPlace(LocationPtr location);
    const LocationPtr& location() const { return location_; }

    QString name() const override { return location_->name; }
    QString area() const override { return location_->area; }
    bool isAirspace() const override { return location_->isAirspace(); }
    double warnDistanz() const override { return location_->warnDistanz; }
    QString asString() const override { return location_->asString().value_or(QString()); }
    QString waypointNameLongComplete() const override { return location_->waypointNameLongComplete(); }
    QString shortName() const override { return location_->shortName; }
    qint32 laenge() const override { return location_->laenge; }
    qint32 breite() const override { return location_->breite; }
    qint32 hoehe() const override { return location_->hoehe; }
    bool isStart() const override { return location_->start; }
    bool isLand() const override { return location_->land; }
    bool isInvalid() const override { return location_->invalid; }
    QString waypointNameLongNorm() const override { return location_->waypointNameLongNorm(); }
    // A point of the list's competition route carries its task data to the instrument.
    UploadRoutePointPtr routePointInfo() const override;

private:
    LocationPtr location_;
};

// The place-list record behind an upload place: the record itself for a LocationUploadPlace,
// otherwise a new place made from what the upload place tells (no airspace shape then).
LocationPtr placeRecord(const UploadPlace& place);

// What makes two upload places the same place: the place-list record behind a
// LocationUploadPlace (the list wraps its records anew on every call), else the upload
// place itself.
const void* placeIdentity(const UploadPlace& place);

// "\r\n\r\n" + text 13223 + " = " before the first place, "\r\n" and as many blanks as that
// label takes before every further one; then the short name in 7 characters, the name in 18,
// the altitude right-aligned in 6 and " MSL".
QString waypointListLogLine(const Location& place, bool first);

}  // namespace vs
