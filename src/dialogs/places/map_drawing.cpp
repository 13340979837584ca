/*
 * Turns the map's mouse messages into one object under construction and delivers it when a double
 * click closes it. click() is the entry: a press starts a drawing, adds a point or grabs one, a
 * release moves the grabbed point, and a double click passes the object to closeRouteEdit or
 * closeAirspaceEdit. The first rewrites the place list's route; the second makes a circle or
 * polygon and hands it to the host. Unfinished drawings stay in edited_ between messages, and
 * reset() takes them off the map.
 */
#include "dialogs/places/map_drawing.h"

#include <QDateTime>
#include <cmath>

#include "foundation/texts.h"
#include "geo/distance.h"
#include "persistence/object_reader.h"
#include "places/route_point.h"
#include "windows/display/display_interfaces.h"

namespace vs {

MapDrawingHost::~MapDrawingHost() = default;

namespace {
// Where a route edit from the existing route started; one pair for every places dialog, so
// that the double-click that started it cannot end it at once.
double startLatitude = 0;
// Both at 0 means no start is held; a double click anywhere but exactly 0, 0 then counts as moved.
double startLongitude = 0;

constexpr double kEditPointReachKm = 0.25;

void addOrReplace(QList<AirspacePtr>& list, const AirspacePtr& airspace) {
    // Compares pointers, so the same object redrawn after a change keeps its position in the list
    // instead of appearing twice.
    const qsizetype at = list.indexOf(airspace);
    if (at >= 0)
        list[at] = airspace;
    else
        list.append(airspace);
}

// With numbered set, "RTP_03" matches but "RTP_X" and "RTP_00" do not, as their number reads as 0.
// Without it the prefix is enough.
bool isRtpName(const QString& name, bool numbered) {
    if (!name.startsWith(QLatin1String("RTP_"))) return false;
    return !numbered || name.mid(4).toInt() > 0;
}
}  // namespace

void MapDrawing::resetStart() {
    startLatitude = startLongitude = 0;
}

// Derived from the object being drawn and not from the host's mode button, so a selection area
// also reports "AIRSPACE".
QString MapDrawing::editMode() const {
    if (!edited_) return {};
    return edited_->shortName == QLatin1String("ROUTE") ? QStringLiteral("ROUTE") : QStringLiteral("AIRSPACE");
}

void MapDrawing::reset() {
    // Has to come before edited_ is cleared, because the map entry is found by that pointer.
    if (edited_) host_.mapAirspaces().removeAll(edited_);
    moving_.reset();
    edited_.reset();
}

void MapDrawing::showOnMap(const AirspacePtr& airspace) {
    addOrReplace(host_.mapAirspaces(), airspace);
}

AirspacePointPtr MapDrawing::currentEditPoint(double latitude, double longitude) const {
    // Ctrl switches the search off, so a press with Ctrl beside an existing point adds a new one
    // instead of grabbing it.
    if (!edited_ || host_.ctrlPressed()) return nullptr;
    AirspacePointPtr best;
    double nearest = 99999999999.0;
    for (const AirspacePointPtr& point : edited_->points()) {
        const double d = distBtwn(point->laenge, point->breite, longitude, latitude, kDistGreatCircle);
        if (d < nearest) {
            nearest = d;
            best = point;
        }
    }
    return best && nearest <= kEditPointReachKm ? best : nullptr;
}

// Prepares edited_ but does not put it on the map; click() does that once there is enough to show.
// In route mode an existing route is loaded as points, and the result is true even if that route
// is empty.
bool MapDrawing::startEditNew() {
    auto airspace = std::make_shared<Airspace>();
    airspace->setTemp(true);
    bool fromRoute = false;
    if (host_.wantedEditMode() == QLatin1String("ROUTE")) {
        airspace->shortName = QStringLiteral("ROUTE");
        const LocationListPtr list = host_.drawingList();
        if (list && list->route() && list->routePoints) {
            for (const LocationPtr& point : list->routePoints->locations) {
                // Places hold 1/100000 degree: 4712345 becomes 47.12345. The points are new
                // objects, so the route's places stay as they are until closeRouteEdit writes the
                // drawing back.
                auto p = std::make_shared<AirspacePoint>(point->breite / 100000.0, point->laenge / 100000.0);
                if (auto indexed = std::dynamic_pointer_cast<IndexedLocation>(point))
                    p->setRoutePointInfo(indexed->routePointInfo());
                airspace->addPoint(p);
            }
            fromRoute = true;
        }
    } else {
        airspace->shortName =
            QStringLiteral("AIR") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    // This provisional name together with the "AIR" prefix is how closeAirspaceEdit recognises a
    // newly drawn airspace.
    airspace->name = pdbTxt(13492);
    airspace->setKlasse(QStringLiteral("X"));
    airspace->setOpenPolygon(true);
    edited_ = airspace;
    return fromRoute;
}

// Returns the object to draw, or null when there is nothing to redraw. Null does not mean that no
// drawing is open: after the first point edited_ is set although nothing is shown yet.
AirspacePtr MapDrawing::click(unsigned code, double latitude, double longitude, const AirspacePtr& airspaceHit,
                              const LocationPtr& placeHit, int section) {
    // Exact comparison is intended: the double click that began a route edit comes at the very
    // position stored by its first press.
    const bool moved = latitude != startLatitude || longitude != startLongitude;
    bool changed = false;
    switch (code) {
    case kLeftDoubleClick: {
        moving_.reset();
        AirspacePtr result;
        if (edited_) {
            const bool route = editMode() == QLatin1String("ROUTE");
            const qsizetype count = edited_->points().size();
            // A route needs at least three points here, anything else two. Below that, or at the
            // start position, the drawing stays open and null is returned.
            if (count > (route ? 2 : 1) && moved) {
                // Keeps the object alive past reset(), which runs whether or not closing
                // succeeded; a failed close therefore discards the drawing.
                const AirspacePtr drawn = edited_;
                const bool done = route ? closeRouteEdit(latitude, longitude) : closeAirspaceEdit(latitude, longitude);
                reset();
                if (done) result = drawn;
            }
        }
        resetStart();
        return result;
    }
    case kRightDoubleClick:
        if (!edited_ && airspaceHit && (airspaceHit->points().size() >= 4 || airspaceHit->isCircle())) {
            moving_.reset();
            // The drawing works on a clone, so the airspace that was hit keeps its shape. If no
            // Airspace results, nothing is started.
            auto copy = std::dynamic_pointer_cast<Airspace>(safeClone(airspaceHit));
            if (copy) {
                copy->setTemp(true);
                // A circle is reduced to one point at its centre, taken from the arc's zentrum if
                // there is one and otherwise from the first point.
                if (copy->isCircle()) {
                    const auto arc = std::dynamic_pointer_cast<AirspaceArc>(copy->points().first());
                    const AirspacePointPtr centre = arc && arc->zentrum ? arc->zentrum : copy->points().first();
                    copy->setPoints({std::make_shared<AirspacePoint>(centre->breite, centre->laenge)});
                }
                copy->removeLastPoint();
                copy->setOpenPolygon(true);
                copy->recalc();
                edited_ = copy;
                showOnMap(copy);
                resetStart();
                return copy;
            }
        }
        resetStart();
        return nullptr;
    case kRightButtonDown:
        // Section 0 inserts nothing. Section 1 puts the new point between the first and the
        // second; a section beyond the end is clamped, so 5 with three points appends.
        if (section != 0 && edited_ && edited_->points().size() > 1) {
            AirspacePointList points = edited_->points();
            points.insert(std::min<qsizetype>(section, points.size()),
                          std::make_shared<AirspacePoint>(latitude, longitude));
            edited_->setPoints(points);
            changed = true;
        }
        break;
    case kLeftButtonDown: {
        // Without an open drawing, a press on a place draws nothing; holding Ctrl starts a drawing
        // there all the same.
        if (!edited_ && placeHit && !host_.ctrlPressed()) return nullptr;
        moving_.reset();
        AirspacePointPtr found;
        bool fromRoute = false;
        if (edited_) {
            found = currentEditPoint(latitude, longitude);
            if (found) {
                // Shift deletes the point that was hit, otherwise it is held until the button is
                // released. Either way found stays set, which stops the code below from adding
                // another point at this spot.
                if (host_.shiftPressed())
                    edited_->removePoint(found.get());
                else
                    moving_ = found;
            }
            resetStart();
        } else {
            fromRoute = startEditNew();
            if (fromRoute) {
                // The press that loads an existing route adds no point. Its position is remembered
                // so that a double click there does not close the route; the next press clears it.
                startLatitude = latitude;
                startLongitude = longitude;
            } else {
                resetStart();
            }
        }
        if (edited_ && !found && !edited_->isCircle() && !fromRoute)
            edited_->addPoint(std::make_shared<AirspacePoint>(latitude, longitude));
        changed = true;
        break;
    }
    case kLeftButtonUp:
        if (edited_ && moving_) {
            // The held point is the object inside the drawing, so writing to it moves the corner
            // without setting the points again.
            moving_->laenge = longitude;
            moving_->breite = latitude;
            moving_.reset();
            changed = true;
        }
        break;
    default:
        break;
    }
    if (changed && edited_ && edited_->polygonPointsAsPairs().size() >= 2) {
        edited_->recalc();
        showOnMap(edited_);
        return edited_;
    }
    return nullptr;
}

bool MapDrawing::closeRouteEdit(double latitude, double longitude) {
    const LocationListPtr list = host_.drawingList();
    if (!list) return false;
    // Runs backwards so that a removal does not shift the entries still to be visited. Numbered
    // points go first; the later pass takes whatever else begins with "RTP_".
    for (qsizetype i = list->locations.size() - 1; i >= 0; --i)
        if (isRtpName(list->locations.at(i)->name, true)) list->killLocation(list->locations.at(i).get());
    list->clearRoutePoints();
    // The position of the closing double click becomes the route's last point.
    edited_->addPoint(std::make_shared<AirspacePoint>(latitude, longitude));
    edited_->recalc();
    const AirspacePointList points = edited_->points();
    if (points.size() < 2) return false;
    for (qsizetype i = list->locations.size() - 1; i >= 0; --i)
        if (isRtpName(list->locations.at(i)->name, false)) list->killLocation(list->locations.at(i).get());
    int number = 0;
    for (const AirspacePointPtr& point : points) {
        auto place = std::make_shared<Location>();
        // Back to 1/100000 degree, rounded because the product may fall just below the whole
        // number and a cast would then lose one unit.
        place->breite = qint32(std::lround(point->breite * 100000));
        place->laenge = qint32(std::lround(point->laenge * 100000));
        // Two digits at least: RTP_01, RTP_10, RTP_100. The names match isRtpName, so the next
        // route edit finds and replaces them.
        place->name = QStringLiteral("RTP_%1").arg(++number, 2, 10, QLatin1Char('0'));
        // Uses the integer coordinates just stored, so they must be set first.
        place->hoehe = host_.altitudeAt(place->breite, place->laenge);
        list->addRoutePoint(*place, std::dynamic_pointer_cast<RoutePointInfo>(point->routePointInfo()));
    }
    host_.routeWritten();
    return true;
}

bool MapDrawing::closeAirspaceEdit(double latitude, double longitude) {
    edited_->setOpenPolygon(false);
    // Done before points is read, so the choice between circle and polygon below sees the
    // shortened drawing.
    if (host_.ctrlPressed()) {
        edited_->removeLastPoint();
        edited_->recalc();
    }
    const AirspacePointList points = edited_->points();
    bool success = false;
    // Two points make a circle: the first is the centre, and the double click's position, not the
    // second point, sets the radius. A distance of 1.5 km is stored as 1500 m.
    if (points.size() == 2) {
        const AirspacePointPtr centre = points.first();
        auto arc = std::make_shared<AirspaceArc>();
        arc->drehrichtung = 1;
        arc->zentrum = std::make_shared<AirspacePoint>(centre->breite, centre->laenge);
        arc->radius =
            qint32(std::lround(distBtwn(longitude, latitude, centre->laenge, centre->breite, kDistGreatCircle) * 1000));
        // Metres to degrees of latitude at 111000 m each: a radius of 11100 gives 0.1, so a centre
        // at 47.0 starts its arc at 47.1. Start and end are the same point, which makes the arc a
        // full circle.
        const double offset = arc->radius / 111000.0;
        arc->breite = centre->breite > 0 ? centre->breite + offset : centre->breite - offset;
        arc->laenge = centre->laenge;
        arc->endpunkt = std::make_shared<AirspacePoint>(arc->breite, arc->laenge);
        edited_->setPoints({arc});
        success = true;
    } else if (edited_->polygonPointsAsPairs().size() > 2) {
        success = true;
    }
    if (!success) return false;
    // Read at closing time, so the mode button as it stands now decides the use. In a mode other
    // than these two the drawing is closed without telling the host.
    const QString mode = host_.wantedEditMode();
    if (mode == QLatin1String("AIRSPACE")) {
        showOnMap(edited_);
        // Only a new drawing still carrying the provisional name is renamed; a changed copy with
        // its own name keeps name and class.
        if (edited_->shortName.startsWith(QLatin1String("AIR")) && edited_->name == pdbTxt(13492)) {
            edited_->name = pdbTxt(13491);
            edited_->setKlasse(QStringLiteral("X"));
        }
        edited_->recalc();
        host_.airspaceClosed(edited_);
    } else if (mode == QLatin1String("SELECT")) {
        edited_->recalc();
        host_.selectInArea(edited_);
    }
    return true;
}

}  // namespace vs
