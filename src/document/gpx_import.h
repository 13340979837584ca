#pragma once
// IMPORTGPX's conversion: a GPX track becomes an IGC file beside it, the GPX path without
// its extension + ".GPX.IGC" (an older file of that name is kept as ".GPX.IBK"), and the IGC
// import then takes it like any IGC file.

#include <QString>
#include <QStringList>

namespace vs {

// The IGC files made from the GPX files, in the files' order. A file without a track is
// left out silently; a file that cannot be read as GPX (or holds an unclosed CDATA section)
// and one whose IGC file cannot be written are left out with a line in the report.
QStringList convertGpxFiles(const QStringList& gpxFiles, QString& report);

}  // namespace vs
