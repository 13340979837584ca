#include "windows/display/water_canvas.h"

#include <QFile>
#include <cmath>

#include "foundation/paths.h"
#include "foundation/registry.h"
#include "foundation/trace.h"
#include "geo/relief_tiles.h"
#include "windows/display/draw_objects.h"
#include "windows/display/graphics.h"

namespace vs {

namespace {
const QString kSwbdKey = QStringLiteral("Software\\Volatiscriptor\\Maps\\SWBDPATH");

QString withSlash(QString folder) {
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder + QLatin1Char('/');
}
}  // namespace

QString GMemorySrtm::swbdFolder() {
    const QString stored = getRegistryValue(HKEY_CURRENT_USER, kSwbdKey);
    if (!stored.isEmpty() && stored != QLatin1String("NIL")) return withSlash(stored);
    return standardDataDir() + QStringLiteral("SWBD/");
}

void GMemorySrtm::setSwbdFolder(const QString& folder) {
    setRegistryString(HKEY_CURRENT_USER, kSwbdKey, folder, true);
}

QString GMemorySrtm::cellFileName(const QString& folder, int laenge, int breite) {
    return folder + (laenge < 0 ? QLatin1Char('W') : QLatin1Char('E')) +
           QStringLiteral("%1").arg(std::abs(laenge), 3, 10, QLatin1Char('0')) +
           (breite < 0 ? QLatin1Char('S') : QLatin1Char('N')) +
           QStringLiteral("%1").arg(std::abs(breite), 2, 10, QLatin1Char('0')) + QStringLiteral(".shp");
}

GMemorySrtm::GMemorySrtm(const QString& tileFileName, const QSize& size, const QString& swbdFolderArg)
    : graphics_(std::make_unique<Graphics>(size)) {
    cSrtm_ = ohneExt(tileFileName).right(5);
    nXll_ = static_cast<int>(std::lround(srtm2XllCorner(cSrtm_)));
    nYll_ = static_cast<int>(std::lround(srtm2YllCorner(cSrtm_)));
    VS_TRACE(QStringLiteral("GMEMORYSRTM xll"), nXll_);
    VS_TRACE(QStringLiteral("GMEMORYSRTM yll"), nYll_);
    cSwbdPath_ = swbdFolderArg.isEmpty() ? swbdFolder() : withSlash(swbdFolderArg);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            aSwbdTiles_.append(SwbdCell{j, i, cellFileName(cSwbdPath_, nXll_ + j, nYll_ + i), nXll_ + j, nYll_ + i});
    graphics_->setBackgroundColor(Qt::white);
    graphics_->paintEraseCanvas();
    graphics_->end();
}

GMemorySrtm::~GMemorySrtm() = default;

const QImage& GMemorySrtm::image() const {
    graphics_->end();
    return graphics_->image();
}

GMemorySrtm& GMemorySrtm::paint() {
    Graphics& g = *graphics_;
    const int width = g.getDeviceWidth();
    const int height = g.getDeviceHeight();
    g.setWorldSystem(width / 1000.0, height / 1000.0);
    g.setWorldOrigin(width / 2.0, height / 2.0);
    const int cell = static_cast<int>(static_cast<unsigned>(width / 5));
    const QColor water = namedColour(QStringLiteral("COLORMAPWATER"));
    for (int k = 1; k <= aSwbdTiles_.size(); ++k) {
        const SwbdCell& c = aSwbdTiles_[k - 1];
        g.setLineWidth(0);
        g.setLineColor(water);
        g.setFillColor(water);
        if (!QFile::exists(c.file)) continue;
        lChanged_ = true;
        const QString name = QStringLiteral("SHP") + QString::number(k);
        g.setShapeFileObject(name, c.file);
        g.setShapeColorNormal(name);
        g.setShapeSelectBox(name, c.laenge, c.breite, c.laenge + 0.999, c.breite + 0.999);
        g.setShapeSelectArea(name, c.column * cell, c.row * cell, cell, cell);
        VS_TRACE(name + QLatin1Char(' ') + c.file, c.column * cell, c.row * cell, cell, cell);
        g.paintShapeFigures(name);
    }
    g.end();
    return *this;
}

void GMemorySrtm::destroy() {
    aSwbdTiles_.clear();
}

}  // namespace vs
