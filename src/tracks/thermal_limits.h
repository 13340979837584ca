#pragma once
// The thresholds a climb must reach to count as a thermal: minimum climb rate, duration
// and height gain. All three at zero switch thermal detection off ("suppressed").
//
// The settings keep two of them (detection and map display); each analysis run works on
// a copy of the detection limits, raised to the minimum values (ensureMinValues).

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "persistence/persistent.h"

namespace vs {

class ThermalLimits : public SerializableBusinessObject {
public:
    VS_PERSISTENT(ThermalLimits)

    double minClimbRate = 0.0;  // m/s
    qint64 minSeconds = 0;      // s
    qint64 minGain = 0;         // m

    // A copy of the limits (the analysis and the dialogs work on copies).
    std::shared_ptr<ThermalLimits> copy() const;

    // TRUE exactly when all three thresholds are zero.
    bool suppress() const;
    // TRUE sets all three to zero; FALSE changes nothing. Answers the argument.
    bool setSuppress(bool on);
    // Unless suppressed: at least 100 m, 30 s and 1.0 m/s.
    void ensureMinValues();

    // "MinGain     : 100 m", "MinSeconds  : 30 s", "MinClimbRate: 1.00 m/s", joined by CR LF.
    std::optional<QString> asString() const override;
};

}  // namespace vs
