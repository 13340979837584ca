#pragma once
// A canvas for one 5 x 5 degree relief tile that paints the water bodies of the SRTM water
// body data over it: the tile's 25 one-degree cells, each from its own shape file, filled
// in the map's water colour. Cell files are named like E010N45.shp (W and S for negative
// longitudes and latitudes) and lie in the water-body folder, a setting.
//
//   GMemorySrtm canvas(folder + "srtm_39_03.jpg", QSize(500, 500));
//   canvas.paint();            // canvas.image() now shows the lakes of 10..15 E, 45..50 N
//
// User-interface thread only.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <memory>

namespace vs {

class Graphics;

// One cell of the tile.
struct SwbdCell {
    int column = 0;  // 0..4 from the west
    int row = 0;     // 0..4 from the south
    QString file;
    int laenge = 0;  // whole degrees of the cell's south-west corner
    int breite = 0;
};

class GMemorySrtm {
public:
    // The tile file name ends in the tile id ("..._39_03.jpg"); without a folder the
    // water-body folder setting is used.
    GMemorySrtm(const QString& tileFileName, const QSize& size, const QString& swbdFolder = QString());
    ~GMemorySrtm();

    bool changed() const { return lChanged_; }
    void setChanged(bool on) { lChanged_ = on; }
    int xll() const { return nXll_; }
    void setXll(int v) { nXll_ = v; }
    int yll() const { return nYll_; }
    void setYll(int v) { nYll_ = v; }
    const QList<SwbdCell>& swbdTiles() const { return aSwbdTiles_; }
    void setSwbdTiles(const QList<SwbdCell>& cells) { aSwbdTiles_ = cells; }
    QString srtm() const { return cSrtm_; }
    void setSrtm(const QString& tile) { cSrtm_ = tile; }
    QString swbdPath() const { return cSwbdPath_; }
    void setSwbdPath(const QString& folder) { cSwbdPath_ = folder; }

    // Paints the cells whose file exists.
    GMemorySrtm& paint();
    const QImage& image() const;
    Graphics& graphics() { return *graphics_; }
    void destroy();

    // "E010N45.shp" and the like, in the folder.
    static QString cellFileName(const QString& folder, int laenge, int breite);
    // The water-body folder: the registry value "Software\Volatiscriptor\Maps\SWBDPATH", or
    // the standard data folder's "SWBD/"; always ending in "/".
    static QString swbdFolder();
    static void setSwbdFolder(const QString& folder);

private:
    bool lChanged_ = false;
    int nXll_ = 0;
    int nYll_ = 0;
    QList<SwbdCell> aSwbdTiles_;
    QString cSrtm_;
    QString cSwbdPath_;
    std::unique_ptr<Graphics> graphics_;
};

}  // namespace vs
