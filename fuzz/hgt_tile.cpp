// fuzz-libs: lb_geo
// fuzz-options: -max_len=4096
//
// An HGT elevation tile as it lies on disk: the input's first 32 bytes are the point asked
// for (two doubles and two switches), the rest fills the tile's samples over and over. A tile
// of the wrong size is refused; any point, inside the cell, on its edges or far outside,
// gives a height from the tile or the "not valid" answer, never a read beyond the file.

#include <QByteArray>
#include <QFile>
#include <QString>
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

    QByteArray tile;
    if (wrongSize) {
        tile = samples;
    } else {
        tile.reserve(vs::kHgtFileSize);
        while (tile.size() < vs::kHgtFileSize)
            tile += samples.isEmpty() ? QByteArray(1, '\0') : samples;
        tile.truncate(vs::kHgtFileSize);
    }
    const QString path = vs::fuzz::writeScratchFile(QStringLiteral("HGT/N47E011.HGT"), tile);
    {
        vs::Hgt hgt;
        hgt.setFullPath(path);
        if (hgt.valid() && tile.size() != vs::kHgtFileSize)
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
