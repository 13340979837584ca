#pragma once
// Relief tiles made up for tests and benchmarks: for each tile id the three pictures of
// the relief folder ("srtm_" + id + ".jpg", "_2000.jpg", "_500.jpg"), painted as shaded
// hills. The full-size picture is fullSize pixels square (6000 as the real ones).

#include <QString>
#include <QStringList>

namespace vs::test {

bool writeReliefTiles(const QString& folder, const QStringList& tiles, int fullSize = 6000);

}  // namespace vs::test
