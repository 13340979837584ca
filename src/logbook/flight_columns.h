#pragma once
// How a flight shows as a row of the flight grid: the column tables of the two flight classes
// (standard and JAR-style), the column set ordered by the layout the flight list keeps, one
// flight's row of cell values, the pictures some columns show, and the chart presets of the
// flight's diagram.
//
//   flightBrowserUpdateLayout(config.layout);   // the flight list, after reading the logbook
//   const BrowserColumns& cols = browserColumns();
//   QVariantList row = asRow(*flight);          // one value per column, in display order
//
// Pictures are answered as bitmap names (symbols such as BMPIGC, BMPNONE); the windows look
// them up. The ordered column set is shared by every flight and rebuilt only after a layout
// update. User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace vs {

class Flight;

// The cell value of one column for a flight.
using ColumnValue = std::function<QVariant(Flight&)>;

// The descriptor of a column: its heading (also the field name the flight list's filters
// use), field type ("N", "C", "D", "L", "M", "O"), length, decimals, field symbol and an
// optional description (tool tip).
struct ColumnDescriptor {
    QString caption;
    QString fieldType;
    int length = 0;
    int decimals = 0;
    QString fieldSymbol;
    QString description;  // empty: the descriptor has none and the caption serves
};

struct ColumnDefinition {
    ColumnDescriptor descriptor;
    QString property;  // the flight property a cell edits; empty for computed columns
    ColumnValue value;
};

// The field structure of a column in the grid: caption, field type, length, decimals.
struct ColumnField {
    QString caption;
    QString fieldType;
    int length = 0;
    int decimals = 0;
};

// The ordered column set: parallel lists, one entry per column in display order.
struct BrowserColumns {
    QList<ColumnField> cols;   // COLS
    QStringList controls;      // ASCONTROLS: property symbols (empty where none)
    QList<ColumnValue> values;
    QStringList symCols;       // SYMCOLS: field symbols
    QStringList descriptions;  // ASDESCRIPTIONS
    int size() const { return static_cast<int>(symCols.size()); }
};

// BROWSERCOLUMNS_STANDARD (47 columns) and BROWSERCOLUMNS_FLIGHTJAR (23), texts fetched anew.
QList<ColumnDefinition> browserColumnsStandard();
QList<ColumnDefinition> browserColumnsFlightJar();

// FLIGHTBROWSER:UPDATELAYOUT: keeps a copy of the {field symbol, width} pairs and has the
// column set rebuilt at its next use.
void flightBrowserUpdateLayout(const QVariantList& layout);
// BROWSERCOLUMNS: the table of the main logbook's flight class ("FLIGHTJAR" or the standard
// one) ordered by the layout: number, favourite and date first, then the columns the layout
// names, then the rest in table order.
const BrowserColumns& browserColumns();
// ASROW: each column's value for the flight.
QVariantList asRow(Flight& flight);

// Pictures of the flight (bitmap names).
QString dynamicFavoriteBitmap(const Flight& flight);
QString dynamicTandemBitmap(const Flight& flight);
QString dynamicWfBitmap(const Flight& flight);
QString dynamicDoaramaBitmap(const Flight& flight);
QString xcModeImage(const Flight& flight);
// The IGC and KML file pictures and the external-data flag of the list.
QString igcFileBitmap(const Flight& flight);
QString kmlFileBitmap(const Flight& flight);
bool externalData(Flight& flight);
// "T", "K", "S", "W", "F" or "-" for tandem, course, safety training, hike and fly, flatland.
QString kindLetters(const Flight& flight);
// The wind's compass name and speed ("SW 15 km/h"); empty without a speed.
QString windText(const Flight& flight);

// PRESETS: {caption, series symbols} of the flight's diagram; the speed and distance presets
// only when the flight has speed data.
QVariantList presets(Flight& flight);

// Adds the properties of this topic to the flight's by-name table.
void registerFlightColumnProperties();

}  // namespace vs
