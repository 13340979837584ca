#pragma once
// The system's own elevation model: one HGT file per whole-degree cell in the SRTM
// 3-arc-second layout (1201 x 1201 signed 16-bit big-endian samples, northern row first,
// 2,884,802 bytes), kept in hgtDir(). An Hgt object finds its tile, unpacks it from a local
// archive or downloads it with the user's consent, keeps it open for the run and answers
// elevations by reading one or four samples straight from the file.
// User-interface thread only.

#include <QFile>
#include <QString>
#include <QtGlobal>

namespace vs {

inline constexpr int kHgtSamples = 1201;         // samples per row and per column
inline constexpr qint64 kHgtFileSize = 2884802;  // kHgtSamples^2 * 2 bytes
inline constexpr qint32 kHgtNotValid = -9999;    // Hgt::getHoehe on a tile that is not open
inline constexpr qint16 kHgtVoid = -32768;       // the format's void sample

// The tile folder: the standard data folder + "HGT/".
QString hgtDir();
// The tile file name of the cell holding the point, for example "N47E011.HGT".
QString getHgtName(double laenge, double breite);

class Hgt {
public:
    Hgt() = default;
    ~Hgt();
    Hgt(const Hgt&) = delete;
    Hgt& operator=(const Hgt&) = delete;

    QString asString() const { return QStringLiteral("HGT"); }

    // Only the first write takes effect: it looks for the file, unpacks or downloads it
    // and opens it.
    const QString& setFullPath(const QString& path);
    const QString& fullPath() const { return cFullPath_; }
    bool setAutoDownload(bool on) { return lAutoDownload_ = on; }
    bool autoDownload() const { return lAutoDownload_; }
    bool valid() const { return lValid_; }
    // The search for the file is settled: it existed, or a download was decided.
    bool read() const { return lRead_; }

    // Elevation in metres of a point inside the tile's cell; kHgtNotValid when the file is
    // not open. With interpolate, the bilinear mean of the four samples around the point.
    qint32 getHoehe(double laenge, double breite, int interpolate);
    // Tries once more to obtain a tile that is still missing; a tile just found missing is
    // looked for again only after a pause, so a flight's thousands of points cost one search.
    void reload();

private:
    bool load();
    void open();
    qint16 sample(int row, int column);
    bool samplePair(int row, int column, qint16& west, qint16& east);

    QFile hPtr_;
    bool lValid_ = false;
    bool lRead_ = false;
    QString cFullPath_;
    bool lAutoDownload_ = false;
    qint64 lastSearchMs_ = -1;
};

// Forgets the once-per-run warning and question (a new run starts clean).
void resetHgtRunState();

}  // namespace vs
