#pragma once
// A thermal: one climb in rising air found in a flight's track, with its climb rate, start
// and end, lowest and highest altitude, the averaged positions where it began and ended,
// its centre and radii, and the point on the ground below its drift line.
//
// Thermals are found by the detection step TrackStack::processFlightPoint during the flight
// analysis, which collects them in the barogram's list and calls finalize() on each after
// the last point. installThermalDetection() plugs the detection into the analysis:
//
//   installThermalDetection([] { return limitsOfTheSettings(); });
//   baro->analyze(...);            // baro->thermals() now holds Thermal objects
//
// Thermals are stored with the objects that hold them (GEOCOORDINATE3D points included);
// a loaded thermal is finalised already and only looks for a missing ground point.
// User-interface thread only.

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

#include "persistence/persistent.h"
#include "tracks/flight_analysis.h"
#include "tracks/thermal_limits.h"
#include "tracks/track_stack.h"

namespace vs {

class GeoCoordinate;
class GeoCoordinate3D;

// One point of a thermal while it is being built.
struct ThermalPoint {
    qint64 seconds = 0;   // seconds on the barogram's time axis
    qint32 breite = 0;    // latitude, 1/100000 degree
    qint32 laenge = 0;    // longitude, 1/100000 degree
    qint32 altitude = 0;  // m
};

class Thermal : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Thermal)

    Thermal();
    ~Thermal() override;
    // A new thermal (INIT): no points, centre at 0, 0.
    static std::shared_ptr<Thermal> create();
    // A deep copy: it shares no point object with this one.
    std::shared_ptr<Thermal> clone() const;

    double climbRate = 0.0;  // m/s
    qint64 start = 0;        // seconds on the barogram's time axis
    qint64 ende = 0;
    qint32 hoeheMin = 0;                          // altitude at the start, m
    qint32 hoeheMax = 0;                          // highest altitude, m
    QDate flightDate;                             // the detection leaves it empty
    QString time;                                 // time-of-day text; the detection leaves it empty
    std::shared_ptr<GeoCoordinate3D> startPoint;  // average of the first 30 seconds
    std::shared_ptr<GeoCoordinate3D> endPoint;    // average of the last 30 seconds
    std::shared_ptr<GeoCoordinate3D> groundPoint;  // below the drift line, terrain altitude

    // ---- building -------------------------------------------------------------------------
    void addPoint(const ThermalPoint& point);
    // Fixes start and end point, centre, radii and ground point from the thermal's own
    // points, then drops the points. Runs once; a thermal of fewer than 2 points keeps its
    // centre at 0, 0, its radii 0 and no ground point.
    void finalize();
    // FALSE without limits or with suppressed ones; else whether climb rate, gain and
    // duration each reach their threshold.
    bool matchLimits(const ThermalLimits* limits) const;

    // ---- derived values -------------------------------------------------------------------
    qint32 gain() const { return hoeheMax - hoeheMin; }
    qint64 seconds() const { return ende - start; }
    int count() const { return static_cast<int>(aPoints_.size()); }
    const QList<ThermalPoint>& points() const { return aPoints_; }
    bool finalized() const { return lFinalized_; }
    const std::shared_ptr<GeoCoordinate>& center() const { return oCenter_; }
    void setCenter(std::shared_ptr<GeoCoordinate> centre) { oCenter_ = std::move(centre); }
    qint32 radius() const { return nRadius_; }  // median distance from the centre, m
    void setRadius(qint32 metres) { nRadius_ = metres; }
    qint32 radiusMax() const { return nRadiusMax_; }  // largest distance from the centre, m
    void setRadiusMax(qint32 metres) { nRadiusMax_ = metres; }
    // The drift course, whole degrees from north clockwise (0..359); 0 without start or end.
    qint32 heading() const;
    // 250 m for a gain of 100 m or less, 750 m from 500 m on, linear between.
    qint32 radiusFromGain() const;
    // 0.4 at 1.5 m/s or less, 0.7 from 5.0 m/s on, linear between.
    double opacityFromClimbRate() const;
    // Puts the coordinate on the line through (hoeheMin, start point) and (hoeheMax, end
    // point) at the altitude, extended beyond both ends. FALSE without a coordinate, start
    // or end point, or when both altitudes are equal.
    bool setPointFromAlti(qint32 altitude, GeoCoordinate* coordinate) const;
    // _CALCBASE: when there is a start point and no ground point, walks down the drift line
    // in steps of 50 m until the terrain is within 25 m or the probe lies twice the drift
    // from the start; no ground point when the terrain is unknown.
    void calcBase();

    // ---- names and texts ------------------------------------------------------------------
    // Six characters: gain letter, direction letter, climb digit, base in tens of metres
    // ("BN2123"). With withGround the direction is "X" whenever there is a ground point.
    QString createWaypointName(bool withGround) const;
    // "T" + climb rate (2 digits) + gain in tens of metres (3 digits): "T02065".
    QString makeShortName() const;
    // "Th2 BN2123 0650 hm; 1234 MSL".
    QString nameFromShortName(const QString& shortName) const;
    QString makeCaption() const;
    QString asWptLongName() const;
    QString asGoogleString() const;
    std::optional<QString> asString() const override;

    // ---- stored form ----------------------------------------------------------------------
    // Fills a missing ground point.
    void deserialize() override;
    // Written as a placeholder, and skipped when read, only while track objects are dumped.
    QVariant unserializableProperty() const override;
    bool unserializableOnRead(const KnownObjects&) const override;

protected:
    QList<ThermalPoint> aPoints_;
    bool lFinalized_ = false;
    std::shared_ptr<GeoCoordinate> oCenter_;
    qint32 nRadius_ = 0;
    qint32 nRadiusMax_ = 0;
};

// The detection of one analysis run on a copy of the limits: wanted unless the limits are
// suppressed, and then with the limits raised to their minimum values.
class ThermalDetection : public ThermalSearch {
public:
    // Null limits count as suppressed ones.
    explicit ThermalDetection(const ThermalLimits* limits);

    bool wanted() const override { return !limits_.suppress(); }
    std::shared_ptr<SerializableBusinessObject> processFlightPoint(
        const StrucPoint& point) override;
    void finalize(SerializableBusinessObject& thermal) override;
    QString limitsText() const override;
    const ThermalLimits& limits() const { return limits_; }

private:
    ThermalLimits limits_;
    TrackStack stack_;
};

// The limits of thermal detection as the settings hold them now (null: suppressed).
using ThermalLimitsSource = std::function<std::shared_ptr<const ThermalLimits>()>;
// Makes every analysis run search thermals with a copy of the source's limits; an empty
// source removes the search.
void installThermalDetection(ThermalLimitsSource source);

}  // namespace vs
