// Places, the competition route and the navigation arrows on the map, and the pan buttons'
// hit test.

#include <cmath>

#include "foundation/colours.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "geo/distance.h"
#include "places/location.h"
#include "places/route_point.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {
constexpr int kTextNoElevation = 49240;
}  // namespace

void BaroGraphicsController::addLocationObjects() {
    QList<LocationPtr>* places = oSurface_ ? oSurface_->locations() : nullptr;
    if (!places || places->isEmpty()) return;
    const qsizetype count = places->size();
    const QFont font = namedFont(QStringLiteral("FONTSMALL"));
    for (qsizetype i = 0; i < count; ++i) {
        const LocationPtr p = (*places)[i];
        if (!p || p->invalid) continue;
        const QColor colour = namedColour(p->mapColorName());
        // White works as the setting for not showing a kind of place. The route below follows the
        // same rule.
        if (isWhite(colour)) continue;
        // A missing relief tile is marked where it lies; its file name says nothing to a pilot.
        const QString shown = p->mapSymbol == QLatin1String("TILE") ? pdbTxt(kTextNoElevation) : p->name;
        // The number comes from the position in the list and not from a count of drawn places, so
        // skipping a place does not rename those after it.
        addDrawObjectAsStaticGps(QStringLiteral("LOC") + QString::number(i + 1),
                                 std::make_shared<TextObjectExtended>(
                                     QPoint(laengeToPhysX(p->laenge), breiteToPhysY(p->breite)), shown,
                                     font, colour, p->mapSymbolType()));
    }

    const QList<IndexedLocationPtr> route =
        oSurface_->routePoints().value_or(QList<IndexedLocationPtr>());
    // A route needs at least two points. It is also left out while an airspace is edited, which
    // agrees with mapWork removing the route objects before it draws the editing overlay.
    if (route.size() < 2 || editedAirspace()) return;
    const QColor routeColour = namedColour(QStringLiteral("COLORMAPROUTE"));
    if (isWhite(routeColour)) return;

    // The cylinder pen keeps the route colour of its first use for the rest of the run.
    QVariant stored = getGlobal(QStringLiteral("ROUTECYLINDERPEN"));
    // A missing entry and one of another type are treated alike: a new dotted pen is made and
    // stored.
    if (stored.userType() != QMetaType::QPen) {
        QPen pen(routeColour, 1, Qt::DotLine);
        addGlobal(QStringLiteral("ROUTECYLINDERPEN"), QVariant::fromValue(pen));
        stored = QVariant::fromValue(pen);
    }
    const QPen cylinderPen = stored.value<QPen>();

    auto device = [this](double laenge, double breite) {
        return QPoint(laengeToPhysX(laenge), breiteToPhysY(breite));
    };
    QList<LineVertex> further;
    for (qsizetype j = 1; j <= route.size(); ++j) {
        const IndexedLocationPtr& p = route[j - 1];
        if (!p) continue;
        // The number continues after those of the places: with 10 places, the first route point
        // gets LOCCYL12.
        const QString name = QStringLiteral("LOCCYL") + QString::number(count + 1 + j);
        const QPoint at = device(p->laenge, p->breite);
        // The first two points form the base line of ROUTE, and later ones are appended as further
        // vertices. This stands before the test for info, so a point without info still belongs to
        // the line.
        if (j >= 3) further.append({at.x(), at.y(), routeColour});
        const RoutePointInfoPtr info = p->routePointInfo();
        if (!info) continue;
        if (info->cylinder != 0) {
            // One unit of 1/100000 degree of latitude is about 1.11 metres, so the division turns
            // metres into map units: a cylinder of 1000 becomes about 901 units.
            const double delta = info->cylinder / 1.11;
            // The same number of units can give different pixel lengths on the two axes. The
            // larger one is taken, and the absolute values make the direction of the axes
            // irrelevant.
            const int rad = std::max(std::abs(at.y() - breiteToPhysY(p->breite + delta)),
                                     std::abs(at.x() - laengeToPhysX(p->laenge + delta)));
            addDrawObjectAsStaticGps(name, std::make_shared<EllipseObjectExtended>(
                                               QPoint(at.x() - rad, at.y() - rad), QSize(2 * rad, 2 * rad),
                                               cylinderPen, namedBrush(QStringLiteral("BRUSHTRANSPARENT")), 1));
        } else if (info->type == QLatin1String("L") && j >= 2 && route[j - 2]) {
            // Type L stands a line across the leg that arrives at this point, so a previous point
            // is required to give the leg its direction.
            const IndexedLocationPtr& prev = route[j - 2];
            const double d = distBtwn(prev->laenge / 100000.0, prev->breite / 100000.0, p->laenge / 100000.0,
                                      p->breite / 100000.0, kDistGreatCircle);
            // Two points at one place have no leg to stand a line across.
            if (d == 0 || dNormLaenge_ == 0 || dNormBreite_ == 0) continue;
            // Dividing by the length of the leg keeps the line equally long for any leg: a leg
            // twice as long doubles dLat and dLon but halves q.
            const double q = std::abs(1 / d);
            // The two ratios convert a latitude difference into longitude units and the reverse,
            // so that the line stands square to the leg although the two units differ in length.
            const double a = dNormBreite_ / dNormLaenge_;
            const double b = dNormLaenge_ / dNormBreite_;
            const double dLat = double(p->breite) - prev->breite;
            const double dLon = double(p->laenge) - prev->laenge;
            // The leg is turned by a quarter: the latitude difference moves the end in longitude
            // and the longitude difference in latitude, with the opposite sign for the other end.
            // For a leg due north dLon is 0, so the line runs east to west.
            const QPoint end1 = device(p->laenge - dLat * a * q, p->breite + dLon * b * q);
            const QPoint end2 = device(p->laenge + dLat * a * q, p->breite - dLon * b * q);
            addDrawObjectAsStaticGps(name, std::make_shared<LineObjectExtended>(end1, end2, routeColour, 2,
                                                                                QList<LineVertex>{}, 1));
        }
    }
    // Both points are needed as ends of the base line, so the route line is omitted if either is
    // null.
    if (!route[0] || !route[1]) return;
    addDrawObjectAsStaticGps(QStringLiteral("ROUTE"),
                             std::make_shared<LineObjectExtended>(device(route[0]->laenge, route[0]->breite),
                                                                  device(route[1]->laenge, route[1]->breite),
                                                                  routeColour, 0, further, 2));
}

