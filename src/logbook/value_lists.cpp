#include "logbook/value_lists.h"

#include <algorithm>

#include "foundation/formats.h"
#include "foundation/texts.h"
#include "logbook/flight.h"

namespace vs {

ValueListOwner::~ValueListOwner() = default;
PlaceLookup::~PlaceLookup() = default;

namespace {

ValueListOwner*& mainOwner() {
    static ValueListOwner* owner = nullptr;
    return owner;
}

std::function<void()>& comboChangedHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void setMainValueListOwner(ValueListOwner* owner) {
    mainOwner() = owner;
}
ValueListOwner* mainValueListOwner() {
    return mainOwner();
}

void setComboChangedHandler(std::function<void()> handler) {
    comboChangedHandler() = std::move(handler);
}

void notifyComboChanged() {
    if (comboChangedHandler()) comboChangedHandler()();
}

bool addValueToList(QVariantList& list, const QString& value, bool sort, bool sortOnly) {
    auto sortList = [&list] {
        std::stable_sort(list.begin(), list.end(), [](const QVariant& a, const QVariant& b) {
            return a.toString() < b.toString();
        });
    };
    if (sortOnly) {
        sortList();
        notifyComboChanged();
        return true;
    }
    if (value.isEmpty()) return false;
    for (const QVariant& e : list)
        if (e.toString() == value) return false;
    list.append(value);
    if (!sort) return false;
    sortList();
    notifyComboChanged();
    return true;
}

bool addValueToMainList(const QString& listSymbol, const QString& value, bool sort, bool sortOnly) {
    ValueListOwner* owner = mainOwner();
    if (!owner || listSymbol.isEmpty()) return false;
    QVariantList* list = owner->valueList(listSymbol);
    if (!list) return false;
    return addValueToList(*list, value, sort, sortOnly);
}

QString listSymbolForProperty(const QString& property) {
    const QString p = property.toUpper();
    if (p == QLatin1String("PILOT") || p == QLatin1String("PILOT2")) return QStringLiteral("PILOT");
    if (p == QLatin1String("PILOTJOB") || p == QLatin1String("PILOT2JOB"))
        return QStringLiteral("PILOTJOB");
    if (p == QLatin1String("LAND")) {
        const ValueListOwner* owner = mainOwner();
        return owner && owner->hasFlightClass() ? QStringLiteral("START") : QStringLiteral("LAND");
    }
    for (const char* same : {"REGISTRATION", "PASSENGER", "HARNESS", "WING", "AREA", "START"})
        if (p == QLatin1String(same)) return p;
    return {};
}

QVariantList startArtList() {
    const QList<std::pair<int, const char*>> kinds = {{14258, "H"}, {14259, "R"}, {14260, "W"},
                                                      {14261, "U"}, {14262, "E"}, {14264, "F"},
                                                      {14263, "S"}};
    QVariantList list;
    for (const auto& [text, code] : kinds)
        list.append(QVariant(QVariantList{pdbTxt(text), QString::fromLatin1(code)}));
    list.append(QVariant(QVariantList{QString(), QString()}));
    return list;
}

QStringList windBearingList() {
    QStringList list{QStringLiteral(" ")};
    for (const CompassRow& row : compassTable()) list.append(row.name);
    return list;
}

void updateLocationListAndCombos(ValueListOwner& lists,
                                 const QList<std::shared_ptr<Flight>>& flights, bool force,
                                 bool& sorted, PlaceLookup* places) {
    const bool rebuild = force || !sorted;
    if (rebuild)
        for (const char* symbol : {"PILOT", "WING", "AREA", "PASSENGER", "HARNESS", "START", "LAND",
                                   "PILOTJOB", "REGISTRATION"})
            if (QVariantList* list = lists.valueList(QString::fromLatin1(symbol))) list->clear();
    for (qsizetype i = 0; i < flights.size(); ++i) {
        Flight* f = flights.at(i).get();
        if (!f) continue;
        if (rebuild) {
            // Writing each value back feeds its list by the usual rule.
            f->setPilot(f->pilot());
            f->setArea(f->area());
            f->setPassenger(f->passenger());
            f->setHarness(f->harness());
            f->setWing(f->wing());
            f->setStart(f->start());
            f->setLand(f->land());
            f->setPilot2(f->pilot2());
            f->setPilotJob(f->pilotJob());
            f->setPilot2Job(f->pilot2Job());
            f->setRegistration(f->registration());
        }
        if (places && !places->hasAutoAddFlightId(f->id()))
            places->addFlight(*f, i == flights.size() - 1);
    }
    notifyComboChanged();
    sorted = false;
}

QString getAreaByGeoCoordinates(PlaceLookup& places, int latitude, int longitude) {
    if (latitude == 0 || longitude == 0) return {};
    const PlaceLookup::Place p =
        places.locationByGeoCoordinates(latitude, longitude, 3000, false, false, false, false);
    return p.found ? p.area : QString();
}

QStringList getPlaceByGeoCoordinates(PlaceLookup& places, int latitude, int longitude) {
    if (latitude == 0 || longitude == 0) return {QString(), QString()};
    const PlaceLookup::Place p =
        places.locationByGeoCoordinates(latitude, longitude, 300, false, false, true, false);
    if (!p.found) return {QString(), QString()};
    return {p.name, p.countryCode};
}

void updateCountryCodes(const QList<std::shared_ptr<Flight>>& flights, const QString& area,
                        const QString& countryCode) {
    if (area.isEmpty()) return;
    for (const auto& f : flights)
        if (f && f->area() == area) f->setCountryCode(countryCode);
}

}  // namespace vs
