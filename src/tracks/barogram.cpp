#include "tracks/barogram.h"

#include <QStringView>
#include <algorithm>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/profiler.h"
#include "foundation/strings.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "geo/geo_point.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

bool gTrackObjectsDumpMode = false;

qint32 wholeNumber(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<qint32>(v);
}

qint32 roundedNumber(double v) {
    if (!std::isfinite(v)) return 0;
    // Half away from zero as std::round, without the library call for every point: the part
    // after the point is exact for any value this small.
    if (std::fabs(v) < 2147483647.0) {
        const qint64 whole = static_cast<qint64>(v);
        const double rest = v - static_cast<double>(whole);
        const qint64 r = whole + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0);
        return static_cast<qint32>(std::clamp<qint64>(r, INT32_MIN, INT32_MAX));
    }
    return static_cast<qint32>(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
}

// An IGC digit-form coordinate (DDMMmmm, signed) in 1/100000 degree; fractions stay.
double igcUnitsToDegreeUnits(double igc) {
    return 100000.0 * igc2DezimalGrad(igc / 100000.0);
}

// 1/100000 degree back to the IGC digit form.
qint32 degreeUnitsToIgcUnits(double units) {
    return roundedNumber(100000.0 * dezimalGrad2Igc(units / 100000.0));
}

// Plain decimal text: whole numbers without a point, others without trailing zeros.
QString numberText(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// A GeoCoordinate of whole units from a point's fractional position.
GeoCoordinate coordinateOf(const BaroPoint& p) {
    return GeoCoordinate(roundedNumber(p.breite), roundedNumber(p.laenge));
}

bool hasPosition(const BaroPoint& p) {
    return p.breite != 0 || p.laenge != 0;
}

}  // namespace

// ---- settings and flags ---------------------------------------------------------------

BarogramSettings& barogramSettings() {
    static BarogramSettings settings;
    return settings;
}

bool trackObjectsDumpMode() {
    return gTrackObjectsDumpMode;
}

void setTrackObjectsDumpMode(bool on) {
    gTrackObjectsDumpMode = on;
}

bool GraphValues::isEmpty() const {
    return altitude.isEmpty() && vario.isEmpty() && speed.isEmpty() && markers.isEmpty() &&
           track.isEmpty() && distance.isEmpty() && terrain.isEmpty() && glide.isEmpty() &&
           gLoad.isEmpty();
}

void GraphValues::clear() {
    *this = GraphValues();
}

// ---- class table ------------------------------------------------------------------------

