#pragma once
// The place list: take-off sites, landing fields, waypoints, thermal markers and airspaces
// in one ordered list, with an optional competition route (a nested list of route points
// with their task data), links to the overlay place lists, and the identities of the
// flights whose places it took. One instance is the global place list of the run
// ("Locations.XML" in the data folder); only that one tells the main window of changes,
// refuses thermal markers and adopts places from overlays.
//
//   auto list = LocationList::create();
//   list->addLocation(place, false, true);           // merged into a known place nearby
//   list->addRoutePoint(takeOff);  ...               // route length and scores recomputed
//   list->writeToFile(dataDir() + "Locations.XML");  // the stored form (and a KMZ copy)
//   list->writeToCup(file);                          // one of the export formats
//
// User-interface thread only.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "places/location.h"
#include "places/places_settings.h"
#include "places/route_point.h"

namespace vs {

class Airspace;
class LocationList;
using LocationListPtr = std::shared_ptr<LocationList>;

// What a place list takes of a flight for its take-off and landing places.
struct FlightPlaces {
    QString id;           // FLIGHT:ID
    QString igc;          // the IGC file name
    QString area;
    QString start;        // take-off name
    QString land;         // landing name
    QString countryCode;
    qint32 breiteStart = 0;  // 1/100000 degree
    qint32 laengeStart = 0;
    qint32 altStart = 0;
    qint32 breiteLand = 0;
    qint32 laengeLand = 0;
    qint32 altLand = 0;
    bool aussen = false;  // an outlanding
};

// An airspace near a point, with the distance of its nearest outline point.
struct AirspaceDistance {
    std::shared_ptr<Airspace> airspace;
    double km = 0;
};

class LocationList : public SerializableBusinessObject {
public:
    VS_PERSISTENT(LocationList)

    // A bare list as the object reader makes it; create() also sets it up.
    LocationList() = default;
    ~LocationList() override;
    // INIT: a set-up list; a route list's own route list is a bare one, ending the nesting.
    static LocationListPtr create(bool routeList = false);
    void setup(bool routeList = false);
    LocationList& destroy();

    // The global place list of the run (null before start-up loaded it).
    static LocationListPtr globalList();
    static void setGlobalList(LocationListPtr list);
    bool isGlobalList() const;

    // ---- stored fields ----------------------------------------------------------------------
    LocationPtrList locations;  // airspaces included, in list order
    LocationListPtr routePoints;  // the route as IndexedLocation copies
    double routeLength = 0;       // km
    QString routeLengthInfo;      // legs, total and scores for the route display
    QList<RoutePointInfoPtr> routePointInfos;  // task data of older files, moved to the points
    QStringList autoAddFlightIds;  // flights whose places were added
    QString version;               // program version of the last save
    QString logbuchId;

    // ---- properties -------------------------------------------------------------------------
    QString name() const { return cName_; }
    void setName(const QString& n) { cName_ = n; }
    // The list's file; the data folder's "Locations.XML" when none is set.
    QString fullPath() const;
    void setFullPath(const QString& path) { cFullPath_ = path; }
    // Whether the list was given a file of its own (fullPath() always answers one).
    bool hasOwnFile() const { return !cFullPath_.isEmpty(); }
    // The list is the pilot's own: it holds places and was written to its file. One that is
    // not (empty, or never written: what it holds the logbook's flights brought at this
    // start) takes the shipped places unasked.
    bool isPilotsOwn() const;
    bool quiet() const { return lQuiet_; }
    void setQuiet(bool on) { lQuiet_ = on; }
    bool shortened() const { return lShortened_; }
    void setShortened(bool on) { lShortened_ = on; }
    // Import mode: places are appended without any test. Ending it sets the list up again.
    bool importMode() const { return lImportMode_; }
    void setImportMode(bool on);
    qint64 maxImport() const { return nMaxImport_; }
    void setMaxImport(qint64 n) { nMaxImport_ = n; }
    const OverlayEntries& overlays() const { return aOverlays_; }
    void setOverlays(const OverlayEntries& entries) { aOverlays_ = entries; }
    // The route display: the picture's symbol and the caption.
    void setRouteBitmapControl(std::function<void(const QString& bitmapSymbol)> control) {
        routeBitmapControl_ = std::move(control);
    }
    void setRouteTextControl(std::function<void(const QString& caption)> control) {
        routeTextControl_ = std::move(control);
    }
    int count() const { return static_cast<int>(locations.size()); }
    int countLocations() const;
    int countAirspaces() const;
    // With the places of every enabled, loaded overlay.
    int extendedCount();
    bool hasThermals() const;
    std::optional<QString> asString() const override;

