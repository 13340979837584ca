// fuzz-libs: lb_geo
// fuzz-options: -max_len=16384
//
// The public ASCII elevation grid that the elevation store converts into its tile the first
// time a point of the tile is asked for: any text gives a refusal or a tile whose answers are
// heights, and the lookups around and outside the grid stay inside it.

#include <QDir>
#include <QFile>
#include <QString>
#include <cmath>

#include "geo/elevation_store.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QString folder = vs::fuzz::scratchFolder() + QStringLiteral("elev/");
    QDir(folder).removeRecursively();
    vs::fuzz::writeScratchFile(QStringLiteral("elev/SRTM_39_03.ASC"), vs::fuzz::bytes(data, size));
    if (vs::setElev03DataPath(folder) == 0) vs::fuzz::fail("the store's folder was refused");
    // Tile 39_03 spans 10-15 E, 45-50 N: its corners, its inside, and beside it.
    const double points[][2] = {{10.0, 45.0}, {15.0, 50.0}, {12.5, 47.5}, {10.0001, 49.9999},
                                {14.9999, 45.0001}, {12.3, 46.7}, {9.99, 47.0}, {12.0, 50.01}};
    for (const auto& p : points) {
        for (const int mode : {0, 1}) {
            qint16 height = 0;
            (void)vs::getElevation03(p[0], p[1], mode, &height);
        }
    }
    // The conversion alone, into a file of its own name.
    (void)vs::convertAsciiGrid(folder + QStringLiteral("SRTM_39_03.ASC"),
                               folder + QStringLiteral("again"));
    vs::resetElevationStore();
    QDir(folder).removeRecursively();
    return 0;
}
