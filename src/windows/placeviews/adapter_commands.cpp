// The adapter's commands by name: what the places dialog and the instrument dialog forward
// from their menus, and what a view passes on when it has no command of that name.

#include <functional>

#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/sector_sort.h"

namespace vs {

namespace {

using Command = std::function<void(LocationListAdapter&)>;

const QHash<QString, Command>& commandTable() {
    static const QHash<QString, Command> table = [] {
        QHash<QString, Command> t;
        using A = LocationListAdapter;
        t.insert(QStringLiteral("NEW"), [](A& a) { a.newList(); });
        // A new list of the selected places that is at once their route, in list order.
        t.insert(QStringLiteral("NEWROUTE"), [](A& a) {
            a.newList();
            if (a.selectedCount() > 0) a.enableRoutePoints();
        });
        t.insert(QStringLiteral("EDIT"), [](A& a) { a.edit(); });
        t.insert(QStringLiteral("EDITLOCATION"), [](A& a) { a.editLocation(); });
        t.insert(QStringLiteral("EDITAIRSPACE"), [](A& a) { a.editAirspace(); });
        t.insert(QStringLiteral("DELETE"), [](A& a) { a.deleteRows(false); });
        t.insert(QStringLiteral("REMOVE"), [](A& a) { a.remove(); });
        t.insert(QStringLiteral("COPY"), [](A& a) { a.copy(); });
        t.insert(QStringLiteral("PASTE"), [](A& a) { a.paste(); });
        t.insert(QStringLiteral("ENABLEROUTEPOINTS"), [](A& a) { a.enableRoutePoints(); });
        t.insert(QStringLiteral("DISABLEALLROUTEPOINTS"), [](A& a) { a.disableAllRoutePoints(); });
        t.insert(QStringLiteral("SHOWROUTELENGTH"), [](A& a) { a.showRouteLength(); });
        t.insert(QStringLiteral("TESTAIRSPACES"), [](A& a) { a.testAirspaces(); });
        t.insert(QStringLiteral("SETMAPSYMBOL"), [](A& a) { a.setMapSymbol(); });
        t.insert(QStringLiteral("SETCOUNTRYCODE"), [](A& a) { a.setCountryCode(); });
        t.insert(QStringLiteral("LOADROUTE"), [](A& a) { a.loadRoute(); });
        t.insert(QStringLiteral("LOADWAYPOINTLIST"), [](A& a) { a.loadWaypointList(); });
        t.insert(QStringLiteral("LOADALL"), [](A& a) { a.loadAll(); });
        t.insert(QStringLiteral("IMPORT"), [](A& a) { a.import(); });
        t.insert(QStringLiteral("LOADGLOBALLIST"), [](A& a) { a.loadGlobalList(); });
        t.insert(QStringLiteral("SHOWWAYPOINTLIST"), [](A& a) { a.showWaypointList(); });
        t.insert(QStringLiteral("SHOWROUTELIST"), [](A& a) { a.showRouteList(); });
        t.insert(QStringLiteral("SELECTOVERLAYS"), [](A& a) { a.selectOverlays(); });
        t.insert(QStringLiteral("GETCONTENTS"), [](A& a) { a.getContents(); });
        t.insert(QStringLiteral("SAVEAS"), [](A& a) { a.saveAs(); });
        t.insert(QStringLiteral("SAVEASROUTE"), [](A& a) { a.saveAs(true, true, true, false); });
        t.insert(QStringLiteral("SAVEASAREA"), [](A& a) { a.saveAs(false, false, true, true); });
        t.insert(QStringLiteral("SAVEALLASAREA"), [](A& a) { a.saveAs(false, true, true, true); });
        t.insert(QStringLiteral("SAVEASWAYPOINTS"), [](A& a) { a.saveAs(false, false, true, false); });
        t.insert(QStringLiteral("SAVEALLASWAYPOINTS"), [](A& a) { a.saveAs(false, true, true, false); });
        t.insert(QStringLiteral("SAVEASAIRSPACES"), [](A& a) { a.saveAs(false, false, false, true); });
        t.insert(QStringLiteral("SAVEALLASAIRSPACES"), [](A& a) { a.saveAs(false, true, false, true); });
        t.insert(QStringLiteral("EXPORTAIRSPACESTOKML"), [](A& a) { a.exportAirspacesToKml(); });
        t.insert(QStringLiteral("GETGPX"), [](A& a) { a.getGpx(); });
        t.insert(QStringLiteral("GETIGC"), [](A& a) { a.getIgc(); });
        t.insert(QStringLiteral("REFRESHALTITUDES"), [](A& a) { a.refreshAltitudes(); });
        t.insert(QStringLiteral("REFRESHCOUNTRYCODES"), [](A& a) { a.refreshCountryCodes(); });
        t.insert(QStringLiteral("COLLECTCITIES"), [](A& a) { a.collectCities(); });
        t.insert(QStringLiteral("SELECTALL"), [](A& a) { a.selectAll(); });
        t.insert(QStringLiteral("MARKALL"), [](A& a) { a.markAll(); });
        t.insert(QStringLiteral("SELECTVISIBLE"), [](A& a) { a.selectVisible(); });
        t.insert(QStringLiteral("TOGGLEAIRSPACES"), [](A& a) { a.toggleAirspaces(); });
        t.insert(QStringLiteral("TOGGLEALLAIRSPACES"), [](A& a) { a.toggleAllAirspaces(); });
        t.insert(QStringLiteral("CLEARSELECTION"), [](A& a) { a.clearSelection(); });
        t.insert(QStringLiteral("COPYLASTSELECTION"), [](A& a) { a.copyLastSelection(); });
        t.insert(QStringLiteral("ENABLEHOME"), [](A& a) { a.enableHome(); });
        t.insert(QStringLiteral("DISABLEHOME"), [](A& a) { a.disableHome(); });
        t.insert(QStringLiteral("MOVETOHOME"), [](A& a) { a.moveToHome(); });
        t.insert(QStringLiteral("SORTFROMLOCATION"), [](A& a) { a.sortFromLocation(); });
        // The sort commands with their modes; "X" is the plain distance.
        const QList<std::pair<QString, QString>> sorts{
            {QStringLiteral("X"), QString()},          {QStringLiteral("N"), QStringLiteral("N")},
            {QStringLiteral("NE"), QStringLiteral("NE")}, {QStringLiteral("E"), QStringLiteral("E")},
            {QStringLiteral("SE"), QStringLiteral("SE")}, {QStringLiteral("S"), QStringLiteral("S")},
            {QStringLiteral("SW"), QStringLiteral("SW")}, {QStringLiteral("W"), QStringLiteral("W")},
            {QStringLiteral("NW"), QStringLiteral("NW")}, {QStringLiteral("RESET"), QLatin1String(kSortReset)}};
        for (const auto& sort : sorts)
            t.insert(QStringLiteral("SORTFROMLOCATION") + sort.first, [mode = sort.second](A& a) { a.sortCommand(mode); });
        return t;
    }();
    return table;
}

}  // namespace

bool LocationListAdapter::hasCommand(const QString& name) const {
    return commandTable().contains(name.toUpper());
}

bool LocationListAdapter::runCommand(const QString& name) {
    const auto it = commandTable().constFind(name.toUpper());
    if (it == commandTable().constEnd()) return false;
    it.value()(*this);
    return true;
}

}  // namespace vs
