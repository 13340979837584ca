// The sentences of the Flymaster upload: places ($PFMWPR) and airspaces ($PFMCTD with
// $PFMCTP points and $PFMCTC circles and arcs, between $PFMCTR and $PFMCTT).

#include <cmath>

#include "airspace/airspace.h"
#include "foundation/codec.h"
#include "foundation/hex_nmea.h"
#include "geo/distance.h"
#include "geo/geo_point.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/flymaster_driver.h"
#include "instruments/drivers/instrument_place.h"

namespace vs {

namespace {

constexpr double kPi = 3.141592653589793;

QByteArray nmeaSentence(const QString& text) { return toWin1252(encodeNmeaString(text, false)) + "\r\n"; }

// A text for one field of a sentence: the sentence's own characters (",", "*", "$") and
// control bytes would end the field or the sentence, so they become blanks; accented letters
// lose their accent, any other character beyond ASCII becomes "_".
QString nmeaFieldText(const QString& text) {
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (u < 0x20 || u == 0x7F || u == ',' || u == '*' || u == '$')
            out += QLatin1Char(' ');
        else if (u > 0x7E)
            out += QLatin1Char('_');
        else
            out += c;
    }
    return out;
}

// DDMM.mmm of a position in 1/100000 degree, unsigned and unpadded. Rounded in thousandths
// of a minute, so 59.9996 minutes carry into the next degree instead of reading 60.000.
QString ddmm(qint32 value) {
    const qint64 magnitude = std::llabs(static_cast<qint64>(value));
    const qint64 milliMinutes = (magnitude * 6 + 5) / 10;
    const qint64 rest = milliMinutes % 60000;
    return QString::number(milliMinutes / 60000) + QString::number(rest / 1000).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char('.') + QString::number(rest % 1000).rightJustified(3, QLatin1Char('0'));
}

QString radians(double degrees) { return QString::number(degrees * kPi / 180.0, 'f', 10); }

QString wholeNumber(double value) { return QString::number(static_cast<qint64>(std::llround(value))); }

}  // namespace

QByteArray FlymasterB1Nav::location2WaypointSequence(const UploadPlace& place) {
    if (place.isAirspace()) return {};
    const LocationPtr p = placeRecord(place);
    const bool landing = p->land || driverSettings().flymasterWaypointsAsLanding;
    const QString text = QStringLiteral("$PFMWPR,") + ddmm(p->breite).rightJustified(8, QLatin1Char('0')) +
                         (p->breite >= 0 ? QStringLiteral(",N,") : QStringLiteral(",S,")) +
                         ddmm(p->laenge).rightJustified(9, QLatin1Char('0')) +
                         (p->laenge >= 0 ? QStringLiteral(",E,") : QStringLiteral(",W,")) + QLatin1Char(',') +
                         nmeaFieldText(p->waypointNameForVario()).leftJustified(16, QLatin1Char(' '), true) +
                         QLatin1Char(',') + QString::asprintf("%04d", p->hoehe) +
                         (landing ? QStringLiteral(",1,") : QStringLiteral(","));
    return nmeaSentence(text);
}

QString FlymasterB1Nav::airspaceClass(const Airspace& airspace) {
    static const QList<QPair<QString, QString>> codes = {
        {QStringLiteral("R"), QStringLiteral("1")},  {QStringLiteral("Q"), QStringLiteral("2")},
        {QStringLiteral("P"), QStringLiteral("3")},  {QStringLiteral("A"), QStringLiteral("4")},
        {QStringLiteral("B"), QStringLiteral("5")},  {QStringLiteral("C"), QStringLiteral("6")},
        {QStringLiteral("D"), QStringLiteral("7")},  {QStringLiteral("GP"), QStringLiteral("8")},
        {QStringLiteral("CTR"), QStringLiteral("9")}, {QStringLiteral("W"), QStringLiteral("10")},
    };
    const QString klasse = airspace.klasse();
    for (const auto& [letters, code] : codes)
        if (klasse == letters) return code;
    return QStringLiteral("2");
}

QList<QByteArray> FlymasterB1Nav::airspace2WaypointSequence(const UploadPlace& place) {
    QList<QByteArray> out;
    if (!place.isAirspace()) return out;
    // Only an airspace of the place list carries its shape and limits.
    const auto airspace = std::dynamic_pointer_cast<Airspace>(placeRecord(place));
    if (!airspace) return out;
    const std::shared_ptr<GeoRectangle> box = airspace->rectangle();
    const double west = box ? box->laengeMin() / 100000.0 : 0.0;
    const double east = box ? box->laengeMax() / 100000.0 : 0.0;
    out << nmeaSentence(QStringLiteral("$PFMCTD,") + wholeNumber(airspace->untergrenzeFeet()) + QLatin1Char(',') +
                    wholeNumber(airspace->obergrenzeFeet()) + QLatin1Char(',') + airspaceClass(*airspace) +
                    QLatin1Char(',') + radians(west) + QLatin1Char(',') + radians(east) + QLatin1Char(',') +
                    nmeaFieldText(airspace->name) + QLatin1Char(','));
    for (const AirspacePointPtr& element : airspace->points()) {
        if (!element) continue;
        const auto* arc = element->isArc() ? static_cast<const AirspaceArc*>(element.get()) : nullptr;
        if (!arc) {
            out << nmeaSentence(QStringLiteral("$PFMCTP,") + radians(element->breite) + QLatin1Char(',') +
                            radians(element->laenge) + QLatin1Char(','));
            continue;
        }
        if (!arc->zentrum) continue;  // an arc without its centre cannot be described
        const QString centre = QStringLiteral("$PFMCTC,") + radians(arc->zentrum->breite) + QLatin1Char(',') +
                               radians(arc->zentrum->laenge) + QLatin1Char(',');
        if (arc->isCircle()) {
            out << nmeaSentence(centre + QString::number(arc->radius));
            continue;
        }
        // An arc keeps no radius of its own: the instrument gets the distance from the centre
        // to the arc's start.
        const double radius =
            distBtwn(arc->zentrum->laenge, arc->zentrum->breite, arc->laenge, arc->breite, 2) * 1000.0;
        const double first = arc->drehrichtung > 0 ? arc->startHeading() : arc->endHeading();
        const double second = arc->drehrichtung > 0 ? arc->endHeading() : arc->startHeading();
        out << nmeaSentence(centre + wholeNumber(radius) + QLatin1Char(',') + radians(first) + QLatin1Char(',') +
                        radians(second) + QLatin1Char(','));
    }
    return out;
}

QByteArray FlymasterB1Nav::openAirspaceSequence(quint32) {
    return toWin1252(encodeNmeaString(QStringLiteral("$PFMCTR,"), false));
}

QByteArray FlymasterB1Nav::closeAirspaceSequence() {
    return toWin1252(encodeNmeaString(QStringLiteral("$PFMCTT,"), false));
}

}  // namespace vs
