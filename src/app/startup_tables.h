#pragma once
// The constant tables that start-up builds and the rest of the program looks things up
// in: countries with their time zones and ISO codes, airspace classes, track colours,
// sort directions, map symbols, place kinds, program files, reserved logbook names and a
// few single values. Several take their texts from the current language, so a language
// switch builds them anew (setConstants()). User-interface thread only.
//
// Tables kept elsewhere are filled here: the ISO list (foundation/formats.h
// countryCodeTable()), the compass table (compassTable()), the time-zone table
// (geo/time_zone.h timeZoneTable()) and the program files (foundation/portable_copy.h).

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace vs {

// A row of the country list: display name (with its UTC offset) and three-letter code.
struct CountryListRow {
    QString name;
    QString code;
};

struct AirspaceClassRow {
    QString code;         // "CTR", "R", ...
    QString caption;      // in the current language
    QString colorSymbol;  // named global holding the class's colour
    QString lineOpacity;  // two hexadecimal digits placed before a KML colour
    QString fillOpacity;
};

struct TrackColorRow {
    double bound = 0;  // highest climb rate (m/s) drawn in this colour
    QString kmlColor;  // kmlColor() of the components
    int red = 0;
    int green = 0;
    int blue = 0;
    QColor color;
    QString hexColor;  // "00" + red, green, blue as upper-case hexadecimal digits
};

struct SortDirectionRow {
    QString direction;  // symbol name: "X", "N", "NE", ... "RESET"
    QString bitmap;     // picture class name
    QString caption;
};

// A row of the country-code value list: name, three-letter code, standard UTC offset in
// hours, summer-time flag (1 used, 0 not) and ISO 3166 codes ("," between them).
struct CountryCodeValueRow {
    QString name;
    QString code;
    std::optional<double> offset;
    std::optional<int> summerTime;
    QString iso;
};

struct MapSymbolRow {
    QString caption;
    QString code;
};

struct PlaceKindRow {
    QString code;
    QString caption;
};

struct ChoiceRow {
    QString display;
    QString code;
};

// APP:_SETCONSTANTS: builds every table below in the current language. googleMapsFile is
// the developer file's map page name (empty when none).
void setConstants(const QString& googleMapsFile = QString());

// The parts of setConstants(), each replacing its table.
void setupProgramFilesList();
void setupSerialConstants();
void setupSortDirections();  // with the compass table
void setupMapSymbols();
void setupLocations();
void setupAirspaces();
void setupTrackColors();
void setupCountryCodes();

// The country-code value list: German names (221 rows) or English ones (214 rows), the
// last two "- auto -" and "UTC".
QList<CountryCodeValueRow> countryCodeValues(bool german);
// The countries as the windows offer them to choose from, in the current language: the German
// table's names in German, else the names iso-codes gives (the program's own where it has
// none) in the language's alphabetical order; each country and name once, "- auto -" and
// "UTC" last.
QList<CountryCodeValueRow> countryCodeChoices();
// The sort directions in the current language, newly built.
QList<SortDirectionRow> sortDirectionList();

const QList<CountryListRow>& countryList();
const QList<AirspaceClassRow>& airspaceClasses();
const QList<TrackColorRow>& trackColors();
const QList<SortDirectionRow>& sortDirections();
const QList<MapSymbolRow>& mapSymbols();
const QList<PlaceKindRow>& placeKinds();
const QList<ChoiceRow>& commDialogChoices();
const QStringList& reservedLogbookNames();
// The size of toolbar, menu and status icons while the large-display flag is set.
QSize largeIconSize();
// The cloud folder for synchronisation (ends in "/"); empty when the user has no
// "Dropbox" folder in the home folder.
QString cloudFolder();
// The map page of the places map and the editor's map.
QString mapPage();

// "#FF" + blue, green, red as two upper-case hexadecimal digits each.
QString kmlColor(int red, int green, int blue);

}  // namespace vs
