// fuzz-libs: lb_persistence lb_tracks
// fuzz-seeds: tests/data/gpx shared:gpx
//
// GPX text to IGC: the track points of any bytes become an IGC text whose fix records are
// well formed, or nothing. The conversion of a file reads the text through larger blocks,
// which the sanitizers make slow; it runs for every eighth input length and must write
// exactly the text the small blocks gave.

#include <QFile>
#include <QString>
#include <QStringList>

#include "persistence/gpx_reader.h"
#include "support/fuzz_support.h"
#include "tracks/gpx_to_igc.h"

namespace {

// The IGC text without its "L Created <date>" line, which depends on the day of the run.
QStringList withoutDate(const QString& igc) {
    QStringList lines = igc.split(QStringLiteral("\r\n"));
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("L Created ")); });
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QByteArray bytes = vs::fuzz::bytes(data, size);
    QString igc;
    {
        vs::XmlParserGpx gpx;
        gpx.setup(1);
        if (gpx.loadGpxText(bytes)) {
            gpx.recalc();
            igc = vs::getIgcBuffer(gpx.trackPoints());
        }
    }
    if (!igc.isEmpty()) {
        bool anyFix = false;
        for (const QString& line : igc.split(QStringLiteral("\r\n"))) {
            if (!line.startsWith(QLatin1Char('B'))) continue;
            anyFix = true;
            // "B", hhmmss, DDMMmmmN/S, DDDMMmmmE/W, validity, two altitudes of five.
            if (line.size() != 35) vs::fuzz::fail("malformed B record");
        }
        if (!anyFix) vs::fuzz::fail("an IGC text without fixes");
    }
    if (size % 8 != 0) return 0;

    const QString gpxFile = vs::fuzz::writeScratchFile(QStringLiteral("track.gpx"), bytes);
    const QString igcFile = vs::convertGpxFile(gpxFile);
    if (igcFile.isEmpty()) {
        if (!igc.isEmpty() && size > 0) vs::fuzz::fail("conversion refused what the text gave");
        return 0;
    }
    QFile file(igcFile);
    if (!file.open(QIODevice::ReadOnly)) vs::fuzz::fail("the IGC file answered is not there");
    const QString written = QString::fromLatin1(file.readAll());
    file.close();
    QFile::remove(igcFile);
    if (withoutDate(written) != withoutDate(igc))
        vs::fuzz::fail("the IGC file differs from the IGC text of the same GPX");
    return 0;
}
