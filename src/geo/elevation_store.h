#pragma once
// The elevation store that terrain lookups ask first. It answers from its own tiles in its
// data folder, one per 5 x 5 degree relief tile (see relief_tiles.h), named "SRTM_" + tile
// id without extension. A tile is built once from the public ASCII elevation grid of that
// tile lying in the same folder ("SRTM_39_03.ASC", or the public spelling
// "srtm_39_03.asc") the first time a point inside it is asked for.
//
// Tile file layout (all numbers little-endian):
//   8 bytes   "VSELEV1\n"
//   int32     columns, rows
//   float64   longitude and latitude of the grid's south-west corner, cell size in degrees
//   int16     rows x columns elevations in metres, northern row first, each row west to
//             east; -32768 where the grid has no data
// Samples stand for their cells' centres. User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace vs {

// The elevation at the point: non-zero when one was found, the metres then in *result.
// Mode 0 answers the sample of the cell holding the point; any other mode interpolates
// between the four nearest samples.
int getElevation03(double laenge, double breite, int mode, qint16* result);
// Names the store's data folder; non-zero when the folder exists.
int setElev03DataPath(const QString& folder);
QString elev03DataPath();

// Converts an ASCII elevation grid (header ncols, nrows, xllcorner or xllcenter, yllcorner
// or yllcenter, cellsize, optional NODATA_value; then the rows north to south) into a
// tile file of the layout above. The tile is replaced only by a complete conversion.
bool convertAsciiGrid(const QString& gridFile, const QString& tileFile);

// Closes the open tiles and forgets the data folder.
void resetElevationStore();

}  // namespace vs
