#pragma once
// A geographic point and a latitude/longitude bounding box. Positions are signed whole
// numbers in 1/100000 degree (47.5 degrees north is 4750000), latitude positive north,
// longitude positive east. Constructors and texts take the latitude first.
//
// GeoCoordinate and GeoCoordinate3D are persistent (GEOCOORDINATE, GEOCOORDINATE3D), so that
// the objects holding them store them; registerGeoClasses() adds them to the class registry.

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "foundation/value.h"
#include "persistence/persistent.h"

namespace vs {

class GeoCoordinate : public SerializableBusinessObject {
public:
    VS_PERSISTENT(GeoCoordinate)

    explicit GeoCoordinate(qint32 latitude = 0, qint32 longitude = 0)
        : laenge(longitude), breite(latitude) {}

    // "4750000N,1125000E": the raw numbers keep their sign, the letter follows it.
    std::optional<QString> asString() const override;

    // Distance in km by the flat formula (111 km per degree on both axes).
    double getDistanceFlat(const GeoCoordinate& other) const;
    // Distance in km along the great circle.
    double getDistanceOrtho(const GeoCoordinate& other) const;

    qint32 laenge = 0;  // longitude
    qint32 breite = 0;  // latitude
};

class GeoCoordinate3D : public GeoCoordinate {
public:
    VS_PERSISTENT(GeoCoordinate3D)

    explicit GeoCoordinate3D(qint32 latitude = 0, qint32 longitude = 0, qint32 metres = 0)
        : GeoCoordinate(latitude, longitude), altitude(metres) {}

    // The point's text, "," and the altitude with " MSL": "4750000N,1125000E,1830 MSL".
    std::optional<QString> asString() const override;

    qint32 altitude = 0;  // metres above mean sea level
};

// A box that grows point by point. It is a plain interval on each axis and never wraps
// across the 180 degree meridian. A new or cleared box is not valid and all its edges are
// 0; the first update or any edge write makes it valid.
class GeoRectangle : public Object {
public:
    GeoRectangle();
    GeoRectangle(const GeoRectangle& other);
    GeoRectangle& operator=(const GeoRectangle& other);

    QString className() const override { return QStringLiteral("GEORECTANGLE"); }
    // South-west corner " - " north-east corner, each as a point's text.
    std::optional<QString> asString() const override;

    qint32 breiteMin() const { return nBreiteMin_; }
    qint32 breiteMax() const { return nBreiteMax_; }
    qint32 laengeMin() const { return nLaengeMin_; }
    qint32 laengeMax() const { return nLaengeMax_; }
    // Each write recomputes the centre and makes the box valid.
    void setBreiteMin(qint32 value);
    void setBreiteMax(qint32 value);
    void setLaengeMin(qint32 value);
    void setLaengeMax(qint32 value);

    // Whether the box holds at least one point.
    bool valid() const { return lValid_; }

    // The centre object itself, shared with the box.
    std::shared_ptr<GeoCoordinate> center() const { return oCenter_; }
    qint32 breite() const { return oCenter_->breite; }
    qint32 laenge() const { return oCenter_->laenge; }
    // Extents in metres at 111 km per degree; the east-west one has no latitude correction.
    double laengenAusdehnung() const;
    double breitenAusdehnung() const;
    // (east-west + north-south extent) / 4, metres.
    double radius() const;
    // The centre's text, " Ø ", the diameter in whole metres and "m".
    QString punktAsString() const;

    // Widens the box by the point {ignored, latitude, longitude}. Two whole numbers are
    // 1/100000 degree; otherwise both are degrees, multiplied by 100000 and cut toward
    // zero. Throws vs::Error when a coordinate is not a number or lies out of range.
    void update(const QVariantList& point);
    // The same for a latitude and a longitude; both must be numbers.
    void updateFromLatLon(const QVariant& breite, const QVariant& laenge);
    // Typed entry points that make the unit plain at the call.
    void updateFromUnits(qint32 breite, qint32 laenge);
    void updateFromDegrees(double breite, double laenge);
    void updateFromGeoCoordinate(const GeoCoordinate& point);
    // A place: anything with breite and laenge (fields or read methods) in 1/100000 degree.
    template <class Place>
    void updateFromLocation(const Place& place) {
        updateFromUnits(placeBreite(place), placeLaenge(place));
    }
    // Adds the other box's south-west and north-east corners, valid or not.
    void updateFromGeoRectangle(const GeoRectangle& other);

    // Whether the place lies in the box widened by the tolerance (1/100000 degree), edges
    // included. Validity is not consulted: a cleared box is the point 0, 0.
    template <class Place>
    bool matchLocation(const Place& place, qint32 tolerance = 0) const {
        return test_(placeBreite(place), placeLaenge(place), tolerance);
    }
    // Whether the boxes overlap on both axes, each widened by the tolerance, edges
    // included. Neither box's validity is consulted.
    bool matchRectangle(const GeoRectangle& other, qint32 tolerance = 0) const;

    // All edges 0, centre 0, 0, not valid: the next update starts a fresh box.
    void clear();

private:
    template <class Place>
    static qint32 placeBreite(const Place& place) {
        if constexpr (requires { place.breite(); })
            return place.breite();
        else
            return place.breite;
    }
    template <class Place>
    static qint32 placeLaenge(const Place& place) {
        if constexpr (requires { place.laenge(); })
            return place.laenge();
        else
            return place.laenge;
    }

    bool test_(qint64 breite, qint64 laenge, qint64 tolerance) const;
    void updateCenter_();

    std::shared_ptr<GeoCoordinate> oCenter_;
    qint32 nBreiteMin_ = 0;
    qint32 nBreiteMax_ = 0;
    qint32 nLaengeMin_ = 0;
    qint32 nLaengeMax_ = 0;
    bool lValid_ = false;
};

// Registers GEOCOORDINATE and GEOCOORDINATE3D; calling it again does no harm.
void registerGeoClasses();

}  // namespace vs
