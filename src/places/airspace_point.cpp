#include "places/airspace_point.h"

#include <QtMath>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/strings.h"
#include "foundation/trace.h"
#include "geo/distance.h"

namespace vs {

namespace {

// Degrees + minutes / 60 + seconds / 3600 of a text of at least four parts; the sign from
// the hemisphere letter. Nothing for fewer parts.
std::optional<double> dmsValue(const QString& text, const QString& negativeLetter) {
    const QStringList parts = getToken(text, QStringLiteral(": "), false);
    if (parts.size() < 4) return std::nullopt;
    double value = leadingNumber(parts[0]) + leadingNumber(parts[1]) / 60.0 +
                   leadingNumber(parts[2]) / 3600.0;
    if (parts[3].trimmed().toUpper() == negativeLetter) value = -value;
    return value;
}

// Whole degrees, minutes and seconds of the absolute value, each cut toward zero. The
// seconds are counted in whole microseconds first, so that a value meant as a whole second
// (45" held as 44.9999999") is not written a second short and does not creep with every
// write and read.
QString dmsText(double value, int degreeDigits) {
    const qint64 total = static_cast<qint64>(std::llround(std::abs(value) * 3600.0 * 1e6)) / 1000000;
    const qint64 degrees = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 seconds = total % 60;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return QString::number(degrees).rightJustified(degreeDigits, QLatin1Char('0')) + QLatin1Char(':') +
           two(minutes) + QLatin1Char(':') + two(seconds);
}

QString positionText(double breite, double laenge) {
    return QString::number(breite, 'f', 5).rightJustified(10) + QLatin1Char(',') +
           QString::number(laenge, 'f', 5).rightJustified(10);
}

bool atZero(const AirspacePoint* p) {
    return !p || (p->breite == 0 && p->laenge == 0);
}

}  // namespace

QString degreeText5(double value) {
    return QString::number(value, 'f', 5);
}

// ---- AirspacePoint ---------------------------------------------------------------------------

AirspacePoint::~AirspacePoint() = default;

const ClassInfo& AirspacePoint::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<AirspacePoint>("AIRSPACEPOINT")
            .field("BREITE", &AirspacePoint::breite)
            .field("LAENGE", &AirspacePoint::laenge)
            .field("ERROR", &AirspacePoint::error)
            .field("_OROUTEPOINTINFO", &AirspacePoint::routePointInfo_, visibility::kHidden);
    return info;
}

AirspacePointPtr AirspacePoint::fromTexts(const QString& latitude, const QString& longitude) {
    auto p = std::make_shared<AirspacePoint>();
    p->setFromTexts(latitude, longitude);
    return p;
}

void AirspacePoint::setFromTexts(const QString& latitude, const QString& longitude) {
    const std::optional<double> lat = dmsValue(latitude, QStringLiteral("S"));
    if (!lat) return;
    breite = *lat;
    if (const std::optional<double> lon = dmsValue(longitude, QStringLiteral("W"))) laenge = *lon;
}

AirspacePointList AirspacePoint::pointList() {
    error = atZero(this);
    return {std::static_pointer_cast<AirspacePoint>(shared_from_this())};
}

QString AirspacePoint::toString(bool) const {
    return positionText(breite, laenge);
}

QStringList AirspacePoint::csvArray() const {
    return {degreeText5(breite), degreeText5(laenge)};
}

void AirspacePoint::setCsvArray(const QStringList& texts) {
    breite = leadingNumber(texts.value(0));
    laenge = leadingNumber(texts.value(1));
}

QString AirspacePoint::asOpenAirString() const {
    return QStringLiteral("DP ") + dmsText(breite, 2) +
           (breite < 0 ? QStringLiteral(" S ") : QStringLiteral(" N ")) + dmsText(laenge, 3) +
           (laenge < 0 ? QStringLiteral(" W") : QStringLiteral(" E"));
}

QString AirspacePoint::toCoordString() const {
    return positionText(breite, laenge);
}

std::optional<QVariantList> AirspacePoint::serialize() const {
    return QVariantList{QVariant(QVariantList{makeSymbol(QStringLiteral("_OROUTEPOINTINFO"))})};
}

// ---- AirspaceArc -----------------------------------------------------------------------------

const ClassInfo& AirspaceArc::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<AirspaceArc>("AIRSPACEARC",
                                                            AirspacePoint::staticClassInfo())
                                      .field("DREHRICHTUNG", &AirspaceArc::drehrichtung)
                                      .field("ZENTRUM", &AirspaceArc::zentrum)
                                      .field("ENDPUNKT", &AirspaceArc::endpunkt)
                                      .field("RADIUS", &AirspaceArc::radius);
    return info;
}

bool AirspaceArc::complete() const {
    return drehrichtung != 0 && zentrum && endpunkt;
}

double AirspaceArc::startHeading() const {
    if (!zentrum) return 0;
    return headingBtwn(zentrum->laenge, zentrum->breite, laenge, breite, false);
}

double AirspaceArc::endHeading() const {
    if (!zentrum || !endpunkt) return 0;
    return headingBtwn(zentrum->laenge, zentrum->breite, endpunkt->laenge, endpunkt->breite,
                       false);
}

AirspacePointList AirspaceArc::pointList() {
    return pointsWithStep(isCircle() ? 5 : 2);
}

AirspacePointList AirspaceArc::pointListForVario() {
    return pointsWithStep(isCircle() ? 10 : 5);
}

