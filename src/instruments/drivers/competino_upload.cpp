// The sentences of the Competino family upload: waypoints ($PBRWPR), airspaces ($PBRCTRW with
// P, C and X/T/Z elements) and the route ($PBRRTR, and for the competition route $PBRRTSS,
// $PBRRTRR and $PBRRTMS).

#include <cmath>

#include "airspace/airspace.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/instrument_place.h"

namespace vs {

namespace {

QString fixed(const QString& text, int width) { return pbrFieldText(text).leftJustified(width, QLatin1Char(' '), true); }

QString digits(qint64 value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

QString positionTexts(double breite, double laenge) {
    return CompetinoFamily::breite2AirspaceString(breite) + CompetinoFamily::laenge2AirspaceString(laenge);
}

// The elements an instrument can be given: an arc needs its centre, and unless it is a
// circle its end point.
bool describable(const AirspacePoint& element) {
    if (!element.isArc()) return true;
    const auto& arc = static_cast<const AirspaceArc&>(element);
    return arc.zentrum && (arc.isCircle() || arc.endpunkt);
}

int sentencesOf(const AirspacePoint& element) {
    if (!element.isArc()) return 1;
    return static_cast<const AirspaceArc&>(element).isCircle() ? 1 : 3;
}

std::shared_ptr<Airspace> airspaceOf(const UploadPlace& place) {
    if (!place.isAirspace()) return nullptr;
    return std::dynamic_pointer_cast<Airspace>(placeRecord(place));
}

}  // namespace

double CompetinoFamily::grad2AirspaceGrad(double degrees) {
    const double whole = std::trunc(degrees);
    return (whole + (degrees - whole) * 6.0 / 10.0) * 100.0;
}

QString CompetinoFamily::breite2AirspaceString(double degrees) {
    return ddmmText(degrees, 8) + (grad2AirspaceGrad(degrees) >= 0 ? QStringLiteral(",N,") : QStringLiteral(",S,"));
}

QString CompetinoFamily::laenge2AirspaceString(double degrees) {
    return ddmmText(degrees, 9) + (grad2AirspaceGrad(degrees) >= 0 ? QStringLiteral(",E,") : QStringLiteral(",W,"));
}

QByteArray CompetinoFamily::location2WaypointSequence(const UploadPlace& place) {
    if (place.isAirspace()) return {};
    const LocationPtr p = placeRecord(place);
    const QString body = QStringLiteral("$PBRWPR,") + positionTexts(p->breite / 100000.0, p->laenge / 100000.0) +
                         QLatin1Char(',') + fixed(p->waypointNameForVario(), 17) + QLatin1Char(',') +
                         digits(std::max(0, p->hoehe), 4);
    return pbrSentence(body);
}

qint32 CompetinoFamily::getAirspaceSentences(const UploadPlace& place) {
    const std::shared_ptr<Airspace> airspace = airspaceOf(place);
    if (!airspace) return 1;
    qint32 n = 2;
    for (const AirspacePointPtr& element : airspace->points())
        if (element && describable(*element)) n += sentencesOf(*element);
    return n;
}

QList<QByteArray> CompetinoFamily::airspace2WaypointSequence(const UploadPlace& place) {
    QList<QByteArray> out;
    const std::shared_ptr<Airspace> airspace = airspaceOf(place);
    if (!airspace) return out;
    const QString prefix = QStringLiteral("$PBRCTRW,") + digits(getAirspaceSentences(place), 3) + QLatin1Char(',');
    const qint32 altitude = airspace->hoehe <= 0 ? 1000 : airspace->hoehe;
    out << pbrSentence(prefix + QStringLiteral("000,") +
                       fixed(normStr(airspace->klasse() + QLatin1Char(' ') + airspace->name, false), 17) +
                       QLatin1Char(',') + digits(altitude, 4));
    QString limits = airspace->klasse() + QLatin1Char(' ') + airspace->floor() + QLatin1Char('-') + airspace->ceiling();
    if (!airspace->telefon().trimmed().isEmpty()) limits += QLatin1Char(' ') + airspace->telefon();
    out << pbrSentence(prefix + QStringLiteral("001,") + fixed(limits, 17));
    int k = 2;
    for (const AirspacePointPtr& element : airspace->points()) {
        if (!element || !describable(*element)) continue;
        if (!element->isArc()) {
            out << pbrSentence(prefix + digits(k++, 3) + QStringLiteral(",P,") +
                               positionTexts(element->breite, element->laenge));
            continue;
        }
        const auto& arc = static_cast<const AirspaceArc&>(*element);
        const QString centre = positionTexts(arc.zentrum->breite, arc.zentrum->laenge);
        if (arc.isCircle()) {
            out << pbrSentence(prefix + digits(k++, 3) + QStringLiteral(",C,") + centre + digits(arc.radius, 5));
            continue;
        }
        const QString sign = arc.drehrichtung >= 0 ? QStringLiteral("+") : QStringLiteral("-");
        out << pbrSentence(prefix + digits(k++, 3) + QStringLiteral(",X,") + centre);
        out << pbrSentence(prefix + digits(k++, 3) + QStringLiteral(",T,") + positionTexts(arc.breite, arc.laenge) + sign);
        out << pbrSentence(prefix + digits(k++, 3) + QStringLiteral(",Z,") +
                           positionTexts(arc.endpunkt->breite, arc.endpunkt->laenge) + sign);
    }
    return out;
}

QList<RouteStep> CompetinoFamily::getRouteSequence(const QList<SelectionEntry>& route, const QString& name) {
    QString routeName = name.isEmpty() ? QStringLiteral("Route") : name;
    if (route.isEmpty()) return {RouteStep::sentence("")};
    const std::optional<QString> answer = ui().askText(pdbTxt(14449), pdbTxt(14448), routeName);
    if (!answer || answer->isEmpty()) return {};
    const bool competition = answer->toUpper() == QLatin1String("C");
    routeName = competition ? QStringLiteral("FAI-ROUTE") : *answer;
    setRouteNameSent(routeName);
    const QString number = competition ? QStringLiteral("00") : QStringLiteral("01");
    const int count = static_cast<int>(std::min<qsizetype>(route.size(), 98));
    const QString head = QStringLiteral("$PBRRTR,") + number + QLatin1Char(',') + digits(count + 1, 2) + QLatin1Char(',');
    QStringList bodies;
    bodies << head + QStringLiteral("00,") + fixed(routeName, 17);
    for (int i = 1; i <= count; ++i) {
        const UploadPlacePtr& place = route[i - 1].place;
        const QString pointName = place ? placeRecord(*place)->waypointNameForVario() : QString();
        bodies << head + digits(i, 2) + QStringLiteral(",,") + fixed(pointName, 17);
    }
    if (competition) {
        const auto markable = [](const UploadRoutePointPtr& info) {
            return info && (info->type == QLatin1String("E") || info->type == QLatin1String("X") ||
                            info->type == QLatin1String("L"));
        };
        const bool gates = canDeleteRoutes();
        if (gates) {
            for (int j = 1; j <= count; ++j) {
                const UploadRoutePointPtr& info = route[j - 1].routePoint;
                if (!markable(info) || info->startTime.trimmed().isEmpty()) continue;
                bodies << QStringLiteral("$PBRRTSS,") + digits(j - 1, 2) + QLatin1Char(',') +
                              pbrFieldText(QString(info->startTime).remove(QLatin1Char(':'))).leftJustified(4, QLatin1Char('0')) +
                              QLatin1Char(',') + digits(std::max<int>(info->numGates, 1), 2) + QLatin1Char(',') +
                              digits(std::max<int>(info->gap, 5), 2) + QLatin1Char(',') + info->type;
                break;
            }
        }
        for (int j = 1; j <= count; ++j) {
            const UploadRoutePointPtr& info = route[j - 1].routePoint;
            if (info && info->cylinder != 0)
                bodies << QStringLiteral("$PBRRTRR,") + digits(j - 1, 2) + QLatin1Char(',') + digits(info->cylinder / 10, 5);
        }
        if (gates) {
            for (int k = 1; k <= count; ++k) {
                const UploadRoutePointPtr& info = route[k - 1].routePoint;
                if (k < count && markable(info))
                    bodies << QStringLiteral("$PBRRTMS,") + digits(k - 1, 2) + QLatin1Char(',') + info->type;
                else if (k == count)
                    bodies << QStringLiteral("$PBRRTMS,") + digits(k - 1, 2) + QStringLiteral(",L");
            }
        }
    }
    QList<RouteStep> steps;
    for (const QString& body : bodies) {
        safeDebOut32({body});
        steps << RouteStep::sentence(pbrSentence(body));
    }
    return steps;
}

}  // namespace vs
