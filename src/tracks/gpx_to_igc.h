#pragma once
// GPX tracks become IGC files: the program never keeps GPX itself, it converts the file and
// imports the IGC file like any other.

#include <QList>
#include <QString>

#include "persistence/gpx_reader.h"

namespace vs {

// The text of an IGC file (lines ended by CR LF) of the track points: the A record of the
// program's manufacturer code, the flight date (HFDTE) as the UTC date of the first fix,
// one B record per point that has a time and a position other than 0/0, and the closing L
// and G lines. Empty when no point gives a fix.
QString getIgcBuffer(const QList<GpxTrackPoint>& points);

// Converts a GPX file into the IGC file beside it: the path without its extension plus
// ".GPX.IGC", an older file of that name kept as ".GPX.IBK". Answers the IGC file's path;
// empty when the file cannot be read, holds a comment or CDATA section that is not closed,
// gives no fix, or the IGC file cannot be written (an older one is then left as it was).
QString convertGpxFile(const QString& gpxFile);

}  // namespace vs