const ClassInfo& Barogram::staticClassInfo() {
    using visibility::kHidden;
    static const ClassInfo info =
        ClassBuilder<Barogram>("BAROGRAM")
            .field("_CPOINTSASSTRING", &Barogram::cPointsAsString_, kHidden)
            .field("_NINTERVAL", &Barogram::nInterval_, kHidden)
            .field("_NALTSTART", &Barogram::nAltStart_, kHidden)
            .field("_NALTLAND", &Barogram::nAltLand_, kHidden)
            .field("_NALTMAX", &Barogram::nAltMax_, kHidden)
            .field("_NALTMAXAGL", &Barogram::nAltMaxAgl_, kHidden)
            .field("_NALTMIN", &Barogram::nAltMin_, kHidden)
            .field("_NVMAX", &Barogram::nVMax_, kHidden)
            .field("_NDISTANCE", &Barogram::nDistance_, kHidden)
            .field("_NDISTANCEMAX", &Barogram::nDistanceMax_, kHidden)
            .field("_NA3", &Barogram::nA3_, kHidden)
            .field("_NSECONDS", &Barogram::nSeconds_, kHidden)
            .field("_FMAXASCENT", &Barogram::fMaxAscent_, kHidden)
            .field("_FMAXDESCENT", &Barogram::fMaxDescent_, kHidden)
            .field("_NMAXG", &Barogram::nMaxG_, kHidden)
            .field("_NLEVELDIFFSTART", &Barogram::nLevelDiffStart_, kHidden)
            .field("_NLEVELDIFFLAND", &Barogram::nLevelDiffLand_, kHidden)
            .field("_NSECONDSDIFFSTART", &Barogram::nSecondsDiffStart_, kHidden)
            .field("_NSECONDSDIFFLAND", &Barogram::nSecondsDiffLand_, kHidden)
            .field("_NVARIOLIMIT", &Barogram::nVarioLimit_, kHidden)
            .field("_CTIMESTART", &Barogram::cTimeStart_, kHidden)
            .field("_CTIMELAND", &Barogram::cTimeLand_, kHidden)
            .field("_CTIMESTARTUTC", &Barogram::cTimeStartUtc_, kHidden)
            .field("_CTIMELANDUTC", &Barogram::cTimeLandUtc_, kHidden)
            .field("_NCALCINTERVAL", &Barogram::nCalcInterval_, kHidden)
            .field("_NBREITESTART", &Barogram::nBreiteStart_, kHidden)
            .field("_NBREITELAND", &Barogram::nBreiteLand_, kHidden)
            .field("_NLAENGESTART", &Barogram::nLaengeStart_, kHidden)
            .field("_NLAENGELAND", &Barogram::nLaengeLand_, kHidden)
            .field("_NDISTANCEDIFFLAND", &Barogram::nDistanceDiffLand_, kHidden)
            .field("_NDISTANCEDIFFSTART", &Barogram::nDistanceDiffStart_, kHidden)
            .field("_LWINDE", &Barogram::lWinde_, kHidden)
            .field("_LOVERRIDERAWFLIGHT", &Barogram::lOverrideRawFlight_, kHidden)
            .field("_CTIMESTARTMANUAL", &Barogram::cTimeStartManual_, kHidden)
            .field("_CTIMELANDMANUAL", &Barogram::cTimeLandManual_, kHidden)
            .field("_ATHERMALS", &Barogram::aThermals_, kHidden)
            .field("_LOUTDATED", &Barogram::lOutdated_, kHidden)
            .field("_NLASTANALYZEGLAETTUNG", &Barogram::nLastAnalyzeGlaettung_, kHidden);
    return info;
}

// ---- life cycle -------------------------------------------------------------------------

Barogram::~Barogram() = default;

std::shared_ptr<Barogram> Barogram::create() {
    auto baro = std::make_shared<Barogram>();
    baro->init();
    return baro;
}

void Barogram::init() {
    nLevelDiffStart_ = 9;
    nLevelDiffLand_ = 9;
    nDistanceDiffStart_ = 15;
    nDistanceDiffLand_ = 30;
    nSecondsDiffStart_ = 30;
    nSecondsDiffLand_ = 30;
    nVarioLimit_ = 25;
    aPointList_.clear();
    aThermals_.clear();
    lOverrideRawFlight_ = false;
    setup();
}

void Barogram::setup() {
    setBaroCalcParams();
}

void Barogram::setBaroCalcParams() {
    const BarogramSettings& s = barogramSettings();
    auto take = [](qint32 setting, qint32& field) {
        if (setting != 0) field = setting;
    };
    take(s.baroSecondsDiffStart, nSecondsDiffStart_);
    take(s.baroSecondsDiffLand, nSecondsDiffLand_);
    take(s.baroLevelDiffStart, nLevelDiffStart_);
    take(s.baroLevelDiffLand, nLevelDiffLand_);
    take(s.baroDistanceDiffStart, nDistanceDiffStart_);
    take(s.baroDistanceDiffLand, nDistanceDiffLand_);
    take(s.baroVarioLimit, nVarioLimit_);
}

void Barogram::destroy() {
    aPointList_.clear();
    aThermals_.clear();
    aGraphValues_.clear();
}

// ---- stored form ------------------------------------------------------------------------

std::optional<QVariantList> Barogram::serialize() const {
    // The points live on in the point text only.
    return QVariantList{QVariant(QVariantList{makeSymbol(QStringLiteral("_APOINTLIST"))}),
                        QVariant(QVariantList{makeSymbol(QStringLiteral("_AGRAPHVALUES"))})};
}

