#include "geo/elevation.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <memory>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/folders.h"
#include "foundation/process.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "geo/elevation_store.h"
#include "geo/hgt_tiles.h"

namespace vs {

namespace {

// One tile object per cell for the whole run, keyed by the tile's name: a point on a
// negative whole degree belongs to the tile its name says, whichever cell it borders.
QHash<QString, std::shared_ptr<Hgt>>& tileCache() {
    static QHash<QString, std::shared_ptr<Hgt>> cache;
    return cache;
}

struct LastTile {
    bool south = false;
    int lat = 0;
    bool west = false;
    int lon = 0;
    std::shared_ptr<Hgt> tile;
};

// The tile of the last lookup, while it is in the cache.
LastTile& lastTile() {
    static LastTile last;
    return last;
}

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals).rightJustified(12);
}

QString numberText(double v) {
    return standardText(QVariant(v)).trimmed();
}

}  // namespace

ElevationSettings& elevationSettings() {
    static ElevationSettings settings;
    return settings;
}

void resetHgtCache() {
    tileCache().clear();
    lastTile() = LastTile();
}

bool setElev03Path(const QString& folder) {
    if (!isDir(folder)) mkDirDeep(folder);
    return setElev03DataPath(folder) != 0;
}

qint16 getHoehe(double laenge, double breite, int& errorFlag, int mode, bool noFallback) {
    VS_SCOPE("GETHOEHE");
    qint16 result = kNoElevation;
    bool libraryAnswered = false;
    // Errors inside end the step at once, without a report.
    ProtectedBlock breaks(&breakErrorHandler);

    // A flight's analysis asks for every point: where there is no elevation, the answer
    // must come without an exception or a text built for a trace that is off.
    try {
        qint16 value = 0;
        if (getElevation03(laenge, breite, mode, &value) != 0) {
            result = value;
            libraryAnswered = true;
        } else {
            errorFlag = 1;
        }
    } catch (...) {
        errorFlag = 1;
    }

    bool tilesFailed = false;
    const ElevationSettings& settings = elevationSettings();
    if (!noFallback &&
        (settings.suppressGeoDll || (!libraryAnswered && !settings.elevationByCgiar))) {
        errorFlag = 0;
        try {
            result = static_cast<qint16>(
                getHoeheExtended(laenge, breite, errorFlag, settings.autoHgtDownload, mode));
        } catch (...) {
            tilesFailed = true;
            result = kNoElevation;
            errorFlag = 1;
        }
    }

    if (result == kNoElevation && traceSwitch()) {
        QString message;
        if (tilesFailed)
            message = QStringLiteral("HGT");
        else if (!libraryAnswered)
            message = QStringLiteral("GEODLL (no SRTM Tile for ") + numberText(laenge) +
                      QLatin1Char(',') + numberText(breite) + QLatin1Char(')');
        VS_TRACE(message + QStringLiteral(" noFallback ") + standardText(QVariant(noFallback)));
    }
    return result;
}

qint32 getHoeheExtended(double laenge, double breite, int& errorFlag, bool autoDownload, int mode) {
    VS_SCOPE("GETHOEHEEXTENDED");
    const double column = std::floor(laenge + 180.0);
    const double row = std::floor(breite + 90.0);
    qint32 result = kNoElevation;
    if (laenge == 0.0 && breite == 0.0) {
        errorFlag = 1;
        return kNoElevation;
    }
    if (!(column >= 0.0 && column <= 359.0 && row >= 0.0 && row <= 179.0))
        throw Error(QStringLiteral("no elevation tile for %1, %2").arg(laenge).arg(breite));

    // The cell as the tile's name counts it. A track asks for the same cell thousands of
    // times in a row: its tile is kept at hand instead of being looked up by name.
    const bool south = breite < 0;
    const bool west = laenge < 0;
    const int lat = static_cast<int>(std::trunc(std::abs(breite))) + (south ? 1 : 0);
    const int lon = static_cast<int>(std::trunc(std::abs(laenge))) + (west ? 1 : 0);
    LastTile& last = lastTile();
    // A local reference: asking the user or downloading may run other lookups meanwhile.
    std::shared_ptr<Hgt> tile;
    QString name;
    if (last.tile && last.south == south && last.lat == lat && last.west == west &&
        last.lon == lon) {
        tile = last.tile;
    } else {
        name = getHgtName(laenge, breite);
        tile = tileCache().value(name);
    }
    const bool created = !tile;
    if (tile) {
        last = {south, lat, west, lon, tile};
        tile->reload();
    } else {
        // A tile holds a whole cell of heights: room for it first.
        requestGcClean();
        tile = std::make_shared<Hgt>();
        tileCache().insert(name, tile);
        last = {south, lat, west, lon, tile};
        const QString file = hgtDir() + name;
        VS_TRACE(QStringLiteral("Init ") + file + QLatin1Char(' ') +
                 QString::number(static_cast<int>(column)) + QLatin1Char(' ') +
                 QString::number(static_cast<int>(row)) + fixed(laenge, 5) + fixed(breite, 5));
        tile->setAutoDownload(autoDownload);
        tile->setFullPath(file);
    }

    if (tile->valid())
        result = tile->getHoehe(laenge, breite, mode);
    else
        errorFlag = 1;

    if (created)
        VS_TRACE(fixed(laenge, 6) + fixed(breite, 6) + QLatin1Char(' ') + QString::number(result));
    return result;
}

}  // namespace vs
