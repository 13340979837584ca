// The sentences of the Skytraxx 1 upload: places as "$GPWPL", airspaces as "$PBRCTRW"
// outlines (a name sentence, a limits sentence, then one sentence per outline point).

#include "airspace/airspace.h"
#include "foundation/strings.h"
#include "foundation/trace.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/skytraxx1_driver.h"

namespace vs {

namespace {

QString field17(const QString& text) { return pbrFieldText(text).leftJustified(17, QLatin1Char(' '), true); }

QString counter(qint64 value) { return QString::number(value).rightJustified(3, QLatin1Char('0')); }

}  // namespace

QByteArray Skytraxx1::location2WaypointSequence(const UploadPlace& place) {
    if (place.isAirspace()) return {};
    const LocationPtr p = placeRecord(place);
    return mlrWaypointSentence(p->breite / 100000.0, p->laenge / 100000.0, p->waypointName(),
                               QString::number(p->hoehe));
}

QList<QByteArray> Skytraxx1::airspace2WaypointSequence(const UploadPlace& place) {
    QList<QByteArray> out;
    if (!place.isAirspace()) return out;
    const LocationPtr record = placeRecord(place);
    const AirspacePointList points = record->polygonPointsForVario();
    if (points.size() > kMaxOutlinePoints) {
        // The sentence numbers have three digits: such an outline cannot be sent whole.
        safeDebOut32({QStringLiteral("airspace not sent, ") + QString::number(points.size()) +
                      QStringLiteral(" points: ") + record->name});
        return out;
    }
    const QString prefix = QStringLiteral("$PBRCTRW,") + counter(points.size() + 2) + QLatin1Char(',');
    const qint32 h = record->hoehe > 0 ? record->hoehe : 1000;
    QString floor, ceiling;
    if (const auto airspace = std::dynamic_pointer_cast<Airspace>(record)) {
        floor = airspace->floor();
        ceiling = airspace->ceiling();
    }
    out << pbrSentence(prefix + QStringLiteral("000,") + field17(normStr(record->name, false)) +
                           QLatin1Char(',') + QString::number(h).rightJustified(4, QLatin1Char('0')));
    out << pbrSentence(prefix + QStringLiteral("001,") + field17(floor + QLatin1Char('>') + ceiling));
    for (int k = 1; k <= points.size(); ++k) {
        const AirspacePointPtr& point = points[k - 1];
        out << pbrSentence(prefix + counter(k + 1) + QStringLiteral(",P,") + ddmmText(point->breite, 8) +
                               (point->breite < 0 ? QStringLiteral(",S,") : QStringLiteral(",N,")) +
                               ddmmText(point->laenge, 9) +
                               (point->laenge < 0 ? QStringLiteral(",W") : QStringLiteral(",E")));
    }
    return out;
}

qint32 Skytraxx1::getAirspaceSentences(const UploadPlace& place) {
    if (!place.isAirspace()) return 1;
    const qsizetype points = placeRecord(place)->polygonPointsForVario().size();
    return points > kMaxOutlinePoints ? 0 : static_cast<qint32>(points + 2);
}

}  // namespace vs
