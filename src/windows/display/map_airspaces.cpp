// Airspaces on the map: circles, closed polygons in their class colour, an airspace being
// drawn as an open line with a dot on every vertex, and for a thermal its ground point with
// a line to the thermal's centre.

#include "foundation/colours.h"
#include "airspace/airspace.h"
#include "app/startup_tables.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/geo_point.h"
#include "tracks/thermal.h"
#include "windows/display/baro_controller.h"

namespace vs {

QColor airspaceClassColour(Airspace& airspace) {
    if (airspace.thermal) return namedColour(QStringLiteral("COLORMAPTHERMAL"));
    const QString code = airspace.klasse().trimmed().toUpper();
    if (airspaceClasses().isEmpty()) setupAirspaces();
    for (const AirspaceClassRow& row : airspaceClasses())
        if (row.code == code) return namedColour(row.colorSymbol);
    // A class the table does not know: the airspace's own colour text, alpha first.
    const QString text = airspace.klasseAlsFarbe().value(0);
    bool ok = false;
    const quint32 argb = text.toUInt(&ok, 16);
    return ok ? getColor((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff) : getColor(0, 0, 153);
}

void BaroGraphicsController::addAirspaceObjects() {
    const QList<AirspacePtr>* list = oSurface_ ? oSurface_->airspaces() : nullptr;
    if (!list || list->isEmpty()) return;
    for (int i = 1; i <= list->size(); ++i) {
        const AirspacePtr& a = (*list)[i - 1];
        if (!a) continue;
        const QString n = QString::number(i);
        // One airspace that cannot be drawn leaves what it added and the next one follows.
        try {
            const QColor colour = airspaceClassColour(*a);
            const AirspacePointList elements = a->points();
            if (a->isAirspace() && a->isCircle()) {
                const auto arc = std::dynamic_pointer_cast<AirspaceArc>(elements.first());
                if (!arc || !arc->zentrum) throw std::runtime_error("circle without centre");
                const int cx = laengeToPhysX(arc->zentrum->laenge * 100000);
                const int cy = breiteToPhysY(arc->zentrum->breite * 100000);
                const int ax = laengeToPhysX(arc->laenge * 100000);
                const int ay = breiteToPhysY(arc->breite * 100000);
                const int r = std::max(std::abs(cy - ay), std::abs(cx - ax));
                addDrawObjectAsStaticGps(QStringLiteral("AIR") + n,
                                         std::make_shared<EllipseObjectExtended>(
                                             QPoint(cx - r, cy - r), QSize(2 * r, 2 * r), colour,
                                             namedBrush(QStringLiteral("BRUSHTRANSPARENT")), 2));
                if (a->thermal && a->thermal->groundPoint && a->thermal->center()) {
                    const auto& ground = a->thermal->groundPoint;
                    const auto& centre = a->thermal->center();
                    const QPoint g(laengeToPhysX(ground->laenge), breiteToPhysY(ground->breite));
                    const QPoint m(laengeToPhysX(centre->laenge), breiteToPhysY(centre->breite));
                    addDrawObjectAsStaticGps(QStringLiteral("AIRC") + n,
                                             std::make_shared<LineObjectExtended>(
                                                 g, m, getColor(0, 0, 153), 0, QList<LineVertex>{}, 2));
                    addDrawObjectAsStaticGps(
                        QStringLiteral("AIRD") + n,
                        std::make_shared<TextObjectExtended>(
                            g, pdbTxt(98047) + QLatin1Char(' ') + a->thermal->createWaypointName(true),
                            namedFont(QStringLiteral("FONTSMALL")), getColor(64, 0, 128),
                            QStringLiteral("FLIGHTPOINT")));
                }
                continue;
            }
            QList<QPair<qint32, qint32>> pairs = a->polygonPointsAsIntegerPairs();
            // An airspace being drawn is shown open: its outline without the closing point.
            if (a->temp() && pairs.size() > 2 && pairs.first() == pairs.last()) pairs.removeLast();
            QList<QPoint> points;
            points.reserve(pairs.size());
            for (const auto& [lon, lat] : pairs) points.append(QPoint(laengeToPhysX(lon), breiteToPhysY(lat)));
            if (a->temp()) {
                if (points.size() < 2) throw std::runtime_error("an airspace being drawn needs two points");
                QList<LineVertex> further;
                for (qsizetype k = 2; k < points.size(); ++k)
                    further.append({points[k].x(), points[k].y(), colour});
                addDrawObjectAsStaticGps(QStringLiteral("AIR") + n,
                                         std::make_shared<LineObjectExtended>(points[0], points[1], colour,
                                                                              0, further, 2));
                for (qsizetype j = 0; j < points.size(); ++j)
                    addDrawObjectAsStaticGps(
                        QStringLiteral("AIR") + n + QLatin1Char('_') + QString::number(j + 1),
                        std::make_shared<EllipseObjectExtended>(
                            QPoint(points[j].x() - 5, points[j].y() - 5), QSize(11, 11), predefinedColour(4),
                            namedBrush(QStringLiteral("BRUSHRED")), 2));
            } else {
                addDrawObjectAsStaticGps(QStringLiteral("AIR") + n,
                                         std::make_shared<PolygonObjectExtended>(
                                             points, colour, namedBrush(QStringLiteral("BRUSHTRANSPARENT")), 2));
            }
        } catch (const std::exception& e) {
            VS_TRACE(QStringLiteral("_ADDAIRSPACEOBJECTS ") + a->name, QString::fromUtf8(e.what()));
        }
    }
}

}  // namespace vs
