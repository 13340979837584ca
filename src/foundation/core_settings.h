#pragma once
// The few settings that foundation functions read. The application core copies them from
// the settings object after loading it and whenever the user changes them.
// User-interface thread only.

#include <QString>

namespace vs {

inline constexpr const char* kDefaultMapTilesUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
// The default credit as the settings file keeps it; the map shows it in the pilot's language.
inline constexpr const char* kDefaultMapTilesAttribution =
    "&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors";

struct CoreSettings {
    // The map page address; its host is what ping() tries when given no host.
    QString googleMapsUrl;
    // The web map's tiles: an address with {z}, {x}, {y} (and {s} for a server letter),
    // the only address the map page may reach, and the credit the page shows for them.
    QString mapTilesUrl = QString::fromLatin1(kDefaultMapTilesUrl);
    QString mapTilesAttribution = QString::fromLatin1(kDefaultMapTilesAttribution);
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

// The credit the web map shows for its tiles: the setting's, or, while that is the
// program's default, the default worded in the pilot's language.
QString mapTilesCredit();

}  // namespace vs
