#pragma once
// The settings the drivers read. The application core copies them from its settings
// object after loading it and whenever the user changes them; tests set them directly.

#include <QString>
#include <functional>

namespace vs {

struct DriverSettings {
    QString igcCode;  // the pilot's code in IGC short file names (IGCCODE)
    // Extra parts of port device names, separated by ";" (ADDITIONALPORTNAMES_PROLIFIC,
    // ADDITIONALPORTNAMES_FDTI).
    QString additionalPortNamesProlific;
    QString additionalPortNamesFdti;
    // Every place written to a Flymaster instrument is marked a landing field
    // (FLYMASTERWAYPOINTSASLANDING).
    bool flymasterWaypointsAsLanding = false;
    // Told by the Garmin driver what a unit says of itself when its protocol table arrives;
    // the program keeps it as DEVICEINFOSTRING. Unset: nothing is kept.
    std::function<void(const QString& info)> deviceInfoRead;
    // The number of places in the program's place list (LOCATIONLIST); the application core
    // sets it. Unset counts as an empty list.
    std::function<int()> placeCount;
};

DriverSettings& driverSettings();

}  // namespace vs
