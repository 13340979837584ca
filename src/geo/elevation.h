#pragma once
// The terrain elevation under a point, for every part of the program that needs one. The
// elevation store (elevation_store.h) is asked first; the HGT tiles (hgt_tiles.h) are the
// fallback, with one tile object per whole-degree cell kept for the whole run.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace vs {

// Answered when no elevation was found.
inline constexpr qint16 kNoElevation = 9999;

// The settings the lookup reads; the application core fills them from the settings object
// and the developer file.
struct ElevationSettings {
    bool elevationByCgiar = false;  // ELEVATIONBYCGIAR: the store alone, no tile fallback
    bool autoHgtDownload = false;   // AUTOHGTDOWNLOAD: fetch missing tiles without asking
    bool suppressGeoDll = false;    // "SuppressGEODLL": the tiles answer even after the store
};
ElevationSettings& elevationSettings();

// Elevation in metres, kNoElevation when none. The error flag is written only on failure
// paths (1) and at the start of the tile fallback (0). Mode 1 interpolates; noFallback
// asks the store alone.
qint16 getHoehe(double laenge, double breite, int& errorFlag, int mode = 1,
                bool noFallback = false);
// The tile fallback alone; kNoElevation when the cell's tile is missing.
qint32 getHoeheExtended(double laenge, double breite, int& errorFlag, bool autoDownload, int mode);
// Creates the store's data folder when missing and hands it to the store.
bool setElev03Path(const QString& folder);

// Forgets every tile object of the run (a new run starts clean).
void resetHgtCache();

}  // namespace vs
