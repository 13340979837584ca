/*
 * Answers terrain heights from binary tile files in one data folder, and builds such a tile from a
 * text grid when only the grid is there. A lookup turns the point into a tile id, and tileFor
 * finds, converts or opens the tile; single samples are then read from the open file, so the
 * heights are not held in memory. Open tiles, recent misses and the folder share one static Store.
 * setElev03DataPath has to run before lookups, since an empty folder path makes each of them
 * answer 0. The converter and the tile reader depend on the same header layout and row order.
 */
#include "geo/elevation_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "foundation/call_stack.h"
#include "foundation/folders.h"
#include "foundation/trace.h"
#include "geo/relief_tiles.h"
#include "geo/tile_lists.h"

namespace vs {

namespace {

constexpr char kMagic[8] = {'V', 'S', 'E', 'L', 'E', 'V', '1', '\n'};
// The magic, two 32-bit counts and three doubles make 40 bytes; the samples follow directly. A
// change here must be made in both openTile and convertAsciiGrid.
constexpr qint64 kHeaderSize = 8 + 4 + 4 + 3 * 8;
// Marks a cell without data. readSample also returns it when a read fails, so both cases end as
// "no elevation".
constexpr qint16 kVoid = -32768;
// Grids larger than this per side are no terrain tiles of this kind.
constexpr int kMaxCells = 50000;

// An opened tile with its header values. The file stays open while the tile is in use, because
// each sample is read on demand. Row 0 is the northern edge, although south is the stored origin.
struct ElevationTile {
    QFile file;
    int columns = 0;
    int rows = 0;
    double west = 0.0;
    double south = 0.0;
    double cellSize = 0.0;
};

// A tile found missing is looked for again only after this many milliseconds: a flight's
// analysis asks for thousands of points in the same missing tile.
constexpr qint64 kMissingRetryMs = 10000;

// The state shared by all lookups. dataPath is either empty or ends in a slash, so a file name can
// be appended directly. The keys are tile ids without the folder, so both tables are valid for one
// folder only.
struct Store {
    QString dataPath;
    QHash<QString, std::shared_ptr<ElevationTile>> tiles;
    QHash<QString, qint64> missingSince;  // tile id -> monotonic milliseconds
};

qint64 monotonicMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

Store& store() {
    static Store s;
    return s;
}

// Whitespace-separated words of a text file, read in blocks. A word stays valid until the
// next call.
class WordReader {
public:
    explicit WordReader(QFile& file) : file_(file) {}

    // The next word; empty at the end of the file.
    std::string_view next() {
        // Skips blanks, reading further blocks when the skipping reaches the end of the buffer.
        for (;;) {
            while (pos_ < buffer_.size() && isBlank(buffer_.at(pos_))) ++pos_;
            if (pos_ < buffer_.size()) break;
            if (!refill()) return {};
        }
        qsizetype end = pos_;
        for (;;) {
            while (end < buffer_.size() && !isBlank(buffer_.at(end))) ++end;
            if (end < buffer_.size()) break;
            // The word runs to the end of the block: keep it and read on, unless it is far
            // too long to be a number anyway.
            const qsizetype length = end - pos_;
            if (length > kLongestWord || !refill()) {
                end = pos_ + length;
                break;
            }
            // refill has moved the unread rest to the front and set pos_ to 0, so the old end is
            // stale and is recomputed from the length already scanned.
            end = pos_ + length;
        }
        const std::string_view word(buffer_.constData() + pos_, static_cast<size_t>(end - pos_));
        pos_ = end;
        return word;
    }

    bool nextNumber(double& value) { return toNumber(next(), value); }

    static bool toNumber(std::string_view word, double& value) {
        if (word.empty()) return false;
        // std::from_chars takes no leading plus sign, so it is removed first.
        if (word.front() == '+') word.remove_prefix(1);
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word has to be used up, so "12m" is no number. The finite test is needed
        // because from_chars also accepts "inf" and "nan".
        return ec == std::errc() && ptr == word.data() + word.size() && std::isfinite(value);
    }

    // Reads the word again at the next call.
    void unread(std::string_view word) { pos_ -= static_cast<qsizetype>(word.size()); }

private:
    static constexpr qsizetype kLongestWord = 64;

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Keeps the unread rest of the block and appends the next one.
    bool refill() {
        const QByteArray more = file_.read(1 << 20);
        if (more.isEmpty()) return false;
        // Replacing the buffer invalidates every word handed out before.
        buffer_ = buffer_.mid(pos_) + more;
        pos_ = 0;
        return true;
    }

