#pragma once
// The map colours of the main window: the default table, the user's colours from the
// settings put in place by key, and their registration as the named colours and brushes
// ("COLOR" + key, "BRUSH" + key) that the map painters read. Also the grouping table of
// the statistics, which the main window rebuilds with its editor pane.

#include <QList>
#include <QString>
#include <QVariantList>

namespace vs {

class Config;

struct MapColour {
    QString label;
    QString key;  // MAPTRACK, MAPFAI, ...
    int red = 0;
    int green = 0;
    int blue = 0;
};

// STANDARDFARBEN: a new copy of the 33 default colours each time.
QList<MapColour> standardFarben();

// GETFARBEN: the defaults with each stored row {key, red, green, blue} of the setting
// FARBEN put in place by key (a key without a default row is traced and skipped). A stored
// list that is not a list of such rows is dropped from the settings, which are written at
// once, and the defaults are answered.
QList<MapColour> getFarben(Config& config);

// SETFARBEN: registers every colour as the named colour "COLOR" + key and its brush
// "BRUSH" + key, replacing earlier ones.
void setFarben(const QList<MapColour>& colours);

// One row of GROUPINGTABLE: upper-case caption, flight property, whether the group counts
// flights without a value.
struct GroupingRow {
    QString caption;
    QString field;
    bool flag = true;
};
QList<GroupingRow> groupingTable();
// The process-wide grouping table of the statistics windows (empty until the main window
// builds its editor pane).
const QList<GroupingRow>& currentGroupingTable();
void setCurrentGroupingTable(const QList<GroupingRow>& rows);

}  // namespace vs
