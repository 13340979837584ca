/*
 * Works out which one-degree elevation tiles cover an area, gets missing ones, copies tiles to an
 * instrument and packs them with their relief pictures. hgtTilesOfArea supplies the names for
 * exportMapArea, which settles the instrument question first, then checks or fetches the tiles,
 * copies them and asks for the archive name last. Outcomes collect as rows in one result, which
 * mapAreaExportReport turns into HTML. An Error thrown while fetching a tile ends as a red row and
 * the run goes on.
 */
#include "dialogs/places/map_area_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QWidget>
#include <cmath>

#include "dialogs/places/dialog_texts.h"
#include "foundation/error.h"
#include "foundation/file_copy.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/zip_archive.h"
#include "geo/elevation.h"
#include "geo/hgt_tiles.h"
#include "geo/mapset_tiles.h"
#include "ui/html_table_builder.h"

namespace vs {

namespace {
const QString kGreen = QStringLiteral("008000");
const QString kRed = QStringLiteral("FF0000");
const QString kOk = QStringLiteral("00A000");

QString elevationFolder(const QString& root) {
    return checkPath(root) + QStringLiteral("ELEVATION/");
}

// A tile named ...E000 is also kept as ...W000 on the instrument.
QString westTwin(const QString& name) {
    return QString(name).replace(QStringLiteral("E000"), QStringLiteral("W000"));
}

// The tile's own cell: the name gives its south-west corner; its centre is asked so that
// tiles south or west of zero load themselves and not their neighbours.
bool fetchTile(const QString& base) {
    // Takes the name without its extension: "N47E011" gives 47 and 11, so the point asked for is
    // 47.5, 11.5. "S01W003" gives -1 and -3, hence -0.5, -2.5. The sign is applied before the half
    // degree is added, which keeps the point inside the named cell.
    bool latOk = false, lonOk = false;
    double lat = base.mid(1, 2).toInt(&latOk);
    double lon = base.mid(4, 3).toInt(&lonOk);
    if (!latOk || !lonOk) return false;
    if (!base.startsWith(QLatin1Char('N'))) lat = -lat;
    if (base.mid(3, 1) != QLatin1String("E")) lon = -lon;
    int error = 0;
    try {
        // The altitude and the error code are not looked at. True means no Error was thrown, so
        // the caller still has to test whether the tile file now exists.
        getHoeheExtended(lon + 0.5, lat + 0.5, error, true, 1);
    } catch (const Error& e) {
        VS_TRACE(QStringLiteral("tile not fetched"), base, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
}  // namespace

QStringList hgtTilesOfArea(double south, double west, double north, double east) {
    QStringList tiles;
    // Floor and not a plain cast, which would cut -0.3 to 0 and miss cell -1. Both ends are
    // inclusive: a northern bound of exactly 48.0 adds row 48.
    const int s = int(std::floor(south)), n = int(std::floor(north));
    const int w = int(std::floor(west)), e = int(std::floor(east));
    // The differences are one less than the number of rows and columns, so up to 31 by 61 tiles
    // pass. Beyond that the list is empty, and exportMapArea then has nothing to check, copy or
    // pack.
    if (n - s > 30 || e - w > 60) return tiles;  // a continent is no map area
    for (int lat = s; lat <= n; ++lat)
        for (int lon = w; lon <= e; ++lon) tiles.append(getHgtName(lon + 0.5, lat + 0.5));
    return tiles;
}

QString mapAreaExportTitle(int south, int north, int west, int east) {
    // pdbTxt3 fills three values; the fourth is put in afterwards, so the text has to keep its
    // "%4" for the eastern bound.
    return pdbTxt3(98165, QString::number(south), QString::number(north), QString::number(west))
        .replace(QStringLiteral("%4"), QString::number(east));
}

MapAreaExport exportMapArea(const QStringList& tiles, const MapAreaExportOptions& options, QWidget* map) {
    MapAreaExport result;
    const auto row = [&](const QString& file, const QString& state, const QString& colour = {}) {
        result.rows.append({file, state, colour});
    };
    QVariantList pictures, elevations;
    const QString srtm = standardDataDir() + QStringLiteral("SRTM");

    // The tiles still to be copied to the instrument, when it has an ELEVATION folder.
    QStringList toInstrument;
    const QString root = options.instrumentRoot;
    // An instrument without an ELEVATION folder is treated like no instrument: no question is
    // asked and nothing is copied.
    if (!tiles.isEmpty() && !root.isEmpty() && QFileInfo(elevationFolder(root)).isDir()) {
        for (const QString& name : tiles) {
            const QString target = elevationFolder(root) + name;
            // Queued by absence alone; a tile already there is not compared with the local one.
            // With N47E000 present but N47W000 absent, the tile is queued again so that the twin
            // gets written.
            if (!QFile::exists(target) || (name.contains(QLatin1String("E000")) && !QFile::exists(elevationFolder(root) + westTwin(name))))
                toInstrument.append(name);
        }
        if (!toInstrument.isEmpty()) {
            const QString question = textOr(14497, QStringLiteral("Höhendaten auch auf das Gerät in %1 kopieren?"))
                                         .replace(QStringLiteral("%1"), root) +
                                     QStringLiteral(" (") + QString::number(toInstrument.size()) + QStringLiteral("x)");
            // A missing callback counts as a refusal. Clearing the list here also keeps the copies
            // out of the progress total below.
            if (!options.confirmInstrument || !options.confirmInstrument(question)) toInstrument.clear();
        }
    }

    std::unique_ptr<Progress> progress;
    // One step for each tile and each queued copy, plus one. Tiles that turn out to be missing
    // leave the queue later, so the count may stop short of the total; end() closes it regardless.
    if (!tiles.isEmpty())
        progress = ui().startProgress({QString(),
                                       {textOr(13495, QStringLiteral("Höhendaten (")) + standardDataDir() + QStringLiteral("HGT/*HGT)")},
                                       tiles.size() + toInstrument.size() + 1});
    VS_TRACE(QStringLiteral("tiles"), tiles.join(QLatin1Char(',')));
    for (const QString& name : tiles) {
        const QString path = hgtDir() + name;
        const QString base = QFileInfo(name).completeBaseName();
        if (progress) progress->update(textOr(13496, QStringLiteral("Prüfe")) + QLatin1Char(' ') + path);
        for (const QVariant& v : getSrtmFiles(base, srtm, 0, 0)) {
            const QString id = v.toList().value(0).toString();
            const QString first = srtm + QStringLiteral("/SRTM_") + id + QStringLiteral(".JPG");
            const QString second = srtm + QStringLiteral("/SRTM_") + id + QStringLiteral("_2000.JPG");
            // A picture is taken only when both of its files exist. Testing the first is enough to
            // avoid duplicates when several tiles lead to the same picture, because the two are
            // added together.
            if (QFile::exists(first) && QFile::exists(second) && !pictures.contains(first)) pictures << first << second;
        }
        // Three outcomes: already here, fetched now (green), or missing (red). The file is tested
        // again after fetching, since fetchTile can return true without a tile on disk.
        if (QFile::exists(path)) {
            row(path, pdbTxt(13497));
        } else if (options.fetchMissing && fetchTile(base) && QFile::exists(path)) {
            row(path, pdbTxt(13498), kGreen);
        } else {
            row(path, pdbTxt(13499), kRed);
            // Without a source there is nothing to copy; dropping the name spares the copy loop a
            // second red row. A name that was not queued is left alone.
            toInstrument.removeOne(name);
        }
        if (QFile::exists(path) && !elevations.contains(path)) elevations << path;
    }

    for (const QString& name : toInstrument) {
        const QString source = hgtDir() + name;
        const QString target = elevationFolder(root) + name;
        if (progress) progress->update(QStringLiteral("-> SkyTraxx 2: ") + name);
        VS_TRACE(QFile::exists(source) ? QStringLiteral("found") : QStringLiteral("missing"), source, target);
        // Copied beside the tile and renamed over it: a failed copy leaves the card's tile.
        QVariantList failed;
        if (QFile::exists(source) && fCopySafe(source, target, failed)) {
            // The twin comes from the same local source and is written only after the tile itself
            // was copied.
            if (name.contains(QLatin1String("E000"))) fCopySafe(source, elevationFolder(root) + westTwin(name), failed);
            row(name, QStringLiteral("SkyTraxx 2 ok"), QStringLiteral("A000A0"));
        } else {
            row(name, pdbTxt(98136), kRed);
        }
    }
    if (progress) progress->end();
    progress.reset();

    // Both early returns keep the rows gathered so far and leave archivesWritten false.
    if (elevations.isEmpty() && pictures.isEmpty()) return result;
    const QString chosenName = options.chooseName ? options.chooseName() : QString();
    if (chosenName.isEmpty()) return result;
    const QFileInfo chosen(chosenName);
    // Only the last extension is dropped: "/maps/alps.zip" gives "/maps/alps", from which
    // "/maps/alps.ZIP" and "/maps/alps.HGT.ZIP" are built.
    const QString base = chosen.path() + QLatin1Char('/') + chosen.completeBaseName();
    bool ok = true;
    for (const auto& [archive, entries] : {QPair<QString, QVariantList>{base + QStringLiteral(".ZIP"), pictures},
                                           QPair<QString, QVariantList>{base + QStringLiteral(".HGT.ZIP"), elevations}}) {
        // An empty list is not packed and counts as not written. With elevations but no pictures,
        // the first archive gets a failure row, the second is still attempted, and ok ends false,
        // so no map picture follows.
        const bool written = !entries.isEmpty() && createZip(archive, QString(), entries, true, true);
        if (written) row(archive, QStringLiteral("ok"), kOk);
        else row(archive, pdbTxt(10084), QStringLiteral("A00000"));
        ok = ok && written;
    }
    if (ok && map) {
        // QSaveFile replaces an existing picture only on commit(), so a failed save leaves the old
        // one in place. Such a failure adds no row and does not change archivesWritten.
        QSaveFile picture(base + QStringLiteral(".JPG"));
        const QImage image = map->grab().toImage();
        if (picture.open(QIODevice::WriteOnly) && image.save(&picture, "JPG") && picture.commit()) {
            row(base + QStringLiteral(".JPG"), QStringLiteral("ok"), kOk);
            // QFile::copy refuses to overwrite, so a picture from an earlier export has to go
            // first.
            QFile::remove(base + QStringLiteral(".HGT.JPG"));
            if (QFile::copy(base + QStringLiteral(".JPG"), base + QStringLiteral(".HGT.JPG")))
                row(base + QStringLiteral(".HGT.JPG"), QStringLiteral("ok"), kOk);
        }
    }
    result.archivesWritten = ok;
    return result;
}

QString mapAreaExportReport(const QString& title, const MapAreaExport& result) {
    HtmlTableBuilder table;
    QList<HtmlTableBuilder::Line> lines;
    for (const MapAreaExportRow& r : result.rows)
        lines.append({HtmlTableBuilder::Cell::plain(r.file), HtmlTableBuilder::Cell::coloured(r.state, r.colour)});
    // Lines and title are set before recalc(), which returns the finished text.
    table.setTable(lines);
    table.setTitle(title);
    return table.recalc();
}

}  // namespace vs
