#pragma once
// The place record: one entry of a place list. A take-off site, a landing field, a waypoint
// or turn point, a thermal marker found in a track (thermal is set), or, through the
// subclass Airspace (airspace/airspace.h), an airspace. Positions are whole numbers of
// 1/100000 degree, altitudes whole metres.
//
//   auto p = std::make_shared<Location>();
//   p->name = "Kössen"; p->area = "Tirol"; p->shortName = "KOE"; p->hoehe = 930;
//   p->waypointName();        // "KOE093"
//   p->attributesToString();  // "Tirol-Kössen [KOE093],a:Tirol,s:KOE"
//
// The export lines of a place for the waypoint and map formats are members too
// (location_export.cpp), and so are the web look-ups and map texts (location_web.cpp).
// An airspace answers its own versions where it differs. User-interface thread only.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "persistence/persistent.h"
#include "places/airspace_point.h"

namespace vs {

class Thermal;
class GeoRectangle;
class Location;
using LocationPtr = std::shared_ptr<Location>;

// The storage form of airspaces while a place list is written: -1 stores the compact text
// only, 1 also the element objects (the older form).
int airspaceStorageFormat();
void setAirspaceStorageFormat(int format);

// A bitmap of the program's picture folder as the bitmap cache names and finds it.
struct BitmapSpec {
    QString symbol;  // cache name, e.g. "BMPMARKERTYPEB"
    QString file;    // program folder + "IMAGES/..."
    bool isNull() const { return symbol.isEmpty(); }
};

class Location : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Location)

    Location() = default;
    ~Location() override;

    // ---- stored fields (in their stored order) ----------------------------------------------
    QString name;
    QString shortName;  // the user's code of the place, source of the instrument name
    QString area;       // flying area; none makes a plain waypoint
    qint32 laenge = 0;  // longitude, 1/100000 degree, east positive
    qint32 breite = 0;  // latitude, 1/100000 degree, north positive
    qint32 hoehe = 0;   // metres; 0 counts as not given, -9999 as no altitude
    bool invalid = false;
    bool start = false;
    bool land = false;
    double warnDistanz = 0;
    bool fromFlight = false;  // made from a flight's take-off or landing
    std::shared_ptr<Thermal> thermal;  // set exactly for thermal markers
    QString countryCode;
    bool turnPoint = false;
    QString mapSymbol;  // "B", "O", "L", "TILE" or empty
    QString overlayId;

    // ---- kinds and display marks ------------------------------------------------------------
    bool isThermal() const { return thermal != nullptr; }
    virtual bool isAirspace() const { return false; }
    bool isLocation() const { return !isAirspace() && !isThermal(); }
    bool isWaypoint() const { return isLocation() && area.isEmpty(); }
    bool displayYellow() const { return start; }
    bool displayGreen() const { return land; }
    virtual bool displayRed() const { return !isThermal() && invalid; }
    virtual bool displayGrey() const { return isThermal(); }
    bool displaySpecial() const;
    virtual bool displaySpecial2Color() const { return false; }
    bool displaySpecial3Color() const { return isThermal(); }
    bool overlayed() const { return lOverlayed_; }
    void setOverlayed(bool on) { lOverlayed_ = on; }

    // ---- names and texts --------------------------------------------------------------------
    // Six characters for instruments: three from the short code (or area and name) and the
    // altitude in decametres ("KOE093"); see createWaypointName().
    QString waypointName() const;
    QString waypointNameLong() const;  // "area-name", or the name alone
    QString waypointNameLongNorm() const;
    QString waypointNameForVario() const;  // at most 4 characters of the area
    virtual QString waypointNameLongComplete() const;
    virtual QString waypointNameListId() const;
    // Kind letter: "S", "L", the symbol "B" or "O", "T" or "W".
    QString artAsString() const;
    // "X" for a thermal marker, empty for other places; an airspace's class code.
    virtual QString klasse() const;
    // The class as the user reads it: an airspace's name of its class; the code otherwise.
    virtual QString klasseAlsString() const { return klasse(); }
    // The country code ("?" when empty) of a location; empty for thermals and airspaces.
    QString countrySortString() const;
    // The place as two lines for logs: names, country, position, altitude and flags.
    std::optional<QString> asString() const override;
    // The compact attribute text of the GPX description: "Tirol-Kössen [KOE093],n:A,...".
    QString attributesToString() const;
    // Reads an attribute text back; fields whose part is missing keep their values.
    void attributesFromString(const QString& text);

    // CREATEWAYPOINTNAME: the six-character instrument name of area, name, short code and
    // altitude (0 = not given, -9999 = none).
    static QString createWaypointName(const QString& area, const QString& name,
                                      const QString& shortName, qint32 altitude);

    // ---- map presentation -------------------------------------------------------------------
    // The name of the named-global colour of the place's map marker, and that colour.
    QString mapColorName() const;
    QColor mapColor() const;
    // The map symbol: "TRIANGLESTART", "TOWN", "START", "FLIGHTPOINT", ..., or empty.
    QString mapSymbolType() const;
    virtual BitmapSpec markerTypeBitmap() const;
    virtual BitmapSpec dynamicNationBitmap() const;

    // ---- geometry ---------------------------------------------------------------------------
    // Great-circle distance in km.
    double distanceFrom(const Location& other) const;
    // Within 3 km (FALSE without another place).
    bool inSameAreaAs(const Location* other) const;
    // Same name, area and position (exact).
    bool equal(const Location& other) const;
    // One point at the place's position; an airspace answers its elements.
    virtual AirspacePointList points();
    virtual void setPoints(const AirspacePointList&) {}
    virtual AirspacePointList polygonPoints();
    virtual AirspacePointList polygonPointsForVario();
    virtual QList<DegreePair> polygonPointsAsPairs();
    // No box for a place; an airspace answers its bounding box.
    virtual std::shared_ptr<GeoRectangle> rectangle();
    virtual void addPoint(const AirspacePointPtr&) {}
    virtual void recalc() {}
    // An airspace writes its KML file under that name in DATA/AIRSPACES (empty: kmlFileName()).
    virtual bool exportKml(const QString& /*fileName*/ = QString()) { return false; }
    virtual QString kmlFileName() const { return {}; }

    // ---- maintenance ------------------------------------------------------------------------
    // Empties name, position and flags for reuse; country, symbol and overlay stay.
    virtual void clear();
    // Takes every differing field of the other place (not the warning distance; a thermal
    // is copied, never removed). TRUE when anything was taken.
    virtual bool copyFrom(const Location& other);
    // Whether copyFrom() would change anything.
    bool differsFrom(const Location& other) const;
    // Folds a newly found place in: a thermal is averaged with this place's thermal and the
    // place takes its position and names from it; other places are copied.
    virtual bool mergeFrom(const Location& other);
    // Feeds the logbook's take-off, landing and area lists.
    void updateLists(bool sort, bool rebuild) const;

    // ---- web look-ups and map texts (location_web.cpp) ---------------------------------------
    // Terrain first, then the web service. Test only: the altitude found (0 when none);
    // otherwise 1 when the altitude changed. serviceBlocked is shared by a batch.
    virtual qint32 retrieveAltitude(bool testOnly, bool& serviceBlocked);
    // The ISO country of the position as the program's code. Test only: the code (empty when
    // none); otherwise 1 when the code changed, as text.
    QString retrieveCountryCode(bool& serviceBlocked);
    qint32 retrieveCountry(bool& serviceBlocked);
    QString urlCoordinates() const;        // "47.123450,11.123450"
    QString asRozuriziParam() const;       // "?c=" + urlCoordinates()
    virtual QString googleMapsCoords() const;  // "(47.1234500,11.1234500)"
    virtual QString googleMapsTooltip() const;
    QString gmId() const { return cGmId_; }
    // The stored form (WRITETO) without the map's id, which the place gets when a map shows it.
    QString storedFormWithoutMapId() const;
    virtual QString googleMapsDataset() const;

    // ---- export lines (location_export.cpp) -------------------------------------------------
    // Each answers the place's text for one format (lines joined by CR LF); nCounter counts
    // the OziExplorer lines written.
    virtual QString oziFolderContent(int& nCounter, int thermalMode, bool longNames) const;
    virtual QString wptFolderContent(int thermalMode, bool longNames, bool compact) const;
    virtual QString gpsDumpFolderContent(int thermalMode) const;
    virtual QString cupFolderContent() const;
    virtual QString openAirFolderContent() const;
    virtual QString mpFolderContent() const;
    virtual QString gpxFolderContent() const;
    virtual QString kmlFolderContent() const;
    virtual QString asOverlayHeader() const;
    virtual QString asOverlayCsv() const;

    // ---- stored form ------------------------------------------------------------------------
    std::optional<QVariantList> serialize() const override;
    void deserialize() override;

protected:
    // The place fields of another place, compared and taken one by one.
    bool copyPlaceFields(const Location& other);

    bool lOverlayed_ = false;
    mutable QString cGmId_;
};

// A place known only by its address: the map page looks the address (its name) up.
class LocationByAddress : public Location {
public:
    VS_PERSISTENT(LocationByAddress)
    QString googleMapsDataset() const override;
};

// The map identifier inside a text that a map page sends back: the digits after the last
// "ID ", or from the third character on when there is none.
QString getGoogleMapsId(const QString& text);

}  // namespace vs
