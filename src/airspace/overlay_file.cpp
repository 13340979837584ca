#include "airspace/overlay_file.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/hashes.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "places/location_list.h"
#include "places/place_import.h"
#include "places/places_classes.h"

namespace vs {

namespace {

// A cache file shorter than this holds the marker, not a list.
constexpr qint64 kSmallCacheBytes = 50;
// A source older than this many days is outdated.
constexpr qint64 kOutdatedDays = 730;

QDateTime modified(const QString& file) {
    const QFileInfo info(file);
    return info.isFile() ? info.lastModified() : QDateTime();
}

// Gives the file the source's modification time (to the millisecond where the file system
// keeps it).
void takeTime(const QString& file, const QString& source) {
    const QDateTime time = modified(source);
    if (!time.isValid()) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(time, QFileDevice::FileModificationTime))
        VS_TRACE(QStringLiteral("cache time not set: ") + file);
}

// Two hex digits per byte of the text as the hash made it (Windows-1252): a character's
// own Unicode value would give other digits for the bytes 0x80 to 0x9F ("€" is 0x80).
QString hexCodes(const QString& text) {
    return QString::fromLatin1(toWin1252(text).toHex().toUpper());
}

}  // namespace

LocationListOverlay::~LocationListOverlay() = default;

void LocationListOverlay::setFile(const QString& diskName, const QString& dir,
                                  const QString& cacheDir) {
    cFile_ = diskName.toUpper();
    cFullPath_ = dir + diskName;
    // The extension stays in the cache's name: ALPS.TXT and ALPS.KML have a cache each.
    cCacheFile_ = cacheDir + cFile_ + QStringLiteral(".XML");
}

bool LocationListOverlay::isOriginalFileValid() const {
    return QFileInfo(cFullPath_).isFile();
}

bool LocationListOverlay::isCacheValid() const {
    const QDateTime cache = modified(cCacheFile_);
    const QDateTime source = modified(cFullPath_);
    if (!cache.isValid() || !source.isValid()) return false;
    // Whole seconds: the times some file systems keep are no finer.
    return cache.toSecsSinceEpoch() >= source.toSecsSinceEpoch();
}

bool LocationListOverlay::isSmallCache() const {
    return fileSize(cCacheFile_) < kSmallCacheBytes;
}

std::shared_ptr<LocationList> LocationListOverlay::readSource(bool quiet) const {
    const QString suffix = QFileInfo(cFullPath_).suffix().toUpper();
    if (suffix == QLatin1String("XML") || suffix == QLatin1String("LOC")) {
        // A list of the program's own form builds nothing but a place list's classes; one
        // read only in part is reported (and kept aside) the first time it is read.
        return quiet ? readLocationListFile(cFullPath_, 50) : readUserLocationListFile(cFullPath_, 50);
    }
    QString info;
    return readLocationList(cFullPath_, info, QString(), QStringLiteral("NONE"), false, true, quiet);
}

bool LocationListOverlay::initialized() {
    VS_SCOPE("LOCATIONLISTOVERLAY:INITIALIZED");
    if (!isOriginalFileValid()) {
        lValid_ = false;
        return false;
    }
    const bool cacheValid = isCacheValid();
    if (lRead_ && cacheValid) return lValid_;
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<LocationList> list;
    bool written = false;
    const bool smallCache = isSmallCache();
    if (cacheValid && !smallCache) {
        ReadLosses losses;
        list = readLocationListFile(cCacheFile_, 50, &losses);
        if (!list || losses.any()) {
            // The cache is ours: the source serves, and the cache is written again.
            VS_TRACE(cFile_ + QStringLiteral(": cache not readable, ") + cCacheFile_);
            list.reset();
        } else {
            cSourceMode_ = QStringLiteral("from Cache");
            // A cache of an earlier version may hold one stamp for several places.
            oLocationList_ = list;
            stampLocations();
        }
    }
    if (!list) {
        cSourceMode_ = QStringLiteral("from Basefile");
        oLocationList_ = readSource(cacheValid && smallCache);
        if (oLocationList_) written = writeCache();
        list = oLocationList_;
    }
    oLocationList_ = list;
    VS_TRACE(cFile_ + QLatin1Char(' ') + cSourceMode_ + (written ? QStringLiteral(" written") : QString()) +
             QStringLiteral(", ") + QString::number(timer.elapsed() / 1000.0, 'f', 3) + QLatin1Char('s'));
    lValid_ = oLocationList_ != nullptr;
    lRead_ = true;
    return lValid_;
}

void LocationListOverlay::limitThermals() {
    nThermals_ = oLocationList_->removeUnwantedThermals();
}