AirspacePointList AirspaceArc::pointsWithStep(int stepDegrees) {
    error = false;
    AirspacePointList list{std::static_pointer_cast<AirspacePoint>(shared_from_this())};
    list += getStuetzpunkte(stepDegrees);
    if (endpunkt) list.append(endpunkt);
    if (!error) error = atZero(this) || atZero(endpunkt.get());
    return list;
}

QString AirspaceArc::toString(bool withSupportPoints) const {
    QString text = positionText(breite, laenge) + QStringLiteral("; Mitte: ") +
                   (zentrum ? zentrum->toString() : QString()) + QStringLiteral(", bis ") +
                   (endpunkt ? endpunkt->toString() : QString());
    if (isCircle())
        text += QStringLiteral("; Radius ") + QString::number(radius) + QStringLiteral(" m");
    if (withSupportPoints) {
        // The support points of a copy: describing the arc must not change its error mark.
        AirspaceArc copy(*this);
        for (const AirspacePointPtr& p : copy.getStuetzpunkte(5))
            text += QStringLiteral("\r\n") + p->toString();
        text += QStringLiteral("\r\n") + (endpunkt ? endpunkt->toString() : QString()) +
                QStringLiteral("\r\n");
    }
    return text;
}

QStringList AirspaceArc::csvArray() const {
    return {degreeText5(breite),
            degreeText5(laenge),
            QString::number(drehrichtung),
            degreeText5(zentrum ? zentrum->breite : 0.0),
            degreeText5(zentrum ? zentrum->laenge : 0.0),
            degreeText5(endpunkt ? endpunkt->breite : 0.0),
            degreeText5(endpunkt ? endpunkt->laenge : 0.0),
            QString::number(radius)};
}

void AirspaceArc::setCsvArray(const QStringList& texts) {
    AirspacePoint::setCsvArray(texts);
    drehrichtung = static_cast<qint32>(leadingNumber(texts.value(2)));
    zentrum = std::make_shared<AirspacePoint>(leadingNumber(texts.value(3)),
                                              leadingNumber(texts.value(4)));
    endpunkt = std::make_shared<AirspacePoint>(leadingNumber(texts.value(5)),
                                               leadingNumber(texts.value(6)));
    radius = static_cast<qint32>(leadingNumber(texts.value(7)));
}

AirspacePointList AirspaceArc::getStuetzpunkte(int stepDegrees) {
    VS_SCOPE("AIRSPACEARC:_GETSTUETZPUNKTE");
    AirspacePointList result;
    const bool ok = protect([&] {
        if (!zentrum || !endpunkt || stepDegrees <= 0)
            throw Error(QStringLiteral("arc without centre or end point"));
        const AirspacePoint& c = *zentrum;
        const AirspacePoint& e = *endpunkt;
        const auto dist = [](double lon1, double lat1, double lon2, double lat2) {
            return distBtwn(lon1, lat1, lon2, lat2, kDistGreatCircle);
        };
        const double r1 = dist(laenge, breite, c.laenge, c.breite) / 111.0;
        const double r2 = dist(e.laenge, e.breite, c.laenge, c.breite) / 111.0;
        // North and east offsets of a point from the centre, in degrees of 111 km.
        const auto offsets = [&](double lat, double lon, double& dy, double& dx) {
            dy = dist(lon, lat, lon, c.breite) / 111.0;
            if (lat < c.breite) dy = -dy;
            dx = dist(lon, lat, c.laenge, lat) / 111.0;
            if (lon < c.laenge) dx = -dx;
        };
        // A stored direction of 0 runs clockwise, as a new arc does.
        const int direction = drehrichtung < 0 ? -1 : 1;
        double a0 = 0;
        double w = 0;
        if (isCircle()) {
            w = direction < 0 ? -2 * M_PI : 2 * M_PI;
        } else {
            double dy1 = 0, dx1 = 0, dy2 = 0, dx2 = 0;
            offsets(breite, laenge, dy1, dx1);
            offsets(e.breite, e.laenge, dy2, dx2);
            if (r1 == 0 || r2 == 0) throw Error(QStringLiteral("arc of radius 0"));
            const auto angle = [](double dx, double dy, double r) {
                double a = arcSin(dx / r);
                if (dy < 0) a = M_PI - a;
                if (a < 0) a += 2 * M_PI;
                return a;
            };
            a0 = angle(dx1, dy1, r1);
            const double a1 = angle(dx2, dy2, r2);
            w = a1 - a0;
            if (w < 0 && direction > 0) w += 2 * M_PI;
            if (w > 0 && direction < 0) w -= 2 * M_PI;
        }
        // A whole number of steps; the tiny excess keeps 360 / 5 at 72 despite rounding.
        const double steps = qRadiansToDegrees(w) / stepDegrees;
        const int n = static_cast<int>(std::trunc(steps + (steps < 0 ? -1e-9 : 1e-9)));
        const double f = dist(0, 0, 1, 0) / dist(0, c.breite, 1, c.breite);
        if (!std::isfinite(f) || !std::isfinite(r1))
            throw Error(QStringLiteral("support points out of range"));
        for (int i = 1; i <= std::abs(n); ++i) {
            const double angle = a0 + direction * i * (w / n);
            result.append(std::make_shared<AirspacePoint>(c.breite + std::cos(angle) * r1,
                                                          c.laenge + std::sin(angle) * r1 * f));
        }
    });
    if (!ok) {
        VS_TRACE(QStringLiteral("error calculating support coordinates ") + toString(false));
        error = true;
        result.clear();
    }
    return result;
}

}  // namespace vs
