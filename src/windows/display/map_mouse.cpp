// The map's own mouse steps: pan buttons, the hand-over of clicks to the host window, the
// overlay while an airspace or the route is edited, the hover boxes and the hand-over of a
// place or airspace by double-click.

#include <cmath>

#include "foundation/colours.h"
#include "airspace/airspace.h"
#include "foundation/small_services.h"
#include "foundation/texts.h"
#include "geo/distance.h"
#include "places/location.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

// 1-based number of the first point of the outline segment the point lies on; 0 for none.
int sectionOf(double breite, double laenge, const AirspacePointList& points) {
    // Segment i joins points[i - 1] and points[i], so a position between points[2] and points[3]
    // gives 3. The first match wins, and a list with fewer than two points never enters the loop
    // and gives 0.
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (!points[i - 1] || !points[i]) continue;
        if (onlineBtwn(breite, laenge, points[i - 1]->breite, points[i - 1]->laenge, points[i]->breite,
                       points[i]->laenge))
            return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

// Must run before mapBoxes and mapFollowUp, which read the hits, position, radii and pan direction
// it leaves in work. The order inside matters too: pan buttons are tested first, then the click
// goes to the editing host, then the overlay is built from the state after that click.
void BaroGraphicsController::mapWork(unsigned code, double deviceX, double deviceY, MapWork& work) {
    DisplayHost* h = host();
    MapEditHost* editing = h ? h->mapEditHost() : nullptr;
    if (h)
        if (const auto offered = h->editedAirspace()) {
            // The host's answer is an optional around a pointer, so it can be given and still hold
            // null. The flag records that an answer came, while edited holds the airspace itself.
            work.editedOffered = true;
            work.edited = *offered;
        }
    // A direction comes back just for a left press on an arrow. A non-empty pan therefore keeps
    // that press from also reaching the editing host below, and mapFollowUp later turns it into
    // the movement.
    work.pan = addDrawObjectsPanButtons(code, static_cast<int>(deviceX), static_cast<int>(deviceY));
    // Map positions here are in 1/100000 degree, while airspace points hold plain degrees. That is
    // why values are divided by 100000 on the way to the points and multiplied on the way back:
    // 1150000 here is 11.5 degrees there.
    work.laenge = worldXToLaenge(oGraphics_->worldX(deviceX));
    work.breite = worldYToBreite(oGraphics_->worldY(deviceY));
    // The hit tests take whole units, cut towards zero, so -12.7 becomes -12 and not -13.
    const qint32 lon = static_cast<qint32>(std::trunc(work.laenge));
    const qint32 lat = static_cast<qint32>(std::trunc(work.breite));
    if (work.edited) work.section = sectionOf(work.breite / 100000.0, work.laenge / 100000.0, work.edited->points());

    if (work.pan.isEmpty() && code >= kLeftButtonDown && code <= kRightDoubleClick && editing) {
        // Upper case lets mapFollowUp compare with ROUTE whatever case the host uses. The mode is
        // stored before the click is passed on, so it is the one in force when the click arrived.
        work.editMode = editing->editMode().toUpper();
        work.airspaceHit = editing->mapMouseClick(code, work.breite / 100000.0, work.laenge / 100000.0,
                                                  getAirspace(lon, lat), getLocation(lon, lat), work.section);
        // A non-null airspace means that the host has used the click. The place and airspace
        // lookup at the end is then skipped, so the host's airspace stays in airspaceHit and is
        // not overwritten.
        if (work.airspaceHit) {
            addAirspaceObjects();
            work.clickHandled = true;
        }
    }

    // Ask the host again, because the click just handed over may have changed which airspace is
    // edited. work.edited still holds the answer from before the click.
    const AirspacePtr edited = (h && work.editedOffered) ? h->editedAirspace().value_or(nullptr) : nullptr;
    if (edited && !work.noPaintHelper) {
        removeRouteObjects();
        const AirspacePointList points = edited->points();
        if (editing && editing->offersNearestEditPoint()) {
            if (const auto nearest = editing->nearestEditPoint(work.breite, work.laenge)) {
                const int px = laengeToPhysX(nearest->laenge * 100000);
                const int py = breiteToPhysY(nearest->breite * 100000);
                // This compares the pointers, not the coordinates: blue marks the very last point
                // object of the list, and another point at the same place still gets red.
                const bool last = !points.isEmpty() && points.last() == nearest;
                work.markerColour = last ? getColor(0, 0, 255) : getColor(255, 0, 0);
                const QBrush brush = namedBrush(last ? QStringLiteral("BRUSHBLUE") : QStringLiteral("BRUSHRED"));
                auto arrow = [&](const QString& name, const QList<QPoint>& corners) {
                    addDrawObject(name, std::make_shared<PolygonObjectExtended>(corners, work.markerColour, brush, 1),
                                  true, false, 1);
                };
                // Each arrow points at the edit point, with its tip 5 pixels away and its base 15,
                // so the point itself stays uncovered. For px = 200 the left arrow spans 185 to
                // 195 and the right one 205 to 215.
                arrow(QStringLiteral("CROSSLEFT"), {{px - 5, py}, {px - 15, py + 5}, {px - 15, py - 5}});
                arrow(QStringLiteral("CROSSRIGHT"), {{px + 5, py}, {px + 15, py + 5}, {px + 15, py - 5}});
                arrow(QStringLiteral("CROSSUP"), {{px, py + 5}, {px - 5, py + 15}, {px + 5, py + 15}});
                arrow(QStringLiteral("CROSSLOW"), {{px, py - 5}, {px - 5, py - 15}, {px + 5, py - 15}});
            }
        }
        auto device = [this](const AirspacePointPtr& p) {
            return QPoint(laengeToPhysX(p->laenge * 100000), breiteToPhysY(p->breite * 100000));
        };
        // The section was found in the outline as it stood before the click, so its range and both
        // points are checked against the current list. Section 3 draws the line from points[2] to
        // points[3].
        if (work.section != 0 && work.section < points.size() && points[work.section - 1] && points[work.section])
            addDrawObject(QStringLiteral("CURRENTSEGMENT"),
                          std::make_shared<LineObjectExtended>(device(points[work.section - 1]),
                                                               device(points[work.section]), predefinedColour(4), 0,
                                                               QList<LineVertex>{}, 3),
                          true, false, 3);
        // Taken before a dragged point is written below, so the neighbours used for the red lines
        // come from the outline as it was on entry. The list is indexed separately from points,
        // hence the separate size checks.
        const QList<DegreePair> pairs = edited->polygonPointsAsPairs();
        auto pairPoint = [this](const DegreePair& p) {
            return QPoint(laengeToPhysX(p.laenge * 100000), breiteToPhysY(p.breite * 100000));
        };
        // The y value goes through the latitude so that it lies in the same device coordinates as
        // the points converted with breiteToPhysY.
        const QPoint mouse(static_cast<int>(deviceX), breiteToPhysY(work.breite));
        auto line = [&](const QString& name, const QPoint& to, const QString& pen) {
            addDrawObject(name, std::make_shared<LineObject>(mouse, to, namedPen(pen)), true, false, 0);
        };
        auto circlePreview = [&](const QPoint& centre, double centreLaenge, double centreBreite) {
            // The pixel radius sizes the ellipse, and the kilometre radius goes to the caption
            // through mapBoxes. With the mouse 30 pixels right of and 40 above the centre, the
            // radius is 50 and the box around the circle is 100 wide and high.
            work.radiusPixels = static_cast<int>(std::hypot(mouse.x() - centre.x(), mouse.y() - centre.y()));
            work.radiusKm = distBtwn(work.laenge / 100000.0, work.breite / 100000.0, centreLaenge, centreBreite,
                                     kDistGreatCircle);
            const int r = work.radiusPixels;
            addDrawObject(QStringLiteral("EDITEDAIRSPACE0"),
                          std::make_shared<EllipseObject>(QPoint(centre.x() - r, centre.y() - r), QSize(2 * r, 2 * r),
                                                          namedPen(QStringLiteral("GREENPEN")),
                                                          namedBrush(QStringLiteral("BRUSHTRANSPARENT"))),
                          true, false, 0);
        };
        work.movedPoint = editing ? editing->editedAirspacePoint() : nullptr;
        const bool select = wantedEditMode() == QLatin1String("SELECT");
        // Without a dragged point, green lines show where a new point at the cursor would connect.
        // With one, red lines join the cursor to the neighbours of that point.
        if (!work.movedPoint) {
            if (edited->shortName == QLatin1String("ROUTE")) {
                // A route stays open, so just its last point is joined to the cursor. An ordinary
                // outline below gets lines to both its first and last points, which shows how it
                // would close.
                if (!pairs.isEmpty()) line(QStringLiteral("EDITEDAIRSPACE1"), pairPoint(pairs.last()), QStringLiteral("GREENPEN"));
            } else if (edited->isCircle()) {
                const auto arc = std::dynamic_pointer_cast<AirspaceArc>(points.first());
                if (arc && arc->zentrum) {
                    const QPoint centre = device(arc->zentrum);
                    line(QStringLiteral("EDITEDAIRSPACE1"), centre, QStringLiteral("GREENPEN"));
                    if (points.size() == 1 && !select && !pairs.isEmpty())
                        circlePreview(centre, pairs.first().laenge, pairs.first().breite);
                }
            } else if (!pairs.isEmpty()) {
                line(QStringLiteral("EDITEDAIRSPACE1"), pairPoint(pairs.first()), QStringLiteral("GREENPEN"));
                // A single point can still become the centre of a circle, so the circle is
                // previewed together with the lines. SELECT mode leaves the preview out.
                if (points.size() == 1 && !select) {
                    const QPoint centre(laengeToPhysX(std::trunc(pairs.first().laenge * 100000)),
                                        breiteToPhysY(std::trunc(pairs.first().breite * 100000)));
                    circlePreview(centre, pairs.first().laenge, pairs.first().breite);
                }
                line(QStringLiteral("EDITEDAIRSPACE2"), pairPoint(pairs.last()), QStringLiteral("GREENPEN"));
            }
        } else {
            // The index is 1-based, and 0 means that the point is not in this outline, in which
            // case nothing is moved.
            const qsizetype index = points.indexOf(work.movedPoint) + 1;
            if (index > 0) {
                // The point is shared with the host, so writing here moves it at once, on this
                // very mouse event, and not on a later confirmation.
                work.movedPoint->breite = work.breite / 100000.0;
                work.movedPoint->laenge = work.laenge / 100000.0;
                // For the third point, index is 3 and the neighbours are pairs[1] and pairs[3].
                // The first point has no line to a predecessor and the last none to a successor.
                if (index > 1 && index - 2 < pairs.size())
                    line(QStringLiteral("EDITEDAIRSPACE1"), pairPoint(pairs[index - 2]), QStringLiteral("REDPEN"));
                if (index < points.size() && index < pairs.size())
                    line(QStringLiteral("EDITEDAIRSPACE2"), pairPoint(pairs[index]), QStringLiteral("REDPEN"));
            }
        }
    }

    if (!work.clickHandled) {
        // A place takes precedence: the airspace is looked up when no place lies under the cursor.
        work.placeHit = getLocation(lon, lat);
        if (!work.placeHit) work.airspaceHit = getAirspace(lon, lat);
    }
}

void BaroGraphicsController::mapBoxes(int x, int y, MapWork& work) {
    // While an airspace is edited, the editing aid replaces the ordinary hover boxes, and
    // noPaintHelper turns off that aid too.
    if (!editedAirspace()) {
        if (work.placeHit)
            addDrawObjectsLocation(work.placeHit, x + 10, y, false);
        else if (work.airspaceHit)
            addDrawObjectsAirspace(work.airspaceHit, x, y);
    } else if (!work.noPaintHelper) {
        addDrawObjectsEditHelper(x, y, work.movedPoint, work.placeHit, work.section, work.markerColour,
                                 work.breite, work.laenge, work.radiusPixels, work.radiusKm);
    }
}

void BaroGraphicsController::mapFollowUp(unsigned code, MapWork& work) {
    // A double-click ends in this branch whether or not something is handed over, so it never
    // reaches the pan code below.
    if (code == kLeftDoubleClick && work.pan.isEmpty()) {
        DisplayHost* h = host();
        MapEditHost* editing = h ? h->mapEditHost() : nullptr;
        if (work.editMode != QLatin1String("ROUTE") && wantedEditMode() != QLatin1String("SELECT") && editing &&
            editing->offersPshGet()) {
            // A place is preferred to an airspace. Over empty map a new Location is made from the
            // cursor position, cut to whole 1/100000 degrees, so the host receives an object in
            // every case.
            LocationPtr handed = work.placeHit ? work.placeHit : LocationPtr(work.airspaceHit);
            if (!handed) {
                handed = std::make_shared<Location>();
                handed->breite = static_cast<qint32>(std::trunc(work.breite));
                handed->laenge = static_cast<qint32>(std::trunc(work.laenge));
                handed->name = pdbTxt(14053);
            }
            editing->pshGet(handed);
        }
        return;
    }
    if (work.pan.isEmpty()) return;
    const ModifierState keys = currentModifiers();
    // Shift is tested before Ctrl, so with both held the divisor is 5.
    const double divisor = keys.shift ? 5 : keys.ctrl ? 2 : 10;
    if (work.pan == QLatin1String("DOWNTO"))
        panDown(divisor);
    else if (work.pan == QLatin1String("UP"))
        panUp(divisor);
    else if (work.pan == QLatin1String("LEFT"))
        panLeft(divisor);
    else if (work.pan == QLatin1String("RIGHT"))
        panRight(divisor);
}

}  // namespace vs
