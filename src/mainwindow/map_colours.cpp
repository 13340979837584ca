#include "mainwindow/map_colours.h"

#include "app/config.h"
#include "app/drawing_objects.h"
#include "foundation/error.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"

namespace vs {

namespace {

struct StandardColour {
    int text;
    const char* suffix;
    const char* key;
    int red;
    int green;
    int blue;
};

// Text 0: the label is the suffix alone.
constexpr StandardColour kColours[] = {
    {14850, "", "MAPTRACK", 240, 80, 0},
    {10031, " [*]", "MAPFAI", 0, 255, 0},
    {10032, " [*]", "MAPFLD", 0, 255, 255},
    {10033, " [*]", "MAPFST", 0, 0, 255},
    {14059, " [*]", "MAPROUTE", 128, 0, 168},
    {14297, " [*]", "MAPWAYPOINT", 0, 0, 0},
    {14146, " [*]", "MAPWAYPOINTL", 0, 255, 255},
    {14145, " [*]", "MAPWAYPOINTO", 64, 0, 225},
    {14144, " [*]", "MAPWAYPOINTB", 76, 38, 0},
    {14344, " [*]", "MAPTURNPOINT", 0, 160, 60},
    {13345, " [*]", "MAPWAYPOINTSTART", 40, 40, 0},
    {13346, " [*]", "MAPWAYPOINTLAND", 0, 100, 0},
    {10034, " [*]", "MAPSTARTLAND", 0, 255, 255},
    {14851, "", "MAPTHERMAL", 206, 94, 194},
    {14802, "", "MAPAIRSPACEQ", 96, 176, 255},
    {14801, "", "MAPAIRSPACER", 204, 48, 48},
    {14805, "", "MAPAIRSPACEP", 0, 0, 51},
    {14806, "", "MAPAIRSPACEGP", 0, 0, 153},
    {14800, "", "MAPAIRSPACECTR", 255, 0, 255},
    {14243, " A", "MAPAIRSPACEA", 0, 0, 68},
    {14243, " B", "MAPAIRSPACEB", 0, 0, 85},
    {14243, " C", "MAPAIRSPACEC", 48, 204, 48},
    {14243, " D", "MAPAIRSPACED", 127, 170, 0},
    {14243, " E", "MAPAIRSPACEE", 204, 48, 48},
    {14243, " F", "MAPAIRSPACEF", 48, 204, 48},
    {14809, "", "MAPAIRSPACEW", 64, 208, 255},
    {0, "", "MAPAIRSPACETMZ", 48, 204, 48},
    {14810, "", "MAPAIRSPACERMZ", 48, 204, 48},
    {14804, "", "MAPAIRSPACEX", 0, 0, 255},
    {14807, " 1", "MAPAIRSPACEFAI1", 255, 0, 0},
    {14807, " 2", "MAPAIRSPACEFAI2", 0, 255, 0},
    {14807, " 3", "MAPAIRSPACEFAI3", 0, 0, 255},
    {14808, "", "MAPAIRSPACEFAIC", 255, 255, 0},
};

QList<GroupingRow>& groupingStore() {
    static QList<GroupingRow> rows;
    return rows;
}

// A component of a stored row: a whole number from 0 to 255, else the list is damaged.
int component(const QVariant& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || d < 0 || d > 255) throw Error(QStringLiteral("colour component out of range"));
    return static_cast<int>(d);
}

QString storedKey(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Symbol>()) return value.value<Symbol>().name;
    if (value.metaType().id() == QMetaType::QString) return value.toString().toUpper();
    throw Error(QStringLiteral("colour key is no name"));
}

}  // namespace

QList<MapColour> standardFarben() {
    QList<MapColour> colours;
    for (const StandardColour& row : kColours) {
        QString label = row.text ? pdbTxt(row.text) + QLatin1String(row.suffix)
                                 : QStringLiteral("TMZ (") + pdbTxt(14803) + QLatin1Char(')');
        colours.append({label, QLatin1String(row.key), row.red, row.green, row.blue});
    }
    return colours;
}

QList<MapColour> getFarben(Config& config) {
    QList<MapColour> colours = standardFarben();
    const bool ok = protect([&] {
        for (const QVariant& stored : config.farben) {
            if (stored.metaType().id() != QMetaType::QVariantList)
                throw Error(QStringLiteral("colour row is no list"));
            const QVariantList row = stored.toList();
            if (row.size() < 4) throw Error(QStringLiteral("colour row too short"));
            const QString key = storedKey(row.at(0));
            const int red = component(row.at(1));
            const int green = component(row.at(2));
            const int blue = component(row.at(3));
            auto it = std::find_if(colours.begin(), colours.end(),
                                   [&](const MapColour& c) { return c.key == key; });
            if (it == colours.end()) {
                VS_TRACE(key + QStringLiteral(" ?"));
                continue;
            }
            it->red = red;
            it->green = green;
            it->blue = blue;
        }
    });
    if (!ok) {
        config.farben.clear();
        config.writeToFile();
        return standardFarben();
    }
    return colours;
}

void setFarben(const QList<MapColour>& colours) {
    for (const MapColour& c : colours) {
        killGlobal(QStringLiteral("COLOR") + c.key);
        killGlobal(QStringLiteral("BRUSH") + c.key);
        addGlobalColor(c.key, c.red, c.green, c.blue);
    }
}

QList<GroupingRow> groupingTable() {
    return {
        {pdbTxt(10050).toUpper(), QStringLiteral("WING"), true},
        {pdbTxt(10052).toUpper(), QStringLiteral("AREA"), true},
        {pdbTxt(10053).toUpper(), QStringLiteral("COUNTRYCODE"), true},
        {pdbTxt(13347).toUpper(), QStringLiteral("PILOT"), true},
        {pdbTxt(10051).toUpper(), QStringLiteral("DEVICEINFOSHORT"), true},
        {pdbTxt(10054).toUpper(), QStringLiteral("STARTART"), true},
        {pdbTxt(10046).toUpper(), QStringLiteral("MONAT"), true},
        {pdbTxt(10048).toUpper(), QStringLiteral("WOCHENTAG"), true},
        {pdbTxt(98).toUpper(), QStringLiteral("PASSENGER"), false},
        {pdbTxt(149).toUpper(), QStringLiteral("HARNESS"), true},
        {pdbTxt(10049).toUpper(), QStringLiteral("STARTZEIT"), true},
    };
}

const QList<GroupingRow>& currentGroupingTable() {
    return groupingStore();
}

void setCurrentGroupingTable(const QList<GroupingRow>& rows) {
    groupingStore() = rows;
}

}  // namespace vs
