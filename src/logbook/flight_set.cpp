#include "logbook/flight_set.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "foundation/formats.h"
#include "foundation/texts.h"
#include "foundation/value_text.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_places.h"
#include "logbook/place_list_lookup.h"
#include "places/kml_builder.h"
#include "places/kml_track.h"
#include "places/location_list.h"
#include "tracks/barogram.h"

namespace vs {

namespace {

constexpr int kDefaultDescription = 10055;

QList<TotalsTableRow>& installedTable() {
    static QList<TotalsTableRow> table;
    return table;
}

TotalsTableRow row(int text, const char* property, int kind, const char* unit = "",
                   const char* brush = "BRUSHLIGHTBLUE") {
    return {pdbTxt(text), QString::fromLatin1(property), kind, QString::fromUtf8(unit),
            QString::fromLatin1(brush)};
}

// A whole number without decimals, any other with the run's decimals.
QString totalText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return standardText(QVariant(value)).trimmed();
}

}  // namespace

QList<TotalsTableRow> totalsTableStandard() {
    const char* cyan = "BRUSHLIGHTCYAN";
    const char* green = "BRUSHLIGHTGREEN";
    return {
        row(40109, "FLIGHTDATE", 8),
        row(40110, "FLIGHTDATE", 4),
        row(40111, "FLIGHT30MIN", 10),
        row(40112, "FLIGHT60MIN", 10),
        row(40113, "HOURS", 2, "h"),
        row(40114, "WALKANDFLY", 7),
        row(40115, "TANDEM", 7),
        row(40116, "ACROFLUG", 7),
        row(40117, "AUSBILDUNG", 7),
        row(40118, "SICHERHEITSFLUG", 7),
        row(40119, "FLIGHTDATE", 6),
        row(40120, "FLIGHTWEEKEND", 9),
        row(40121, "AREA", 6),
        row(40122, "COUNTRYCODE", 6),
        row(40123, "MAXA1", 1, "MSL", cyan),
        row(40124, "MAXAGL", 1, "AGL", cyan),
        row(40125, "UEBERHOEHUNG", 1, "m", cyan),
        row(40126, "ALTWALKANDFLY", 11, "m", cyan),
        row(40127, "MAXASCENT", 1, "m/s", green),
        row(40128, "MAXDESCENT", 5, "m/s", "BRUSHLIGHTRED"),
        row(40129, "SPEED", 1, "km/h", green),
        row(40130, "SPEED", 3, "km/h", green),
        row(40131, "HOURS", 3, "h", "BRUSHWHITE"),
        row(40132, "HOURS", 1, "h", "BRUSHWHITE"),
        row(40133, "XCKM", 2, "km"),
        row(40134, "XCKM", 3, "km"),
        row(40135, "XCKM", 1, "km"),
        row(40136, "XCPUNKTE", 2),
        row(40137, "XCPUNKTE", 3),
        row(40138, "XCPUNKTE", 1),
        row(40139, "DISTANCE", 2, "km"),
        row(40140, "DISTANCE", 1, "km"),
    };
}

QList<TotalsTableRow> totalsTableFlightJar() {
    return {
        row(40100, "HOURS", 2, "h"),
        row(40101, "FLIGHTDATE", 4),
        row(40102, "LANDUNGEN", 2),
        row(40103, "START", 6),
        row(40104, "KURS", 7),
        row(40105, "WING", 6),
        row(40106, "HOURS", 3, "h", "BRUSHWHITE"),
        row(40107, "HOURS", 1, "h", "BRUSHWHITE"),
        row(40108, "DISTANCE", 2, "km"),
    };
}

void setTotalsTable(const QList<TotalsTableRow>& table) {
    installedTable() = table;
}

QList<TotalsTableRow> totalsTable() {
    return installedTable().isEmpty() ? totalsTableStandard() : installedTable();
}

QString flightTimeText(double hours) {
    const qint64 minutes = std::llround(std::fabs(hours) * 60.0);
    return (hours < 0 && minutes > 0 ? QStringLiteral("-") : QString()) + QString::number(minutes / 60) +
           QLatin1Char(':') + QString::number(minutes % 60).rightJustified(2, QLatin1Char('0'));
}

double flightTimeHours(const Flight& flight) {
    return flight.minutes() / 60.0;
}

FlightSet::FlightSet(const QList<FlightPtr>& flights, const QString& text)
    : description(text.isEmpty() ? pdbTxt(kDefaultDescription) : text) {
    setFlights(flights);
}

void FlightSet::setFlights(const QList<FlightPtr>& flights) {
    aFlights_ = flights;
    lValid_ = false;
}

QString FlightSet::asString() const {
    QString s = countAsString();
    for (const FlightPtr& f : aFlights_)
        if (f) s += QStringLiteral("\r\n") + f->asString().value_or(QString());
    return s;
}

void FlightSet::addFlight(const FlightPtr& flight) {
    if (flight && !aFlights_.contains(flight)) aFlights_.append(flight);
    lValid_ = false;
}

void FlightSet::clear() {
    aFlights_.clear();
    lValid_ = false;
    recalc();
}

const GeoRectangle& FlightSet::rectangle() {
    recalc();
    return oFlightSetRectangle_;
}

const QList<std::shared_ptr<Location>>& FlightSet::mapObjects() {
    recalc();
    return aMapObjects_;
}

