#pragma once
// The visible area of the own map exported: the elevation tiles (HGT) that cover it, tiles
// missing here fetched through the terrain service first, copied to a connected Skytraxx 2
// (its "ELEVATION" folder) when the pilot agrees, and handed out with their relief
// pictures as two archives beside a picture of the map; a report row per file. Tiles and
// pictures are copied byte for byte.
//
//   QStringList tiles = hgtTilesOfArea(47.2, 11.1, 47.9, 12.6);   // N47E011, N47E012
//   MapAreaExport result = exportMapArea(tiles, options, mapPane);

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vs {

// The tile names of the whole-degree cells the area touches, south to north, west to east
// (bounds taken down to whole degrees, so areas south or west of 0 get their own cells).
QStringList hgtTilesOfArea(double south, double west, double north, double east);
// The report's title: "HGT-Export 47°-47° Breite, 11°-12° Länge".
QString mapAreaExportTitle(int south, int north, int west, int east);

struct MapAreaExportRow {
    QString file;
    QString state;
    QString colour;  // six hexadecimal digits, or empty
};

struct MapAreaExportOptions {
    // Missing tiles are asked of the terrain service (which may download them).
    bool fetchMissing = true;
    // The root folder of a connected Skytraxx 2; empty: none.
    QString instrumentRoot;
    // Asked before copying to the instrument (the question text); TRUE: copy.
    std::function<bool(const QString& question)> confirmInstrument;
    // The archives' name as chosen (asked after the tiles are known); empty: none written.
    std::function<QString()> chooseName;
};

struct MapAreaExport {
    QList<MapAreaExportRow> rows;
    bool archivesWritten = false;
};

MapAreaExport exportMapArea(const QStringList& tiles, const MapAreaExportOptions& options, QWidget* map);
// The report as an HTML table under its title.
QString mapAreaExportReport(const QString& title, const MapAreaExport& result);

}  // namespace vs
