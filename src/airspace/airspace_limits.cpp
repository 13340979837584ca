#include "airspace/airspace_limits.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/formats.h"

namespace vs {

AirspaceLimit readAirspaceLimit(const QString& text) {
    using Reference = AirspaceLimit::Reference;
    const QString upper = text.toUpper();
    if (upper.contains(QLatin1String("UNL"))) return {Reference::Unlimited, double(kUnlimitedHeight)};
    const bool ground = upper.contains(QLatin1String("GND")) || upper.contains(QLatin1String("SFC"));
    const bool number = std::any_of(upper.begin(), upper.end(), [](QChar c) { return c.isDigit(); });
    if (!number) return ground ? AirspaceLimit{Reference::Ground, 0} : AirspaceLimit{};
    const double feet = std::abs(heightString2Value(text));
    if (ground || upper.contains(QLatin1String("AGL"))) return {Reference::Ground, feet};
    return {Reference::SeaLevel, feet};
}

AirspaceLimitsFault airspaceLimitsFault(const QString& floor, const QString& ceiling,
                                        AirspaceLimitsCheck check) {
    using Reference = AirspaceLimit::Reference;
    const AirspaceLimit low = readAirspaceLimit(floor);
    const AirspaceLimit high = readAirspaceLimit(ceiling);
    const auto tooHigh = [](const AirspaceLimit& limit) {
        return limit.reference != Reference::Unlimited && limit.feet > kHighestAirspaceLimitFeet;
    };
    if (check.floor && low.reference == Reference::None) return AirspaceLimitsFault::FloorNoHeight;
    if (check.floor && heightDigitsSplit(floor)) return AirspaceLimitsFault::FloorDigitsSplit;
    if (check.floor && tooHigh(low)) return AirspaceLimitsFault::FloorTooHigh;
    if (check.ceiling && high.reference == Reference::None) return AirspaceLimitsFault::CeilingNoHeight;
    if (check.ceiling && heightDigitsSplit(ceiling)) return AirspaceLimitsFault::CeilingDigitsSplit;
    if (check.ceiling && tooHigh(high)) return AirspaceLimitsFault::CeilingTooHigh;
    if (!check.floor && !check.ceiling) return AirspaceLimitsFault::None;
    // "UNL" lies above every height; the ground and sea level only compare among themselves.
    const bool above = low.reference == Reference::Unlimited
                           ? high.reference != Reference::Unlimited && high.reference != Reference::None
                           : low.reference == high.reference && low.reference != Reference::None &&
                                 low.feet > high.feet;
    return above ? AirspaceLimitsFault::FloorAboveCeiling : AirspaceLimitsFault::None;
}

}  // namespace vs
