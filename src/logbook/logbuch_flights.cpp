// Reading, finding, adding and removing the logbook's flights; running numbers; the
// logbook's flight class.

#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/process.h"
#include "foundation/profiler.h"
#include "logbook/logbuch.h"

namespace vs {

FlightPtr Logbuch::getFlight(int position) const {
    if (position < 1 || position > count()) return nullptr;
    return aFlights_.at(position - 1);
}

int Logbuch::getFlightIndex(const Flight& flight) const {
    return getFlightIndexById(flight.id());
}

int Logbuch::getFlightIndexById(const QString& id) const {
    for (qsizetype i = 0; i < aFlights_.size(); ++i)
        if (aFlights_[i] && aFlights_[i]->id() == id) return static_cast<int>(i + 1);
    return 0;
}

int Logbuch::getFlightIndexByIgc(const QString& igcName) {
    for (qsizetype i = 0; i < aFlights_.size(); ++i)
        if (aFlights_[i] && aFlights_[i]->igc().compare(igcName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i + 1);
    return 0;
}

int Logbuch::getFlightIndexByRawId(const RawFlight& raw) const {
    const QString id = raw.id();
    for (qsizetype i = 0; i < aFlights_.size(); ++i) {
        const FlightPtr& f = aFlights_[i];
        if (!f) continue;
        if (const auto own = f->rawFlightAs<RawFlight>(); own && own->id() == id)
            return static_cast<int>(i + 1);
    }
    return 0;
}

int Logbuch::positionOfSame(const Flight& flight) {
    const int position = getFlightIndexById(flight.id());
    if (position == 0 && !flight.igc().isEmpty()) return getFlightIndexByIgc(flight.igc());
    return position;
}

int Logbuch::addFlight(const FlightPtr& flight, bool replace, int mark, bool noPlaces,
                       bool renumber) {
    VS_SCOPE("LOGBUCH:ADDFLIGHT");
    if (!flight) return 0;
    int position = positionOfSame(*flight);
    if (position == 0) {
        flight->setMarked(mark != 0);
        aFlights_.append(flight);
        if (renumber) updateIndex();
        position = count();
        if (isMain()) markLogbookChanged();
    } else if (replace) {
        // The new record brings its own running number.
        flight->setMarked(mark > 0 || flight->marked());
        aFlights_[position - 1] = flight;
        if (isMain()) markLogbookChanged();
    } else {
        return 0;
    }
    lSorted_ = false;
    if (isMain() && !noPlaces && logbuchServices().places)
        logbuchServices().places->addFlight(*flight, true);
    return position;
}

void Logbuch::removeFlight(const FlightPtr& flight, bool renumber) {
    VS_SCOPE("LOGBUCH:REMOVEFLIGHT");
    if (!flight) return;
    const int position = getFlightIndexById(flight->id());
    if (position == 0) return;
    aFlights_.removeAt(position - 1);
    // Its files stay in the flight-file folder, where the orphan clean-up finds them.
    flight->destroy();
    if (renumber) updateIndex();
    markLogbookChanged();
}

void Logbuch::updateIndex() {
    const qint64 start = countStart();
    QList<std::pair<QString, Flight*>> keyed;
    keyed.reserve(aFlights_.size());
    for (const FlightPtr& f : aFlights_)
        if (f) keyed.append({sortKey(*f), f.get()});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i) keyed[i].second->setIndex(start + i + 1);
}

void Logbuch::recalc(bool updateFiles, bool force) {
    VS_SCOPE("LOGBUCH:RECALC");
    if (!lSorted_ && !aFlights_.isEmpty()) sortFlights(true);
    profiler();
    if (updateFiles) updateExtFiles();
    updateLocationListAndCombos(*this, aFlights_, force, lSorted_, logbuchServices().places);
    requestGcClean();
}

int Logbuch::countMarked() const {
    return static_cast<int>(std::count_if(aFlights_.begin(), aFlights_.end(),
                                          [](const FlightPtr& f) { return f && f->marked(); }));
}

FlightPtr Logbuch::createFlight() const {
    // FLIGHTJAR names a presentation, not a record class: its flights are FLIGHT records too.
    if (!symFlightClass_.name.isEmpty()) {
        if (const auto object = ClassRegistry::instance().createBare(symFlightClass_.name)) {
            if (auto flight = std::dynamic_pointer_cast<Flight>(object)) {
                flight->init();
                return flight;
            }
        }
    }
    return Flight::create();
}

QString Logbuch::setFlightClass(const QString& flightClass) {
    const Symbol wanted(flightClass);
    if (aFlights_.isEmpty() && !(wanted == symFlightClass_)) symFlightClass_ = wanted;
    return symFlightClass_.name;
}

}  // namespace vs
