#pragma once
// One overlay: an extra place-list file in the overlay folder (waypoints, thermal markers or
// airspaces in any format the place-list reader knows) and the places read from it. The
// first read goes through the place-list reader; the result is kept as an XML cache file in
// the cache folder, which later runs read instead until the source changes. A list made of
// thermal markers almost only is not cached: its cache file holds the marker "NO CACHE" and
// the source is read each run.
//
//   auto overlay = std::make_shared<LocationListOverlay>();
//   overlay->setFile("alps.txt", "DATA/OVERLAYS/", "DATA/OVERLAYS/CACHE/");
//   if (overlay->initialized()) overlay->locationList()->count();
//   overlay->sourceMode();   // "from Cache" or "from Basefile"
//
// The cache of "ALPS.TXT" is "CACHE/ALPS.TXT.XML": sources that differ in their extension
// keep caches of their own. User-interface thread only.

#include <QColor>
#include <QString>
#include <memory>

#include "places/location.h"
#include "places/places_settings.h"

namespace vs {

class LocationList;

// More thermal markers than this are removed from an overlay's list.
inline constexpr int kOverlayThermalLimit = 5000;
// The cache file's whole text when the source is read each time.
inline constexpr char kNoCacheMarker[] = "NO CACHE";

class LocationListOverlay : public PlaceOverlay {
public:
    LocationListOverlay() = default;
    ~LocationListOverlay() override;

    // SETFILE: the file's name as it lies in the folder; the overlay is known by it in
    // capitals (file()).
    void setFile(const QString& diskName, const QString& dir, const QString& cacheDir);

    // Reads the overlay when it was never read or its source is newer than its cache;
    // answers valid(). A cache that cannot be read gives way to the source.
    bool initialized() override;
    std::shared_ptr<LocationList> locationList() override { return oLocationList_; }
    void setLocationList(std::shared_ptr<LocationList> list) { oLocationList_ = std::move(list); }

    QString file() const { return cFile_; }  // bare name in capitals
    QString fullPath() const { return cFullPath_; }
    QString cacheFile() const { return cCacheFile_; }
    QString sourceMode() const { return cSourceMode_; }
    void setSourceMode(const QString& mode) { cSourceMode_ = mode; }
    bool valid() const { return lValid_; }
    void setValid(bool on) { lValid_ = on; }
    bool read() const { return lRead_; }
    void setRead(bool on) { lRead_ = on; }
    // Thermal markers counted by the last limiting (at most kOverlayThermalLimit + 1).
    qint64 thermals() const { return nThermals_; }

    // Limits the thermals, stamps the places and writes the cache (the list, or the marker
    // when thermal markers make up 90 % or more); TRUE when the list was written. A written
    // cache takes the source's modification time.
    bool writeCache();
    // Erases the source and the cache file.
    void deleteFiles();

    bool isOriginalFileValid() const;
    // The cache exists and is not older than the source (by their modification times).
    bool isCacheValid() const;
    // The cache is shorter than 50 bytes (a missing one too): the marker.
    bool isSmallCache() const;

    // ---- what the overlay dialog shows --------------------------------------------------------
    // "-leer-", or "1234 Elemente" with " (auf max.5000 Thermiken reduziert)" when limited.
    QString info() const;
    // The source's date as text; empty without places.
    QString stand() const;
    // The source is older than two years.
    bool outdated() const;
    // "ALPS.TXT (1234), valid".
    QString asString() const;
    // Airspace overlays (".TXT") in their own colours; an invalid colour means the view's own.
    bool isOpenAir() const { return cFile_.endsWith(QLatin1String(".TXT")); }
    QColor dynamicColor() const;
    QColor dynamicColor2() const;
    QColor dynamicColor3() const;
    BitmapSpec dynamicBitmap() const;

private:
    // The source read through the place-list reader; null when it gives no list.
    std::shared_ptr<LocationList> readSource(bool quiet) const;
    void limitThermals();
    void stampLocations();

    std::shared_ptr<LocationList> oLocationList_;
    QString cFile_;
    QString cFullPath_;
    QString cCacheFile_;
    bool lValid_ = false;
    bool lRead_ = false;
    QString cSourceMode_;
    qint64 nThermals_ = 0;
};

using LocationListOverlayPtr = std::shared_ptr<LocationListOverlay>;

}  // namespace vs
