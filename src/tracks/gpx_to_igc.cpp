#include "tracks/gpx_to_igc.h"

#include <QDate>
#include <QStringList>

#include "foundation/call_stack.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "tracks/igc_records.h"

namespace vs {

QString getIgcBuffer(const QList<GpxTrackPoint>& points) {
    VS_SCOPE("GETIGCBUFFER");
    QStringList bRecords;
    QDate flightDate;
    for (const GpxTrackPoint& p : points) {
        // A fix needs a time; a point at 0/0 gives no record (an empty line would end the
        // fixes for an IGC reader).
        if (!p.time.isValid()) continue;
        const QString b =
            makeBRecord(p.latitude, p.longitude, p.altitude,
                        p.time.time().toString(QStringLiteral("hh:mm:ss")), QStringLiteral("A"), 0);
        if (b.isEmpty()) continue;
        if (!flightDate.isValid()) flightDate = p.time.date();
        bRecords.append(b);
    }
    if (bRecords.isEmpty()) return {};

    const QString code = QString::fromLatin1(kIgcManufacturerCode);
    QStringList header{QLatin1Char('A') + code + QStringLiteral(" " VS_VERSION_TEXT)};
    addLineToIgcHeader(header,
                       QStringLiteral("HFDTE") + flightDate.toString(QStringLiteral("ddMMyy")));

    QStringList lines;
    for (const QString& h : header)
        if (!h.startsWith(QLatin1Char('I'))) lines.append(h);
    for (const QString& h : header)
        if (h.startsWith(QLatin1Char('I'))) lines.append(h);
    lines += bRecords;
    lines.append(QLatin1Char('L') + code);
    lines.append(QStringLiteral("L Volatiscriptor " VS_VERSION_TEXT));
    lines.append(QStringLiteral("L Created ") + standardText(QDate::currentDate()) +
                 QStringLiteral(" from GPX"));
    lines.append(QStringLiteral("G This is not a valid file!"));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString convertGpxFile(const QString& gpxFile) {
    VS_SCOPE("CONVERTGPXFILE");
    const QByteArray text = file2String(gpxFile);
    if (text.isEmpty()) return {};
    XmlParserGpx gpx;
    gpx.setup(100);
    if (!gpx.loadGpxText(text)) {
        VS_TRACE(QStringLiteral("GPX file not readable: ") + gpxFile);
        return {};
    }
    gpx.recalc();
    const QString igc = getIgcBuffer(gpx.trackPoints());
    if (igc.isEmpty()) return {};
    const qsizetype slash = gpxFile.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = gpxFile.lastIndexOf(QLatin1Char('.'));
    const QString target = (dot > slash ? gpxFile.left(dot) : gpxFile) + QStringLiteral(".GPX.IGC");
    if (!string2File(igc, target, QStringLiteral("IBK"))) return {};
    return target;
}

}  // namespace vs