// Triangles and click boxes are worked out from the current map area and kept in members for
// navBox and navPoints. After the area changes, this has to run again before the hit test matches
// what is drawn.
void BaroGraphicsController::addNavigationMarkers() {
    const int l = gpsAreaLeftPhys();
    const int r = gpsAreaRightPhys();
    const int b = gpsAreaBottomPhys();
    const int t = gpsAreaTopPhys();
    // With l = 0 and r = 800 the middle is 400, so the upper triangle spans 372 to 428, and its
    // click box starts at 368 and is 65 wide.
    const int mx = l + (r - l) / 2;
    const int my = b + (t - b) / 2;
    auto add = [this](const QString& name, const QList<QPoint>& points) {
        addDrawObjectAsStaticGps(name, std::make_shared<PolygonObjectExtended>(
                                           points, getColor(0, 0, 0), namedBrush(QStringLiteral("BRUSHMEDIUM")), 1));
    };
    // The click boxes are kept in the pane's device coordinates (y up), like the triangles,
    // each the strip of its arrow just inside the map's edge.
    aPointsNavUp_ = {{mx - 28, t - 13}, {mx + 28, t - 13}, {mx, t - 3}};
    add(QStringLiteral("NAVUP"), aPointsNavUp_);
    oBoxNavUp_ = DeviceBox{mx - 32, t - 13, 65, 13};
    aPointsNavDown_ = {{mx - 28, b + 13}, {mx + 28, b + 13}, {mx, b + 3}};
    add(QStringLiteral("NAVDOWN"), aPointsNavDown_);
    oBoxNavDown_ = DeviceBox{mx - 32, b + 3, 65, 13};
    aPointsNavLeft_ = {{l + 12, my - 30}, {l + 12, my + 30}, {l, my}};
    add(QStringLiteral("NAVLEFT"), aPointsNavLeft_);
    oBoxNavLeft_ = DeviceBox{l + 1, my - 32, 15, 65};
    aPointsNavRight_ = {{r - 13, my - 30}, {r - 13, my + 30}, {r - 1, my}};
    add(QStringLiteral("NAVRIGHT"), aPointsNavRight_);
    oBoxNavRight_ = DeviceBox{r - 15, my - 32, 13, 65};
}

// The direction is matched without regard to case, and the downward one is spelled DOWNTO. The
// same words are used by navPoints, the hit test and mapFollowUp, so a change has to be made in
// all of them.
std::optional<DeviceBox> BaroGraphicsController::navBox(const QString& direction) const {
    const QString d = direction.toUpper();
    if (d == QLatin1String("UP")) return oBoxNavUp_;
    if (d == QLatin1String("DOWNTO")) return oBoxNavDown_;
    if (d == QLatin1String("LEFT")) return oBoxNavLeft_;
    if (d == QLatin1String("RIGHT")) return oBoxNavRight_;
    return std::nullopt;
}

// An unknown direction gives an empty list here, where navBox gives no value.
QList<QPoint> BaroGraphicsController::navPoints(const QString& direction) const {
    const QString d = direction.toUpper();
    if (d == QLatin1String("UP")) return aPointsNavUp_;
    if (d == QLatin1String("DOWNTO")) return aPointsNavDown_;
    if (d == QLatin1String("LEFT")) return aPointsNavLeft_;
    if (d == QLatin1String("RIGHT")) return aPointsNavRight_;
    return {};
}

QString BaroGraphicsController::addDrawObjectsPanButtons(unsigned code, int x, int y) {
    for (const QString& direction : {QStringLiteral("UP"), QStringLiteral("DOWNTO"), QStringLiteral("LEFT"),
                                    QStringLiteral("RIGHT")}) {
        const std::optional<DeviceBox> box = navBox(direction);
        // The first box that contains the cursor decides, so at most one arrow is highlighted per
        // call.
        if (!box || !pointInside(*box, QPoint(x, y))) continue;
        // The highlight reuses the stored triangle, so it covers the normal arrow exactly. It is
        // drawn for any mouse event over the box, not just for a press.
        addDrawObject(QStringLiteral("NAVACT"),
                      std::make_shared<PolygonObjectExtended>(navPoints(direction), getColor(96, 0, 0),
                                                              namedBrush(QStringLiteral("BRUSHRED")), 1),
                      true, false, 1);
        // Other events over an arrow return an empty string, which callers see as no pan, the same
        // as when the cursor is outside all boxes.
        return code == kLeftButtonDown ? direction : QString();
    }
    return {};
}

}  // namespace vs
