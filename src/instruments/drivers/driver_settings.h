#pragma once
// The settings the drivers read. The application core copies them from its settings
// object after loading it and whenever the user changes them; tests set them directly.

#include <QString>

namespace vs {

struct DriverSettings {
    QString igcCode;  // the pilot's code in IGC short file names (IGCCODE)
    // Extra parts of port device names, separated by ";" (ADDITIONALPORTNAMES_PROLIFIC,
    // ADDITIONALPORTNAMES_FDTI).
    QString additionalPortNamesProlific;
    QString additionalPortNamesFdti;
};

DriverSettings& driverSettings();

}  // namespace vs
