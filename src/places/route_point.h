#pragma once
// A point of a place list's competition route (IndexedLocation): a copy of a place that
// knows its position in the route and carries the task data of that point
// (RoutePointInfo): observation cylinder, start and end times, start gates, type and
// comment.
//
//   auto p = std::make_shared<IndexedLocation>();
//   p->name = "Kössen"; p->setIndex(5); p->setName();   // "TP005 Kössen", short name TP005

#include <memory>

#include "places/location.h"

namespace vs {

class RoutePointInfo : public SerializableBusinessObject {
public:
    VS_PERSISTENT(RoutePointInfo)

    qint32 cylinder = 0;  // radius of the observation cylinder, m; 0 = none
    QString startTime;    // as the user typed it; empty = none
    QString endTime;
    qint32 numGates = 0;  // start gates; 0 = none
    qint32 gap = 0;       // minutes between two gates
    QString type;         // "X" exit, "E" entry, "L" line, anything else a plain turn point
    QString comment;

    // One line for lists: role, diameter, start time, comment.
    std::optional<QString> asString() const override;
    // The role with its cylinder, for route displays.
    QString typeAsString() const;
    // Times and gates, for route displays.
    QString startInfoAsString() const;
};
using RoutePointInfoPtr = std::shared_ptr<RoutePointInfo>;

class IndexedLocation : public Location {
public:
    VS_PERSISTENT(IndexedLocation)

    quint32 index() const { return static_cast<quint32>(nIndex_); }  // 1-based position in the route
    void setIndex(quint32 index) { nIndex_ = index; }
    RoutePointInfoPtr routePointInfo() const { return oRoutePointInfo_; }
    void setRoutePointInfo(RoutePointInfoPtr info) { oRoutePointInfo_ = std::move(info); }
    // The route name: short name "TP" + three-digit index, the name prefixed with it (an
    // earlier prefix replaced).
    void setName();

protected:
    qint64 nIndex_ = 0;
    RoutePointInfoPtr oRoutePointInfo_;
};
using IndexedLocationPtr = std::shared_ptr<IndexedLocation>;

}  // namespace vs
