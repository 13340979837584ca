#pragma once
// The settings that scoring reads: points per km of each kind of cross-country route. The
// program's settings object sets them at start-up and whenever the pilot changes them;
// until then they hold the defaults.

namespace vs {

struct XcSettings {
    float xcFaktorNormal = 1.5f;    // free distance
    float xcFaktorDreieck = 1.75f;  // flat triangle
    float xcFaktorFai = 2.0f;       // FAI triangle
};

const XcSettings& xcSettings();
void setXcSettings(const XcSettings& settings);

}  // namespace vs
