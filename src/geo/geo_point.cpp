/*
 * Formats points, measures distances between them and keeps a bounding box around a growing set of
 * points. The widening calls of the box convert their input to whole units and end in
 * updateFromUnits, which moves the edges; updateCenter_ then recomputes the centre and marks the
 * box valid. The centre object is shared with whoever called center(), so it changes in place as
 * the box grows, whereas copies of a box get their own.
 */
#include "geo/geo_point.h"

#include <cmath>
#include <limits>

#include "foundation/error.h"
#include "geo/distance.h"

namespace vs {

namespace {

constexpr double kMetresPerDegree = 111.0 * 1000.0;

// Zero counts as north and east, and a negative number keeps its minus sign beside the letter:
// -4750000 and 0 give "-4750000S,0E".
QString pointText(qint32 breite, qint32 laenge) {
    return QString::number(breite) + (breite >= 0 ? QStringLiteral("N,") : QStringLiteral("S,")) +
           QString::number(laenge) + (laenge >= 0 ? QStringLiteral("E") : QStringLiteral("W"));
}

qint32 unitsFromWhole(const QVariant& value) {
    // Read as 64 bits first, so that a value beyond the 32-bit range is noticed and refused
    // instead of being changed by the cast below.
    const qint64 v = value.toLongLong();
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw Error(QStringLiteral("coordinate out of range: ") + QString::number(v));
    return static_cast<qint32>(v);
}

qint32 unitsFromDegrees(double degrees) {
    // 47.123456 degrees are 4712345.6 units and become 4712345; -0.000015 degrees are -1.5 units
    // and become -1.
    const double units = std::trunc(degrees * 100000.0);
    // Written as a negated test so that NaN, for which both comparisons are false, throws as well.
    // The limits are those of the type, not of the globe: 200 degrees pass.
    if (!(units >= std::numeric_limits<qint32>::min() &&
          units <= std::numeric_limits<qint32>::max()))
        throw Error(QStringLiteral("coordinate out of range: ") + QString::number(degrees));
    return static_cast<qint32>(units);
}

bool isNumber(const QVariant& value) {
    const Kind k = kindOf(value);
    return k == Kind::Integer || k == Kind::Float;
}

}  // namespace

const ClassInfo& GeoCoordinate::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<GeoCoordinate>("GEOCOORDINATE")
                                      .field("BREITE", &GeoCoordinate::breite)
                                      .field("LAENGE", &GeoCoordinate::laenge);
    return info;
}

const ClassInfo& GeoCoordinate3D::staticClassInfo() {
    // Asking for the base class's info as an argument builds that one first, whichever class is
    // registered first.
    static const ClassInfo info =
        ClassBuilder<GeoCoordinate3D>("GEOCOORDINATE3D", GeoCoordinate::staticClassInfo())
            .field("ALTITUDE", &GeoCoordinate3D::altitude);
    return info;
}

void registerGeoClasses() {
    registerClass<GeoCoordinate>();
    registerClass<GeoCoordinate3D>();
}

std::optional<QString> GeoCoordinate::asString() const {
    return pointText(breite, laenge);
}

double GeoCoordinate::getDistanceFlat(const GeoCoordinate& other) const {
    // distBtwnInteger is given longitude before latitude, the reverse of the constructor's order.
    return distBtwnInteger(laenge, breite, other.laenge, other.breite, kDistFlat);
}

double GeoCoordinate::getDistanceOrtho(const GeoCoordinate& other) const {
    return distBtwnInteger(laenge, breite, other.laenge, other.breite, kDistGreatCircle);
}

std::optional<QString> GeoCoordinate3D::asString() const {
    // The qualified call avoids virtual dispatch, which would enter this method again without end.
    // The base version returns a text in every case, so its optional is dereferenced unchecked.
    return *GeoCoordinate::asString() + QLatin1Char(',') + QString::number(altitude) +
           QStringLiteral(" MSL");
}

// The centre exists from construction on; breite(), laenge() and updateCenter_ use it without a
// null check.
GeoRectangle::GeoRectangle() : oCenter_(std::make_shared<GeoCoordinate>()) {}

// The centre is cloned, because with a shared pointer an update of one box would move the centre
// of the other.
GeoRectangle::GeoRectangle(const GeoRectangle& other)
    : Object(other),
      oCenter_(std::make_shared<GeoCoordinate>(*other.oCenter_)),
      nBreiteMin_(other.nBreiteMin_),
      nBreiteMax_(other.nBreiteMax_),
      nLaengeMin_(other.nLaengeMin_),
      nLaengeMax_(other.nLaengeMax_),
      lValid_(other.lValid_) {}

GeoRectangle& GeoRectangle::operator=(const GeoRectangle& other) {
    if (this != &other) {
        // A copy gets a centre of its own; a centre handed out before stays with its owner.
        oCenter_ = std::make_shared<GeoCoordinate>(*other.oCenter_);
        nBreiteMin_ = other.nBreiteMin_;
        nBreiteMax_ = other.nBreiteMax_;
        nLaengeMin_ = other.nLaengeMin_;
        nLaengeMax_ = other.nLaengeMax_;
        lValid_ = other.lValid_;
    }
    return *this;
}

std::optional<QString> GeoRectangle::asString() const {
    return pointText(nBreiteMin_, nLaengeMin_) + QStringLiteral(" - ") +
           pointText(nBreiteMax_, nLaengeMax_);
}

// An edge is stored as given, without being ordered against the opposite one, and the other three
// keep their values, which are 0 in a new box.
void GeoRectangle::setBreiteMin(qint32 value) {
    nBreiteMin_ = value;
    updateCenter_();
}

void GeoRectangle::setBreiteMax(qint32 value) {
    nBreiteMax_ = value;
    updateCenter_();
}