    // ---- look-ups (the element itself, or null) ---------------------------------------------
    // The first valid place (no airspace) whose area + name is the given one, ignoring case.
    LocationPtr getLocationByAreaAndName(const QString& area, const QString& name,
                                         bool emptyAreaAllowed = false) const;
    // The nearest place within the radius (metres; five times that among the extended
    // places; a negative radius has no limit) of the same thermal kind. The global list
    // adopts a copy of an overlay place it finds, unless noAdopt.
    LocationPtr getLocationByGeoCoordinates(double latitude, double longitude, qint32 radius,
                                            bool includeInvalid, bool thermal, bool extended,
                                            bool noAdopt);
    // The element that stands for the same place: an airspace by its short name, a turn
    // point by an airspace of its name, any other place within 300 m.
    LocationPtr findLocation(const Location& place);

    // ---- changing the list ------------------------------------------------------------------
    // Adds a new place or merges it into the known one (see location_list.cpp); TRUE when
    // the list changed.
    bool addLocation(const LocationPtr& place, bool refresh, bool merge, const QString& key = {},
                     bool useMergeFrom = false, bool namesOnly = false);
    void mergeLocation(const LocationPtr& place);
    void addLocationDirect(const LocationPtr& place, bool checkPresent);
    void killLocation(const Location* place);
    // Removes every place (no airspace) within 5/100000 degree of the position.
    void killLocationByGeoCoordinates(double latitude, double longitude);
    // Removes nameless places, and invalid ones unless keepInvalid.
    void clear(bool keepInvalid);
    // Keeps the first 5000 thermal markers; answers the count reached (at most 5001).
    int removeUnwantedThermals();
    void updateCountryCodes(const QString& area, const QString& countryCode);
    // Only the global list tells the main window (or the flag while there is none).
    void setChangeLocations(bool changed);
    // Adds the take-off and landing places of a flight; an outlanding removes the places
    // flights made at its landing position from the global list.
    void addFlight(const FlightPlaces& flight, bool refresh, bool allFlights, bool merge,
                   bool skip);
    // TRUE when autoAddFlightIds holds the ID: a logbook's start asks it for every flight.
    bool hasAutoAddFlightId(const QString& id) const;

    // ---- airspaces (airspace/location_list_airspaces.cpp) -------------------------------------
    // Airspaces build on places, so the airspace library defines these; this library itself
    // calls none of them.
    // The first airspace whose name or short name is the given one, ignoring case.
    std::shared_ptr<Airspace> getAirspaceByName(const QString& name) const;
    // Airspaces with an outline point within the distance (km, 0 = any), nearest first.
    QList<AirspaceDistance> getAirspacesFromPoint(const AirspacePoint& point, double maximumKm);
    // Adds the airspace, or updates the known one of its short name in place.
    bool addAirspace(const std::shared_ptr<Airspace>& airspace, qint64& added, qint64& updated);
    // How takeFrom() takes another list's places.
    struct TakeRule {
        bool withPlaces = true;  // FALSE: its airspaces alone
        bool replace = true;     // a known place nearby takes the other's fields
        // A place nearby of another area and name is a place of its own.
        bool byAreaAndName = true;
        std::function<void(const Location&)> taken{};  // told of each place in turn
        // Places of the other list not taken: this list keeps its own as they are.
        QSet<const Location*> leave{};
    };
    struct Taken {
        bool changed = false;
        qint64 airspaces = 0;  // added or updated
        // Each place of the other list once: new here, taken over a differing place of this
        // list, or left (this list holds it as it is, keeps its own, or takes no such place).
        qint64 added = 0;
        qint64 replaced = 0;
        qint64 left = 0;
    };
    // Takes another list's places in its order: airspaces as addAirspace() does, other places
    // as addLocation() does; then sets this list up anew when it changed.
    Taken takeFrom(const LocationList& from, const TakeRule& rule);
    // The places of the other list that takeFrom() would take over a place of this list that
    // differs from them (an airspace whose limits the pilot changed, a place whose altitude he
    // corrected); this list is left as it is.
    LocationPtrList changingFrom(const LocationList& from, const TakeRule& rule);

    // ---- overlays ---------------------------------------------------------------------------
    // Takes the overlay manager's entries; all off, or the earlier flags kept.
    void getOverlays(bool allOff, const OverlayEntries* previous = nullptr);
    // The list's places and those of every enabled overlay (duplicates of own places and of
    // other overlay places left out), sorted by their list key unless told not to.
    LocationPtrList extendedLocations(bool withAirspaces = true, bool withThermals = false,
                                      const OverlayEntries* overlays = nullptr,
                                      bool sorted = true);

    // ---- route (location_list_route.cpp) ----------------------------------------------------
    bool hasRoutePoint() const;
    // Repairs and, after a repair, recomputes the route; TRUE when it has a point.
    bool route();
    bool checkRouteConsistency();
    void addRoutePoint(const Location& place, RoutePointInfoPtr info = nullptr,
                       const QString& name = {});
    void clearRoutePoints();
    // Leg lengths, total, description, scores, picture and caption.
    void calcRoute();
    QString routeName() const { return routeName_; }        // shown in the route caption
    QString routePicture() const { return routePicture_; }  // BMPNONE, BMPFST, BMPFLD, BMPFAI

