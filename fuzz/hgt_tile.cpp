// fuzz-libs: lb_geo
// fuzz-options: -max_len=4096
//
// An HGT elevation tile as it lies on disk: the input's first 32 bytes are the point asked
// for (two doubles and two switches), the rest are samples at the tile's start and on the rows
// around that point, in a tile of the right size but for one switch. A tile
// of the wrong size is refused; any point, inside the cell, on its edges or far outside,
// gives a height from the tile or the "not valid" answer, never a read beyond the file.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geo/hgt_tiles.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    if (size < 32) return 0;
    double laenge = 0;
    double breite = 0;
    std::memcpy(&laenge, data, sizeof laenge);
    std::memcpy(&breite, data + 8, sizeof breite);
    const bool wrongSize = data[16] == 0xFF;  // the samples alone, as a file of another size
    const int interpolate = data[17] & 1;
    const QByteArray samples = vs::fuzz::bytes(data + 32, size - 32);

    // A whole tile is written sparse: the samples at its start and on the rows around the
    // point asked for, zeros elsewhere (a hole the file system does not store).
    const QString path = vs::fuzz::scratchFolder() + QStringLiteral("HGT/N47E011.HGT");
    vs::fuzz::writeScratchFile(QStringLiteral("HGT/N47E011.HGT"), samples);
    if (!wrongSize) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.resize(vs::kHgtFileSize))
            vs::fuzz::fail("tile not written");
        const double row = std::isfinite(breite) ? (48.0 - breite) * 1200.0 : 0.0;
        const qint64 rowStart =
            static_cast<qint64>(std::clamp(row - 2.0, 0.0, double(vs::kHgtSamples - 1))) *
            vs::kHgtSamples * 2;
        const qint64 room = vs::kHgtFileSize - rowStart;
        for (qint64 at = rowStart; at < rowStart + qMin<qint64>(room, 5 * 2402) &&
                                   !samples.isEmpty();
             at += samples.size()) {
            file.seek(at);
            file.write(samples.constData(), qMin<qint64>(samples.size(), vs::kHgtFileSize - at));
        }
    }
    const qint64 tileSize = QFileInfo(path).size();
    {
        vs::Hgt hgt;
        hgt.setFullPath(path);
        if (hgt.valid() && tileSize != vs::kHgtFileSize)
            vs::fuzz::fail("a tile of the wrong size was taken");
        // The asked point, the cell's corners and centre.
        const double points[][2] = {{laenge, breite}, {11.0, 47.0}, {12.0, 48.0},
                                    {11.5, 47.5},     {11.0, 48.0}, {laenge, 47.5}};
        for (const auto& p : points) {
            const qint32 h = hgt.getHoehe(p[0], p[1], interpolate);
            if (!hgt.valid() && h != vs::kHgtNotValid) vs::fuzz::fail("a height from no tile");
        }
    }
    QFile::remove(path);
    return 0;
}
