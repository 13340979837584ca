#include "relief_sample.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <cmath>

namespace vs::test {

namespace {

// Shaded hills: a sum of waves as terrain, lit from the north-west, coloured from green
// valleys over brown slopes to white tops.
QImage relief(int size, int seed) {
    const int n = std::min(size, 1000);
    QImage image(n, n, QImage::Format_RGB32);
    auto height = [seed](double x, double y) {
        return std::sin(x * 9.1 + seed) * std::cos(y * 7.3 - seed) + 0.5 * std::sin(x * 23.0 + y * 17.0) +
               0.25 * std::cos(x * 51.0 - y * 43.0 + seed);
    };
    for (int row = 0; row < n; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < n; ++col) {
            const double x = double(col) / n;
            const double y = double(row) / n;
            const double h = height(x, y);
            const double e = 1.0 / n;
            const double shade = std::clamp(0.65 + 4 * ((height(x - e, y - e) - h)), 0.25, 1.0);
            const double t = (h + 1.75) / 3.5;
            const QColor base = t < 0.45 ? QColor(110, 150, 90) : t < 0.8 ? QColor(160, 140, 100) : QColor(235, 235, 235);
            line[col] = qRgb(int(base.red() * shade), int(base.green() * shade), int(base.blue() * shade));
        }
    }
    return n == size ? image : image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

bool writeReliefTiles(const QString& folder, const QStringList& tiles, int fullSize) {
    if (!QDir().mkpath(folder)) return false;
    int seed = 0;
    for (const QString& tile : tiles) {
        const QString base = folder + QStringLiteral("srtm_") + tile;
        const QImage full = relief(fullSize, ++seed);
        if (!full.save(base + QStringLiteral(".jpg"), "JPG", 85)) return false;
        const QImage medium = fullSize == 2000 ? full : relief(2000, seed);
        if (!medium.save(base + QStringLiteral("_2000.jpg"), "JPG", 85)) return false;
        if (!relief(500, seed).save(base + QStringLiteral("_500.jpg"), "JPG", 85)) return false;
    }
    return true;
}

}  // namespace vs::test
