#include "places/location.h"

#include <cmath>

#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "geo/distance.h"
#include "geo/geo_point.h"
#include "places/places_settings.h"
#include "tracks/thermal.h"

namespace vs {

namespace {

constexpr int kTextInvalid = 10061;
const QString kLocationLineEnd = QStringLiteral("\r\n");

QString flag(bool on, const char* text) {
    return on ? QString::fromLatin1(text) : QString();
}

// The average of two whole numbers as a whole number, halves away from zero.
qint64 averageWhole(qint64 a, qint64 b) {
    return std::llround((static_cast<double>(a) + static_cast<double>(b)) / 2.0);
}

int gStorageFormat = -1;

}  // namespace

int airspaceStorageFormat() {
    return gStorageFormat;
}

void setAirspaceStorageFormat(int format) {
    gStorageFormat = format;
}

Location::~Location() = default;

const ClassInfo& Location::staticClassInfo() {
    using visibility::kHidden;
    static const ClassInfo info = ClassBuilder<Location>("LOCATION")
                                      .field("NAME", &Location::name)
                                      .field("SHORTNAME", &Location::shortName)
                                      .field("AREA", &Location::area)
                                      .field("LAENGE", &Location::laenge)
                                      .field("BREITE", &Location::breite)
                                      .field("HOEHE", &Location::hoehe)
                                      .field("INVALID", &Location::invalid)
                                      .field("START", &Location::start)
                                      .field("LAND", &Location::land)
                                      .field("WARNDISTANZ", &Location::warnDistanz)
                                      .field("FROMFLIGHT", &Location::fromFlight)
                                      .field("THERMAL", &Location::thermal)
                                      .field("COUNTRYCODE", &Location::countryCode)
                                      .field("TURNPOINT", &Location::turnPoint)
                                      .field("MAPSYMBOL", &Location::mapSymbol)
                                      .field("OVERLAYID", &Location::overlayId)
                                      .field("_LOVERLAYED", &Location::lOverlayed_, kHidden)
                                      .field("_CGMID", &Location::cGmId_, kHidden);
    return info;
}

std::optional<QVariantList> Location::serialize() const {
    return QVariantList{QVariant(QVariantList{makeSymbol(QStringLiteral("_LOVERLAYED"))})};
}

void Location::deserialize() {
    // A map identifier belongs to the run that made it; this run gives its own.
    cGmId_.clear();
}

// ---- kinds and names ---------------------------------------------------------------------------

bool Location::displaySpecial() const {
    return !isThermal() && !isAirspace() && !shortName.isEmpty() && hoehe != 0;
}

QString Location::createWaypointName(const QString& area, const QString& name,
                                     const QString& shortName, qint32 altitude) {
    const QString cShort = normStr(shortName, true);
    if (altitude == 0) {
        const QString base =
            cShort.isEmpty() ? area.left(4) + name.left(2) : cShort.left(3);
        return normStr(base, true).toUpper().leftJustified(6, QLatin1Char('0'), true);
    }
    const QString base = cShort.isEmpty() ? (area.left(2) + name.left(3)).left(3).leftJustified(3)
                                          : cShort.left(3);
    const QString letters = normStr(base, true).toUpper();
    if (altitude == -9999) return letters.leftJustified(6, QLatin1Char('0'));
    const QString digits =
        QString::number(static_cast<qint64>(altitude / 10)).rightJustified(3, QLatin1Char('0'));
    return letters.leftJustified(3, QLatin1Char('0'), true) + digits.right(3);
}

QString Location::waypointName() const {
    return createWaypointName(area, name, shortName, hoehe);
}

QString Location::waypointNameLong() const {
    return area.isEmpty() ? name : area + QLatin1Char('-') + name;
}

QString Location::waypointNameLongNorm() const {
    const QString n = normStr(name, false);
    return area.isEmpty() ? n : normStr(area.toUpper(), false) + QLatin1Char('-') + n;
}

QString Location::waypointNameForVario() const {
    const QString n = normStr(name, false);
    return area.isEmpty() ? n : normStr(area.toUpper(), false).left(4) + QLatin1Char('-') + n;
}

QString Location::waypointNameLongComplete() const {
    if (invalid) return waypointNameLong() + QStringLiteral(" - ") + pdbTxt(kTextInvalid) + QLatin1Char('!');
    return waypointNameLong() + QStringLiteral(" [") + waypointName() + QLatin1Char(']');
}

QString Location::waypointNameListId() const {
    return waypointNameLong().toUpper();
}

QString Location::artAsString() const {
    if (start) return QStringLiteral("S");
    if (land) return QStringLiteral("L");
    if (mapSymbol == QLatin1String("B") || mapSymbol == QLatin1String("O")) return mapSymbol;
    if (turnPoint) return QStringLiteral("T");
    return QStringLiteral("W");
}

QString Location::klasse() const {
    return isThermal() ? QStringLiteral("X") : QString();
}

QString Location::countrySortString() const {
    if (!isLocation()) return {};
    return countryCode.isEmpty() ? QStringLiteral("?") : countryCode;
}

std::optional<QString> Location::asString() const {
    return waypointNameLongComplete() + flag(turnPoint, " TP") + QLatin1Char(',') + countryCode +
           QLatin1Char(':') + kLocationLineEnd + QStringLiteral("B:") + QString::number(breite) +
           QStringLiteral(",L:") + QString::number(laenge) + QLatin1Char(',') +
           QString::number(hoehe) + QStringLiteral(" MSL") + flag(invalid, " INVALID") +
           flag(start, " START") + flag(land, " LAND");
}

QString Location::attributesToString() const {
    QString text = waypointNameLongComplete() + QLatin1Char('@');
    if (!countryCode.isEmpty()) text += QStringLiteral("n:") + countryCode + QLatin1Char('@');
    if (!area.isEmpty()) text += QStringLiteral("a:") + area + QLatin1Char('@');
    if (start || land)
        text += QStringLiteral("t:") + flag(start, "S") + flag(land, "L") + QLatin1Char('@');
    if (!shortName.isEmpty()) text += QStringLiteral("s:") + shortName + QLatin1Char('@');
    text.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    text.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('@'), QLatin1Char(','));
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

void Location::attributesFromString(const QString& text) {
    for (const QString& part : getToken(text, QStringLiteral(","), false)) {
        const QString key = part.left(2);
        const QString rest = part.mid(2);
        if (key == QLatin1String("a:")) {
            area = rest;
        } else if (key == QLatin1String("n:")) {
            countryCode = rest;
        } else if (key == QLatin1String("s:")) {
            shortName = rest;
        } else if (key == QLatin1String("t:")) {
            start = rest.contains(QLatin1Char('S'));
            land = rest.contains(QLatin1Char('L'));
        }
    }
}

// ---- map presentation --------------------------------------------------------------------------

QString Location::mapColorName() const {
    if (start) return QStringLiteral("COLORMAPWAYPOINTSTART");
    if (land) return QStringLiteral("COLORMAPWAYPOINTLAND");
    if (mapSymbol == QLatin1String("B")) return QStringLiteral("COLORMAPWAYPOINTB");
    if (mapSymbol == QLatin1String("L")) return QStringLiteral("COLORMAPWAYPOINTL");
    if (mapSymbol == QLatin1String("O")) return QStringLiteral("COLORMAPWAYPOINTO");
    if (turnPoint) return QStringLiteral("COLORMAPTURNPOINT");
    return QStringLiteral("COLORMAPWAYPOINT");
}

QColor Location::mapColor() const {
    return getGlobal(mapColorName()).value<QColor>();
}

QString Location::mapSymbolType() const {
    const auto withKind = [this](const char* symbol) {
        const QString base = QString::fromLatin1(symbol);
        if (start) return base + QStringLiteral("START");
        if (land) return base + QStringLiteral("LAND");
        return base;
    };
    if (mapSymbol == QLatin1String("B")) return withKind("TRIANGLE");
    if (mapSymbol == QLatin1String("O")) return withKind("TOWN");
    if (start) return QStringLiteral("START");
    if (land) return QStringLiteral("LAND");
    if (mapSymbol == QLatin1String("L")) return QStringLiteral("FLIGHTPOINT");
    if (turnPoint) return QStringLiteral("TURNPOINT");
    if (mapSymbol == QLatin1String("TILE")) return QStringLiteral("TILE");
    return {};
}

BitmapSpec Location::markerTypeBitmap() const {
    const QString images = programFolder() + QStringLiteral("IMAGES/");
    if (isThermal())
        return {QStringLiteral("BMPMARKERTHERMAL"), images + QStringLiteral("MarkerThermal.bmp")};
    return {QStringLiteral("BMPMARKERTYPE") + mapSymbol,
            images + QStringLiteral("Marker") + mapSymbol + QStringLiteral(".bmp")};
}

BitmapSpec Location::dynamicNationBitmap() const {
    if (countryCode.isEmpty()) return {};
    return {QStringLiteral("BMPDYNFLAG") + countryCode,
            programFolder() + QStringLiteral("IMAGES/") + countryCode + QStringLiteral(".bmp")};
}

// ---- geometry ----------------------------------------------------------------------------------

double Location::distanceFrom(const Location& other) const {
    return distBtwn(laenge / 100000.0, breite / 100000.0, other.laenge / 100000.0,
                    other.breite / 100000.0, kDistGreatCircle);
}

bool Location::inSameAreaAs(const Location* other) const {
    return other && distanceFrom(*other) <= 3000 / 1000.0;
}

bool Location::equal(const Location& other) const {
    return name == other.name && area == other.area && breite == other.breite &&
           laenge == other.laenge;
}

AirspacePointList Location::points() {
    return {std::make_shared<AirspacePoint>(breite / 100000.0, laenge / 100000.0)};
}

AirspacePointList Location::polygonPoints() {
    return points();
}

AirspacePointList Location::polygonPointsForVario() {
    return polygonPoints();
}

QList<DegreePair> Location::polygonPointsAsPairs() {
    QList<DegreePair> pairs;
    for (const AirspacePointPtr& p : polygonPoints()) pairs.append(p->pair());
    return pairs;
}

std::shared_ptr<GeoRectangle> Location::rectangle() {
    return nullptr;
}

// ---- maintenance -------------------------------------------------------------------------------

void Location::clear() {
    name.clear();
    shortName.clear();
    area.clear();
    laenge = breite = hoehe = 0;
    invalid = start = land = fromFlight = false;
    warnDistanz = 0;
    thermal.reset();
}

namespace {
// Each place field of a place beside the other's (Mine: Location, or const Location to look only).
template <class Mine, class Visit>
void visitPlaceFields(Mine& mine, const Location& o, Visit visit) {
    visit(mine.name, o.name);
    visit(mine.shortName, o.shortName);
    visit(mine.area, o.area);
    visit(mine.overlayId, o.overlayId);
    visit(mine.laenge, o.laenge);
    visit(mine.breite, o.breite);
    visit(mine.hoehe, o.hoehe);
    visit(mine.invalid, o.invalid);
    visit(mine.start, o.start);
    visit(mine.land, o.land);
    visit(mine.fromFlight, o.fromFlight);
    visit(mine.countryCode, o.countryCode);
    visit(mine.mapSymbol, o.mapSymbol);
    visit(mine.turnPoint, o.turnPoint);
}
}  // namespace

bool Location::copyPlaceFields(const Location& o) {
    bool changed = false;
    visitPlaceFields(*this, o, [&changed](auto& mine, const auto& theirs) {
        if (mine != theirs) {
            mine = theirs;
            changed = true;
        }
    });
    return changed;
}

bool Location::copyFrom(const Location& other) {
    bool changed = copyPlaceFields(other);
    if (other.thermal) {
        thermal = other.thermal->clone();
        changed = true;
    }
    return changed;
}

bool Location::differsFrom(const Location& other) const {
    if (other.thermal) return true;
    bool differs = false;
    visitPlaceFields(*this, other, [&differs](const auto& mine, const auto& theirs) {
        if (mine != theirs) differs = true;
    });
    return differs;
}

bool Location::mergeFrom(const Location& other) {
    if (!other.thermal) return copyFrom(other);
    if (!thermal) {
        thermal = other.thermal->clone();
    } else {
        Thermal& mine = *thermal;
        const Thermal& theirs = *other.thermal;
        const qint32 gain = std::max(mine.gain(), theirs.gain());
        mine.hoeheMin = static_cast<qint32>(averageWhole(mine.hoeheMin, theirs.hoeheMin));
        mine.hoeheMax = mine.hoeheMin + gain;
        mine.climbRate = (mine.climbRate + theirs.climbRate) / 2.0;
        mine.setRadius(static_cast<qint32>(averageWhole(mine.radius(), theirs.radius())));
        mine.setRadiusMax(static_cast<qint32>(averageWhole(mine.radiusMax(), theirs.radiusMax())));
        const qint64 seconds = std::max<qint64>(0, averageWhole(mine.seconds(), theirs.seconds()));
        mine.start = std::max<qint64>(0, averageWhole(mine.start, theirs.start));
        mine.ende = mine.start + seconds;
        const auto centre = [](const Thermal& t) {
            return t.center() ? *t.center() : GeoCoordinate();
        };
        const GeoCoordinate a = centre(mine);
        const GeoCoordinate b = centre(theirs);
        mine.setCenter(std::make_shared<GeoCoordinate>(
            static_cast<qint32>(averageWhole(a.breite, b.breite)),
            static_cast<qint32>(averageWhole(a.laenge, b.laenge))));
    }
    if (const auto c = thermal->center()) {
        breite = c->breite;
        laenge = c->laenge;
    }
    hoehe = thermal->hoeheMin;
    name = thermal->makeCaption();
    shortName = thermal->makeShortName();
    return true;
}

void Location::updateLists(bool sort, bool rebuild) const {
    const auto& add = placesServices().addValueToList;
    if (!add || (area.isEmpty() && !rebuild)) return;
    if (start) add(QStringLiteral("START"), name, sort, rebuild);
    if (land) add(QStringLiteral("LAND"), name, sort, rebuild);
    add(QStringLiteral("AREA"), area, sort, rebuild);
}

// ---- LocationByAddress -------------------------------------------------------------------------

const ClassInfo& LocationByAddress::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<LocationByAddress>("LOCATIONBYADDRESS", Location::staticClassInfo());
    return info;
}

QString LocationByAddress::googleMapsDataset() const {
    return QStringLiteral("?\n") + name;
}

}  // namespace vs
