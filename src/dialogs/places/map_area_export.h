#pragma once
// The visible area of the own map exported: the elevation tiles (HGT) that cover it and
// their relief pictures, as two archives beside a picture of the map, with a report row
// per file. Tiles are copied byte for byte; only tiles present on this computer are taken.
//
//   QStringList tiles = hgtTilesOfArea(47.2, 11.1, 47.9, 12.6);   // N47E011, N47E012
//   MapAreaExport result = exportMapArea(tiles, "/home/me/alps.zip", mapPane);

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

namespace vs {

// The tile names of the whole-degree cells the area touches, south to north, west to east
// (bounds taken down to whole degrees, so areas south or west of 0 get their own cells).
QStringList hgtTilesOfArea(double south, double west, double north, double east);

struct MapAreaExport {
    QList<QPair<QString, QString>> rows;  // file, state
    bool archivesWritten = false;
};

// Writes chosenName's base + ".ZIP" (relief pictures) and + ".HGT.ZIP" (tiles) and, when
// both were written, a picture of the map as + ".JPG" and + ".HGT.JPG".
MapAreaExport exportMapArea(const QStringList& tiles, const QString& chosenName, QWidget* map);

}  // namespace vs
