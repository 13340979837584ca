/*
 * Builds the lookup tables of the program in the current language and gives read access to them.
 * setConstants() runs the setup functions in turn; they put their rows into one shared Tables
 * object or pass them on to the module that owns the table. The table getters return what was
 * stored last, so they are empty until the matching setup function has run. Both country functions
 * draw on countryCodeValues(), which turns the static rows for German or English into values, and
 * then name, merge and sort them in their own way.
 */
#include "app/startup_tables.h"

#include <QCollator>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/drawing_objects.h"
#include "app/iso_countries.h"
#include "app/language.h"
#include "foundation/call_stack.h"
#include "foundation/formats.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/portable_copy.h"
#include "foundation/system_info.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/elevation.h"
#include "geo/tile_lists.h"
#include "geo/time_zone.h"

namespace vs {

namespace {

// Row type of the static country arrays. The name is read as UTF-8, code and iso as Latin-1. A row
// without an offset holds kNoOffset and one without a summer-time flag holds kNoMode.
struct CountryRow {
    const char* name;
    const char* code;
    double offset;
    int mode;
    const char* iso;
};
// NaN marks a missing offset because 0 is a real one. NaN is unequal even to itself, so the test
// has to be std::isnan(); a comparison with == would never find it.
constexpr double kNoOffset = std::numeric_limits<double>::quiet_NaN();
// Lies outside the flag values 0 and 1.
constexpr int kNoMode = -1;

#include "app/data/countries.inc"

// Everything the table getters hand out. Most members are replaced whole by the setup function of
// their subject; commChoices, cloudFolder and mapPage are filled by setConstants() itself.
struct Tables {
    QList<CountryListRow> countries;
    QList<AirspaceClassRow> airspaces;
    QList<TrackColorRow> trackColors;
    QList<SortDirectionRow> sortDirections;
    QList<MapSymbolRow> mapSymbols;
    QList<PlaceKindRow> placeKinds;
    QList<ChoiceRow> commChoices;
    QStringList reservedNames;
    QString cloudFolder;
    QString mapPage;
};

// The object is created at the first call, so it does not depend on the order in which other
// static objects are initialised. Access after that is not locked.
Tables& tables() {
    static Tables t;
    return t;
}

// The width of 2 is a minimum: 10 gives "0A" and 255 gives "FF", but a value above 255 would give
// three digits and shift the rest of a colour string. Colour components must therefore stay within
// 0 to 255.
QString hex2(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// The offset as the country list shows it: "4.5", "-10", "0".
QString offsetText(double offset) {
    // The sign is dropped because setupCountryCodes() writes "+" or "-" in front itself: 4.5 gives
    // "4.5" and -10 gives "10".
    return QString::number(std::fabs(offset), 'g', 6);
}

}  // namespace

// KML orders a colour as alpha, blue, green, red, the reverse of the usual red, green, blue. Alpha
// is fixed at FF, fully opaque. The components 36, 36, 234 give "#FFEA2424".
QString kmlColor(int red, int green, int blue) {
    return QStringLiteral("#FF") + hex2(blue) + hex2(green) + hex2(red);
}

// Combines a fixed list of paths with the bitmaps found on disk at the time of the call. The paths
// are relative to the program folder and use "/" as separator.
void setupProgramFilesList() {
    QStringList files = {
        QStringLiteral("volatiscriptor"),
        QStringLiteral("LB.html"),
        QStringLiteral("LB.GER"),
        QStringLiteral("LB.ENG"),
        QStringLiteral("LB.FRA"),
        QStringLiteral("LB.pdf"),
        QStringLiteral("maps.html"),
        QStringLiteral("maps.js"),
        QStringLiteral("maps.css"),
        QStringLiteral("leaflet/leaflet.js"),
        QStringLiteral("leaflet/leaflet.css"),
        QStringLiteral("leaflet/images/layers.png"),
        QStringLiteral("leaflet/images/layers-2x.png"),
        QStringLiteral("leaflet/images/marker-icon.png"),
        QStringLiteral("leaflet/images/marker-icon-2x.png"),
        QStringLiteral("leaflet/images/marker-shadow.png"),
        QStringLiteral("nogps.html"),
        QStringLiteral("offline.html"),
        QStringLiteral("notice.js"),
        QStringLiteral("DATA/demo/84RSTUN1.igc"),
        QStringLiteral("DATA/demo/84RSTUN1.KML"),
        QStringLiteral("DATA/demo.XML"),
        QStringLiteral("DATA/lb_earth.bmp"),
        QStringLiteral("DATA/lb_igc.bmp"),
        QStringLiteral("DATA/LB_none.bmp"),
        QStringLiteral("DATA/LB_plot.bmp"),
        QStringLiteral("DATA/LB_vario.bmp"),
        QStringLiteral("DATA/LB_varioRed.bmp"),
        QStringLiteral("DATA/Locations.LOC"),
        QStringLiteral("DATA/LB.JPG"),
        QStringLiteral("DATA/ocean.jpg"),
        QStringLiteral("DATA/HGTLIST"),
        QStringLiteral("DATA/MAPLIST"),
        QStringLiteral("DATA/out.xsl"),
        QStringLiteral("DATA/out2.xsl"),
        QStringLiteral("DATA/out3.xsl"),
        QStringLiteral("DATA/out4.xsl"),
    };
    // The folder name is appended directly, so programFolder() has to end in a separator.
    const QDir images(programFolder() + QStringLiteral("IMAGES"));
    // The filter ignores case, so "A.BMP" is found too. A missing folder gives an empty list, and
    // the fixed files are registered alone.
    const QStringList bitmaps =
        images.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // entryList() returns bare names, so the folder has to be put back in front.
    for (const QString& name : bitmaps) files.append(QStringLiteral("IMAGES/") + name);
    setProgramFilesList(files);
}

void setupSerialConstants() {
    tables().reservedNames = {QStringLiteral("LOCATIONS"), QStringLiteral("THERMALS"),
                              QStringLiteral("OUT"), QStringLiteral("CONFIG")};
}

// Looks up the captions at each call, so the result follows a change of language. The list order
// is that of the rows: "X", the compass points clockwise from north, then "RESET".
QList<SortDirectionRow> sortDirectionList() {
    // Only text numbers are static. Static captions would keep the language of the first call.
    static const struct {
        const char* direction;
        const char* bitmap;
        int text;
    } rows[] = {
        {"X", "BMPSORTFROMLOCATION", 40270}, {"N", "BMPSORTN", 40271},
        {"NE", "BMPSORTNO", 40272},          {"E", "BMPSORTO", 40273},
        {"SE", "BMPSORTSO", 40274},          {"S", "BMPSORTS", 40275},
        {"SW", "BMPSORTSW", 40276},          {"W", "BMPSORTW", 40277},
        {"NW", "BMPSORTNW", 40278},          {"RESET", "BMPSORTOFF", 40279},
    };
    QList<SortDirectionRow> list;
    for (const auto& r : rows)
        list.append(
            {QString::fromLatin1(r.direction), QString::fromLatin1(r.bitmap), pdbTxt(r.text)});
    return list;
}

// Renews the compass table in the same step. sortDirectionList() only returns its list, so storing
// it is done here.
void setupSortDirections() {
    setupCompassDirections();
    tables().sortDirections = sortDirectionList();
}

// Converts the static rows into a new list in table order. Nothing is translated, merged or sorted
// here; the callers do that.
QList<CountryCodeValueRow> countryCodeValues(bool german) {
    const CountryRow* rows = german ? kCountriesGerman : kCountriesEnglish;
    // The pointer above no longer knows the length of its array. Both lines must choose by the
    // same condition, or the loop could run past the end of the shorter table.
    const qsizetype count = german ? std::size(kCountriesGerman) : std::size(kCountriesEnglish);
    QList<CountryCodeValueRow> list;
    for (qsizetype i = 0; i < count; ++i) {
        const CountryRow& row = rows[i];
        CountryCodeValueRow value{QString::fromUtf8(row.name), QString::fromLatin1(row.code), std::nullopt,
                                  std::nullopt, QString::fromLatin1(row.iso)};
        // The offset stays empty unless the row has one, so callers can tell "no offset" from an
        // offset of 0.
        if (!std::isnan(row.offset)) value.offset = row.offset;
        if (row.mode != kNoMode) value.summerTime = row.mode;
        list.append(value);
    }
    return list;
}

// Rows are caption first, code second, the reverse of the place kinds. Text 12617 belongs to code
// "L" here but to "W" in setupLocations(), where "L" has text 13151, so codes cannot be carried
// from one table to the other.
void setupMapSymbols() {
    // The first entry, no symbol, has no caption.
    tables().mapSymbols = {{QString(), QStringLiteral(" ")},
                           {pdbTxt(12616), QStringLiteral("B")},
                           {pdbTxt(12617), QStringLiteral("L")},
                           {pdbTxt(12618), QStringLiteral("O")}};
}

void setupLocations() {
    tables().placeKinds = {
        {QStringLiteral("S"), pdbTxt(13150)}, {QStringLiteral("L"), pdbTxt(13151)},
        {QStringLiteral("B"), pdbTxt(12616)}, {QStringLiteral("O"), pdbTxt(12618)},
        {QStringLiteral("W"), pdbTxt(12617)}, {QStringLiteral("T"), pdbTxt(14344)}};
}

// Classes may share one text and differ by the suffix: "A" to "F" all use 14243, followed by " A"
// to " F". The line opacity is "ff" except for A and B, whose "7d" (125 of 255) draws the line
// about half transparent.
void setupAirspaces() {
    static const struct {
        const char* code;
        int text;
        const char* suffix;
        const char* line;
    } rows[] = {
        {"CTR", 14800, " (CTR)", "ff"}, {"R", 14801, "", "ff"},      {"Q", 14802, "", "ff"},
        {"A", 14243, " A", "7d"},       {"B", 14243, " B", "7d"},    {"C", 14243, " C", "ff"},
        {"D", 14243, " D", "ff"},       {"E", 14243, " E", "ff"},    {"F", 14243, " F", "ff"},
        {"RMZ", 14810, "", "ff"},       {"TMZ", 14803, "", "ff"},    {"X", 14804, "", "ff"},
        {"P", 14805, "", "ff"},         {"GP", 14806, "", "ff"},     {"FAI1", 14807, " 1", "ff"},
        {"FAI2", 14807, " 2", "ff"},    {"FAI3", 14807, " 3", "ff"}, {"FAIC", 14808, "", "ff"},
        {"W", 14809, "", "ff"},
    };
    QList<AirspaceClassRow> list;
    for (const auto& r : rows) {
        const QString code = QString::fromLatin1(r.code);
        // The colour is stored as the name of a global and not as a value: "CTR" gives
        // "COLORMAPAIRSPACECTR". The fill opacity "40" is 64 of 255, about a quarter, for each
        // class.
        list.append({code, pdbTxt(r.text) + QString::fromLatin1(r.suffix),
                     QStringLiteral("COLORMAPAIRSPACE") + code, QString::fromLatin1(r.line),
                     QStringLiteral("40")});
    }
    tables().airspaces = list;
}

// Bounds must rise from row to row, since each is the highest climb rate of its colour: 0.0 m/s
// belongs to the row 0.3 and 1.0 m/s to the row 1.5. The last bound, 99, takes in the strongest
// climbs.
void setupTrackColors() {
    static const struct {
        double bound;
        int r, g, b;
    } rows[] = {
        {-2.5, 36, 36, 234},  {-2.0, 52, 73, 218},   {-1.5, 23, 129, 140}, {-0.9, 39, 146, 58},
        {-0.3, 39, 146, 58},  {0.3, 54, 199, 80},    {0.9, 129, 193, 40},  {1.5, 190, 194, 39},
        {2.1, 222, 171, 103}, {2.71, 222, 171, 103}, {3.5, 227, 77, 26},   {99, 242, 34, 11},
    };
    QList<TrackColorRow> list;
    for (const auto& r : rows) {
        TrackColorRow row;
        row.bound = r.bound;
        row.red = r.r;
        row.green = r.g;
        row.blue = r.b;
        // The three colour forms come from the same components so that they cannot drift apart.
        // For 54, 199, 80 the KML form is "#FF50C736" and hexColor is "0036C750".
        row.kmlColor = kmlColor(r.r, r.g, r.b);
        row.color = QColor(r.r, r.g, r.b);
        row.hexColor = QStringLiteral("00") + hex2(r.r) + hex2(r.g) + hex2(r.b);
        list.append(row);
    }
    tables().trackColors = list;
}

namespace {
// Countries that no single ISO 3166-1 code names (a former state, a union of several).
constexpr struct {
    const char* code;
    int text;
} kOwnCountryNames[] = {{"AHO", 98900}, {"SCG", 98901}, {"YAR", 98902}};

// A country's name in the current language: iso-codes' where they know the country, ours
// otherwise; the table's own where neither has one.
QString countryName(const CountryCodeValueRow& row) {
    // Comes before the ISO lookup, which reads just the first code of a row and could name a union
    // of countries after one of its members.
    for (const auto& own : kOwnCountryNames)
        if (row.code == QLatin1String(own.code)) return pdbTxt(own.text);
    if (row.iso.isEmpty()) return row.name;
    // Takes the part before the first comma: "AA,BB" gives "AA", and a single code comes back
    // whole.
    const QString iso = isoCountryName(row.iso.section(QLatin1Char(','), 0, 0), currentLanguage());
    return iso.isEmpty() ? row.name : iso;
}
}  // namespace

// Both languages go through the merging below, but only the other languages are renamed and
// sorted; in German the rows keep the names and the order of their table.
QList<CountryCodeValueRow> countryCodeChoices() {
    const bool german = currentLanguage() == QStringLiteral("GER");
    QList<CountryCodeValueRow> rows;
    for (CountryCodeValueRow row : countryCodeValues(german)) {
        // The row is a copy, so its name can be overwritten. This has to happen before the
        // comparison, because two rows may become alike only through the new name.
        if (!german) row.name = countryName(row);
        // A country that two rows name alike (former and present names, or the table's own
        // twins) is offered once, with the ISO code either row gives.
        const auto same = std::find_if(rows.begin(), rows.end(), [&row](const CountryCodeValueRow& r) {
            // Code and name must both match. Rows with the same code but different names remain
            // separate choices.
            return r.code == row.code && r.name == row.name;
        });
        // The first row keeps its place, offset and summer-time flag; a later twin only supplies
        // an ISO code that the first one lacks.
        if (same == rows.end())
            rows.append(row);
        else if (same->iso.isEmpty())
            same->iso = row.iso;
    }
    if (!german) {
        // In the language's alphabetical order; "- auto -" and "UTC" (no country) stay last.
        QCollator order(languageLocale(currentLanguage()));
        // Rows with a blank code move to the end. The stable form keeps the table order within
        // both parts, so the last two entries do not change places.
        const auto tail = std::stable_partition(rows.begin(), rows.end(),
                                                [](const CountryCodeValueRow& r) { return !r.code.trimmed().isEmpty(); });
        // Sorts only up to the tail. The collator follows the rules of the language, whereas a
        // plain string comparison would put an accented capital after "Z".
        std::stable_sort(rows.begin(), tail, [&order](const CountryCodeValueRow& a, const CountryCodeValueRow& b) {
            return order.compare(a.name, b.name) < 0;
        });
    }
    return rows;
}

// Fills three tables in one pass. The time-zone table gets each row and the ISO table each row
// with an ISO code, both in table order; merging and sorting affect the country list alone.
void setupCountryCodes() {
    VS_SCOPE("APP:_SETUPCOUNTRYCODES");
    const bool german = currentLanguage() == QStringLiteral("GER");
    QList<CountryCodeRow> isoList;
    QList<TimeZoneRow> zones;
    QList<CountryListRow> countries;
    for (const CountryCodeValueRow& row : countryCodeValues(german)) {
        const QString& code = row.code;
        QString name = row.name;
        if (!row.iso.isEmpty()) isoList.append({row.iso, code});
        const TimeZoneRow zone{code, row.offset, row.summerTime};
        zones.append(zone);
        // A row without an offset keeps its bare name. An offset of 4.5 with summer time gives
        // "Name (GMT+4.5)*", -10 without it gives "Name (GMT-10)", and 0 gives "Name (GMT+0)".
        if (zone.offset) {
            name += QStringLiteral(" (GMT") +
                    (*zone.offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                    offsetText(*zone.offset) + QLatin1Char(')');
            if (zone.sommerzeitMode == 1) name += QLatin1Char('*');
        }
        // Exchanges just the leading table name, whose length is known, and leaves the offset and
        // star behind it untouched.
        if (!german) name.replace(0, row.name.size(), countryName(row));
        // Two rows of one country (former and present names) that now read alike count once.
        const bool twice = !german && std::any_of(countries.cbegin(), countries.cend(), [&](const CountryListRow& c) {
            // The name already contains the offset here, so rows of one country with different
            // offsets both stay in the list.
            return c.code == code && c.name == name;
        });
        if (!twice) countries.append({name, code});
    }
    if (!german) {
        // In the language's alphabetical order; "- auto -" and "UTC" (no country) stay last.
        QCollator order(languageLocale(currentLanguage()));
        const auto tail = std::stable_partition(countries.begin(), countries.end(),
                                                [](const CountryListRow& c) { return !c.code.trimmed().isEmpty(); });
        std::stable_sort(countries.begin(), tail, [&order](const CountryListRow& a, const CountryListRow& b) {
            return order.compare(a.name, b.name) < 0;
        });
    }
    setCountryCodeTable(isoList);
    setTimeZoneTable(zones);
    tables().countries = countries;
}

// The current language has to be set before the call, because captions are looked up while the
// tables are built and do not follow a later change by themselves.
void setConstants(const QString& googleMapsFile) {
    VS_SCOPE("APP:_SETCONSTANTS");
    VS_TRACE(QStringLiteral("language"), currentLanguage());
    setupProgramFilesList();
    setupBrushes();
    setupSerialConstants();
    setupSortDirections();
    setupMapSymbols();
    setupLocations();
    setupAirspaces();
    setupTrackColors();
    setupCountryCodes();
    initMapsAndHgt();
    tables().commChoices = {{QStringLiteral(" - "), QStringLiteral("-")},
                            {QStringLiteral("(W)"), QStringLiteral("W")},
                            {QStringLiteral("(M)"), QStringLiteral("M")},
                            {QStringLiteral("(*)"), QStringLiteral("A")}};
    resetHgtCache();
    // The cloud folder: the desktop client's folder, whichever case its name has.
    QString cloud;
    // The first spelling that is a folder wins. The profile directory has to end in a separator,
    // as the name is appended directly.
    for (const QString& name : {QStringLiteral("Dropbox"), QStringLiteral("DropBox")}) {
        const QString folder = getUserProfileDirectory() + name;
        if (QFileInfo(folder).isDir()) {
            // Only the outer folder has been checked; the subfolder need not exist yet.
            cloud = folder + QStringLiteral("/Volatiscriptor/");
            break;
        }
    }
    tables().cloudFolder = cloud;
    // The busy pointer of overlay work; the desktop's own animation stands in for a file.
    addGlobal(QStringLiteral("OVERLAYPOINTER"), QVariant::fromValue(QCursor(Qt::BusyCursor)));
    QString page = programFolder() + QStringLiteral("maps.html");
    // The given page counts only if it is a file in the program folder. Otherwise maps.html stays
    // in use without a message.
    if (!googleMapsFile.isEmpty() && QFileInfo(programFolder() + googleMapsFile).isFile())
        page = programFolder() + googleMapsFile;
    tables().mapPage = page;
}

// The reference points into the shared object and stays valid when the table is rebuilt, but
// references to single rows and iterators do not. The same holds for the other getters that return
// a reference.
const QList<CountryListRow>& countryList() {
    return tables().countries;
}
const QList<AirspaceClassRow>& airspaceClasses() {
    return tables().airspaces;
}
const QList<TrackColorRow>& trackColors() {
    return tables().trackColors;
}
const QList<SortDirectionRow>& sortDirections() {
    return tables().sortDirections;
}
const QList<MapSymbolRow>& mapSymbols() {
    return tables().mapSymbols;
}
const QList<PlaceKindRow>& placeKinds() {
    return tables().placeKinds;
}
const QList<ChoiceRow>& commDialogChoices() {
    return tables().commChoices;
}
const QStringList& reservedLogbookNames() {
    return tables().reservedNames;
}
QSize largeIconSize() {
    return QSize(24, 24);
}
// Also empty as long as setConstants() has not run.
QString cloudFolder() {
    return tables().cloudFolder;
}
QString mapPage() {
    return tables().mapPage;
}

}  // namespace vs
