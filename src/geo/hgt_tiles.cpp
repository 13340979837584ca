/*
 * Finds, opens and reads elevation tiles that cover one degree by one degree. The first path set
 * on a tile runs load(), which looks for the file on disk, in local archives and finally by
 * download, and then open(), which checks it; getHoehe reads samples only while lValid_ is set.
 * lRead_ marks the search as settled, and until then reload() may repeat it. Rows and columns
 * count from 1 at the north-west corner, whereas tile names give the south-west corner.
 */
#include "geo/hgt_tiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/tile_lists.h"

namespace vs {

namespace {

// Points this close to a sample row or column (in sample steps) count as lying on it, so
// that decimal degrees such as 47.3 do not slip to the neighbouring sample.
constexpr double kOnSample = 1e-6;
// Byte offset of the last two-byte sample, 2884800, which is also what sampleOffset yields for row
// 1201, column 1201.
constexpr qint64 kLastSampleOffset = kHgtFileSize - 2;

// Shared by all tiles: the flag is handed to the download question and is true only for the first
// one of the run.
struct HgtRunState {
    bool firstQuestion = true;
};

HgtRunState& hgtRun() {
    static HgtRunState s;
    return s;
}

// South-west corner of a tile from its name: "N47E011" is 47 N, 11 E; "S01W001" is 1 S, 1 W.
void tileCorner(const QString& tile, double& south, double& west) {
    // The fields sit at fixed places: letter, two digits, letter, three digits. The name must have
    // at least four characters, as at(3) is read unchecked.
    south = tile.mid(1, 2).toInt();
    if (tile.at(0).toUpper() == QLatin1Char('S')) south = -south;
    west = tile.mid(4, 3).toInt();
    if (tile.at(3).toUpper() == QLatin1Char('W')) west = -west;
}

// Upper case, so that the name can be looked up in the tile list and put into archive names
// however the path is spelled.
QString tileOf(const QString& fullPath) {
    return ohneExt(stripDir(fullPath, true)).toUpper();
}

qint64 sampleOffset(int row, int column) {
    // Each row takes 1201 * 2 bytes, so row 2, column 1 starts at byte 2402. The 64-bit product
    // and the clamp keep the offset inside the file.
    const qint64 offset = (static_cast<qint64>(row - 1) * kHgtSamples + (column - 1)) * 2;
    return std::clamp<qint64>(offset, 0, kLastSampleOffset);
}

qint16 bigEndian16(const char* p) {
    // The bytes go through quint8 because a signed char would spread its sign bit over the upper
    // byte. FF FE gives -2 and 80 00 the void value -32768.
    return static_cast<qint16>((static_cast<quint8>(p[0]) << 8) | static_cast<quint8>(p[1]));
}

}  // namespace

QString hgtDir() {
    return standardDataDir() + QStringLiteral("HGT/");
}

QString getHgtName(double laenge, double breite) {
    // Names carry the south-west corner, so negative values count one further: -33.9 gives S34 and
    // -0.5 gives S01. A negative whole degree belongs to the tile below it: -1.0 gives S02, whose
    // northern row lies on that parallel.
    const int lat = static_cast<int>(std::trunc(std::abs(breite))) + (breite < 0 ? 1 : 0);
    const int lon = static_cast<int>(std::trunc(std::abs(laenge))) + (laenge < 0 ? 1 : 0);
    return QString(breite < 0 ? QLatin1Char('S') : QLatin1Char('N')) +
           QStringLiteral("%1").arg(lat, 2, 10, QLatin1Char('0')) +
           QString(laenge < 0 ? QLatin1Char('W') : QLatin1Char('E')) +
           QStringLiteral("%1").arg(lon, 3, 10, QLatin1Char('0')) + QStringLiteral(".HGT");
}

void resetHgtRunState() {
    hgtRun() = HgtRunState();
}

Hgt::~Hgt() {
    if (lValid_) hPtr_.close();
}

// The path is kept even when no file is found, so that reload() can search again.
const QString& Hgt::setFullPath(const QString& path) {
    if (cFullPath_.isEmpty()) {
        cFullPath_ = path;
        if (load()) open();
    }
    return cFullPath_;
}

void Hgt::reload() {
    constexpr qint64 kRetryMs = 10000;
    // One clock serves all tiles, while lastSearchMs_ belongs to each tile and is -1 until its
    // first reload(), which therefore searches at once. Later calls wait 10 seconds.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    if (lRead_ || (lastSearchMs_ >= 0 && clock.elapsed() - lastSearchMs_ < kRetryMs)) return;
    lastSearchMs_ = clock.elapsed();
    if (load()) open();
}

void Hgt::open() {
    VS_SCOPE("HGT:OPEN");
    if (hPtr_.isOpen()) hPtr_.close();
    hPtr_.setFileName(cFullPath_);
    // A file of another size is no tile of this layout (a 1-arc-second tile, say): every
    // answer read from it would be a wrong height.
    lValid_ = hPtr_.open(QIODevice::ReadOnly) && hPtr_.size() == kHgtFileSize;
    if (!lValid_) {
        VS_TRACE(cFullPath_ + QStringLiteral(" not usable as elevation tile"));
        hPtr_.close();
    }
}

bool Hgt::load() {
    VS_SCOPE("HGT:_LOAD");
    // The folder must exist before an archive can be unpacked into it.
    mkDirDeep(QFileInfo(cFullPath_).path());
    const QString tile = tileOf(cFullPath_);
    // Text for the user; toInt drops leading zeros, so N47E011 reads "47°N, 11°E".
    const QString description = QString::number(tile.mid(1, 2).toInt()) + QStringLiteral("°") +
                                tile.left(1) + QStringLiteral(", ") +
                                QString::number(tile.mid(4, 3).toInt()) + QStringLiteral("°") +
                                tile.mid(3, 1);

    // Local sources come first: the archive of this single tile, then the one of its whole
    // latitude band, for N47E011 "HGT.LAT.ZIP/N47HGT.ZIP".
    if (!lRead_ && !QFile::exists(cFullPath_)) {
        const QString single = existingSpelling(standardDataDir() + QStringLiteral("HGT.ZIP/") +
                                                tile + QStringLiteral(".HGT.ZIP"));
        VS_TRACE(standardDataDir() + QStringLiteral("HGT.ZIP/") + tile +
                 QStringLiteral(".HGT.ZIP ") + QString::number(!single.isEmpty()) +
                 QLatin1Char(' ') + cFullPath_);
        if (single.isEmpty() || !unzipTileFile(single, cFullPath_)) {
            const QString band = standardDataDir() + QStringLiteral("HGT.LAT.ZIP/") + tile.left(3) +
                                 QStringLiteral("HGT.ZIP");
            const QString bandFound = existingSpelling(band);
            if (bandFound.isEmpty() || !unzipTileFile(bandFound, cFullPath_))
                VS_TRACE(QStringLiteral("error:"));
            VS_TRACE(cFullPath_ + QLatin1Char(' ') + QString::number(QFile::exists(cFullPath_)) +
                     QLatin1Char(' ') + band);
        }
    }

    bool download = false;
    // Checked again, because one of the archives may have supplied the file by now.
    if (!lRead_ && !QFile::exists(cFullPath_)) {
        VS_TRACE(procNameInfo(0, -1));
        HgtRunState& run = hgtRun();
        if (hgtListText().isEmpty()) {
            // The tile stays unsettled, so a list that arrives later still brings it.
            noteMissingTerrainData();
        } else {
            // A tile that is not in the list is settled without a question, as there is nothing to
            // download.
            if (hgtListText().contains(tile)) {
                if (lAutoDownload_) {
                    download = true;
                } else {
                    download = zulJaNeinBox(pdbTxt1(12218, description), pdbTxt(99618),
                                            QStringLiteral("AutoHGTDownload"), run.firstQuestion);
                    run.firstQuestion = false;
                }
            }
            // Set before the download starts, so a refused or failed download is not tried again
            // by this object.
            lRead_ = true;
        }
    } else {
        lRead_ = true;
    }

    if (download) {
        TileDownload d;
        d.remoteName = QStringLiteral("HGT.ZIP/") + ohneExt(stripDir(cFullPath_, true)) +
                       QStringLiteral(".HGT.ZIP");
        d.progressLine = pdbTxt1(99619, description);
        d.shownName = stripDir(cFullPath_, true);
        d.description = description;
        // The callback uses this object and must run during its lifetime. The check after the call
        // sees the tile only if unpacking has finished by then.
        d.unpack = [this](const QString& archive) {
            mkDirDeep(QFileInfo(cFullPath_).path());
            return unzipTileFile(archive, cFullPath_);
        };
        downloadTileArchive(d);
    }
    return QFile::exists(cFullPath_);
}

qint16 Hgt::sample(int row, int column) {
    char bytes[2];
    if (!hPtr_.seek(sampleOffset(row, column)) || hPtr_.read(bytes, 2) != 2) return kHgtVoid;
    return bigEndian16(bytes);
}

// Reads two neighbours in one go. The column must be below 1201, since the bytes after a row's
// last sample are the first sample of the next row.
bool Hgt::samplePair(int row, int column, qint16& west, qint16& east) {
    char bytes[4];
    if (!hPtr_.seek(sampleOffset(row, column)) || hPtr_.read(bytes, 4) != 4) return false;
    west = bigEndian16(bytes);
    east = bigEndian16(bytes + 2);
    return true;
}

qint32 Hgt::getHoehe(double laenge, double breite, int interpolate) {
    if (!lValid_) return kHgtNotValid;
    double south = 0.0;
    double west = 0.0;
    tileCorner(tileOf(cFullPath_), south, west);

    // A point beyond the cell takes its edge; one that is no position has no height.
    if (!std::isfinite(laenge) || !std::isfinite(breite)) return kHgtVoid;
    // Steps of 1/1200 degree north of the tile's southern edge. The clamp keeps far-off points
    // small enough for the cast to int.
    const double y = std::clamp((breite - south) * 1200.0, -2.0, kHgtSamples + 2.0);
    const double x = std::clamp((laenge - west) * 1200.0, -2.0, kHgtSamples + 2.0);
    // Gives the sample at or south-west of the point, not the nearest one. For 47.3 in N47, y
    // comes out just under 360; kOnSample lifts it over, so the row is 1201 - 360 = 841 and not
    // 842.
    const int r =
        std::clamp(kHgtSamples - static_cast<int>(std::floor(y + kOnSample)), 1, kHgtSamples);
    const int k = std::clamp(static_cast<int>(std::floor(x + kOnSample)) + 1, 1, kHgtSamples);
    qint32 result = sample(r, k);

    // Interpolation needs row r - 1 to the north and column k + 1 to the east. The southernmost
    // and westernmost strips of the tile keep the single sample too.
    if (interpolate != 0 && r > 1 && r < kHgtSamples && k >= 2 && k < kHgtSamples) {
        qint16 sw = 0, se = 0, nw = 0, ne = 0;
        if (samplePair(r, k, sw, se) && samplePair(r - 1, k, nw, ne) && sw != kHgtVoid &&
            se != kHgtVoid && nw != kHgtVoid && ne != kHgtVoid) {
            // A void sample is no height: such a cell keeps its single sample.
            const double x1 = west + (k - 1) / 1200.0;
            const double x2 = x1 + 1.0 / 1200.0;
            const double y1 = south + (kHgtSamples - r) / 1200.0;
            const double y2 = y1 + 1.0 / 1200.0;
            // Weighted first west to east on both rows, then south to north. With 100 and 200 in
            // the south, 300 and 400 in the north, a point a quarter of the way east gets 125 and
            // 325, and halfway north 225.
            const double southMean =
                sw * (x2 - laenge) / (x2 - x1) + se * (laenge - x1) / (x2 - x1);
            const double northMean =
                nw * (x2 - laenge) / (x2 - x1) + ne * (laenge - x1) / (x2 - x1);
            result = static_cast<qint32>(std::lround(southMean * (y2 - breite) / (y2 - y1) +
                                                     northMean * (breite - y1) / (y2 - y1)));
        }
    }
    return result;
}

}  // namespace vs
