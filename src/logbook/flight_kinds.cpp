// Flight-kind flags and the properties derived from them.

#include "logbook/flight_kinds.h"

#include <cstdlib>

#include "foundation/time_builder.h"

namespace vs {

// Built once on first use, so the reference stays valid. The doubled ampersand in a caption shows
// as one in Qt; a single one would mark a shortcut key.
const QList<FlightKind>& flightKinds() {
    static const QList<FlightKind> kinds = {
        {flugInfo::kGleitflug, "GLEITFLUG", "Gleitflug"},
        {flugInfo::kThermikflug, "THERMIKFLUG", "Thermik"},
        {flugInfo::kDynamikflug, "DYNAMIKFLUG", "Soaring"},
        {flugInfo::kAcroflug, "ACROFLUG", "Acroflug"},
        {flugInfo::kSicherheitsflug, "SICHERHEITSFLUG", "SiT"},
        {flugInfo::kMotorflug, "MOTORFLUG", "Motorflug"},
        {flugInfo::kToplandung, "TOPLANDUNG", "Toplandung"},
        {flugInfo::kWalkAndFly, "WALKANDFLY", "Walk && Fly"},
        {flugInfo::kTandem, "TANDEM", "Tandem"},
        {flugInfo::kAussen, "AUSSEN", "Au\u00DFenland."},
        {flugInfo::kKurs, "KURS", "Ausbildung"},
        {flugInfo::kCheckflug, "CHECKFLUG", "Checkflug"},
    };
    return kinds;
}

qint64 Flight::setFlugInfo(qint64 flags) {
    dwFlug_ = flightvalues::toUint32(flags);
    return dwFlug_;
}

// True only when all bits of the mask are set: mask 6 on word 2 gives false. An empty mask gives
// true.
bool Flight::getFlugInfo(quint32 mask) const {
    return (static_cast<quint32>(dwFlug_) & mask) == mask;
}

// Changes only the bits of the mask and answers the value passed in, not the earlier state.
bool Flight::setFlugInfoBits(quint32 mask, bool value) {
    quint32 word = static_cast<quint32>(dwFlug_);
    word = value ? (word | mask) : (word & ~mask);
    dwFlug_ = word;
    return value;
}

bool Flight::isValidTandem(const QDate& reference) const {
    // The date first: a logbook counts these at every load, and most flights are older.
    if (!dDate_.isValid() || dDate_ < reference.addDays(-90)) return false;
    const TimeBuilder d(dauer());
    const int seconds = d.hours() * 3600 + d.minutes() * 60 + d.seconds();
    // Four minutes at least: 3:59 is 239 seconds and fails, 4:00 passes.
    return seconds >= 240;
}

bool Flight::isValidCheckflug(const QDate& reference) const {
    if (!tandem() || !checkflug()) return false;
    // Two years back; from 29 February that is 28 February, not an invalid date.
    const QDate limit = reference.addYears(-2);
    return dDate_.isValid() && limit.isValid() && dDate_ >= limit;
}

// An altitude of 0 counts as unknown and rules the flight out. Take-off at 650 and landing at 420
// differ by 230 and pass; landing at 390 differs by 260 and fails.
bool Flight::flatLand() const {
    return nAltStart_ <= 700 && nAltStart_ != 0 && nAltLand_ != 0 &&
           std::abs(nAltStart_ - nAltLand_) <= 250;
}

// Height from landing up to take-off: 1800 and 600 give 1200. A landing above the take-off gives
// 0.
int Flight::altWalkAndFly() const {
    if (!walkAndFly()) return 0;
    return std::max(0, nAltStart_ - nAltLand_);
}

// Null entries are skipped; one flight can count in both totals.
TandemCounts countTandemCurrency(const QList<std::shared_ptr<Flight>>& flights,
                                 const QDate& reference) {
    TandemCounts counts;
    for (const auto& f : flights) {
        if (!f) continue;
        if (f->isValidTandem(reference)) ++counts.tandem;
        if (f->isValidCheckflug(reference)) ++counts.checkflug;
    }
    return counts;
}

}  // namespace vs
