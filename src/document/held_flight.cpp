#include "document/held_flight.h"

#include "logbook/flight_text.h"
#include "logbook/logbuch.h"

namespace vs {

void HeldFlight::hold(const FlightPtr& flight, bool cut) {
    if (flight_ != flight) letGo();
    flight_ = flight;
    cut_ = cut && flight;
    cutFrom_ = cut_ ? mainLogbuch() : nullptr;
    if (cut_)
        if (const LogbuchPtr from = cutFrom_.lock()) from->holdFilesOf(*flight_);
}

bool HeldFlight::comesBackWhole(const std::shared_ptr<Logbuch>& into) const {
    return cut() && into && cutFrom_.lock() == into;
}

void HeldFlight::pastedWhole() {
    if (!cut()) return;
    if (const LogbuchPtr from = cutFrom_.lock()) from->keepFilesOf(*flight_);
    cut_ = false;
    cutFrom_.reset();
}

void HeldFlight::logbookGivenUp() {
    if (!cut()) return;
    letGo();
    flight_.reset();
}

QString HeldFlight::description() const {
    return flight_ ? infoZeile(*flight_) : QString();
}

void HeldFlight::letGo() {
    // A cut flight let go unpasted goes as one deleted from its logbook: its files leave the
    // folder once that logbook is saved without it.
    if (cut())
        if (const LogbuchPtr from = cutFrom_.lock()) from->releaseFilesOf(*flight_);
    cut_ = false;
    cutFrom_.reset();
}

}  // namespace vs
