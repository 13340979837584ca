#include "document/gpx_import.h"

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "persistence/gpx_reader.h"
#include "tracks/gpx_to_igc.h"

namespace vs {

namespace {

enum class GpxFailure { NoTrack, Unreadable, NotWritten };

// Why a file gave no IGC file.
GpxFailure failureOf(const QString& gpxFile) {
    const QByteArray text = file2String(gpxFile);
    XmlParserGpx gpx;
    gpx.setup(100);
    if (text.isEmpty() || !gpx.loadGpxText(text)) return GpxFailure::Unreadable;
    gpx.recalc();
    return getIgcBuffer(gpx.trackPoints()).isEmpty() ? GpxFailure::NoTrack
                                                     : GpxFailure::NotWritten;
}

}  // namespace

QStringList convertGpxFiles(const QStringList& gpxFiles, QString& report) {
    VS_SCOPE("SDILOGBUCH:IMPORTGPX");
    QStringList igcFiles = gpxFiles;
    for (qsizetype i = igcFiles.size() - 1; i >= 0; --i) {
        const QString gpxFile = igcFiles.at(i);
        VS_TRACE(gpxFile);
        const QString igcFile = convertGpxFile(gpxFile);
        if (!igcFile.isEmpty()) {
            igcFiles[i] = igcFile;
            continue;
        }
        igcFiles.removeAt(i);
        const QString name = stripDir(gpxFile, true);
        switch (failureOf(gpxFile)) {
        case GpxFailure::NoTrack:
            // Waypoints or routes only: nothing to import, nothing to say.
            break;
        case GpxFailure::Unreadable:
            report += name + QStringLiteral(" (") + pdbTxt(10061) + QStringLiteral(")\r\n");
            break;
        case GpxFailure::NotWritten:
            report += name + QLatin1Char(' ') + pdbTxt(93001) + QStringLiteral("\r\n");
            break;
        }
    }
    return igcFiles;
}

}  // namespace vs