void FlightSet::recalc() {
    if (lValid_) return;
    aMapObjects_.clear();
    oFlightSetRectangle_.clear();
    KmlBuilder measure;
    for (const FlightPtr& f : aFlights_) {
        if (!f || !hasIgc(*f)) continue;
        // The barogram is not loaded here: a flight without one adds its positions only,
        // and none at all when it has none (never the point 0, 0).
        const KmlTrackFlight k = kmlTrackFlightOf(*f);
        const std::shared_ptr<Barogram> baro = flightBaro(*f);
        if (baro) {
            const auto box = buildTrack(measure, k, baro.get(), true);
            if (box && box->valid()) oFlightSetRectangle_.updateFromGeoRectangle(*box);
            continue;
        }
        if (k.breiteStart != 0 && k.laengeStart != 0)
            oFlightSetRectangle_.updateFromUnits(k.breiteStart, k.laengeStart);
        if (k.breiteLand != 0 && k.laengeLand != 0)
            oFlightSetRectangle_.updateFromUnits(k.breiteLand, k.laengeLand);
    }
    const LocationListPtr places = LocationList::globalList();
    if (places && oFlightSetRectangle_.valid()) {
        const auto tolerance = static_cast<qint32>(100000 * kilometer2Grad(100));
        for (const LocationPtr& p : places->extendedLocations(true, true, nullptr, false)) {
            if (!p || aMapObjects_.contains(p)) continue;
            bool near = false;
            if (p->isAirspace()) {
                const auto box = p->rectangle();
                near = box && oFlightSetRectangle_.matchRectangle(*box, tolerance);
            } else {
                near = oFlightSetRectangle_.matchLocation(*p, tolerance);
            }
            if (near) aMapObjects_.append(p);
        }
    }
    lValid_ = true;
}

std::shared_ptr<LocationList> FlightSet::getSiteList() const {
    const LocationListPtr list = LocationList::create();
    for (const FlightPtr& f : aFlights_)
        if (f)
            if (const LocationPtr place = startLocation(*f)) list->addLocation(place, true, true);
    return list;
}

void FlightSet::evalStatisticRules(Flight& flight, const QString& property, int kind,
                                   QList<TotalsRow>& rows, int index) {
    if (index < 0 || index >= rows.size()) return;
    TotalsRow& r = rows[index];
    const int minutes = flight.minutes();
    if (minutes > 9) ++r.count;
    const QVariant value = flight.property(property);
    // Flight time counts in exact minutes: per-flight tenths of an hour would add up wrong.
    const double number =
        property == QLatin1String("HOURS") ? flightTimeHours(flight) : flightvalues::toNumber(value);
    const auto addDistinct = [&r, &value] {
        const QString text = flightvalues::valueText(value).trimmed().toUpper();
        if (!r.distinct.contains(text)) r.distinct.append(text);
    };
    switch (kind) {
        case 1:
            r.value = std::max(r.value, std::fabs(number));
            break;
        case 4:
            if (minutes > 3) r.value += 1;
            break;
        case 5:
            r.value = std::min(r.value, -std::fabs(number));
            break;
        case 6:
        case 9:
            // A flight without an area, a country or a take-off names none: it adds nothing
            // to a count of areas, countries or places.
            if (!isEmptyValue(value) && !flightvalues::valueText(value).trimmed().isEmpty()) addDistinct();
            break;
        case 7:
            if (flightvalues::toLogic(value)) r.value += 1;
            break;
        case 8:
            r.value += 1;
            break;
        case 10:
            if (!isEmptyValue(value)) r.value += 1;
            break;
        case 11:
            r.value += number;
            break;
        default:  // 2, 3 and any other kind: the flights above 9 minutes
            if (minutes > 9) r.value += number;
            break;
    }
}

bool FlightSet::countsLongFlightsOnly(int kind) {
    switch (kind) {
        case 1: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
            return false;
        default:
            return true;
    }
}

int FlightSet::countShortFlights() const {
    return static_cast<int>(std::count_if(aFlights_.begin(), aFlights_.end(),
                                          [](const FlightPtr& f) { return f && f->minutes() <= 9; }));
}

QString FlightSet::shortFlightsNote(int shortFlights) {
    return shortFlights > 0 ? pdbTxt1(95508, QString::number(shortFlights)) : QString();
}

QList<TotalsResult> FlightSet::getTotals(const FlightFilter& filter, bool shortForm) const {
    const QList<TotalsTableRow> table = totalsTable();
    QList<TotalsRow> rows;
    for (const TotalsTableRow& t : table) rows.append({t.caption, 0, 0, {}});
    for (const FlightPtr& f : aFlights_) {
        if (!f || (filter && !filter(*f))) continue;
        for (int i = 0; i < table.size(); ++i) {
            if (shortForm && table[i].kind == 7) continue;
            evalStatisticRules(*f, table[i].property, table[i].kind, rows, i);
        }
    }
    QList<TotalsResult> result;
    for (int i = 0; i < table.size(); ++i) {
        const TotalsTableRow& t = table[i];
        if (shortForm && (t.kind == 7 || t.kind == 3 || t.property == QLatin1String("FLIGHT30MIN") ||
                          t.property == QLatin1String("FLIGHT60MIN")))
            continue;
        double value = rows[i].value;
        if (t.kind == 3) value = rows[i].count > 0 ? value / rows[i].count : 0;
        if (t.kind == 6 || t.kind == 9) value = rows[i].distinct.size();
        const QString text = t.property == QLatin1String("HOURS") ? flightTimeText(value) : totalText(value);
        result.append({t.caption, text + QLatin1Char(' ') + t.unit,
                       t.property + QString::number(t.kind)});
    }
    return result;
}

}  // namespace vs
