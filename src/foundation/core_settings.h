#pragma once
// The few settings that foundation functions read. The application core copies them from
// the settings object after loading it and whenever the user changes them.
// User-interface thread only.

#include <QString>

namespace vs {

struct CoreSettings {
    // The map page address; its host is what ping() tries when given no host.
    QString googleMapsUrl;
    // The program counts as online without a network test (the main window's check).
    bool noPing = false;
    // Mount roots of fixed drives that the scan for file-based instruments examines
    // besides the removable ones, separated by ";".
    QString additionalDrivesToTest;
    // A folder synchronisation ends by copying the program files.
    bool syncProgramFiles = false;
};

// The current values; defaults until the application core fills them.
CoreSettings& coreSettings();

}  // namespace vs
