/*
 * Maps points to relief tiles, gets the tiles' pictures onto the disk and draws them into a map. A
 * point becomes a tile id, the land mask tells land from sea, and testBmp may offer a download
 * when pictures are missing. A picture object derives its corners from the id once and needs the
 * map bounds before it can cut out the overlap, which is then stretched into the device rectangle.
 * The tile set needs no pictures and only orders ids around a point. What was already asked is
 * kept in one state shared by the whole process until it is reset.
 */
#include "geo/relief_tiles.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "geo/distance.h"
#include "geo/tile_lists.h"

namespace vs {

namespace {

constexpr int kTextReliefMapOf = 99789;  // "The relief map %1": the download's line

// The grid is shifted by half a 3-arc-second cell, as the public relief tiles are.
constexpr double kGridWest = -180.00042;
constexpr double kGridNorth = 59.99958;
constexpr double kTileDegrees = 5.0;
constexpr int kColumns = 72;
constexpr int kRows = 24;

// "#" marks land; written with "." for sea here and handed out with blanks.
const char* const kWorldRows[kRows] = {
    ".########################.##.....#####################################..",
    "#####....################........################################.######",
    "..........################........##################################....",
    "...........##############.........################################......",
    "...........###########.......###..###############################.......",
    "...........##########..#........#.###############################.......",
    "##..........#########...........###############################.#.......",
    "..###.......##########..........################.##################.....",
    "..#.##.......###########......##################..###########....#...#..",
    "..............#..########......################...###.########.###..###.",
    "...#..............########.......##############...###.#################.",
    "#..##............##########.......##.#########....#....########...#..##.",
    ".#...#...........#############.......########.##..#....#############.###",
    ".#.###.##..........###########...#....######.###..#.....##############.#",
    "####.####...........#########.........##########.......#.#.#############",
    "#########...........#########.....#...###########..........#############",
    "##..########.........#######..#.......########.#..........#############.",
    "#......#.#....#....########...........#####.##............#########..#..",
    "#..................#######.............####...............##########..#.",
    ".....................####........#.................#.......#...####...##",
    "#...................####.........##.............................##...###",
    "....................###....................#..#..##..................###",
    "....................#####...#.......#............##................#.#..",
    ".....................##......#.....................................#....",
};

// requested holds the picture paths already handled in this run, whatever came of them.
// firstQuestion is handed to the download question and turns false after the first look into a
// filled list, even if that list lacks the tile.
struct ReliefRunState {
    QSet<QString> requested;
    bool firstQuestion = true;
};

ReliefRunState& runState() {
    static ReliefRunState s;
    return s;
}

// The id is read by position, two characters at each end, so both numbers must be padded as
// twoDigits does.
int tileColumn(const QString& tile) {
    return tile.left(2).toInt();
}
int tileRow(const QString& tile) {
    return tile.right(2).toInt();
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString reliefFolder() {
    return standardDataDir() + QStringLiteral("SRTM/");
}

QString pictureBase(const QString& tile) {
    return reliefFolder() + QStringLiteral("srtm_") + tile;
}

}  // namespace

// Column 1 starts at the west edge, row 1 at the north edge. For 11 E, 47 N, (11 + 180.00042) / 5
// = 38.2 gives column 39 and (59.99958 - 47) / 5 = 2.6 gives row 3: "39_03".
QString grad2Srtm(double laenge, double breite) {
    const int xx = 1 + static_cast<int>(std::trunc((laenge - kGridWest) / kTileDegrees));
    const int yy = 1 + static_cast<int>(std::trunc((kGridNorth - breite) / kTileDegrees));
    return twoDigits(xx) + QLatin1Char('_') + twoDigits(yy);
}

// The row is not reduced by one as the column is below, because the southern edge is wanted while
// rows count from the north: row 3 gives 59.99958 - 15 = 44.99958.
double srtm2YllCorner(const QString& tile) {
    return kGridNorth - kTileDegrees * tileRow(tile);
}

double srtm2XllCorner(const QString& tile) {
    return kGridWest + kTileDegrees * (tileColumn(tile) - 1);
}

QString getWorldPattern() {
    static const QString pattern = [] {
        QString p;
        for (const char* row : kWorldRows) p += QString::fromLatin1(row);
        p.replace(QLatin1Char('.'), QLatin1Char(' '));
        return p;
    }();
    return pattern;
}

bool isOcean(const QString& tile) {
    // Position in the mask counted from 1, row by row: "39_03" gives 2 * 72 + 39 = 183, a "#", so
    // land. An empty id gives -72 and counts as sea.
    const int position = (tileRow(tile) - 1) * kColumns + tileColumn(tile);
    const QString pattern = getWorldPattern();
    if (position < 1 || position > pattern.size()) return true;
    return pattern[position - 1] != QLatin1Char('#');
}

// The path is remembered before any outcome is known, so a refused or failed download is not
// offered again until resetReliefRunState.
bool registerDownloadRequest(const QString& path) {
    if (runState().requested.contains(path)) return false;
    runState().requested.insert(path);
    return true;
}

void resetReliefRunState() {
    runState() = ReliefRunState();
}

QString testBmp(double laenge, double breite) {
    VS_SCOPE("TESTBMP");
    const QString tile = grad2Srtm(laenge, breite);
    if (isOcean(tile)) return QStringLiteral("OCEAN");

    const QString full = pictureBase(tile) + QStringLiteral(".jpg");
    const QString medium = pictureBase(tile) + QStringLiteral("_2000.jpg");
    const QString small = pictureBase(tile) + QStringLiteral("_500.jpg");
    auto allPresent = [&] {
        return QFile::exists(full) && QFile::exists(medium) && QFile::exists(small);
    };
    // Present pictures end the call before the path is registered, so the run's one request is
    // spent only when something is missing.
    if (allPresent() || !registerDownloadRequest(full)) return allPresent() ? full : QString();

    bool download = false;
    ReliefRunState& run = runState();
    // Without a list no offer can be made, only the general notice. The request is already
    // registered by then, so filling the list later does not bring up the question for this tile
    // in the same run.
    if (mapListText().isEmpty()) {
        noteMissingTerrainData();
    } else {
        download = mapListText().contains(tile) &&
                   zulJaNeinBox(pdbTxt1(99617, tile), pdbTxt(99618), QStringLiteral("AutoMAPDownload"),
                                run.firstQuestion);
        run.firstQuestion = false;
    }

    if (download) {
        const QString fullName = stripDir(full, true);
        TileDownload d;
        d.remoteName =
            QStringLiteral("managed/SRTM/") + ohneExt(fullName).toUpper() + QStringLiteral(".ZIP");
        d.progressLine = pdbTxt1(kTextReliefMapOf, tile);
        d.shownName = fullName;
        d.description = tile;
        // Captures local variables by reference, which works because downloadTileArchive calls
        // unpack before it returns; it must not be kept for later.
        d.unpack = [&](const QString& archive) {
            // The old pictures go only once a complete archive is at hand.
            bool all = true;
            for (const QString& picture : {full, medium, small}) {
                QFile::remove(picture);
                // The call stands before "&& all" so that a failure with one picture does not skip
                // the others.
                all = unzipTileFile(archive, picture) && all;
            }
            return all;
        };
        downloadTileArchive(d);
    }
    return allPresent() ? full : QString();
}

// ---- SrtmBmp ----

SrtmBmp::SrtmBmp(const QString& tile, quint32 gridSize, bool sea)
    : cTile_(tile), nSpanX_(gridSize), nSpanY_(gridSize), nGridRes_(gridSize) {
    // Without a tile id nothing is read and the object stays unloaded with zero corners. A sea
    // picture still takes its corners from the tile id.
    if (!tile.isEmpty()) {
        if (sea)
            cFullPath_ = dataDir() + QStringLiteral("ocean.jpg");
        else if (gridSize == kCellCount)
            cFullPath_ = pictureBase(tile) + QStringLiteral(".jpg");
        else
            cFullPath_ = pictureBase(tile) + QLatin1Char('_') + QString::number(gridSize) +
                         QStringLiteral(".jpg");
        QImageReader reader(cFullPath_);
        picture_ = reader.read();
    }
    lLoaded_ = !picture_.isNull();
    recalc();
}

std::optional<QString> SrtmBmp::asString() const {
    auto n = [](double v) { return QString::number(v, 'f', 5).rightJustified(10); };
    return cFullPath_ + QStringLiteral("\r\n") + n(fBreiteLL_) + QStringLiteral(" / ") +
           n(fLaengeLL_) + QStringLiteral("\r\n") + n(fBreiteUR_) + QStringLiteral(" / ") +
           n(fLaengeUR_);
}

double SrtmBmp::cellSize() const {
    // A tile spans 6000 / 1200 = 5 degrees at each resolution: 2000 pixels give 0.0025 degrees
    // each, 500 give 0.01. A zero resolution gives 0, which laenge2X and breite2Y catch as a zero
    // span.
    return nGridRes_ == 0 ? 0.0 : (1.0 / 1200.0) * kCellCount / nGridRes_;
}

// Called from the constructor alone: a later change of grid size or pixel spans alters cellSize
// and the spans in degrees, while the corners stay as computed here.
void SrtmBmp::recalc() {
    fBreiteLL_ = fLaengeLL_ = fBreiteUR_ = fLaengeUR_ = 0.0;
    if (!lLoaded_) return;
    fBreiteLL_ = srtm2YllCorner(cTile_);
    fLaengeLL_ = srtm2XllCorner(cTile_);
    fBreiteUR_ = fBreiteLL_ + spanBreite();
    fLaengeUR_ = fLaengeLL_ + spanLaenge();
}

int SrtmBmp::laenge2X(double laenge) const {
    const double span = spanLaenge();
    if (span == 0.0) return 0;
    // At 500 pixels and a west edge of 9.99958, longitude 12.49958 gives 2.5 / 5 * 500 = 250. The
    // result is not clamped; getPart relies on that to notice that nothing overlaps.
    return static_cast<int>(std::lround((laenge - fLaengeLL_) / span * nSpanX_));
}

int SrtmBmp::breite2Y(double breite) const {
    const double span = spanBreite();
    if (span == 0.0) return 0;
    return static_cast<int>(std::lround((fBreiteUR_ - breite) / span * nSpanY_));
}

bool SrtmBmp::inTile(double breite, double laenge) const {
    return breite >= fBreiteLL_ && breite <= fBreiteUR_ && laenge >= fLaengeLL_ &&
           laenge <= fLaengeUR_;
}

QImage SrtmBmp::getPart() const {
    VS_SCOPE("SRTMBMP:GETPART");
    requestGcClean();
    // Tests the picture itself, because destroy drops it while loaded() keeps its answer.
    if (picture_.isNull()) return {};
    const bool west = linkerKachelrandInBereich();
    const bool east = rechterKachelrandInBereich();
    const bool south = untererKachelrandInBereich();
    const bool north = obererKachelrandInBereich();
    // Each side comes from the tile if its edge lies inside the map area, else from the area,
    // which yields the overlap. Tile "39_03" at 500 pixels and an area from 12.49958 to 20 E give
    // columns 250 to 500.
    const int x1 = laenge2X(west ? fLaengeLL_ : fLaengeMin_);
    const int x2 = laenge2X(east ? fLaengeUR_ : fLaengeMax_);
    const int ySouth = breite2Y(south ? fBreiteLL_ : fBreiteMin_);
    const int yNorth = breite2Y(north ? fBreiteUR_ : fBreiteMax_);
    if (x2 <= x1 || ySouth <= yNorth) return {};
    // Rows count from the top: the northern row is the rectangle's first.
    return picture_.copy(QRect(x1, yNorth, x2 - x1, ySouth - yNorth));
}

SrtmBmp& SrtmBmp::setPartEx() {
    VS_SCOPE("SRTMBMP:SETPARTEX");
    QImage part = getPart();
    if (!part.isNull())
        oCropArea_ = std::move(part);
    else
        VS_TRACE(QStringLiteral("GetPart empty! (error)"), asString().value_or(QString()));
    return *this;
}

SrtmBmp& SrtmBmp::showPartEx(QPainter& painter, int left, int top, int width, int height,
                             bool recompute) {
    // The position below follows the current map bounds, but the kept part dates from the last
    // setPartEx. After a change of bounds, recompute must be set or setPartEx called first.
    if (recompute) setPartEx();
    if (oCropArea_.isNull()) return *this;
    const double dLaenge = fLaengeMax_ - fLaengeMin_;
    const double dBreite = fBreiteMax_ - fBreiteMin_;
    if (dLaenge <= 0.0 || dBreite <= 0.0) return *this;

    // Device pixels per degree. With left 0, width 2000 and an area from 5 to 25 E, fx is 100;
    // "39_03" leaves 4.99958 degrees free in the west and 10.00042 in the east, so x and w both
    // come to 500.
    const double fx = width / dLaenge;
    const double xReal = left + std::max(0.0, fLaengeLL_ - fLaengeMin_) * fx;
    const double wReal = width - std::max(0.0, fLaengeMax_ - fLaengeUR_) * fx - (xReal - left);
    const int x = static_cast<int>(std::lround(xReal));
    const int w = static_cast<int>(std::lround(wReal));

    const double fy = height / dBreite;
    const bool north = obererKachelrandInBereich();
    const bool south = untererKachelrandInBereich();
    int y = top;
    int h = height;
    // A tile edge inside the area shortens the height, and the northern one also moves the top
    // down; with neither inside, the part fills the full height. For 40 to 60 N and height 1000,
    // "39_03" is 250 high and starts 500 below top.
    if (north && south) {
        h = static_cast<int>(std::lround((fBreiteUR_ - fBreiteLL_) * fy));
        y = top + static_cast<int>(std::lround(std::abs(fBreiteUR_ - fBreiteMax_) * fy));
    } else if (!north && south) {
        h = static_cast<int>(std::lround((fBreiteMax_ - fBreiteLL_) * fy));
    } else if (north && !south) {
        h = static_cast<int>(std::lround((fBreiteUR_ - fBreiteMin_) * fy));
        y = top + static_cast<int>(std::lround(std::abs(fBreiteMax_ - fBreiteUR_) * fy));
    }
    painter.drawImage(QRect(x, y, w, h), oCropArea_);
    return *this;
}

void SrtmBmp::destroy() {
    oCropArea_ = QImage();
    picture_ = QImage();
}

// ---- SrtmTileSet ----

SrtmTileSet::SrtmTileSet(const QString& tile) {
    setup(tile);
}

void SrtmTileSet::setup(const QString& tile) {
    cTile_ = tile;
    aTiles_.clear();
    aTiles_.reserve(15 * 9);
    const int xx = tileColumn(tile);
    const int yy = tileRow(tile);
    for (int i = xx - 7; i <= xx + 7; ++i) {
        for (int j = yy - 4; j <= yy + 4; ++j) {
            // One wrap is enough for ids inside the grid, as the offsets are at most 7 and 4.
            // Around "39_03" the rows run from -1 to 7, and -1 becomes 23, 0 becomes 24.
            const int column = i <= 0 ? i + kColumns : (i > kColumns ? i - kColumns : i);
            const int row = j <= 0 ? j + kRows : (j > kRows ? j - kRows : j);
            const QString id = twoDigits(column) + QLatin1Char('_') + twoDigits(row);
            double centreLaenge = srtm2XllCorner(id) + 2.5;
            if (centreLaenge > 180.0) centreLaenge -= 360.0;
            aTiles_.append(QVariant(QVariantList{id, srtm2YllCorner(id) + 2.5, centreLaenge, 0}));
        }
    }
}

std::optional<QString> SrtmTileSet::asString() const {
    return usualAsString(aTiles_);
}

QVariantList SrtmTileSet::sortFrom(double breite, double laenge) const {
    QList<QPair<double, QVariant>> keyed;
    keyed.reserve(aTiles_.size());
    for (const QVariant& entry : aTiles_) {
        const QVariantList e = entry.toList();
        // distBtwn gets longitude before latitude, while an entry keeps latitude at index 1 and
        // longitude at 2, hence the crossed order.
        keyed.append({distBtwn(laenge, breite, e.value(2).toDouble(), e.value(1).toDouble(),
                               kDistGreatCircle),
                      entry});
    }
    // Stable, so tiles at equal distance keep the order setup gave them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QVariantList sorted;
    sorted.reserve(keyed.size());
    for (const auto& k : keyed) sorted.append(k.second);
    return sorted;
}

}  // namespace vs
