// The map's extent and scale: the geographic box of what the display shows, the lengths of
// a degree there, and the linear mapping of longitude and latitude onto the map square with
// zoom, pan and the zoom limits.

#include <cmath>

#include "airspace/airspace.h"
#include "geo/distance.h"
#include "geo/geo_point.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/place_list_lookup.h"
#include "places/kml_builder.h"
#include "places/kml_track.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

struct Box {
    double lonMin = 18000001;
    double lonMax = -18000001;
    double latMin = 9000001;
    double latMax = -9000001;
    void widen(double lonLow, double latLow, double lonHigh, double latHigh) {
        lonMin = std::min(lonMin, lonLow);
        lonMax = std::max(lonMax, lonHigh);
        latMin = std::min(latMin, latLow);
        latMax = std::max(latMax, latHigh);
    }
};

}  // namespace

QRect BaroGraphicsController::geoBox() const {
    return {nLaengeMin_, nBreiteMin_, nLaengeMax_ - nLaengeMin_, nBreiteMax_ - nBreiteMin_};
}

void BaroGraphicsController::calcGeoLimits() {
    if (dNormLaenge_ != 0.0) return;
    Box box;
    double refLaenge = 0;
    double refBreite = 0;
    const std::shared_ptr<Barogram> baro = oFlight_ ? flightBaro(*oFlight_) : nullptr;
    if (baro && !baro->graphValues().isEmpty() && lFlightBased_) {
        const QList<TrackRow>& track = baro->graphValues().track;
        for (const TrackRow& r : track) box.widen(r.laenge, r.breite, r.laenge, r.breite);
        if (!track.isEmpty()) {
            refLaenge = track.first().laenge;
            refBreite = track.first().breite;
        } else {
            box = Box{-1, 1, -1, 1};
        }
    } else {
        if (lSuppressGeoLimitsCalc_) {
            box = Box{double(nLaengeMin_), double(nLaengeMax_), double(nBreiteMin_), double(nBreiteMax_)};
        } else {
            bool found = false;
            const auto tracks = oSurface_ ? oSurface_->tracks() : std::nullopt;
            if (tracks && !tracks->isEmpty()) {
                GeoRectangle joined;
                KmlBuilder measure;
                for (const FlightPtr& f : *tracks) {
                    if (!f) continue;
                    const std::shared_ptr<Barogram> b = flightBaro(*f);
                    const auto r = buildTrack(measure, kmlTrackFlightOf(*f), b.get(), true);
                    if (r && r->valid()) joined.updateFromGeoRectangle(*r);
                }
                if (joined.valid()) {
                    box.widen(joined.laengeMin() - 100, joined.breiteMin() - 100, joined.laengeMax() + 100,
                              joined.breiteMax() + 100);
                    found = true;
                }
            }
            QList<LocationPtr>* places = (!found && oSurface_) ? oSurface_->locations() : nullptr;
            const QList<AirspacePtr>* airspaces = oSurface_ ? oSurface_->airspaces() : nullptr;
            if (places) {
                for (const LocationPtr& p : *places) {
                    if (!p || p->invalid) continue;
                    box.widen(p->laenge - 1000, p->breite - 1000, p->laenge + 1000, p->breite + 1000);
                    found = true;
                }
                if (airspaces) {
                    for (const AirspacePtr& a : *airspaces) {
                        if (!a || a->invalid || !a->thermal) continue;
                        const auto r = a->rectangle();
                        if (!r || !r->valid()) continue;
                        box.widen(r->laengeMin(), r->breiteMin(), r->laengeMax(), r->breiteMax());
                        found = true;
                    }
                }
            }
            if (!found && airspaces) {
                for (const AirspacePtr& a : *airspaces) {
                    if (!a || a->invalid || a->thermal) continue;
                    const auto r = a->rectangle();
                    if (!r || !r->valid()) continue;
                    box.widen(r->laengeMin(), r->breiteMin(), r->laengeMax(), r->breiteMax());
                    found = true;
                }
            }
            if (found) {
                if (box.lonMax - box.lonMin < 10000) {
                    const double add = (10000 - (box.lonMax - box.lonMin)) / 2;
                    box.lonMin -= add;
                    box.lonMax += add;
                }
                if (box.latMax - box.latMin < 10000) {
                    const double add = (10000 - (box.latMax - box.latMin)) / 2;
                    box.latMin -= add;
                    box.latMax += add;
                }
            } else {
                box = Box{-1, 1, -1, 1};
            }
        }
        refLaenge = box.lonMin;
        refBreite = box.latMin;
    }
    const double lambda = refLaenge / 100000.0;
    const double phi = refBreite / 100000.0;
    dNormLaenge_ = distBtwn(lambda, phi, lambda + 1, phi, kDistGreatCircle);
    dNormBreite_ = distBtwn(lambda, phi, lambda, phi + 1, kDistGreatCircle);
    // At a pole a degree of longitude has no length; a tenth of a kilometre keeps the
    // mapping finite there.
    dNormLaenge_ = std::max(dNormLaenge_, 0.1);
    dNormBreite_ = std::max(dNormBreite_, 0.1);
    lSuppressGeoLimitsCalc_ = false;
    nLaengeMin_ = static_cast<qint32>(std::floor(box.lonMin));
    nLaengeMax_ = static_cast<qint32>(std::ceil(box.lonMax));
    nBreiteMin_ = static_cast<qint32>(std::floor(box.latMin));
    nBreiteMax_ = static_cast<qint32>(std::ceil(box.latMax));
}