void Barogram::deserialize() {
    analyze(QString(), QString(), true, -1, std::nullopt, false);
}

std::optional<QString> Barogram::asString() const {
    const QString crlf = QStringLiteral("\r\n");
    QString s = className();
    s += QStringLiteral("_nAltStart    :") + QString::number(nAltStart_);
    s += QStringLiteral("_nAltLand     :") + crlf + QString::number(nAltLand_);
    s += QStringLiteral("_nVMax        :") + crlf + QString::number(nVMax_);
    s += QStringLiteral("_nDistance    :") + crlf + numberText(nDistance_);
    s += QStringLiteral("_nDistanceMax :") + crlf + numberText(nDistanceMax_);
    s += QStringLiteral("_fMaxAscent   :") + crlf + numberText(fMaxAscent_);
    s += QStringLiteral("_fMaxDescent  :") + crlf + numberText(fMaxDescent_);
    s += QStringLiteral("_nAltMax      :") + crlf + QString::number(nAltMax_);
    s += QStringLiteral("_nAltMaxAGL   :") + crlf + QString::number(nAltMaxAgl_);
    s += QStringLiteral("_nAltMin      :") + crlf + QString::number(nAltMin_);
    s += QStringLiteral("_nSeconds     :") + crlf + QString::number(nSeconds_);
    s += QStringLiteral("_nA3          :") + crlf + QString::number(nA3_);
    return s;
}

// ---- accessors with logic ---------------------------------------------------------------

qint32 Barogram::maxA2() const {
    return std::max(0, nAltMax_ - nAltStart_);
}

qint32 Barogram::calcInterval() {
    if (nCalcInterval_ == 0) nCalcInterval_ = 1;
    return nCalcInterval_;
}

void Barogram::setCalcInterval(qint32 value) {
    nCalcInterval_ = std::max(1, value);
}

QString Barogram::timeStart() const {
    if (cTimeStartManual_.isEmpty()) return cTimeStart_;
    return moveTime(cTimeStart_, secondsOfTime(cTimeStartManual_));
}

QString Barogram::timeLand() const {
    if (cTimeLandManual_.isEmpty()) return cTimeLand_;
    return moveTime(cTimeStart_, secondsOfTime(cTimeLandManual_));
}

QString Barogram::timeStartUtc() const {
    const QString base = cTimeStartUtc_.isEmpty() ? cTimeStart_ : cTimeStartUtc_;
    if (cTimeStartManual_.isEmpty()) return base;
    return moveTime(base, secondsOfTime(cTimeStartManual_));
}

QString Barogram::timeLandUtc() const {
    if (cTimeLandManual_.isEmpty()) return cTimeLandUtc_.isEmpty() ? cTimeLand_ : cTimeLandUtc_;
    const QString base = cTimeStartUtc_.isEmpty() ? cTimeStart_ : cTimeStartUtc_;
    return moveTime(base, secondsOfTime(cTimeLandManual_));
}

QString Barogram::dauer() const {
    if (aPointList_.isEmpty()) return QStringLiteral("00:00:00");
    TimeBuilder t(axisText(aPointList_.last().seconds));
    if (t.seconds() >= 30) t.add(QStringLiteral("00:00:30"));
    return t.dayTime();
}

// ---- time axis --------------------------------------------------------------------------

qint32 Barogram::secondsOfTime(const QString& time) {
    if (time.isEmpty()) return 0;
    const TimeBuilder t(time);
    return t.hours() * 3600 + t.minutes() * 60 + t.seconds();
}

QString Barogram::axisText(qint32 seconds) {
    const bool negative = seconds < 0;
    qint64 n = negative ? -qint64(seconds) : seconds;
    const QString text = TimeBuilder::textOf(
        static_cast<int>(n / 3600), static_cast<int>(n % 3600 / 60), static_cast<int>(n % 60));
    return negative ? QLatin1Char('-') + text : text;
}

QString Barogram::moveTime(const QString& time, qint32 seconds) {
    qint64 n = secondsOfTime(time) + qint64(seconds);
    n %= 86400;
    if (n < 0) n += 86400;
    return TimeBuilder::textOf(static_cast<int>(n / 3600), static_cast<int>(n % 3600 / 60),
                               static_cast<int>(n % 60));
}

