#pragma once
// The elevation store's tiles that a map-set export carries along. The store keeps one file
// per relief tile in its data folder, "SRTM_" + tile id without extension, built from the
// tile's ASCII grid ".ASC" (which may come packed in a ".ZIP"). User-interface thread only.

#include <QString>
#include <QVariantList>

namespace vs {

// The relief tiles that a whole-degree cell touches, each {tile id, present}, after trying
// to build the missing ones. With both coordinates 0 the cell is taken from the HGT tile
// name ("N47E011") and all four corners count; otherwise only the point's tile.
QVariantList getSrtmFiles(const QString& hgtName, const QString& folder, double laenge,
                          double breite);

// Makes sure the store's tile at the base path (folder + "/SRTM_" + tile id) exists,
// unpacking and converting its grid as needed, and clears away the grid and archive once it
// does. Answers the base path when the tile exists afterwards, else an empty text.
QString processSrtmFile(const QString& basePath);

}  // namespace vs