void LocationListOverlay::stampLocations() {
    // The short stamp (five characters of the file's hash, three of the name's) is what
    // earlier versions stored, also in copies of overlay places in the pilot's own list; a
    // place keeps it while no other place of this overlay shares it. Places whose short
    // stamps meet take the name's whole hash and, for a repeated name, a running number,
    // so that no two places of the overlay carry one stamp.
    const QString prefix = cbHash(ohneExt(cFile_)).left(5);
    const auto shortStamp = [&prefix](const Location& p) {
        return hexCodes((prefix + cbHash(p.name)).leftJustified(8, QLatin1Char(' '), true));
    };
    QHash<QString, int> shortCount;
    for (const LocationPtr& p : oLocationList_->locations)
        if (p) ++shortCount[shortStamp(*p)];
    QSet<QString> used;
    for (auto it = shortCount.cbegin(); it != shortCount.cend(); ++it)
        if (it.value() == 1) used.insert(it.key());
    for (const LocationPtr& p : oLocationList_->locations) {
        if (!p) continue;
        const QString stamp = shortStamp(*p);
        if (shortCount.value(stamp) == 1) {
            p->overlayId = stamp;
            continue;
        }
        const QString key = (prefix + cbHash(p->name)).leftJustified(8, QLatin1Char(' '));
        QString unique = hexCodes(key);
        for (int n = 2; used.contains(unique); ++n)
            unique = hexCodes(key + QLatin1Char('#') + QString::number(n));
        used.insert(unique);
        p->overlayId = unique;
    }
}

bool LocationListOverlay::writeCache() {
    VS_SCOPE("LOCATIONLISTOVERLAY:WRITECACHE");
    if (!oLocationList_) return false;
    limitThermals();
    stampLocations();
    mkDirDeep(stripDir(cCacheFile_));
    bool listWritten = false;
    bool written = false;
    if (nThermals_ < 0.9 * oLocationList_->count()) {
        listWritten = oLocationList_->writeToFile(cCacheFile_, true);
        written = listWritten;
    } else {
        written = string2File(QByteArray(kNoCacheMarker), cCacheFile_);
    }
    // Only a cache just written takes the source's time: an old one left by a failed write
    // must stay older than its source, so that the source is read again.
    if (written && isOriginalFileValid()) takeTime(cCacheFile_, cFullPath_);
    return listWritten;
}

void LocationListOverlay::deleteFiles() {
    QFile::remove(cFullPath_);
    QFile::remove(cCacheFile_);
}

QString LocationListOverlay::info() const {
    if (!oLocationList_ || oLocationList_->count() == 0) return QStringLiteral("-leer-");
    QString text = QString::number(oLocationList_->count()) + QStringLiteral(" Elemente");
    if (oLocationList_->shortened())
        text += QStringLiteral(" (auf max.") + QString::number(kOverlayThermalLimit) +
                QStringLiteral(" Thermiken reduziert)");
    return text;
}

QString LocationListOverlay::stand() const {
    if (!oLocationList_ || oLocationList_->count() == 0) return {};
    return standardText(QVariant(fileDate(cFullPath_))).trimmed();
}

bool LocationListOverlay::outdated() const {
    if (!oLocationList_ || oLocationList_->count() == 0) return false;
    const QDate date = fileDate(cFullPath_);
    return date.isValid() && date < QDate::currentDate().addDays(-kOutdatedDays);
}

QString LocationListOverlay::asString() const {
    return cFile_ + QStringLiteral(" (") +
           (oLocationList_ ? QString::number(oLocationList_->count()) : QStringLiteral("n/a")) +
           QStringLiteral("), ") + (lValid_ ? QStringLiteral("valid") : QStringLiteral("invalid"));
}

QColor LocationListOverlay::dynamicColor() const {
    return isOpenAir() ? QColor(0, 0, 128) : QColor();
}

QColor LocationListOverlay::dynamicColor2() const {
    return isOpenAir() ? QColor(64, 64, 200) : QColor(64, 64, 64);
}

QColor LocationListOverlay::dynamicColor3() const {
    if (!isOpenAir()) return dynamicColor2();
    return outdated() ? QColor(148, 148, 148) : QColor(0, 148, 0);
}

BitmapSpec LocationListOverlay::dynamicBitmap() const {
    const QString images = programFolder() + QStringLiteral("IMAGES/");
    if (isOpenAir()) return {QStringLiteral("BMPDYNAIRSPACE"), images + QStringLiteral("Airspace.bmp")};
    return {QStringLiteral("BMPDYNAIRSPACEFAI"), images + QStringLiteral("AirspaceFAI.bmp")};
}

}  // namespace vs