    // ---- exports (location_list_exports.cpp); empty when nothing was written ---------------
    QString toOzi(bool thermalsOnly, bool all, int thermalMode, bool longNames);
    QString toWpt(int thermalMode, bool longNames, bool compact);
    QString toGpsDump(int thermalMode);
    QString toCup();
    QByteArray toSkytraxxTsk();
    QString toOpenAir(bool thermals, bool airspaces, bool fai);
    // Whether toOpenAir() with these flags writes the place: airspaces (the FAI sectors and
    // class X only with fai), thermal markers only with thermals.
    static bool writesToOpenAir(const Location& place, bool thermals, bool airspaces, bool fai);
    QString toMp();
    QString toGpx(bool withAirspaces);
    QString toKml();
    // The places of the list the last of the exports above wrote: an export tells what its
    // file holds, not what it was handed.
    const QSet<const Location*>& lastWritten() const { return lastWritten_; }

    // ---- files (location_list_files.cpp) ------------------------------------------------------
    // The stored form; a name ending in ".KMZ" writes only the KMZ archive, and with the
    // setting LOCATIONSASKML the archive is written beside the document. An empty name is
    // fullPath(). TRUE when the document (or the archive) was written.
    bool writeToFile(const QString& file, bool unused = false) override;
    bool writeToCup(const QString& file);
    bool writeToOpenAir(const QString& file, bool thermals, bool airspaces, bool fai);
    bool writeToGpx(const QString& file, bool withAirspaces, const QString& routeName = {});
    bool writeToMp(const QString& file);
    bool writeToWpt(const QString& file, int thermalMode, bool compact);
    bool writeToOzi(const QString& file, int thermalMode, bool thermalsOnly, bool all);
    bool writeToGpsDump(const QString& file, int thermalMode);
    bool writeToSkytraxxTsk(const QString& file);
    // One line per place: its overlay header and values.
    bool writeToOverlay(const QString& file);
    // An airspace the pilot edited in this list gets its KML file (Location::exportKml) once
    // the list is kept with the edit: written to its own file, or whole to another. A list
    // given up unsaved leaves the file as it was, so that it never holds a discarded edit.
    void exportKmlWhenKept(const LocationPtr& place);
    void exportKmlOfKeptEdits();
    // The KML file name of each airspace of the list, one file per airspace: names that
    // would fall together (their short names differ only in blanks, signs or case) are told
    // apart by "_2", "_3" ... in list order, so the first keeps its plain name.
    QHash<const Location*, QString> kmlFileNames() const { return kmlFileNames(locations); }
    static QHash<const Location*, QString> kmlFileNames(const LocationPtrList& places);

    // ---- the file that holds the list (not stored) ------------------------------------------
    // The list as it is now is what that file holds (the file it was read from, or was just
    // written to in full).
    void keepAsInFile(const QString& file);
    QString inFile() const { return inFile_; }
    // Whether a file holds the list as it is: one was named above, and neither its places nor
    // its route changed since.
    bool asInFile() const;
    // The eight-digit map id of a file name ("Alps.mp" gives 68876887).
    static QString id8Name(const QString& file);

    // ---- stored form ------------------------------------------------------------------------
    std::optional<QVariantList> serialize() const override;
    int chunks() const override { return 50; }
    // Recomputes the route of a list read from a file.
    void deserialize() override;
    // At most a list and its route list come from one document.
    bool unserializableOnRead(const KnownObjects& known) const override;

protected:
    // The first airspace whose name or short name is the given one, ignoring case.
    LocationPtr airspaceByName(const QString& name) const;
    // Appends, replacing a missing array first.
    void appendLocation(const LocationPtr& place);
    void refreshMainWindow() const;
    // The place of this list that addLocation() with that key would merge the place into;
    // null when it would add it or leave it out.
    LocationPtr knownPlace(const Location& place, const QString& key);
    // The airspace of this list that addAirspace() would update with the airspace.
    LocationPtrList::iterator knownAirspace(const Airspace& airspace);

    OverlayEntries aOverlays_;
    QString cFullPath_;
    QString cName_;
    std::function<void(const QString&)> routeBitmapControl_;
    std::function<void(const QString&)> routeTextControl_;
    qint64 nMaxImport_ = 0;
    bool lImportMode_ = false;
    bool lShortened_ = false;
    bool lQuiet_ = false;
    QString routeName_;
    QString routePicture_;
    QList<std::weak_ptr<Location>> kmlWhenKept_;
    QSet<const Location*> lastWritten_;  // lastWritten()
    QString inFile_;          // keepAsInFile()
    QByteArray inFilePrint_;  // the content's print at that time
    // The IDs of autoAddFlightIds[0, autoAddIndexed_) while the list keeps its storage
    // autoAddData_; any other change of the list is met by building it anew.
    mutable QSet<QString> autoAddIndex_;
    mutable qsizetype autoAddIndexed_ = 0;
    mutable const QString* autoAddData_ = nullptr;
};

}  // namespace vs
