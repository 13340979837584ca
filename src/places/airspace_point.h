#pragma once
// The shape elements of an airspace: a corner of its polygon (AirspacePoint) and an arc of a
// circle or a whole circle (AirspaceArc). Unlike places, elements hold floating-point
// degrees. Each element answers its own polygon points (pointList()): a point is itself, an
// arc its start, the support points that approximate it on a flat model of 111 km to the
// degree, and its end point.
//
//   auto p = AirspacePoint::fromTexts("47:30:00 N", "008:15:36 E");   // 47.5 / 8.26
//   auto c = std::make_shared<AirspaceArc>();
//   c->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
//   ...; c->radius = 5556;  c->pointList();   // start, 72 support points, end
//
// Both are persistent (AIRSPACEPOINT, AIRSPACEARC) so that the older stored form of an
// airspace, which held its elements as objects, still reads. They live with the places
// because every place answers its outline in them (Location::points()), route points and
// thermal circles included. User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "persistence/persistent.h"

namespace vs {

class AirspacePoint;
using AirspacePointPtr = std::shared_ptr<AirspacePoint>;
using AirspacePointList = QList<AirspacePointPtr>;

// A latitude and longitude pair in degrees.
struct DegreePair {
    double breite = 0;
    double laenge = 0;
    bool operator==(const DegreePair&) const = default;
};

class AirspacePoint : public SerializableBusinessObject {
public:
    VS_PERSISTENT(AirspacePoint)

    AirspacePoint() = default;
    AirspacePoint(double latitude, double longitude) : breite(latitude), laenge(longitude) {}
    ~AirspacePoint() override;
    // Degrees from texts of degrees, minutes and seconds followed by the hemisphere letter
    // ("47:30:00 N"); parts are separated by ":" or blanks. A latitude of fewer than four
    // parts leaves the point at 0/0 and the longitude unread.
    static AirspacePointPtr fromTexts(const QString& latitude, const QString& longitude);
    void setFromTexts(const QString& latitude, const QString& longitude);

    double breite = 0;   // latitude, degrees, north positive
    double laenge = 0;   // longitude, degrees, east positive
    bool error = false;  // the element cannot give a valid polygon

    virtual bool isArc() const { return false; }
    virtual bool complete() const { return true; }
    // The element's polygon points; sets error (a point at 0/0 is an error).
    virtual AirspacePointList pointList();
    // The position as text: both numbers right-aligned in 10 characters with 5 decimals,
    // joined by ",". The flag matters only for arcs.
    virtual QString toString(bool withSupportPoints = false) const;
    // The element's stored text fields (two for a point).
    virtual QStringList csvArray() const;
    virtual void setCsvArray(const QStringList& texts);
    // The points an instrument gets: the point itself (the coarser support points of an
    // arc); sets error like pointList().
    virtual AirspacePointList pointListForVario() { return pointList(); }
    // "DP 47:30:00 N 011:15:00 E": truncated minutes and seconds.
    QString asOpenAirString() const;
    // "  47.10000,  11.20000": both numbers right-aligned in 10 characters, 5 decimals.
    QString toCoordString() const;
    DegreePair pair() const { return {breite, laenge}; }

    // The task data of a route point that the element may stand for; never stored.
    std::shared_ptr<SerializableBusinessObject> routePointInfo() const { return routePointInfo_; }
    void setRoutePointInfo(std::shared_ptr<SerializableBusinessObject> info) {
        routePointInfo_ = std::move(info);
    }

    std::optional<QVariantList> serialize() const override;
    std::optional<QString> asString() const override { return toString(false); }

protected:
    std::shared_ptr<SerializableBusinessObject> routePointInfo_;
};

class AirspaceArc : public AirspacePoint {
public:
    VS_PERSISTENT(AirspaceArc)

    AirspaceArc() = default;
    AirspaceArc(double latitude, double longitude) : AirspacePoint(latitude, longitude) {}

    qint32 drehrichtung = 1;  // 1 clockwise, -1 counter-clockwise
    AirspacePointPtr zentrum;
    AirspacePointPtr endpunkt;  // for a circle at the start's position
    qint32 radius = 0;          // metres; not 0 makes the arc a circle

    bool isArc() const override { return true; }
    bool isCircle() const { return radius != 0; }
    bool complete() const override;
    // Courses in degrees from the centre to the start and to the end point.
    double startHeading() const;
    double endHeading() const;
    // The arc itself (for its start), its support points (every 2 degrees on an arc, every
    // 5 on a circle) and its end point.
    AirspacePointList pointList() override;
    // The same with support points every 5 degrees on an arc, every 10 on a circle.
    AirspacePointList pointListForVario() override;
    QString toString(bool withSupportPoints = false) const override;
    // Eight fields: start latitude and longitude, direction, centre, end, radius.
    QStringList csvArray() const override;
    void setCsvArray(const QStringList& texts) override;
    // Support points every step degrees between start and end (the start itself not among
    // them, the last one in the direction of the end). An empty list with error set when the
    // arc cannot be computed (no centre or end point).
    AirspacePointList getStuetzpunkte(int stepDegrees);

private:
    // Start, support points at the step and end point; error when they cannot be made or the
    // start or the end lies at 0/0.
    AirspacePointList pointsWithStep(int stepDegrees);
};

// A number with 5 decimals and "." as decimal point, no blanks: the element text form.
QString degreeText5(double value);

}  // namespace vs
