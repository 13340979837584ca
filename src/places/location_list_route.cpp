// The competition route of a place list: consistency, adding and clearing points, and the
// leg lengths, total and contest scores of a flight through the route points.

#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/small_services.h"
#include "foundation/texts.h"
#include "geo/distance.h"
#include "places/location_list.h"
#include "tracks/igc_records.h"
#include "tracks/optimized_igc.h"

namespace vs {

namespace {

constexpr int kTextRoute = 14316;
constexpr int kTextFai = 10031;
constexpr int kTextFlat = 10032;
constexpr int kTextFree = 10033;
constexpr int kTextSimpleRoute = 98168;
constexpr int kTextRouteName = 98169;
const QString kRouteLineEnd = QStringLiteral("\r\n");

// The time of day of a route point's fixes: one minute per point, valid for any count.
QString fixTime(qint64 seconds) {
    seconds %= 24 * 3600;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') +
           two(seconds % 60);
}

}  // namespace

bool LocationList::hasRoutePoint() const {
    return routePoints && routePoints->count() != 0;
}

bool LocationList::route() {
    if (checkRouteConsistency()) calcRoute();
    return routePoints && routePoints->count() > 0;
}

bool LocationList::checkRouteConsistency() {
    bool changed = false;
    if (!routePoints) {
        routePoints = create(false);
        changed = true;
    }
    LocationPtrList& points = routePoints->locations;
    for (qsizetype i = 0; i < points.size(); ++i) {
        LocationPtr& p = points[i];
        auto indexed = std::dynamic_pointer_cast<IndexedLocation>(p);
        if (!indexed) {
            indexed = std::make_shared<IndexedLocation>();
            if (p) {
                indexed->name = p->name;
                indexed->breite = p->breite;
                indexed->laenge = p->laenge;
                indexed->hoehe = p->hoehe;
            }
            p = indexed;
            changed = true;
        }
        if (indexed->index() != static_cast<quint32>(i + 1)) {
            indexed->setIndex(static_cast<quint32>(i + 1));
            changed = true;
        }
        if (!indexed->routePointInfo()) {
            RoutePointInfoPtr info = i < routePointInfos.size() ? routePointInfos[i] : nullptr;
            indexed->setRoutePointInfo(info ? info : std::make_shared<RoutePointInfo>());
            changed = true;
        }
    }
    routePoints->routePointInfos.clear();
    routePointInfos.clear();
    return changed;
}

void LocationList::addRoutePoint(const Location& place, RoutePointInfoPtr info,
                                 const QString& name) {
    if (!info) info = std::make_shared<RoutePointInfo>();
    checkRouteConsistency();
    auto point = std::make_shared<IndexedLocation>();
    point->name = name.isEmpty() ? place.name : name;
    point->breite = place.breite;
    point->laenge = place.laenge;
    point->hoehe = place.hoehe;
    point->setRoutePointInfo(info);
    routePoints->locations.append(point);
    calcRoute();
}

void LocationList::clearRoutePoints() {
    if (!routePoints) routePoints = create(false);
    routePoints->locations.clear();
    calcRoute();
}

void LocationList::calcRoute() {
    VS_SCOPE("LOCATIONLIST:_CALCROUTE");
    routeLength = 0;
    routeLengthInfo.clear();
    checkRouteConsistency();
    QString name;
    QString picture = QStringLiteral("BMPNONE");
    if (hasRoutePoint()) {
        routeLengthInfo = pdbTxt(kTextRoute) + QLatin1Char(':');
        name = pdbTxt(kTextSimpleRoute);
        picture = QStringLiteral("BMPFST");
        int fixes = 0;
        QStringList track;
        double prevLat = 0;
        double prevLon = 0;
        const LocationPtrList& points = routePoints->locations;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const int j = static_cast<int>(i + 1);
            auto p = std::static_pointer_cast<IndexedLocation>(points[i]);
            p->setIndex(static_cast<quint32>(j));
            p->setName();
            if (prevLat != 0 || prevLon != 0) {
                const double d = distBtwn(prevLon, prevLat, p->laenge / 100000.0,
                                          p->breite / 100000.0, kDistGreatCircle);
                routeLength += d;
                routeLengthInfo += kRouteLineEnd + QString::number(j).rightJustified(2) +
                                   QLatin1Char(':') + QString::number(d, 'f', 2).rightJustified(6) +
                                   QStringLiteral(" km");
            }
            prevLat = p->breite / 100000.0;
            prevLon = p->laenge / 100000.0;
            track.append(makeBRecord(prevLat, prevLon, 0, fixTime(j * 60LL), QStringLiteral("A"), 0));
            track.append(
                makeBRecord(prevLat, prevLon, 0, fixTime(j * 60LL + 2), QStringLiteral("A"), 0));
            fixes += 2;
        }
        routeLengthInfo +=
            kRouteLineEnd + QString(25, QLatin1Char('-')) + kRouteLineEnd + QStringLiteral("=  ") +
            QString::number(routeLength, 'f', 2).rightJustified(6) + QStringLiteral(" km");
        if (fixes >= 6) {
            protect([&] {
                track.removeAll(QString());
                const auto result = std::dynamic_pointer_cast<OptimizedIgc>(
                    optimizeBuffer(track.join(kRouteLineEnd)));
                if (!result) return;
                const auto score = [](int label, double points, double km) {
                    return std::pair<double, QString>(
                        points, pdbTxt(label) + QStringLiteral(": ") +
                                    QString::number(points, 'f', 2).rightJustified(7).trimmed() +
                                    QStringLiteral(" Pt / ") + QString::number(km, 'f', 2) +
                                    QStringLiteral(" km"));
                };
                QList<std::pair<double, QString>> scores{
                    score(kTextFree, result->fstXc, result->fstKm),
                    score(kTextFlat, result->fldXc, result->fldKm),
                    score(kTextFai, result->faiXc, result->faiKm)};
                std::stable_sort(scores.begin(), scores.end(),
                                 [](const auto& a, const auto& b) { return a.first > b.first; });
                routeLengthInfo += kRouteLineEnd;
                if (scores[0].first > 0) {
                    const QString& text = scores[0].second;
                    routeLengthInfo += kRouteLineEnd + text;
                    picture = text.startsWith(pdbTxt(kTextFai))    ? QStringLiteral("BMPFAI")
                              : text.startsWith(pdbTxt(kTextFlat)) ? QStringLiteral("BMPFLD")
                                                                   : QStringLiteral("BMPFST");
                    name = pdbTxt(kTextRouteName) + text.mid(text.indexOf(QLatin1Char(':')));
                }
                if (scores[1].first > 0)
                    routeLengthInfo += kRouteLineEnd + kRouteLineEnd + scores[1].second;
                if (scores[2].first > 0) routeLengthInfo += kRouteLineEnd + scores[2].second;
            });
        }
    }
    routeName_ = name;
    routePicture_ = picture;
    if (routeBitmapControl_) routeBitmapControl_(picture);
    if (routeTextControl_) routeTextControl_(QStringLiteral("  ") + name);
}

}  // namespace vs
