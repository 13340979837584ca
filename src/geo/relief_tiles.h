#pragma once
// Shaded-relief tiles: 5 x 5 degree tiles on a fixed world grid of 72 columns and 24 rows
// (60 N to 60 S), shifted by half a 3-arc-second cell against whole degrees. Each land tile
// exists as three JPEG pictures in the standard data folder's "SRTM/"; sea tiles are drawn
// with the one picture "ocean.jpg" of the data folder. Tile ids are "XX_YY" (column, row,
// two digits each), for example "39_03" for the Alps around 47 N 11 E.
// User-interface thread only.

#include <QImage>
#include <QString>
#include <QVariantList>

#include "foundation/value.h"

class QPainter;

namespace vs {

// Tile id of the tile holding the point.
QString grad2Srtm(double laenge, double breite);
// Latitude and longitude of the tile's south-west corner.
double srtm2YllCorner(const QString& tile);
double srtm2XllCorner(const QString& tile);
// TRUE for a tile without pictures (open sea), also for ids outside the grid.
bool isOcean(const QString& tile);
// The land mask: 24 rows of 72 characters, "#" for a land tile, a blank for sea.
QString getWorldPattern();

// TRUE the first time the picture path is given in this run.
bool registerDownloadRequest(const QString& path);

// Makes sure the tile's pictures are present, offering once per run and tile to download
// them. Answers "OCEAN" for a sea tile, the full-resolution picture's path when all three
// pictures are present, else an empty text.
QString testBmp(double laenge, double breite);

// Forgets what this run has asked and warned about (a new run starts clean).
void resetReliefRunState();

// One relief picture in memory that knows the rectangle it covers, cuts out the part that
// lies inside the map area and stretches it into the map's device rectangle.
class SrtmBmp : public Object {
public:
    static constexpr quint32 kCellCount = 6000;  // 3-arc-second cells per tile side

    // Loads the tile's picture of the grid size (6000, 2000 or 500 pixels per side), or the
    // sea picture that stands for the tile.
    explicit SrtmBmp(const QString& tile = {}, quint32 gridSize = kCellCount, bool sea = false);

    QString className() const override { return QStringLiteral("SRTMBMP"); }
    // Path, then the south-west and north-east corners, one line each.
    std::optional<QString> asString() const override;

    bool loaded() const { return lLoaded_; }
    const QImage& picture() const { return picture_; }
    QString fullPath() const { return cFullPath_; }

    quint32 cellCount() const { return kCellCount; }
    quint32 gitterweite() const { return nGridRes_; }
    void setGitterweite(quint32 gridSize) { nGridRes_ = gridSize; }
    double cellSize() const;  // degrees per pixel
    double spanLaenge() const { return nSpanX_ * cellSize(); }
    double spanBreite() const { return nSpanY_ * cellSize(); }
    quint32 spanX() const { return nSpanX_; }
    void setSpanX(quint32 pixels) { nSpanX_ = pixels; }
    quint32 spanY() const { return nSpanY_; }
    void setSpanY(quint32 pixels) { nSpanY_ = pixels; }

    // Bounds of the map area being drawn.
    void setBreiteMin(double v) { fBreiteMin_ = v; }
    void setBreiteMax(double v) { fBreiteMax_ = v; }
    void setLaengeMin(double v) { fLaengeMin_ = v; }
    void setLaengeMax(double v) { fLaengeMax_ = v; }

    // The tile's corners (0 while no picture is loaded).
    double breiteLL() const { return fBreiteLL_; }
    double laengeLL() const { return fLaengeLL_; }
    double breiteUR() const { return fBreiteUR_; }
    double laengeUR() const { return fLaengeUR_; }

    // Whether each tile edge lies inside the map area.
    bool linkerKachelrandInBereich() const { return fLaengeLL_ >= fLaengeMin_; }
    bool rechterKachelrandInBereich() const { return fLaengeUR_ <= fLaengeMax_; }
    bool untererKachelrandInBereich() const { return fBreiteLL_ >= fBreiteMin_; }
    bool obererKachelrandInBereich() const { return fBreiteUR_ <= fBreiteMax_; }

    // Pixel column from the west edge and pixel row from the north edge, rounded.
    int laenge2X(double laenge) const;
    int breite2Y(double breite) const;
    bool inTile(double breite, double laenge) const;

    // The part of the picture inside the map area; a null image when there is none.
    QImage getPart() const;
    // Keeps getPart as the part to draw; an empty part leaves the previous one.
    SrtmBmp& setPartEx();
    // Draws the kept part stretched into the device rectangle of the map area.
    SrtmBmp& showPartEx(QPainter& painter, int left, int top, int width, int height,
                        bool recompute = false);
    const QImage& cropArea() const { return oCropArea_; }
    // Releases the pictures.
    void destroy();

private:
    void recalc();

    QImage picture_;
    QString cFullPath_;
    bool lLoaded_ = false;
    double fBreiteLL_ = 0.0;
    double fLaengeLL_ = 0.0;
    double fBreiteUR_ = 0.0;
    double fLaengeUR_ = 0.0;
    QString cTile_;
    double fBreiteMin_ = 0.0;
    double fBreiteMax_ = 0.0;
    double fLaengeMin_ = 0.0;
    double fLaengeMax_ = 0.0;
    QImage oCropArea_;
    quint32 nSpanX_ = kCellCount;
    quint32 nSpanY_ = kCellCount;
    quint32 nGridRes_ = kCellCount;
};

// The 15 x 9 tiles around a central tile, each entry {tile id, centre latitude, centre
// longitude, 0}; columns wrap around the globe and rows from the southern to the northern
// end of the grid.
class SrtmTileSet : public Object {
public:
    explicit SrtmTileSet(const QString& tile = QStringLiteral("39_03"));

    QString className() const override { return QStringLiteral("SRTMTILESET"); }
    std::optional<QString> asString() const override;

    const QVariantList& tiles() const { return aTiles_; }
    // A copy of the entries, nearest to the point first.
    QVariantList sortFrom(double breite, double laenge) const;
    void destroy() { aTiles_.clear(); }

private:
    void setup(const QString& tile);

    QString cTile_;
    QVariantList aTiles_;
};

}  // namespace vs
