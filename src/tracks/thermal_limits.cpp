#include "tracks/thermal_limits.h"

#include <algorithm>

namespace vs {

namespace {

constexpr qint64 kLeastGain = 100;
constexpr qint64 kLeastSeconds = 30;
constexpr double kLeastClimbRate = 1.0;

}  // namespace

const ClassInfo& ThermalLimits::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<ThermalLimits>("THERMALLIMITS")
                                      .field("MINCLIMBRATE", &ThermalLimits::minClimbRate)
                                      .field("MINSECONDS", &ThermalLimits::minSeconds)
                                      .field("MINGAIN", &ThermalLimits::minGain);
    return info;
}

std::shared_ptr<ThermalLimits> ThermalLimits::copy() const {
    auto limits = std::make_shared<ThermalLimits>();
    limits->minClimbRate = minClimbRate;
    limits->minSeconds = minSeconds;
    limits->minGain = minGain;
    return limits;
}

bool ThermalLimits::suppress() const {
    return minClimbRate == 0.0 && minGain == 0 && minSeconds == 0;
}

bool ThermalLimits::setSuppress(bool on) {
    if (on) {
        minClimbRate = 0.0;
        minGain = 0;
        minSeconds = 0;
    }
    return on;
}

void ThermalLimits::ensureMinValues() {
    if (suppress()) return;
    minGain = std::max(minGain, kLeastGain);
    minSeconds = std::max(minSeconds, kLeastSeconds);
    minClimbRate = std::max(minClimbRate, kLeastClimbRate);
}

std::optional<QString> ThermalLimits::asString() const {
    return QStringLiteral("MinGain     : ") + QString::number(minGain) + QStringLiteral(" m\r\n") +
           QStringLiteral("MinSeconds  : ") + QString::number(minSeconds) +
           QStringLiteral(" s\r\n") + QStringLiteral("MinClimbRate: ") +
           QString::number(minClimbRate, 'f', 2) + QStringLiteral(" m/s");
}

}  // namespace vs
