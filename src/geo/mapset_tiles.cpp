/*
 * Works out which relief tiles a degree cell or a point needs and tries to have them ready as
 * store files. getSrtmFiles collects the tile ids and calls processSrtmFile for those without a
 * file. That method takes a tile from archive to text grid to store file, judging progress by what
 * lies on disk, and deletes the sources once the store file exists.
 */
#include "geo/mapset_tiles.h"

#include <QFile>

#include "foundation/arrays.h"
#include "foundation/call_stack.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "geo/elevation.h"
#include "geo/relief_tiles.h"
#include "geo/tile_lists.h"

namespace vs {

namespace {

void removeAnySpelling(const QString& path) {
    // Several spellings may lie side by side, so the search repeats until none is left. A file
    // that cannot be removed ends the loop, which would otherwise find it forever.
    for (QString found = existingSpelling(path); !found.isEmpty(); found = existingSpelling(path))
        if (!QFile::remove(found)) break;
}

}  // namespace

QVariantList getSrtmFiles(const QString& hgtName, const QString& folder, double laenge,
                          double breite) {
    VS_SCOPE("GETSRTMFILES");
    QVariantList ids;
    // Position 0, 0 means "use the tile name". The cell's four corners are then looked up, as they
    // may fall into different relief tiles: N47E011 asks for 47 and 48 north at 11 and 12 east.
    if (breite == 0.0 && laenge == 0.0) {
        breite = hgtName.mid(1, 2).toInt();
        if (hgtName.left(1).toUpper() != QStringLiteral("N")) breite = -breite;
        laenge = hgtName.mid(4, 3).toInt();
        if (hgtName.mid(3, 1).toUpper() != QStringLiteral("E")) laenge = -laenge;
        aAddIfMissing(ids, grad2Srtm(laenge + 1, breite));
        aAddIfMissing(ids, grad2Srtm(laenge, breite + 1));
        aAddIfMissing(ids, grad2Srtm(laenge + 1, breite + 1));
    }
    aAddIfMissing(ids, grad2Srtm(laenge, breite));

    QString base = folder;
    while (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\'))) base.chop(1);
    base += QStringLiteral("/SRTM_");

    QVariantList tiles;
    for (const QVariant& id : ids) {
        const QString path = base + id.toString();
        bool present = QFile::exists(path);
        // A missing tile is built on the spot, so the flag tells whether it exists after the
        // attempt.
        if (!present) present = !processSrtmFile(path).isEmpty();
        tiles.append(QVariant(QVariantList{id, present}));
    }
    return tiles;
}

QString processSrtmFile(const QString& basePath) {
    VS_SCOPE("PROCESSSRTMFILE");
    const QString grid = basePath + QStringLiteral(".ASC");
    const QString archive = basePath + QStringLiteral(".ZIP");
    // Each step is tried once; without these flags a grid or archive that yields nothing would
    // keep the loop running.
    bool convertedTried = false;
    bool unpackedTried = false;
    for (;;) {
        if (QFile::exists(basePath)) {
            removeAnySpelling(grid);
            removeAnySpelling(archive);
            break;
        }
        if (!convertedTried && !existingSpelling(grid).isEmpty()) {
            removeAnySpelling(archive);
            // Asking the store for a point inside the tile makes it build the tile.
            const QString id = stripDir(basePath, true).mid(5);
            int errorFlag = 0;
            // One degree from the south-west corner lies well inside the 5 degree tile. The height
            // itself is not used; the next pass checks for the file.
            getHoehe(srtm2XllCorner(id) + 1, srtm2YllCorner(id) + 1, errorFlag, 0, true);
            if (errorFlag == 0)
                VS_TRACE(grid + QStringLiteral(" converted"));
            else
                VS_TRACE(basePath + QStringLiteral(" (elevation) not built by GEODLL"));
            convertedTried = true;
            continue;
        }
        const QString packed = existingSpelling(archive);
        if (!unpackedTried && !packed.isEmpty()) {
            if (unzipTileFile(packed, grid))
                VS_TRACE(packed + QStringLiteral(" unzipped to ") + grid);
            else
                VS_TRACE(packed + QStringLiteral(" not unzipped"));
            unpackedTried = true;
            continue;
        }
        break;
    }
    return QFile::exists(basePath) ? basePath : QString();
}

}  // namespace vs