qint32 Barogram::axisSecondsOfUtc(const QString& utcTime) const {
    const QString base = cTimeStartUtc_.isEmpty() ? cTimeStart_ : cTimeStartUtc_;
    qint32 n = secondsOfTime(utcTime) - secondsOfTime(base);
    if (n < 0) n += 86400;
    return n;
}

QString Barogram::utcAtAxis(qint32 seconds) const {
    return moveTime(cTimeStartUtc_.isEmpty() ? cTimeStart_ : cTimeStartUtc_, seconds);
}

QString Barogram::localAtAxis(qint32 seconds) const {
    return moveTime(cTimeStart_, seconds);
}

int Barogram::getTimePos(const QString& axisTime) const {
    if (axisTime.isEmpty()) return 0;
    const qint32 wanted = secondsOfTime(axisTime);
    // Points come in increasing time, so the first one at or after the time is found by
    // bisection.
    const auto it = std::lower_bound(aPointList_.cbegin(), aPointList_.cend(), wanted,
                                     [](const BaroPoint& p, qint32 t) { return p.seconds < t; });
    if (it == aPointList_.cend()) return 0;
    return static_cast<int>(it - aPointList_.cbegin()) + 1;
}

// ---- smoothing --------------------------------------------------------------------------

namespace {

// Runs passes of an in-place step over the positions 1..n-2, each pass left to right, as one
// sweep: pass p works two positions behind pass p - 1, where every value it reads is already,
// and still, the one the passes run one after the other would give it. Their chains of
// dependent operations then overlap instead of following each other; the values are the same.
template <class Step>
void sweepPasses(qsizetype n, int passes, Step step) {
    const qsizetype last = n - 2;
    if (last < 1 || passes <= 0) return;
    const qsizetype steps = last + 2 * qsizetype(passes - 1);
    for (qsizetype s = 1; s <= steps; ++s) {
        const qsizetype lowest = s > last ? (s - last + 1) / 2 : 0;
        const qsizetype highest = std::min<qsizetype>(passes - 1, (s - 1) / 2);
        for (qsizetype p = lowest; p <= highest; ++p) step(s - 2 * p);
    }
}

}  // namespace

void Barogram::smoothenArray(QList<double>& values, int passes) {
    const qsizetype n = values.size();
    if (n < 3) return;
    double* const v = values.data();
    sweepPasses(n, passes, [v](qsizetype j) { v[j] = (v[j] + (v[j - 1] + v[j + 1]) / 2.0) / 2.0; });
}

void Barogram::smoothen2dArray(QList<ChartPoint>& rows, int passes) {
    const qsizetype n = rows.size();
    if (n <= 1) return;
    ChartPoint* const row = rows.data();
    sweepPasses(n, passes, [row](qsizetype j) {
        const double prev = row[j - 1].y;
        const double next = row[j + 1].y;
        double& v = row[j].y;
        if (prev != 0 && next != 0)
            v = (v + (prev + next) / 2.0) / 2.0;
        else if (v != 0 && prev != 0 && next == 0)
            v = (v + prev) / 2.0;
        else if (v != 0 && next != 0 && prev == 0)
            v = (v + next) / 2.0;
    });
}

// ---- point text -------------------------------------------------------------------------

QString Barogram::buildPointsText() const {
    const bool igcForm = overrideRawFlight();
    QString text;
    text.reserve(aPointList_.size() * 40);
    bool first = true;
    for (const BaroPoint& p : aPointList_) {
        if (!first) text += QLatin1Char('|');
        first = false;
        text += QString::number(p.seconds) + QLatin1Char(':') + QString::number(p.altitude) +
                QLatin1Char(':') + QString::number(p.speed) + QLatin1Char(':') +
                QLatin1Char(p.marker ? '1' : '0') + QLatin1Char(':') +
                QLatin1Char(p.valid ? '1' : '0') + QLatin1Char(':') + QString::number(p.gpsDiff) +
                QLatin1Char(':');
        // An overriding barogram parses its positions back from the IGC digit form.
        if (igcForm)
            text += QString::number(degreeUnitsToIgcUnits(p.breite)) + QLatin1Char(':') +
                    QString::number(degreeUnitsToIgcUnits(p.laenge));
        else
            text += QString::number(roundedNumber(p.breite)) + QLatin1Char(':') +
                    QString::number(roundedNumber(p.laenge));
    }
    return text;
}

