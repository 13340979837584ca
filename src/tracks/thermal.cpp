/*
 * Follows a track point by point through a sliding window, cuts out the stretches that climb and
 * describes each one found as a thermal. The detection step opens a thermal when the window's
 * effective climb turns positive, feeds it while that lasts and, once it ends, hands out a clone
 * if it passes the limits. Finalizing comes after that: it turns the collected points into centre,
 * radii and end points, drops them, and extends the drift line downwards to find a ground point.
 * The names and texts are built from these values on each call, so they differ before and after
 * finalizing. A detection object holds one window and its own copy of the limits, and an installed
 * factory makes such an object for each search.
 */
#include "tracks/thermal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/arrays.h"
#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/distance.h"
#include "geo/geo_point.h"
#include "tracks/barogram.h"
#include "tracks/spherical_position.h"

namespace vs {

namespace {

constexpr qint32 kProbeStep = 50;        // m between two probes of the ground search
// Half of kProbeStep, so the ranges of neighbouring probes meet without overlapping; change the
// two together.
constexpr qint32 kGroundTolerance = 25;  // m between probe and terrain that count as a hit
// calcBase takes this elevation as no answer and gives up the search.
constexpr qint32 kAnalysisTerrainUnknown = 9999;
constexpr int kTextNoGround = 14240;
constexpr int kTextWithGround = 14380;
// "%1 m gain at %2 m/s in %3 seconds; Ø %4m (%5m)"
constexpr int kTextGainRateTime = 99793;

// A whole number from a real one, cut toward zero; nullopt when it does not fit.
std::optional<qint32> wholePart(double x) {
    // NaN would pass both range comparisons below, and casting it to an integer is undefined.
    if (!std::isfinite(x)) return std::nullopt;
    // Cut before the range check, so 2147483647.5 still fits; -3.7 gives -3.
    const double t = std::trunc(x);
    if (t < std::numeric_limits<qint32>::min() || t > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(t);
}

// Pads with spaces on the left up to width; a longer number is not cut.
QString rightAligned(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width);
}

QString fixed(double value, int width, int decimals) {
    return QStringLiteral("%1").arg(value, width, 'f', decimals);
}

// A new object for each copy, so that moving a point of a clone leaves the source alone; null
// stays null.
std::shared_ptr<GeoCoordinate3D> copyOf(const std::shared_ptr<GeoCoordinate3D>& point) {
    return point ? std::make_shared<GeoCoordinate3D>(*point) : nullptr;
}

// Seconds as they are stored: whole numbers that fit the field.
qint64 wholeValue(const QVariant& v, qint64 low, qint64 high) {
    // Throws instead of narrowing, so the casts to qint32 in the _APOINTS setter cannot change a
    // value.
    if (kindOf(v) != Kind::Integer) throw Error(QStringLiteral("_APOINTS: no whole number"));
    const qint64 x = v.toLongLong();
    if (x < low || x > high) throw Error(QStringLiteral("_APOINTS: number out of range"));
    return x;
}

}  // namespace

// ---- class table ---------------------------------------------------------------------------

const ClassInfo& Thermal::staticClassInfo() {
    // Built once, on the first call, and shared by all later ones.
    static const ClassInfo info = [] {
        using visibility::kHidden;
        ClassInfo c = ClassBuilder<Thermal>("THERMAL")
                          .field("CLIMBRATE", &Thermal::climbRate)
                          .field("START", &Thermal::start)
                          .field("ENDE", &Thermal::ende)
                          .field("HOEHEMIN", &Thermal::hoeheMin)
                          .field("HOEHEMAX", &Thermal::hoeheMax)
                          .field("FLIGHTDATE", &Thermal::flightDate)
                          .field("TIME", &Thermal::time)
                          .field("STARTPOINT", &Thermal::startPoint)
                          .field("ENDPOINT", &Thermal::endPoint)
                          .field("GROUNDPOINT", &Thermal::groundPoint)
                          .field("_LFINALIZED", &Thermal::lFinalized_, kHidden)
                          .field("_OCENTER", &Thermal::oCenter_, kHidden)
                          .field("_NRADIUS", &Thermal::nRadius_, kHidden)
                          .field("_NRADIUSMAX", &Thermal::nRadiusMax_, kHidden);
        // _APOINTS: each point as {seconds, latitude, longitude, altitude}.
        FieldInfo points;
        // Described by hand, as the list of points has to be converted to and from nested arrays.
        points.name = QStringLiteral("_APOINTS");
        points.visibility = kHidden;
        points.get = [](const PersistentObject& o) -> QVariant {
            QVariantList list;
            for (const ThermalPoint& p : static_cast<const Thermal&>(o).aPoints_)
                list.append(QVariant(QVariantList{p.seconds, p.breite, p.laenge, p.altitude}));
            return list;
        };
        // Reads into a local list and assigns it last, so a malformed array throws and leaves the
        // old points in place. Nil gives an empty list.
        points.set = [](PersistentObject& o, const QVariant& v) {
            QList<ThermalPoint> read;
            if (kindOf(v) != Kind::Nil) {
                if (kindOf(v) != Kind::Array) throw Error(QStringLiteral("_APOINTS: no array"));
                constexpr qint64 lo = std::numeric_limits<qint32>::min();
                constexpr qint64 hi = std::numeric_limits<qint32>::max();
                for (const QVariant& item : v.toList()) {
                    const QVariantList p = item.toList();
                    if (kindOf(item) != Kind::Array || p.size() < 4)
                        throw Error(QStringLiteral("_APOINTS: point of the wrong form"));
                    // The order must match the getter's: latitude comes before longitude. Seconds
                    // may use the whole unsigned 32-bit range, the others the signed one.
                    read.append({wholeValue(p[0], 0, std::numeric_limits<quint32>::max()),
                                 static_cast<qint32>(wholeValue(p[1], lo, hi)),
                                 static_cast<qint32>(wholeValue(p[2], lo, hi)),
                                 static_cast<qint32>(wholeValue(p[3], lo, hi))});
                }
            }
            static_cast<Thermal&>(o).aPoints_ = read;
        };
        // Index 10 counts the ten fields from CLIMBRATE to GROUNDPOINT and puts _APOINTS right
        // before _LFINALIZED. A field added among those ten needs this number raised.
        c.fields.insert(10, points);
        return c;
    }();
    return info;
}

// ---- life cycle ----------------------------------------------------------------------------

Thermal::Thermal() : oCenter_(std::make_shared<GeoCoordinate>()) {}

Thermal::~Thermal() = default;

std::shared_ptr<Thermal> Thermal::create() {
    return std::make_shared<Thermal>();
}

// Copies field by field, with own copies of the points and the centre, so a new field must be
// added here too or thermals handed out by the detection will lack it.
std::shared_ptr<Thermal> Thermal::clone() const {
    auto copy = std::make_shared<Thermal>();
    copy->climbRate = climbRate;
    copy->start = start;
    copy->ende = ende;
    copy->hoeheMin = hoeheMin;
    copy->hoeheMax = hoeheMax;
    copy->flightDate = flightDate;
    copy->time = time;
    copy->startPoint = copyOf(startPoint);
    copy->endPoint = copyOf(endPoint);
    copy->groundPoint = copyOf(groundPoint);
    copy->aPoints_ = aPoints_;
    copy->lFinalized_ = lFinalized_;
    copy->oCenter_ = oCenter_ ? std::make_shared<GeoCoordinate>(*oCenter_) : nullptr;
    copy->nRadius_ = nRadius_;
    copy->nRadiusMax_ = nRadiusMax_;
    return copy;
}

// A thermal stored without a ground point gets another search on reading; calcBase does nothing if
// either end is missing.
void Thermal::deserialize() {
    if (!groundPoint) calcBase();
}

// Answers true only in dump mode, as unserializableOnRead does, and an empty value otherwise; keep
// the two in step.
QVariant Thermal::unserializableProperty() const {
    return trackObjectsDumpMode() ? QVariant(true) : QVariant();
}

bool Thermal::unserializableOnRead(const KnownObjects&) const {
    return trackObjectsDumpMode();
}

// ---- building ------------------------------------------------------------------------------

void Thermal::addPoint(const ThermalPoint& point) {
    aPoints_.append(point);
}

// Works only once: the flag is set and the points are dropped even when there were fewer than two,
// in which case ends, centre and radii stay as they were.
void Thermal::finalize() {
    VS_SCOPE("THERMAL:FINALIZE");
    if (!lFinalized_ && aPoints_.size() >= 2) {
        // A fresh stack fed with the thermal's own points; its virtual ends replace those the
        // detection took from its window.
        TrackStack stack;
        stack.reserve(aPoints_.size());
        double breiteSum = 0.0;
        double laengeSum = 0.0;
        for (const ThermalPoint& p : aPoints_) {
            breiteSum += p.breite / 100000.0;
            laengeSum += p.laenge / 100000.0;
            stack.addFlightPoint({p.seconds, p.breite, p.laenge, p.altitude, 0.0, 0.0});
        }
        startPoint = stack.virtualFirstPoint();
        endPoint = stack.virtualLastPoint();
        const double number = double(aPoints_.size());
        const double meanBreite = breiteSum / number;
        const double meanLaenge = laengeSum / number;
        // Back to 1/100000 degree, cut toward zero.
        oCenter_ = std::make_shared<GeoCoordinate>(wholePart(meanBreite * 100000).value_or(0),
                                                   wholePart(meanLaenge * 100000).value_or(0));

        // Distances from the mean position, nearest first: the median is the radius, the
        // farthest the largest radius.
        // Rounding to whole metres keeps the order, so they are ranked at once.
        std::vector<qint64> metres;
        metres.reserve(static_cast<size_t>(aPoints_.size()));
        // Uses the uncut means, not oCenter_, and so picks the overload for degrees; longitude
        // comes first.
        const SphericalPosition mean = sphericalPosition(meanLaenge, meanBreite);
        for (const ThermalPoint& p : aPoints_)
            metres.push_back(wholeMetresBetween(sphericalPosition(p.laenge, p.breite), mean));
        // Half the count, rounded down but at least 1, taken as a rank from 1. With distances 10,
        // 20, 30, 40 and 50 m, n is 2 and the radius 20 m; with two points it is the nearer one's
        // distance.
        const size_t n = std::max<size_t>(metres.size() / 2, 1);
        const auto median = metres.begin() + std::ptrdiff_t(n - 1);
        std::nth_element(metres.begin(), median, metres.end());
        nRadius_ = static_cast<qint32>(*median);
        // nth_element leaves nothing smaller behind the median, so the largest distance is found
        // from there on without a full sort.
        nRadiusMax_ = static_cast<qint32>(*std::max_element(median, metres.end()));
        // Must follow the setting of startPoint and endPoint, which give the drift line. A ground
        // point already present is kept.
        calcBase();
    }
    aPoints_.clear();
    lFinalized_ = true;
}

// Missing or suppressing limits match no thermal; a value equal to its limit passes.
bool Thermal::matchLimits(const ThermalLimits* limits) const {
    if (!limits || limits->suppress()) return false;
    return climbRate >= limits->minClimbRate && gain() >= limits->minGain &&
           seconds() >= limits->minSeconds;
}

// ---- derived values ------------------------------------------------------------------------

qint32 Thermal::heading() const {
    // Without both ends the answer is 0, which cannot be told from a real heading of 0.
    if (!startPoint || !endPoint) return 0;
    return static_cast<qint32>(
        headingBtwn(startPoint->laenge / 100000.0, startPoint->breite / 100000.0,
                    endPoint->laenge / 100000.0, endPoint->breite / 100000.0, false));
}

qint32 Thermal::radiusFromGain() const {
    return static_cast<qint32>(getRelativeValue(gain(), 100, 500, 250, 750));
}

double Thermal::opacityFromClimbRate() const {
    return getRelativeValue(climbRate, 1.5, 5.0, 0.4, 0.7);
}

// Takes the straight line through the start point at hoeheMin and the end point at hoeheMax, and
// extends it beyond both. With latitudes 47.00 at 1000 m and 47.01 at 2000 m, an altitude of 500 m
// gives about 46.995. Only latitude and longitude are written, and only when both fit; the caller
// sets the altitude.
bool Thermal::setPointFromAlti(qint32 altitude, GeoCoordinate* coordinate) const {
    if (!coordinate || !startPoint || !endPoint) return false;
    const double h1 = hoeheMin;
    const double h2 = hoeheMax;
    // Equal heights would divide by zero below.
    if (h1 == h2) return false;
    const auto along = [&](qint32 from, qint32 to) {
        const double y1 = from / 100000.0;
        const double y2 = to / 100000.0;
        return wholePart(100000.0 * ((y2 * h1 - y1 * h2) - altitude * (y2 - y1)) / (h1 - h2));
    };
    const std::optional<qint32> breite = along(startPoint->breite, endPoint->breite);
    const std::optional<qint32> laenge = along(startPoint->laenge, endPoint->laenge);
    if (!breite || !laenge) return false;
    coordinate->breite = *breite;
    coordinate->laenge = *laenge;
    return true;
}

// Walks down the drift line from hoeheMin in steps of kProbeStep until a probe meets the terrain.
// Over level ground at 430 m, a start at 1000 m probes 950, 900 and so on down to 450, which is 20
// m off and counts as a hit; the ground point then gets 430 m.
void Thermal::calcBase() {
    VS_SCOPE("THERMAL:_CALCBASE");
    // The drift line needs both ends.
    if (!startPoint || !endPoint || groundPoint) return;
    const double startLaenge = startPoint->laenge / 100000.0;
    const double startBreite = startPoint->breite / 100000.0;
    // Length of the drift from start to end, which bounds how far the search may go.
    const double drift = distBtwn(endPoint->laenge / 100000.0, endPoint->breite / 100000.0,
                                  startLaenge, startBreite, kDistGreatCircle);
    auto probe = std::make_shared<GeoCoordinate3D>();
    probe->altitude = hoeheMin;
    // An Error from a lookup is swallowed and leaves groundPoint empty, as it is assigned only at
    // a hit.
    protect(
        [&] {
            // Reaching altitude 0 without a hit leaves no ground point; a hoeheMin of 0 or less is
            // not probed at all.
            while (probe->altitude > 0) {
                if (!setPointFromAlti(probe->altitude, probe.get())) return;
                const double laenge = probe->laenge / 100000.0;
                const double breite = probe->breite / 100000.0;
                // Unknown terrain ends the search like a failed lookup: a ground point needs
                // a real elevation.
                const qint32 terrain = analysisTerrain(laenge, breite);
                if (terrain < 0 || terrain == kAnalysisTerrainUnknown) return;
                // Beyond twice the drift the line is no longer followed, and the terrain there is
                // taken even if the probe is still above it. For a thermal from 1500 to 2000 m
                // that happens near 500 m. Without drift the first probe already qualifies.
                if (std::abs(terrain - probe->altitude) < kGroundTolerance ||
                    distBtwn(laenge, breite, startLaenge, startBreite, kDistGreatCircle) >=
                        2.0 * drift) {
                    probe->altitude = terrain;
                    groundPoint = probe;
                    return;
                }
                probe->altitude -= kProbeStep;
            }
        },
        [](const Error&) {});
}

// ---- names and texts -----------------------------------------------------------------------

QString Thermal::createWaypointName(bool withGround) const {
    // Builds six characters: gain class, direction, climb digit and base in tens of metres. A gain
    // of 650 m drifting north at 2.3 m/s from 1240 m, without ground point, gives BN2124.
    const qint32 g = gain();
    const QChar gainLetter = g >= 800   ? QLatin1Char('A')
                             : g >= 600 ? QLatin1Char('B')
                             : g >= 300 ? QLatin1Char('C')
                             : g >= 200 ? QLatin1Char('D')
                                        : QLatin1Char('E');
    QChar direction;
    if (groundPoint && withGround) {
        // A known ground point takes the place of the drift direction; T marks a thermal without
        // both ends.
        direction = QLatin1Char('X');
    } else if (!startPoint || !endPoint) {
        direction = QLatin1Char('T');
    } else {
        // Widened before subtracting, so that the difference of two qint32 cannot overflow.
        const qint64 dBreite = qint64(endPoint->breite) - startPoint->breite;
        const qint64 dLaenge = qint64(endPoint->laenge) - startPoint->laenge;
        // Compares plain degree differences, not distances on the ground. A tie goes to east or
        // west, and no drift at all gives W.
        if (std::abs(dBreite) > std::abs(dLaenge))
            direction = dBreite > 0 ? QLatin1Char('N') : QLatin1Char('S');
        else
            direction = dLaenge > 0 ? QLatin1Char('E') : QLatin1Char('W');
    }
    // Rounds up from above .4: 2.4 gives 2, 2.41 gives 3. Anything above 8.4 stays 9, so the name
    // keeps its length.
    char digit = '9';
    for (int d = 0; d <= 8; ++d) {
        if (climbRate <= d + 0.4) {
            digit = char('0' + d);
            break;
        }
    }
    // Outside 0 to 9999 m the tenth would not fit three digits, so 000 stands in.
    const QString base = hoeheMin >= 0 && hoeheMin <= 9999
                             ? QString::number(hoeheMin / 10).rightJustified(3, QLatin1Char('0'))
                             : QStringLiteral("000");
    return QString(gainLetter) + direction + QLatin1Char(digit) + base;
}

// A climb of 2.3 m/s and a gain of 650 m give T02065. From 10000 m of gain on, only the first
// three digits of the tenth are kept.
QString Thermal::makeShortName() const {
    return QLatin1Char('T') + fixed(climbRate, 2, 0).trimmed().rightJustified(2, QLatin1Char('0')) +
           QString::number(gain() / 10).rightJustified(3, QLatin1Char('0')).left(3);
}

// With the short name BN2124, 2.3 m/s, 650 m gain and a base of 1240 m: "Th2 BN2124 0650 hm; 1240
// MSL".
QString Thermal::nameFromShortName(const QString& shortName) const {
    return QStringLiteral("Th") + fixed(climbRate, 3, 0).trimmed() + QLatin1Char(' ') + shortName +
           QLatin1Char(' ') + QString::number(gain()).rightJustified(4, QLatin1Char('0')) +
           QStringLiteral(" hm; ") + QString::number(hoeheMin) + QStringLiteral(" MSL");
}

QString Thermal::makeCaption() const {
    return nameFromShortName(createWaypointName(true));
}

// The diameter is twice the median radius, so it is meaningful only after finalize.
QString Thermal::asWptLongName() const {
    return QStringLiteral("Th ") + QString::number(gain()) + QStringLiteral("hm, dur=") +
           QString::number(seconds()) + QStringLiteral("s, climb=") +
           fixed(climbRate, 5, 2).trimmed() + QStringLiteral("m/s, from ") +
           QString::number(hoeheMin) + QStringLiteral("m, dia=") +
           fixed(2.0 * nRadius_, 10, 0).trimmed() + QStringLiteral("m");
}

// pdbTxt3 is given the first three values; %4 and %5, the median and largest diameter, are filled
// in afterwards. Doubling in qint64 avoids overflow.
QString Thermal::asGoogleString() const {
    return pdbTxt(groundPoint ? kTextWithGround : kTextNoGround) + QLatin1Char(' ') +
           createWaypointName(true) + QStringLiteral(": ") +
           pdbTxt3(kTextGainRateTime, QString::number(gain()), QString::number(climbRate, 'f', 2),
                   QString::number(seconds()))
               .replace(QStringLiteral("%4"), QString::number(2 * qint64(nRadius_)))
               .replace(QStringLiteral("%5"), QString::number(2 * qint64(nRadiusMax_)));
}

// Fixed widths keep the columns of several thermals aligned; a missing centre leaves its place
// empty.
std::optional<QString> Thermal::asString() const {
    const QString centre = oCenter_ ? oCenter_->asString().value_or(QString()) : QString();
    return rightAligned(seconds(), 5) + QStringLiteral("s, ab ") + rightAligned(hoeheMin, 4) +
           QStringLiteral("m ") + rightAligned(gain(), 4) + QStringLiteral("hm / ") +
           fixed(climbRate, 5, 2) + QStringLiteral(" m/s  ") + centre + QStringLiteral(" \u00d8 ") +
           QString::number(2 * qint64(nRadius_)) + QStringLiteral("m (") +
           QString::number(2 * qint64(nRadiusMax_)) + QStringLiteral("m)");
}

// ---- detection step ------------------------------------------------------------------------

std::shared_ptr<Thermal> TrackStack::processFlightPoint(const StrucPoint& point,
                                                        const ThermalLimits& limits) {
    std::shared_ptr<Thermal> result;
    // The point joins the window before anything is judged, so the climb rate below includes it.
    addFlightPoint({qint64(point.seconds), point.breite, point.laenge, point.altitude, 0.0, 0.0});
    // Too short a window decides nothing: a thermal in progress is neither extended nor ended.
    if (seconds() <= minSeconds()) return result;
    const double climbRate = climbRateEff(limits.minClimbRate);
    if (climbRate > 0) {
        if (!oCurrentThermal_) {
            // The thermal starts with the window, that is up to 30 s before this point.
            oCurrentThermal_ = Thermal::create();
            // Only the time and altitude of the oldest point are taken over; the points collected
            // for the centre begin with the current one.
            const TrackPoint& oldest = aTrackPoints_.first();
            oCurrentThermal_->start = oldest.seconds;
            oCurrentThermal_->hoeheMin = oldest.altitude;
            oCurrentThermal_->hoeheMax = oldest.altitude;
        }
        Thermal& t = *oCurrentThermal_;
        // Overwritten at each climbing point, so matchLimits later judges the rate of the last
        // climbing window, not a mean over the thermal.
        t.climbRate = climbRate;
        t.hoeheMax = std::max(t.hoeheMax, point.altitude);
        t.ende = qint64(point.seconds);
        t.addPoint({qint64(point.seconds), point.breite, point.laenge, point.altitude});
        return result;
    }
    if (oCurrentThermal_) {
        // The window is emptied right after: the circling test, the costly one, comes last
        // and leaves the legs' lengths out.
        if (seconds() >= minSeconds() && count() >= 5 && oCurrentThermal_->matchLimits(&limits) &&
            isThermalType(false)) {
            // Set before cloning, so that the clone carries its own copies of both ends; finalize
            // needs the points and comes later.
            oCurrentThermal_->startPoint = virtualFirstPoint();
            oCurrentThermal_->endPoint = virtualLastPoint();
            result = oCurrentThermal_->clone();
            VS_TRACE(QStringLiteral("clone"), makeObject(result));
        }
        // Done for a rejected thermal as well, so its points cannot open the next one.
        clear();
    }
    compact();
    oCurrentThermal_.reset();
    return result;
}

// ---- the analysis' thermal search ----------------------------------------------------------

ThermalDetection::ThermalDetection(const ThermalLimits* limits) {
    // Copies the values, so the caller's limits need not outlive the constructor; null keeps the
    // defaults of limits_.
    if (limits) {
        limits_.minClimbRate = limits->minClimbRate;
        limits_.minSeconds = limits->minSeconds;
        limits_.minGain = limits->minGain;
    }
    // Limits that suppress the search are left as given; the others are brought up to the minimum
    // values.
    if (!limits_.suppress()) limits_.ensureMinValues();
}

std::shared_ptr<SerializableBusinessObject> ThermalDetection::processFlightPoint(
    const StrucPoint& point) {
    // The window and the open thermal live in stack_ between calls, so the points of one track
    // must come in order and each track needs its own object.
    return stack_.processFlightPoint(point, limits_);
}

// Objects of another type are passed over without an error.
void ThermalDetection::finalize(SerializableBusinessObject& thermal) {
    if (auto* t = dynamic_cast<Thermal*>(&thermal)) t->finalize();
}

// Shows the limits in force, after the constructor's adjustment, not those passed in.
QString ThermalDetection::limitsText() const {
    return limits_.asString().value_or(QString());
}

// An empty source removes the factory.
void installThermalDetection(ThermalLimitsSource source) {
    if (!source) {
        setThermalSearchFactory({});
        return;
    }
    // The source is asked anew for each search, so changed limits apply from the next search on,
    // not to one already running.
    setThermalSearchFactory([source = std::move(source)]() -> std::unique_ptr<ThermalSearch> {
        const std::shared_ptr<const ThermalLimits> limits = source();
        return std::make_unique<ThermalDetection>(limits.get());
    });
}

}  // namespace vs
