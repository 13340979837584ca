#include "dialogs/places/map_area_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QWidget>
#include <cmath>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "geo/hgt_tiles.h"
#include "geo/mapset_tiles.h"

namespace vs {

QStringList hgtTilesOfArea(double south, double west, double north, double east) {
    QStringList tiles;
    const int s = int(std::floor(south)), n = int(std::floor(north));
    const int w = int(std::floor(west)), e = int(std::floor(east));
    if (n - s > 30 || e - w > 60) return tiles;  // a continent is no map area
    for (int lat = s; lat <= n; ++lat)
        for (int lon = w; lon <= e; ++lon) tiles.append(getHgtName(lon + 0.5, lat + 0.5));
    return tiles;
}

MapAreaExport exportMapArea(const QStringList& tiles, const QString& chosenName, QWidget* map) {
    MapAreaExport result;
    QVariantList pictures, elevations;
    const QString srtm = standardDataDir() + QStringLiteral("SRTM");
    for (const QString& name : tiles) {
        const QString path = hgtDir() + name;
        const QString base = QFileInfo(name).completeBaseName();
        for (const QVariant& v : getSrtmFiles(base, srtm, 0, 0)) {
            const QString id = v.toList().value(0).toString();
            const QString first = srtm + QStringLiteral("/SRTM_") + id + QStringLiteral(".JPG");
            const QString second = srtm + QStringLiteral("/SRTM_") + id + QStringLiteral("_2000.JPG");
            if (QFile::exists(first) && QFile::exists(second) && !pictures.contains(first)) pictures << first << second;
        }
        if (QFile::exists(path)) {
            result.rows.append({path, pdbTxt(13497)});
            if (!elevations.contains(path)) elevations << path;
        } else {
            result.rows.append({path, pdbTxt(13499)});
        }
    }
    if ((elevations.isEmpty() && pictures.isEmpty()) || chosenName.isEmpty()) return result;
    const QFileInfo chosen(chosenName);
    const QString base = chosen.path() + QLatin1Char('/') + chosen.completeBaseName();
    bool ok = true;
    for (const auto& [archive, entries] : {QPair<QString, QVariantList>{base + QStringLiteral(".ZIP"), pictures},
                                           QPair<QString, QVariantList>{base + QStringLiteral(".HGT.ZIP"), elevations}}) {
        const bool written = !entries.isEmpty() && createZip(archive, QString(), entries, true, true);
        result.rows.append({archive, written ? QStringLiteral("ok") : pdbTxt(10084)});
        ok = ok && written;
    }
    if (ok && map) {
        QSaveFile picture(base + QStringLiteral(".JPG"));
        const QImage image = map->grab().toImage();
        if (picture.open(QIODevice::WriteOnly) && image.save(&picture, "JPG") && picture.commit()) {
            result.rows.append({base + QStringLiteral(".JPG"), QStringLiteral("ok")});
            QFile::remove(base + QStringLiteral(".HGT.JPG"));
            if (QFile::copy(base + QStringLiteral(".JPG"), base + QStringLiteral(".HGT.JPG")))
                result.rows.append({base + QStringLiteral(".HGT.JPG"), QStringLiteral("ok")});
        }
    }
    result.archivesWritten = ok;
    return result;
}

}  // namespace vs
