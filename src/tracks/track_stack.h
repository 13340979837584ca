#pragma once
// The track window of thermal detection: the most recent track points of one analysis
// run, and what the detection measures on it (time span, effective climb rate, whether the
// points show circling, averaged first and last positions).
//
//   TrackStack stack;                       // one per analysis run
//   for (each valid point in track order)
//       if (auto t = stack.processFlightPoint(point, limits)) thermals.append(t);
//
// Outside a thermal the window holds about 30 seconds of points and slides (compact());
// while a thermal is open nothing is removed, and when it closes the window is emptied.
// Times are whole seconds on the barogram's axis, positions 1/100000 degree, altitudes m.
// User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace vs {

class GeoCoordinate3D;
class GeoRectangle;
class Thermal;
class ThermalLimits;
struct StrucPoint;

// One point of the window.
struct TrackPoint {
    qint64 seconds = 0;     // seconds on the barogram's time axis
    qint32 breite = 0;      // latitude
    qint32 laenge = 0;      // longitude
    qint32 altitude = 0;    // m
    double course = 0.0;    // to the next point, folded into 0..180 (isThermalType writes it)
    double distance = 0.0;  // to the next point, m (isThermalType writes it)
};

class TrackStack {
public:
    TrackStack();

    // The length of the window and of the averaging stretches, seconds.
    static constexpr qint64 minSeconds() { return 30; }

    QString asString() const { return QStringLiteral("TRACKSTACK"); }
    int count() const { return static_cast<int>(aTrackPoints_.size()); }
    // The window itself, oldest point first.
    const QList<TrackPoint>& trackPoints() const { return aTrackPoints_; }
    std::optional<TrackPoint> firstPoint() const;
    std::optional<TrackPoint> lastPoint() const;
    // Point number count / 2 + 1 (1-based).
    std::optional<TrackPoint> middlePoint() const;
    // The thermal being built, null while none is open.
    const std::shared_ptr<Thermal>& currentThermal() const { return oCurrentThermal_; }
    quint32 timeSpan() const { return nSeconds_; }
    void setTimeSpan(quint32 seconds) { nSeconds_ = seconds; }

    // Empties the window and drops the open thermal.
    void clear();
    void addFlightPoint(const TrackPoint& point);
    // Room for this many points in all.
    void reserve(qsizetype points) { aTrackPoints_.reserve(points); }
    // Newest minus oldest time; 0 for an empty window.
    qint64 seconds() const;
    // Removes the oldest points while more than one is left and the span is 30 s or more.
    void compact();

    // The climb of the whole window per second, when the last 30 seconds climb at least
    // minClimbRate and the window as a whole gained height; otherwise 0.0 (also for a
    // window of 30 s or less).
    double climbRateEff(double minClimbRate) const;
    // Circling: no 30-degree band of the folded course holds more segments than half the
    // number of points. Writes course and distance of every point, unless told not to (the
    // detection, which empties the window next, needs the bands alone). FALSE for 5 points
    // or fewer or a span of 30 s or less.
    bool isThermalType(bool writeLegs = true);
    // The band (0 to 5, 6 for none) of the folded course from a to b: that of the course
    // isThermalType writes, int(course / 30).
    static int courseBand(const TrackPoint& a, const TrackPoint& b);
    // The averaged position and altitude of the first / last 30 seconds; null for a span of
    // 30 s or less.
    std::shared_ptr<GeoCoordinate3D> virtualFirstPoint() const;
    std::shared_ptr<GeoCoordinate3D> virtualLastPoint() const;
    // The bounding box of the window; null when it is empty.
    std::shared_ptr<GeoRectangle> area() const;

    // The detection step (thermal.cpp): feeds one point; answers the thermal that this point
    // closed, when it is of thermal type and matches the limits, else null.
    std::shared_ptr<Thermal> processFlightPoint(const StrucPoint& point,
                                                const ThermalLimits& limits);

private:
    std::shared_ptr<GeoCoordinate3D> averagedPoint(bool fromStart) const;

    QList<TrackPoint> aTrackPoints_;
    bool ordered_ = true;  // no point is older than one before it
    quint32 nSeconds_ = 0;
    std::shared_ptr<Thermal> oCurrentThermal_;
};

}  // namespace vs
