#pragma once
// What the flight list needs of the window that hosts it (the main window): the status
// bar's count and filter items, its menu state, the flight editor (load a flight, commit
// its changes when the list leaves a row, take a value typed into a cell), and the main
// window's commands the list forwards. Every operation does nothing by default, so a test
// or a window without an editor implements only what it has.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "logbook/flight.h"

namespace vs {

class FlightListHost {
public:
    virtual ~FlightListHost() = default;

    // REFRESHSTATUSBARCOUNT: visible + " / " + logbook count + " [" + marked visible + "]".
    virtual void refreshStatusBarCount(int /*visible*/) {}
    // The text of the status bar's FILTER item.
    virtual void setStatusFilterText(const QString& /*text*/) {}
    // REFRESHMENU without rebuilding: the main menu and toolbar follow the list's state.
    virtual void refreshMenu() {}
    // SETCHANGE: the logbook counts as changed.
    virtual void setChange(bool /*changed*/) {}
    // CLOSING: the main window is closing (the list is not laid out any more).
    virtual bool closing() const { return false; }

    // ---- the flight editor ----------------------------------------------------------------
    // REREAD: 200 ms after the last arrival on a row, the editor shows the current flight
    // (null: an empty list).
    virtual void loadEditor(const FlightPtr& /*flight*/) {}
    // The commit when the list leaves its row: the editor's changes go to the flight (or to
    // every selected flight in group editing). selection: the marked visible flights as
    // they were before the move; ignore: the editor's Save asked for it (no question);
    // mayStay: the pilot's own move, which he may take back. TRUE: he chose to stay on the
    // flight with his edit (Cancel), the list does not move.
    virtual bool commitEditor(const QList<FlightPtr>& /*selection*/, bool /*ignore*/, bool /*mayStay*/) {
        return false;
    }
    // The editor's STATMODE (2: the diagram with its cursor lines).
    virtual int editorStatMode() const { return 0; }
    virtual void removeInteractiveBaroLines() {}
    // COMBOBOXLIST: {control name, value-list name} of each combo box of the editor; an
    // empty list when there is no editor (the list then offers every list of the logbook).
    virtual QList<std::pair<QString, QString>> editorComboBoxList() const { return {}; }
    // The editor's control of that flight property takes the value; FALSE when the editor
    // has no such control.
    virtual bool setEditorValue(const QString& /*property*/, const QVariant& /*value*/) {
        return false;
    }
    // The editor shows these properties of the flight anew when it shows that flight (values
    // a list command computed), without counting as an edit.
    virtual void showEditorValues(const FlightPtr& /*flight*/, const QStringList& /*properties*/) {}
    // The list's filter changed: what the editor counts over the flights shown (statistics,
    // totals) follows.
    virtual void filterChanged() {}

    // ---- main-window commands the list forwards ------------------------------------------
    // A main-window command by name (READDEVICE, IMPORTFLG, ...); FALSE when it has none.
    virtual bool runShellCommand(const QString& /*name*/) { return false; }
    // _SHOWMAP with FALSE: the map window of the selected flights.
    virtual void showMap() {}
    // EDITLOCATIONS: the places window for the flight's places.
    virtual void editLocations(const FlightPtr& /*flight*/) {}
    // IMPORTIMAGES with an empty list: the user chooses pictures for the current flight.
    virtual void importImages() {}
    // SHOWDLGIMAGES with an empty symbol: the pictures window of the current flight.
    virtual void showImages() {}
    // REMOVEALLIGCRAWDATA: tracks their IGC file can bring back leave memory; quiet: without
    // asking first (the list's memory relief).
    virtual void removeAllIgcRawData(bool /*quiet*/) {}
    // KMLFROMIGC with FALSE: the flight's KML file written again from its IGC file.
    virtual void kmlFromIgc(const FlightPtr& /*flight*/) {}
};

}  // namespace vs
