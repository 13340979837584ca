#pragma once
// What an airspace's floor or ceiling text says, read for a check of limits the pilot typed:
// the height it names and what that height counts from. Limits that count from different
// things (the ground, sea level) cannot be compared without the terrain; each is still
// checked alone.
//
//   switch (airspaceLimitsFault(floorText, ceilingText)) { ... }

#include <QString>

namespace vs {

// The highest limit an airspace has, in feet (FL999); only "UNL" lies above it.
inline constexpr double kHighestAirspaceLimitFeet = 99900;

struct AirspaceLimit {
    enum class Reference {
        None,       // names no height: no number, nor the ground or "UNL"
        Ground,     // above ground: "GND", "SFC", "1500FT AGL", "300M GND"
        SeaLevel,   // above sea level or a flight level: "4500FT MSL", "FL95", "1500"
        Unlimited,  // "UNL"
    };
    Reference reference = Reference::None;
    double feet = 0;
};

AirspaceLimit readAirspaceLimit(const QString& text);

enum class AirspaceLimitsFault {
    None,
    FloorNoHeight,
    FloorDigitsSplit,
    CeilingNoHeight,
    CeilingDigitsSplit,
    FloorTooHigh,
    CeilingTooHigh,
    FloorAboveCeiling,
};

// The first fault of the pair, the floor's before the ceiling's: a limit that names no height,
// one whose digits a blank splits other than as thousands ("1 50 ft"), one above every airspace, a floor above a ceiling it can be compared with. Only the limits
// named in `check` are looked at alone (a limit kept as a file wrote it stays as it is); the
// pair is compared whenever one of them is checked.
struct AirspaceLimitsCheck {
    bool floor = true;
    bool ceiling = true;
};
AirspaceLimitsFault airspaceLimitsFault(const QString& floor, const QString& ceiling,
                                        AirspaceLimitsCheck check = {});

}  // namespace vs
