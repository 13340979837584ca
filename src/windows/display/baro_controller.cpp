#include "windows/display/baro_controller.h"

#include <QWidget>
#include <cmath>

#include "airspace/airspace.h"
#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "geo/geo_point.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"

namespace vs {

QString secondsText(qint64 seconds) {
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds - h * 3600) / 60;
    const qint64 s = seconds - h * 3600 - m * 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

const QStringList& BaroGraphicsController::chartKinds() {
    static const QStringList kinds = {QStringLiteral("MSL"),      QStringLiteral("VARIO"),
                                      QStringLiteral("SPEED"),    QStringLiteral("DISTANCE"),
                                      QStringLiteral("GLIDERATIO"), QStringLiteral("GFORCE")};
    return kinds;
}

BaroGraphicsController::BaroGraphicsController(Graphics* graphics, DisplaySurface* surface,
                                               bool mapOnly)
    : GeoGraphicsController(graphics, surface) {
    lFlightBased_ = surface && surface->hasCharts();
    lMapOnly_ = mapOnly || !lFlightBased_;
    if (traceSwitch())
        VS_TRACE(QStringLiteral("BAROGRAPHICSCONTROLLER:INIT mapOnly=") +
                     (mapOnly ? QStringLiteral(".T.") : QStringLiteral(".F.")),
                 drawProperties());
    const double h = chartAreaHeight();
    aDef_ = {{{0, h}},
             {{0, h / 2 - 10}, {h / 2 + 10, h}},
             {{0, h / 3 - 10}, {h / 3 + 10, 2 * h / 3}, {2 * h / 3 + 20, h}}};
    for (int i = 0; i < 6; ++i) aSet_.append(ChartDefinition{});
}

BaroGraphicsController::~BaroGraphicsController() {
    *alive_ = false;
}

// ---- layout -------------------------------------------------------------------------------------

int BaroGraphicsController::xWorldEnd() const {
    const int end = GraphicsController::xWorldEnd();
    return hasCharts() ? end - 20 : end;
}

bool BaroGraphicsController::smallGps() const {
    if (!oSurface_) return false;
    return oSurface_->baroMap().value_or(false);
}

bool BaroGraphicsController::gps() const {
    return (smallGps() || fullGps()) && (!lFlightBased_ || hasGpsFlight());
}

double BaroGraphicsController::gpsAreaLeftWorld() const {
    if (!hasCharts()) return GeoGraphicsController::gpsAreaLeftWorld();
    if (nFaktorX_ == 0.0) return xWorldEnd();
    return xWorldEnd() - chartAreaHeight() / nFaktorX_ * nFaktorY_;
}

double BaroGraphicsController::mapWidthWithGap() const {
    if (!gps() || !hasCharts() || nFaktorX_ == 0.0) return 0.0;
    return (chartAreaHeight() + 20) / nFaktorX_ * nFaktorY_;
}

bool BaroGraphicsController::inChartWorld(double deviceX, double deviceY) const {
    if (!oGraphics_) return false;
    const int x = oGraphics_->getWorldCoordX(deviceX);
    const int y = oGraphics_->getWorldCoordY(deviceY);
    const double right = xWorldEnd() - mapWidthWithGap();
    return x >= chartWorldOriginX() && x <= right && y >= chartWorldOriginY() &&
           y <= chartWorldOriginY() + 900;
}

// ---- the flight ---------------------------------------------------------------------------------

void BaroGraphicsController::setFlight(const FlightPtr& flight) {
    oFlight_ = flight;
    updateGraphValues();
}

bool BaroGraphicsController::hasValidFlight() const {
    return oFlight_ && flightBaro(*oFlight_) != nullptr;
}

bool BaroGraphicsController::hasGpsFlight() const {
    return oFlight_ && gpsBased(*oFlight_);
}

bool BaroGraphicsController::hasBaroFlight() const {
    if (!oFlight_) return false;
    const auto baro = flightBaro(*oFlight_);
    return baro && !baro->graphValues().isEmpty();
}

void BaroGraphicsController::reset() {
    dNormLaenge_ = 0.0;
    if (!lSuppressGeoLimitsCalc_) resetZoom();
}

void BaroGraphicsController::center() {
    if (lSuppressGeoLimitsCalc_) return;
    dMitteX_ = 0;
    dMitteY_ = 0;
}

std::shared_ptr<GeoRectangle> BaroGraphicsController::currentRectangle() const {
    auto r = std::make_shared<GeoRectangle>();
    r->setBreiteMin(static_cast<qint32>(std::trunc(gpsBreiteBottom())));
    r->setBreiteMax(static_cast<qint32>(std::trunc(gpsBreiteTop())));
    r->setLaengeMin(static_cast<qint32>(std::trunc(gpsLaengeLeft())));
    r->setLaengeMax(static_cast<qint32>(std::trunc(gpsLaengeRight())));
    return r;
}

BaroControlWindow* BaroGraphicsController::controlWindow() const {
    return oSurface_ ? oSurface_->controlWindow() : nullptr;
}

QString BaroGraphicsController::wantedEditMode() const {
    const DisplayHost* h = host();
    return h ? h->wantedEditMode().toUpper() : QString();
}

AirspacePtr BaroGraphicsController::editedAirspace() const {
    const DisplayHost* h = host();
    if (!h) return nullptr;
    return h->editedAirspace().value_or(nullptr);
}

QString BaroGraphicsController::drawProperties() const {
    QString text;
    if (oSurface_ && oSurface_->widget())
        text = QString::fromLatin1(oSurface_->widget()->metaObject()->className());
    else
        text = oSurface_ ? QStringLiteral("DisplaySurface") : QStringLiteral("NIL");
    text += QStringLiteral(" : ");
    if (oFlight_) text += QStringLiteral("FLIGHT ");
    if (hasGpsFlight()) text += QStringLiteral("GPSbased ");
    if (hasCharts()) text += QStringLiteral("HASCHARTS %1 ").arg(aBaroPreset_.size());
    if (gps()) text += QStringLiteral("GPS ");
    if (fullGps()) text += QStringLiteral("FULLGPS ");
    if (smallGps()) text += QStringLiteral("SMALLGPS ");
    if (lMapOnly_) text += QStringLiteral("_lMapOnly ");
    if (lFlightBased_) text += QStringLiteral("_lFlightBased ");
    return text;
}

void BaroGraphicsController::debOutBaro(const ChartParams* params) const {
    if (!traceSwitch()) return;
    QVariantList lines{procNameInfo(1, 5)};
    if (params)
        lines.append(QStringLiteral("X-Achse %1-%2, Marker alle %3")
                         .arg(params->xMin)
                         .arg(params->xMax)
                         .arg(params->xStep));
    if (aGraphValues_.isEmpty()) {
        lines.append(QStringLiteral("noch keine Werte"));
    } else {
        const auto& s1 = aGraphValues_.altitude;
        if (!s1.isEmpty()) {
            lines.append(QStringLiteral("Datenbereich %1-%2").arg(s1.first().x).arg(s1.last().x));
            lines.append(QStringLiteral("Faktor       %1").arg(factor()));
            const qsizetype n = s1.size();
            const qsizetype p = std::max<qsizetype>(
                1, std::min<qsizetype>(n, std::llround(double(n) * flightPosition() / 100.0)));
            lines.append(QStringLiteral("FlightPos.   %1 (%2)").arg(s1[p - 1].x).arg(p));
        }
    }
    safeDebOut32(lines);
}

// ---- draw objects -------------------------------------------------------------------------------

void BaroGraphicsController::addDrawObject(const QString& name, const DrawObjectPtr& object,
                                           bool map, bool isStatic, int position) {
    if (isStatic) staticsChanged();
    const int i = indexOfEntry(name);
    if (i >= 0) {
        DrawEntry& e = aDrawObjects_[i];
        if (e.isStatic) staticsChanged();
        // A replaced static object leaves the screen with its entry's new content; an
        // interactive one was undrawn with the last mouse action already.
        if (e.isStatic) killDrawObject(e.object, true);
        e.object = object;
        e.map = map;
        e.isStatic = isStatic;
        e.drawn = false;
        return;
    }
    DrawEntry e;
    e.name = name;
    e.object = object;
    e.map = map;
    e.isStatic = isStatic;
    e.label = object ? object->text().value_or(object->className()) : QString();
    if (position <= 0 || position > aDrawObjects_.size())
        aDrawObjects_.append(e);
    else
        aDrawObjects_.insert(position - 1, e);
}

void BaroGraphicsController::addDrawObjectAsStaticGps(const QString& name, const DrawObjectPtr& object) {
    addDrawObject(name, object, true, true, 0);
}

void BaroGraphicsController::removeStaticDrawObjects() {
    for (int i = static_cast<int>(aDrawObjects_.size()) - 1; i >= 0; --i) {
        if (!aDrawObjects_[i].isStatic) continue;
        killDrawObject(aDrawObjects_[i].object, true);
        removeEntry(i);
    }
}

void BaroGraphicsController::removeRouteObjects() {
    for (int i = static_cast<int>(aDrawObjects_.size()) - 1; i >= 0; --i) {
        const DrawEntry& e = aDrawObjects_[i];
        if (!e.map || !e.isStatic) continue;
        if (!e.name.startsWith(QLatin1String("ROUTE"), Qt::CaseInsensitive) &&
            !e.name.startsWith(QLatin1String("LOCCYL"), Qt::CaseInsensitive))
            continue;
        killDrawObject(e.object, true);
        removeEntry(i);
    }
}

// ---- markers ------------------------------------------------------------------------------------

void BaroGraphicsController::setDiffReference(int x, int pos, int posGps) {
    nDiffX_ = x;
    nDiffPos_ = pos;
    nDiffPosGps_ = posGps;
}

bool BaroGraphicsController::resetMarkerStart() {
    nMarkStartX_ = 0;
    if (!oFlight_) return false;
    const bool wasSet = !oFlight_->startUtc().isEmpty();
    oFlight_->setStartUtc(QString());
    return wasSet;
}

bool BaroGraphicsController::resetMarkerLand() {
    nMarkLandX_ = 0;
    if (!oFlight_) return false;
    const bool wasSet = !oFlight_->landUtc().isEmpty();
    oFlight_->setLandUtc(QString());
    return wasSet;
}

bool BaroGraphicsControllerAction::setup(unsigned code, BaroGraphicsController& controller,
                                         Flight* flight) {
    const ModifierState keys = currentModifiers();
    switch (code) {
        case kLeftDoubleClick: {
            controller.setDiffMode(false);
            setDiffMode = false;
            if (BaroControlWindow* window = controller.controlWindow(); window && window->analysisMode()) {
                adjustOffset = true;
                if (traceSwitch()) VS_TRACE(QStringLiteral("ADJUSTOFFSET"));
            }
            return false;
        }
        case kLeftButtonDown:
        case kLeftButtonUp:
            if (keys.shift) {
                setStartMarker = true;
                return flight && flight->startUtc().isEmpty();
            }
            if (keys.ctrl) {
                setStartMarker = false;
                return controller.resetMarkerStart();
            }
            controller.setDiffMode(true);
            setDiffMode = true;
            return false;
        case kRightButtonDown:
        case kRightButtonUp:
            if (keys.shift) {
                setLandMarker = true;
                return flight && flight->landUtc().isEmpty();
            }
            if (keys.ctrl) {
                setLandMarker = false;
                return controller.resetMarkerLand();
            }
            controller.setDiffMode(false);
            setDiffMode = false;
            return false;
        default:
            return false;
    }
}

// ---- life ---------------------------------------------------------------------------------------

void BaroGraphicsController::destroy() {
    oFlight_.reset();
    aDef_.clear();
    aSet_.clear();
    aBaroPreset_.clear();
    oBoxNavUp_.reset();
    aPointsNavUp_.clear();
    oBoxNavDown_.reset();
    aPointsNavDown_.clear();
    oBoxNavLeft_.reset();
    aPointsNavLeft_.clear();
    oBoxNavRight_.reset();
    aPointsNavRight_.clear();
    aGraphValues_.clear();
    GeoGraphicsController::destroy();
}

QString BaroGraphicsController::numberText(double v) const {
    if (!std::isfinite(v)) return QStringLiteral("0");
    if (v == std::trunc(v) && std::abs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'f', 2);
}

}  // namespace vs