BaroPointList Barogram::parsePointsText(const QString& text, bool overriding, bool* hasPressure,
                                        bool* hasGpsDiff) {
    // Tokens between "|" and fields between ":", empty pieces dropped (the last one of a
    // token kept), as the point text's splitter does.
    struct Token {
        QStringView fields[9];
        int count = 0;
    };
    QList<Token> tokens;
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('|'), start);
        const bool last = end < 0;
        if (last) end = all.size();
        const QStringView piece = all.mid(start, end - start);
        if (!piece.isEmpty() || last) {
            Token t;
            qsizetype fs = 0;
            while (fs <= piece.size()) {
                qsizetype fe = piece.indexOf(QLatin1Char(':'), fs);
                const bool lastField = fe < 0;
                if (lastField) fe = piece.size();
                const QStringView f = piece.mid(fs, fe - fs);
                if ((!f.isEmpty() || lastField) && t.count < 9) t.fields[t.count++] = f;
                if (lastField) break;
                fs = fe + 1;
            }
            if (!(last && piece.isEmpty() && !tokens.isEmpty())) tokens.append(t);
        }
        if (last) break;
        start = end + 1;
    }
    if (tokens.size() == 1 && tokens[0].count == 1 && tokens[0].fields[0].isEmpty()) tokens.clear();

    auto number = [](const Token& t, int i) -> double {
        if (i < t.count) return leadingNumber(t.fields[i]);
        return i == 4 ? 1.0 : 0.0;  // a missing valid flag means valid
    };
    BaroPointList points;
    points.reserve(tokens.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (overriding && i + 1 < tokens.size()) {
            // Of a run of points with the same time the last stays.
            const Token& next = tokens[i + 1];
            const QStringView a = t.count > 0 ? t.fields[0] : QStringView();
            const QStringView b = next.count > 0 ? next.fields[0] : QStringView();
            if (a == b) continue;
        }
        BaroPoint p;
        p.seconds = wholeNumber(number(t, 0));
        p.altitude = roundedNumber(number(t, 1));
        p.speed = roundedNumber(number(t, 2));
        p.marker = number(t, 3) != 0;
        p.valid = number(t, 4) != 0;
        p.gpsDiff = overriding ? roundedNumber(number(t, 5)) : 0;
        p.breite = number(t, 6);
        p.laenge = number(t, 7);
        p.gLoad = number(t, 8);
        if (overriding) {
            if (p.altitude != 0 && hasPressure) *hasPressure = true;
            if (p.gpsDiff != 0 && hasGpsDiff) *hasGpsDiff = true;
        }
        points.append(p);
    }
    return points;
}

// ---- analysis: the point list -----------------------------------------------------------

void Barogram::analyzeUpdateStrucPoint(StrucPoint& point, int n) const {
    strucPointOf(aPointList_.at(n - 1), n == 1, point);
}

void Barogram::strucPointOf(const BaroPoint& p, bool firstPosition, StrucPoint& point) {
    point.seconds = p.seconds > 0 ? static_cast<quint32>(p.seconds) : 0;
    point.altitude = p.altitude;
    point.speed = static_cast<quint16>(std::clamp(p.speed, 0, 65535));
    point.marker = p.marker;
    point.valid = p.valid && !(p.seconds <= 0 && !firstPosition);
    point.breite = roundedNumber(p.breite);
    point.laenge = roundedNumber(p.laenge);
    point.gLoad = static_cast<float>(p.gLoad);
}