    QFile& file_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
};

template <class T>
void putLE(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

std::shared_ptr<ElevationTile> openTile(const QString& path) {
    auto tile = std::make_shared<ElevationTile>();
    tile->file.setFileName(path);
    if (!tile->file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray head = tile->file.read(kHeaderSize);
    if (head.size() != kHeaderSize || std::memcmp(head.constData(), kMagic, 8) != 0) return nullptr;
    const char* p = head.constData() + 8;
    tile->columns = qFromLittleEndian<qint32>(p);
    tile->rows = qFromLittleEndian<qint32>(p + 4);
    tile->west = qFromLittleEndian<double>(p + 8);
    tile->south = qFromLittleEndian<double>(p + 16);
    tile->cellSize = qFromLittleEndian<double>(p + 24);
    // Computed in 64 bits: a grid of 50000 by 50000 has 2.5 billion cells, more than an int holds.
    // Comparing with the exact file size rejects truncated files and files with extra bytes.
    const qint64 expected = kHeaderSize + static_cast<qint64>(tile->columns) * tile->rows * 2;
    if (tile->columns < 1 || tile->rows < 1 || tile->columns > kMaxCells ||
        tile->rows > kMaxCells || !(tile->cellSize > 0.0) || tile->file.size() != expected)
        return nullptr;
    return tile;
}

// The tile holding the point, built from its grid first when only that is present.
std::shared_ptr<ElevationTile> tileFor(const QString& id) {
    Store& s = store();
    if (auto found = s.tiles.value(id)) return found;
    const auto missing = s.missingSince.constFind(id);
    if (missing != s.missingSince.cend() && monotonicMs() - *missing < kMissingRetryMs)
        return nullptr;
    const QString path = s.dataPath + QStringLiteral("SRTM_") + id;
    // The grid is read only when no tile file exists, so a changed grid has no effect while the
    // tile built from it is still there.
    if (!QFile::exists(path)) {
        const QString grid = existingSpelling(path + QStringLiteral(".ASC"));
        if (grid.isEmpty() || !convertAsciiGrid(grid, path)) {
            // A failed conversion counts as a miss too; otherwise every point in the cell would
            // parse the grid again.
            s.missingSince.insert(id, monotonicMs());
            return nullptr;
        }
    }
    std::shared_ptr<ElevationTile> tile = openTile(path);
    if (!tile) {
        VS_TRACE(path + QStringLiteral(" is no elevation tile"));
        s.missingSince.insert(id, monotonicMs());
        return nullptr;
    }
    s.missingSince.remove(id);
    s.tiles.insert(id, tile);
    return tile;
}

qint16 readSample(ElevationTile& tile, int row, int column) {
    char bytes[2];
    // With 1201 columns, row 2 and column 3 lie at 40 + (2 * 1201 + 3) * 2 = 4850.
    const qint64 offset = kHeaderSize + (static_cast<qint64>(row) * tile.columns + column) * 2;
    if (!tile.file.seek(offset) || tile.file.read(bytes, 2) != 2) return kVoid;
    return qFromLittleEndian<qint16>(bytes);
}

}  // namespace

int setElev03DataPath(const QString& folder) {
    // Tiles and misses of the former folder must go first, as their ids would otherwise answer for
    // the new one. The new path is kept even when the answer is 0 because the folder does not
    // exist.
    resetElevationStore();
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    store().dataPath = path;
    return isDir(path) ? 1 : 0;
}

QString elev03DataPath() {
    return store().dataPath;
}

void resetElevationStore() {
    store().tiles.clear();
    store().missingSince.clear();
    store().dataPath.clear();
}

// Answers 1 with the height in *result, or 0 with *result untouched.
int getElevation03(double laenge, double breite, int mode, qint16* result) {
    if (store().dataPath.isEmpty() || !std::isfinite(laenge) || !std::isfinite(breite)) return 0;
    const std::shared_ptr<ElevationTile> tile = tileFor(grad2Srtm(laenge, breite));
    if (!tile) return 0;

    // Position in cells from the grid's west and north edges.
    const double north = tile->south + tile->rows * tile->cellSize;
    const double col = (laenge - tile->west) / tile->cellSize;
    const double row = (north - breite) / tile->cellSize;
    constexpr double kEdge = 1e-6;
    // The small tolerance keeps points on the tile's border from being lost to rounding.
    if (col < -kEdge || row < -kEdge || col > tile->columns + kEdge || row > tile->rows + kEdge)
        return 0;

    // A point exactly on the eastern edge has col equal to columns; the clamp puts it in the last
    // cell.
    const int c = std::clamp(static_cast<int>(std::floor(col)), 0, tile->columns - 1);
    const int r = std::clamp(static_cast<int>(std::floor(row)), 0, tile->rows - 1);
    qint16 value = readSample(*tile, r, c);

    if (mode != 0 && tile->columns > 1 && tile->rows > 1) {
        // Between the centres of the four nearest cells; a cell without data is never mixed
        // into the mean, which then falls back to the cell holding the point.
        const int c0 = std::clamp(static_cast<int>(std::floor(col - 0.5)), 0, tile->columns - 2);
        // Heights belong to cell centres, hence the half-cell shift. A col of 10.75 gives c0 = 10
        // and tx = 0.25, so column 11 has a quarter of the weight. The upper limit of columns - 2
        // leaves room for the neighbour at c0 + 1.
        const int r0 = std::clamp(static_cast<int>(std::floor(row - 0.5)), 0, tile->rows - 2);
        // Within half a cell of the border the weight is held at 0 or 1, so the border cell's
        // height is used and nothing is extrapolated.
        const double tx = std::clamp(col - 0.5 - c0, 0.0, 1.0);
        const double ty = std::clamp(row - 0.5 - r0, 0.0, 1.0);
        const qint16 nw = readSample(*tile, r0, c0);
        const qint16 ne = readSample(*tile, r0, c0 + 1);
        const qint16 sw = readSample(*tile, r0 + 1, c0);
        const qint16 se = readSample(*tile, r0 + 1, c0 + 1);
        if (nw != kVoid && ne != kVoid && sw != kVoid && se != kVoid) {
            // With nw = 100, ne = 104 and tx = 0.25 the upper mean is 101.
            const double top = nw + (ne - nw) * tx;
            const double bottom = sw + (se - sw) * tx;
            value = static_cast<qint16>(std::lround(top + (bottom - top) * ty));
        }
    }
    if (value == kVoid) return 0;
    *result = value;
    return 1;
}

// Writes the text grid as a binary tile. On false no new tile file has been put in place, because
// the output is committed only after the last row.
bool convertAsciiGrid(const QString& gridFile, const QString& tileFile) {
    VS_SCOPE("CONVERTASCIIGRID");
    QFile in(gridFile);
    if (!in.open(QIODevice::ReadOnly)) return false;
    WordReader words(in);

    // The starting values mark fields not yet read: -1 and NaN fail the header check below. nodata
    // may stay NaN, which equals no number, so no height is then taken for a gap.
    double ncols = -1, nrows = -1, cellSize = -1, nodata = std::nan("");
    double west = std::nan(""), south = std::nan("");
    bool westIsCentre = false, southIsCentre = false;
    for (;;) {
        const std::string_view word = words.next();
        double value = 0.0;
        if (word.empty()) break;
        if (WordReader::toNumber(word, value)) {
            // The first number where a key should stand is already the first height, so it goes
            // back for the grid loop. The header may therefore have its lines in any order, and
            // unknown keys with a numeric value are skipped.
            words.unread(word);
            break;
        }
        const QByteArray key =
            QByteArray(word.data(), static_cast<qsizetype>(word.size())).toLower();
        if (!words.nextNumber(value)) {
            VS_TRACE(gridFile + QStringLiteral(": bad header value for ") +
                     QString::fromLatin1(key));
            return false;
        }
        if (key == "ncols")
            ncols = value;
        else if (key == "nrows")
            nrows = value;
        else if (key == "xllcorner" || key == "xllcenter") {
            west = value;
            westIsCentre = key == "xllcenter";
        } else if (key == "yllcorner" || key == "yllcenter") {
            south = value;
            southIsCentre = key == "yllcenter";
        } else if (key == "cellsize")
            cellSize = value;
        else if (key == "nodata_value")
            nodata = value;
    }
    if (ncols < 1 || nrows < 1 || ncols > kMaxCells || nrows > kMaxCells ||
        ncols != std::floor(ncols) || nrows != std::floor(nrows) || !(cellSize > 0.0) ||
        std::isnan(west) || std::isnan(south)) {
        VS_TRACE(gridFile + QStringLiteral(": no elevation grid header"));
        return false;
    }
    // A centre origin lies half a cell inside the corner: 10.05 with a cell size of 0.1 becomes a
    // west edge of 10.0.
    if (westIsCentre) west -= cellSize / 2;
    if (southIsCentre) south -= cellSize / 2;
    const int columns = static_cast<int>(ncols);
    const int rows = static_cast<int>(nrows);

    QSaveFile out(tileFile);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray head(kMagic, 8);
    putLE<qint32>(head, columns);
    putLE<qint32>(head, rows);
    putLE<double>(head, west);
    putLE<double>(head, south);
    putLE<double>(head, cellSize);
    out.write(head);

    QByteArray line;
    line.reserve(columns * 2);
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            double v = 0.0;
            if (!words.nextNumber(v)) {
                VS_TRACE(gridFile + QStringLiteral(": grid ends early or holds no number at row ") +
                         QString::number(r + 1));
                out.cancelWriting();
                return false;
            }
            qint16 sample = kVoid;
            // Values inside these limits round to -32767 to 32767, so a real height can never turn
            // into kVoid. Anything outside is stored as a gap.
            if (!(v == nodata) && v > -32767.5 && v < 32767.5)
                sample = static_cast<qint16>(std::lround(v));
            putLE<qint16>(line, sample);
        }
        if (out.write(line) != line.size()) {
            out.cancelWriting();
            return false;
        }
    }
    // Only now does the file appear under its final name, so tileFor does not find a half-written
    // tile.
    return out.commit();
}

}  // namespace vs