ChartParams BaroGraphicsController::calcGeoParameters(const ChartParams& chart) {
    ChartParams map = chart;
    const double dLambda = double(nLaengeMax_) - nLaengeMin_;
    const double dPhi = double(nBreiteMax_) - nBreiteMin_;
    const double span = 100 + std::trunc(std::max(std::abs(dPhi), std::abs(dLambda)));
    if (hasCharts()) {
        map.xLeft = xWorldEnd() - chartWorldOriginX() -
                    (nFaktorX_ == 0.0 ? 0.0 : chartAreaHeight() / nFaktorX_ * nFaktorY_);
        map.xRight = xWorldEnd() - chartWorldOriginX();
        map.xMin = nLaengeMin_ + (dLambda - span) / 2;
        map.xMax = nLaengeMin_ + (span + dLambda) / 2;
    } else {
        map.xLeft = xWorldStart();
        map.xRight = xWorldEnd();
        const double spanX = nFaktorY_ == 0.0 ? span : std::trunc(span * nFaktorX_ / nFaktorY_);
        map.xMin = nLaengeMin_ + (dLambda - spanX) / 2;
        map.xMax = nLaengeMin_ + (spanX + dLambda) / 2;
    }
    map.yMin = nBreiteMin_ + (dPhi - span) / 2;
    map.yMax = nBreiteMin_ + (span + dPhi) / 2;
    dSpanX_ = map.xMax - map.xMin;
    dSpanY_ = map.yMax - map.yMin;

    double half = dSpanX_ / 2 * 100 / nFactorPercent_;
    if (half < 500) {
        nFactorPercent_ = dSpanX_ * 50 / 500;
        half = 500;
    } else if (half > 2000000) {
        nFactorPercent_ = dSpanX_ * 50 / 2000000;
        half = 2000000;
    }
    dGridX_ = dSpanX_ * (dNormLaenge_ / dNormBreite_) * 100 / nFactorPercent_;

    const double centreX = map.xMin + dSpanX_ / 2 + dMitteX_;
    map.xMin = centreX - (dNormBreite_ / dNormLaenge_) * half;
    map.xMax = centreX + (dNormBreite_ / dNormLaenge_) * half;
    setMappingX(map.xLeft, map.xRight, map.xMin, map.xMax);

    map.bandLow = 0;
    map.bandHigh = chartAreaHeight();
    const double halfY = dSpanY_ / 2 * 100 / nFactorPercent_;
    const double centreY = map.yMin + dSpanY_ / 2 + dMitteY_;
    map.yMin = centreY - halfY;
    map.yMax = centreY + halfY;
    setMappingY(map.bandLow, map.bandHigh, map.yMin, map.yMax);
    return map;
}

}  // namespace vs