bool Barogram::analyzeBuildPointList(std::optional<BaroPointList> rows) {
    VS_SCOPE("BAROGRAM:__ANALYZE_BUILDPOINTLIST");
    setBaroCalcParams();
    if (!aPointList_.isEmpty()) return false;
    aPointList_.clear();
    gnssAltitudes_ = false;
    if (cPointsAsString_.isEmpty() && !rows) return true;

    const bool overriding = overrideRawFlight();
    const bool ok = protect([&] {
        bool hasPressure = false;
        bool hasGpsDiff = false;
        BaroPointList points;
        const QString tag = overriding ? QStringLiteral(", overrideRaw") : QString();

        if (rows) {
            // The reader hands its rows over: they are reworked in place.
            points = std::move(*rows);
            if (!overriding) {
                for (BaroPoint& p : points) p.gpsDiff = 0;
                VS_PROFILER(QStringLiteral("process ") + QString::number(points.size()) +
                            QStringLiteral(" B-records (pre-processed)"));
                aPointList_ = std::move(points);
                return;
            }
            // Of a run of rows with the same time the first stays; the first row does not
            // count for the two flags.
            qsizetype kept = points.isEmpty() ? 0 : 1;
            for (qsizetype i = 1; i < points.size(); ++i) {
                const BaroPoint r = points.at(i);
                if (r.altitude != 0) hasPressure = true;
                if (r.gpsDiff != 0) hasGpsDiff = true;
                if (r.seconds == points.at(i - 1).seconds) continue;
                if (kept != i) points[kept] = r;
                ++kept;
            }
            points.resize(kept);
            VS_PROFILER(QStringLiteral("process ") + QString::number(points.size()) +
                        QStringLiteral(" B-records (pre-processed)") + tag);
        } else {
            points = parsePointsText(cPointsAsString_, overriding, &hasPressure, &hasGpsDiff);
            VS_PROFILER(QStringLiteral("_cPoint aufgel\u00f6st"));
            VS_PROFILER(QStringLiteral("process ") + QString::number(points.size()) +
                        QStringLiteral(" B-records (cPointsBased)") + tag);
            if (!overriding) {
                aPointList_ = std::move(points);
                return;
            }
        }

        qsizetype count = points.size();
        if (count == 0) return;

        // Numeric points.
        gnssAltitudes_ = !hasPressure;
        if (hasPressure) {
            nCalcInterval_ = 1;
        } else {
            const qint32 setting = barogramSettings().baroCalcInterval;
            nCalcInterval_ = setting != 0 ? setting : 2;
        }
        bool anyValid = false;
        for (BaroPoint& p : points) {
            p.breite = igcUnitsToDegreeUnits(p.breite);
            p.laenge = igcUnitsToDegreeUnits(p.laenge);
            // A file without pressure altitude carries its GPS altitude in the difference.
            if (!hasPressure) p.altitude = p.gpsDiff;
            if (!(hasPressure && hasGpsDiff)) p.gpsDiff = 0;
            anyValid = anyValid || p.valid;
        }
        if (!anyValid)
            for (BaroPoint& p : points) p.valid = true;

        // Lift the pressure altitudes to the level of the GPS altitudes.
        qint64 sum = 0;
        qint64 number = 0;
        for (const BaroPoint& p : points)
            if (p.valid && std::abs(p.gpsDiff) != std::abs(p.altitude)) {
                sum += p.gpsDiff;
                ++number;
            }
        const qint32 offset = number > 0 ? static_cast<qint32>(sum / number) : 0;
        if (offset != 0)
            for (BaroPoint& p : points) p.altitude += offset;

        // Take-off: the first point at which the altitude spread or the distance from the
        // track's centre so far reaches its threshold.
        qint32 interval = 0;
        qsizetype takeOff = -1;
        {
            qint32 minH = points[0].altitude;
            qint32 maxH = minH;
            double spread = 0;
            double distance = 0;
            bool levelReached = false;
            bool distanceReached = false;
            GeoRectangle box;
            box.updateFromGeoCoordinate(coordinateOf(points[0]));
            for (qsizetype i = 1; i < count; ++i) {
                const BaroPoint& p = points[i];
                minH = std::min(minH, p.altitude);
                maxH = std::max(maxH, p.altitude);
                spread = std::max(std::abs(double(minH) - maxH) / 2.0, spread);
                levelReached = spread >= nLevelDiffStart_;
                if (!levelReached && hasGpsDiff && !distanceReached && hasPosition(p)) {
                    const GeoCoordinate here = coordinateOf(p);
                    box.updateFromGeoCoordinate(here);
                    const double d = here.getDistanceFlat(*box.center()) * 1000.0;
                    distance = std::max((d + distance) / 2.0, distance);
                    distanceReached = distance >= nDistanceDiffStart_;
                }
                if (levelReached || distanceReached) {
                    takeOff = i;
                    break;
                }
            }
        }
        if (takeOff >= 0) {
            interval = points[1].seconds - points[0].seconds;
            if (interval > 0) {
                const qint64 limit = qint64(points[takeOff].seconds) - nSecondsDiffStart_;
                qsizetype cut = 0;
                while (cut < count - 1 && points[cut].seconds < limit) ++cut;
                if (cut > 0) {
                    points.remove(0, cut);
                    count -= cut;
                    const qint32 shift = points[0].seconds;
                    for (BaroPoint& p : points) p.seconds -= shift;
                    cTimeStart_ = moveTime(cTimeStart_, shift);
                    cTimeStartUtc_ = moveTime(cTimeStartUtc_, shift);
                }
            }
        }

        // Landing: walking back from the end, the first of three points in a row that leave
        // the ground level or the landing spot.
        if (count > 1) {
            double sum = points[count - 1].altitude;
            double mean = sum;
            int numberOfLevels = 1;
            int levelStreak = 0;
            qsizetype levelCandidate = -1;
            bool levelFound = false;

            const GeoCoordinate end = coordinateOf(points[count - 1]);
            GeoRectangle box;
            box.updateFromGeoCoordinate(end);
            int distanceStreak = 0;
            qsizetype distanceCandidate = -1;
            bool distanceFound = !hasGpsDiff;
            qsizetype landing = -1;

            for (qsizetype i = count - 2; i >= 0; --i) {
                const BaroPoint& p = points[i];
                if (!levelFound && p.altitude != 0) {
                    ++numberOfLevels;
                    if (std::abs(p.altitude - mean) > nLevelDiffLand_) {
                        if (levelCandidate < 0) levelCandidate = i;
                        levelFound = ++levelStreak >= 3;
                    } else {
                        levelStreak = 0;
                        levelCandidate = -1;
                    }
                    if (!levelFound) {
                        sum += p.altitude;
                        mean = sum / numberOfLevels;
                    } else {
                        landing = levelCandidate;
                    }
                }
                if (!distanceFound && hasPosition(p)) {
                    const double d = end.getDistanceFlat(*box.center()) * 1000.0;
                    if (d >= nDistanceDiffLand_) {
                        if (distanceCandidate < 0) distanceCandidate = i;
                        distanceFound = ++distanceStreak >= 3;
                    } else {
                        distanceStreak = 0;
                        distanceCandidate = -1;
                    }
                    if (!distanceFound)
                        box.updateFromGeoCoordinate(coordinateOf(p));
                    else
                        landing = distanceCandidate;
                }
                if (levelFound || distanceFound) {
                    const qsizetype at = std::max(i, landing);
                    if (interval > 0) {
                        const qint64 limit = qint64(points[at].seconds) + nSecondsDiffLand_;
                        qsizetype newCount = count;
                        while (newCount > at + 1 && points[newCount - 1].seconds >= limit)
                            --newCount;
                        if (newCount < count) {
                            points.resize(newCount);
                            count = newCount;
                        }
                    }
                    cTimeLand_ = moveTime(cTimeStart_, points[count - 1].seconds);
                    cTimeLandUtc_ = moveTime(cTimeStartUtc_, points[count - 1].seconds);
                    break;
                }
            }
        }
        aPointList_ = std::move(points);
    });
    if (!ok) {
        VS_TRACE(QStringLiteral("Error generating PointList"));
        aPointList_.clear();
    }
    return true;
}

}  // namespace vs