void GeoRectangle::setLaengeMin(qint32 value) {
    nLaengeMin_ = value;
    updateCenter_();
}

void GeoRectangle::setLaengeMax(qint32 value) {
    nLaengeMax_ = value;
    updateCenter_();
}

double GeoRectangle::laengenAusdehnung() const {
    // Subtracted as doubles because the difference of two edges can exceed 32 bits. Edges 1100000
    // and 1150000 lie 0.5 degrees apart, which gives 55500 m.
    return std::abs(double(nLaengeMax_) - double(nLaengeMin_)) / 100000.0 * kMetresPerDegree;
}

double GeoRectangle::breitenAusdehnung() const {
    return std::abs(double(nBreiteMax_) - double(nBreiteMin_)) / 100000.0 * kMetresPerDegree;
}

double GeoRectangle::radius() const {
    // Half the mean side length: a box of 55500 m by 55500 m gives 27750 m, which punktAsString
    // doubles to 55500.
    return (laengenAusdehnung() + breitenAusdehnung()) / 4.0;
}

QString GeoRectangle::punktAsString() const {
    return *oCenter_->asString() + QStringLiteral(" Ø ") +
           QString::number(std::llround(2.0 * radius())) + QLatin1Char('m');
}

void GeoRectangle::update(const QVariantList& point) {
    if (point.size() < 3)
        throw Error(QStringLiteral("GEORECTANGLE:UPDATE: point without coordinates"));
    const QVariant& b = point.at(1);
    const QVariant& l = point.at(2);
    if (!isNumber(b) || !isNumber(l))
        throw Error(QStringLiteral("GEORECTANGLE:UPDATE: coordinate is not a number"));
    // One fractional value switches both to degrees: 47 with 11.5 means 47 degrees, while 47 with
    // 11 means 47 units, or 0.00047 degrees.
    if (kindOf(b) == Kind::Integer && kindOf(l) == Kind::Integer)
        updateFromUnits(unitsFromWhole(b), unitsFromWhole(l));
    else
        updateFromDegrees(b.toDouble(), l.toDouble());
}

void GeoRectangle::updateFromLatLon(const QVariant& breite, const QVariant& laenge) {
    if (!isNumber(breite) || !isNumber(laenge))
        throw Error(QStringLiteral("GEORECTANGLE:UPDATEFROMLATLON: argument is not a number"));
    // The leading 0 only fills the place that update() ignores.
    update({0, breite, laenge});
}

void GeoRectangle::updateFromUnits(qint32 breite, qint32 laenge) {
    // The first point sets all edges, since comparing it with the zeros of an invalid box would
    // stretch the box to 0, 0. After a first latitude of 4700000, one of 4750000 moves only the
    // upper edge.
    if (lValid_) {
        nBreiteMin_ = qMin(nBreiteMin_, breite);
        nBreiteMax_ = qMax(nBreiteMax_, breite);
        nLaengeMin_ = qMin(nLaengeMin_, laenge);
        nLaengeMax_ = qMax(nLaengeMax_, laenge);
    } else {
        nBreiteMin_ = nBreiteMax_ = breite;
        nLaengeMin_ = nLaengeMax_ = laenge;
    }
    updateCenter_();
}

void GeoRectangle::updateFromDegrees(double breite, double laenge) {
    updateFromUnits(unitsFromDegrees(breite), unitsFromDegrees(laenge));
}

void GeoRectangle::updateFromGeoCoordinate(const GeoCoordinate& point) {
    updateFromUnits(point.breite, point.laenge);
}

void GeoRectangle::updateFromGeoRectangle(const GeoRectangle& other) {
    // Read both corners first: the other box may be this one.
    const qint32 bMin = other.nBreiteMin_, lMin = other.nLaengeMin_;
    const qint32 bMax = other.nBreiteMax_, lMax = other.nLaengeMax_;
    updateFromUnits(bMin, lMin);
    updateFromUnits(bMax, lMax);
}

// The 64-bit parameters keep an edge plus or minus the tolerance from overflowing near the 32-bit
// limits.
bool GeoRectangle::test_(qint64 breite, qint64 laenge, qint64 tolerance) const {
    return nBreiteMin_ - tolerance <= breite && breite <= nBreiteMax_ + tolerance &&
           nLaengeMin_ - tolerance <= laenge && laenge <= nLaengeMax_ + tolerance;
}

bool GeoRectangle::matchRectangle(const GeoRectangle& other, qint32 tolerance) const {
    const qint64 t = tolerance;
    // Two intervals meet when neither starts after the other's end. The tolerance counts once per
    // gap: 100 to 200 and 210 to 300 match with a tolerance of 10, but not with 9.
    return other.nBreiteMin_ <= nBreiteMax_ + t && other.nBreiteMax_ >= nBreiteMin_ - t &&
           other.nLaengeMin_ <= nLaengeMax_ + t && other.nLaengeMax_ >= nLaengeMin_ - t;
}

void GeoRectangle::clear() {
    nBreiteMin_ = nBreiteMax_ = nLaengeMin_ = nLaengeMax_ = 0;
    updateCenter_();
    // Must follow updateCenter_(), which sets the flag to true.
    lValid_ = false;
}

void GeoRectangle::updateCenter_() {
    // Added as doubles, since the sum of two edges can exceed 32 bits. Halves are cut toward zero:
    // edges -3 and 0 give -1.
    oCenter_->breite = static_cast<qint32>(std::trunc((double(nBreiteMax_) + nBreiteMin_) / 2.0));
    oCenter_->laenge = static_cast<qint32>(std::trunc((double(nLaengeMax_) + nLaengeMin_) / 2.0));
    lValid_ = true;
}

}  // namespace vs
