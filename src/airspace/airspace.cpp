#include "airspace/airspace.h"

#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/formats.h"
#include "foundation/strings.h"
#include "geo/geo_point.h"

namespace vs {

namespace {

constexpr double kFeetPerMetre = 3.280839895013123;

// TRUE while the object reader rebuilds a deep copy (SAFECLONE is on the scope stack).
bool insideSafeClone() {
    for (int n = 0; n < 10; ++n) {
        const Frame* f = frameAt(n);
        if (!f) break;
        if (QString::fromLatin1(f->name).contains(QStringLiteral("SAFECLONE"))) return true;
    }
    return false;
}

}  // namespace

Airspace::~Airspace() = default;

const ClassInfo& Airspace::staticClassInfo() {
    using visibility::kHidden;
    static const ClassInfo info =
        ClassBuilder<Airspace>("AIRSPACE", Location::staticClassInfo())
            .field("_NBOTTOM", &Airspace::nBottom_, kHidden)
            .field("_NBOTTOMAGL", &Airspace::nBottomAgl_, kHidden)
            .field("_NBOTTOMEFF", &Airspace::nBottomEff_, kHidden)
            .field("_NTOP", &Airspace::nTop_, kHidden)
            .field("_CTOP", &Airspace::cTop_, kHidden)
            .field("_CBOTTOM", &Airspace::cBottom_, kHidden)
            .field("_CCLASS", &Airspace::cClass_, kHidden)
            .field("_APOINTS", &Airspace::aPoints_, kHidden)
            .field("_CTELEPHONE", &Airspace::cTelephone_, kHidden)
            .field("_LISUNTERGRENZEAGL", &Airspace::lIsUntergrenzeAgl_, kHidden)
            .field("_LISOBERGRENZEAGL", &Airspace::lIsObergrenzeAgl_, kHidden)
            .field("_CCSV", &Airspace::cCsv_, kHidden)
            .field("_LTEMP", &Airspace::lTemp_, kHidden)
            .field("_LOPENPOLYGON", &Airspace::lOpenPolygon_, kHidden)
            .property(
                "CSV", [](const Airspace& a) -> QVariant { return a.csv(); },
                [](Airspace& a, const QVariant& v) { a.setCsv(v.toString()); });
    return info;
}

// ---- limits ------------------------------------------------------------------------------------

void Airspace::setObergrenze(double feet) {
    nTop_ = static_cast<qint32>(std::llround(feet));
}

void Airspace::setUntergrenze(double feet) {
    nBottom_ = static_cast<qint32>(std::llround(feet));
}

double Airspace::untergrenzeFeet() const {
    return std::round(static_cast<double>(nBottom_));
}

double Airspace::obergrenzeFeet() const {
    return std::round(static_cast<double>(nTop_));
}

double Airspace::untergrenzeMeter() const {
    return std::round(nBottom_ / kFeetPerMetre);
}

double Airspace::obergrenzeMeter() const {
    return std::round(nTop_ / kFeetPerMetre);
}

double Airspace::untergrenzeFl() const {
    return std::round(nBottom_ / 100.0);
}

double Airspace::obergrenzeFl() const {
    return std::round(nTop_ / 100.0);
}

qint32 Airspace::bottom() const {
    return nBottomEff_ == 0 ? nBottom_ : std::min(nBottomEff_, nBottom_);
}

bool Airspace::fromGround() const {
    const QString f = cBottom_.toUpper();
    return f.contains(QStringLiteral("GND")) || f.contains(QStringLiteral("SFC"));
}

bool Airspace::isCircle() const {
    return aPoints_.size() == 1 && aPoints_.first() && aPoints_.first()->isArc();
}

// ---- elements ----------------------------------------------------------------------------------

AirspacePointList Airspace::points() {
    if (aPoints_.isEmpty()) {
        if (!cCsv_.isEmpty()) {
            for (const QString& element : getToken(cCsv_, QStringLiteral(";"), false)) {
                const QStringList fields = getToken(element, QStringLiteral("|"), false);
                if (element.trimmed().isEmpty()) continue;
                AirspacePointPtr p = fields.size() >= 3
                                         ? AirspacePointPtr(std::make_shared<AirspaceArc>())
                                         : std::make_shared<AirspacePoint>();
                p->setCsvArray(fields);
                aPoints_.append(p);
            }
        }
        cCsv_.clear();
    }
    return aPoints_;
}

void Airspace::addPoint(const AirspacePointPtr& element) {
    if (!element) return;
    const AirspacePointList list = points();
    if (!list.isEmpty()) {
        const AirspacePoint& last = *list.last();
        if (last.laenge == element->laenge && last.breite == element->breite &&
            last.isArc() == element->isArc() && last.className() == element->className())
            return;
    }
    aPoints_.append(element);
    dropVertices();
}

void Airspace::removePoint(const AirspacePoint* element) {
    points();
    aPoints_.removeIf([element](const AirspacePointPtr& p) { return p.get() == element; });
    dropVertices();
}

Airspace& Airspace::removeLastPoint() {
    if (aPoints_.size() > 1) aPoints_.removeLast();
    dropVertices();
    return *this;
}

AirspacePointList Airspace::simplePointList() {
    AirspacePointList list;
    for (const AirspacePointPtr& element : points())
        if (element) list += element->pointList();
    return list;
}

AirspacePointList Airspace::polygonPoints() {
    invalid = false;
    AirspacePointList list;
    for (const AirspacePointPtr& element : points()) {
        if (!element) continue;
        list += element->pointList();
        if (element->error) invalid = true;
    }
    return list;
}

QList<DegreePair> Airspace::polygonPointsAsPairs() {
    QList<DegreePair> pairs;
    for (const AirspacePointPtr& p : polygonPoints()) pairs.append(p->pair());
    if (!lOpenPolygon_ && !pairs.isEmpty()) pairs.append(pairs.first());
    return pairs;
}

const QList<QPair<qint32, qint32>>& Airspace::polygonPointsAsIntegerPairs() {
    if (aPolygonPointsAsIntegers_.isEmpty()) recalcIntegerPairs();
    return aPolygonPointsAsIntegers_;
}

const QList<QPair<qint32, qint32>>& Airspace::recalcIntegerPairs() {
    QList<QPair<qint32, qint32>> pairs;
    for (const DegreePair& p : polygonPointsAsPairs())
        pairs.append({static_cast<qint32>(std::trunc(p.laenge * 100000)),
                      static_cast<qint32>(std::trunc(p.breite * 100000))});
    aPolygonPointsAsIntegers_ = pairs;
    // Whoever renews the drawing pairs has changed the elements: the test corners follow.
    dropVertices();
    return aPolygonPointsAsIntegers_;
}

// ---- derived data ------------------------------------------------------------------------------

void Airspace::recalc() {
    dropVertices();
    const AirspacePointList list = polygonPoints();
    double latMin = 0, latMax = 0, lonMin = 0, lonMax = 0;
    bool first = true;
    for (const AirspacePointPtr& p : list) {
        if (first) {
            latMin = latMax = p->breite;
            lonMin = lonMax = p->laenge;
            first = false;
            continue;
        }
        latMin = std::min(latMin, p->breite);
        latMax = std::max(latMax, p->breite);
        lonMin = std::min(lonMin, p->laenge);
        lonMax = std::max(lonMax, p->laenge);
    }
    breite = static_cast<qint32>(std::llround(100000 * (latMax + latMin) / 2));
    laenge = static_cast<qint32>(std::llround(100000 * (lonMax + lonMin) / 2));
    const qint32 floorFeet = heightString2Value(cBottom_);
    lIsUntergrenzeAgl_ = floorFeet < 0;
    nBottom_ = std::abs(floorFeet);
    const qint32 ceilingFeet = heightString2Value(cTop_);
    lIsObergrenzeAgl_ = ceilingFeet < 0;
    nTop_ = std::abs(ceilingFeet);
    if (!oRectangle_) oRectangle_ = std::make_shared<GeoRectangle>();
    oRectangle_->setBreiteMin(static_cast<qint32>(std::trunc(latMin * 100000)));
    oRectangle_->setBreiteMax(static_cast<qint32>(std::trunc(latMax * 100000)));
    oRectangle_->setLaengeMin(static_cast<qint32>(std::trunc(lonMin * 100000)));
    oRectangle_->setLaengeMax(static_cast<qint32>(std::trunc(lonMax * 100000)));
}

std::shared_ptr<GeoRectangle> Airspace::rectangle() {
    if (!oRectangle_) recalc();
    return oRectangle_;
}

QString Airspace::csv() const {
    QStringList elements;
    for (const AirspacePointPtr& p : const_cast<Airspace*>(this)->points())
        if (p) elements.append(p->csvArray().join(QLatin1Char('|')));
    return elements.join(QLatin1Char(';'));
}

namespace {
// The stored fields that one airspace takes from another field by field: not the map
// identifier of this run, nor the outline, which is compared by its coordinates.
bool takenField(const FieldInfo* f) {
    return f->visibility < visibility::kProperty && f->name != QLatin1String("_CGMID") &&
           f->name != QLatin1String("_APOINTS") && f->name != QLatin1String("_CCSV");
}
}  // namespace

bool Airspace::differsFrom(const Airspace& other) const {
    if (csv() != other.csv()) return true;
    for (const FieldInfo* f : classInfo().allFields())
        if (takenField(f) && f->get(*this) != f->get(other)) return true;
    return false;
}

bool Airspace::takeFieldsFrom(const Airspace& other) {
    bool changed = false;
    // The outline by its coordinates: a file read again gives new element objects.
    if (csv() != other.csv()) {
        aPoints_ = const_cast<Airspace&>(other).points();
        cCsv_.clear();
        changed = true;
    }
    for (const FieldInfo* f : classInfo().allFields()) {
        if (!takenField(f)) continue;
        const QVariant theirs = f->get(other);
        if (f->get(*this) == theirs) continue;
        f->set(*this, theirs);
        changed = true;
    }
    if (changed) {
        oRectangle_.reset();
        aPolygonPointsAsIntegers_.clear();
        recalc();
    }
    return changed;
}

// ---- stored form -------------------------------------------------------------------------------

std::optional<QVariantList> Airspace::serialize() const {
    const auto leaveOut = [](const char* name) {
        return QVariant(QVariantList{makeSymbol(QString::fromLatin1(name))});
    };
    QVariantList list{leaveOut("_LOPENPOLYGON"), leaveOut("_ORECTANGLE"),
                      leaveOut("_APOLYGONPOINTSASINTEGERS"), leaveOut("_CCSV")};
    // The older form kept the element objects beside their text.
    if (airspaceStorageFormat() != 1) list.append(leaveOut("_APOINTS"));
    list.append(QVariant(QVariantList{makeSymbol(QStringLiteral("CSV")), csv()}));
    if (const auto own = Location::serialize()) list += *own;
    return list;
}

void Airspace::deserialize() {
    Location::deserialize();
    // A deep copy owns its element objects at once; a file's airspace builds them on use.
    if (insideSafeClone()) points();
}

}  // namespace vs
