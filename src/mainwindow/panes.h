#pragma once
// The two panes of the main window as the main window drives them: the flight list
// (DTALOGBUCH with its grid FLIGHTBROWSER) above, the flight editor (DTAFLIGHT or
// DTAFLIGHTJAR) below. The flight-list and editor windows install their factories; until
// they do, stand-ins serve: a read-only list of the logbook's flights in the columns of
// its flight class, and a panel that shows the current flight's summary line.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "logbook/flight.h"

class QWidget;

namespace vs {

class SdiLogbuch;

// A pane owns its widget: the main window places the widget and deletes the pane.
class FlightListPane {
public:
    virtual ~FlightListPane();
    virtual QWidget* widget() = 0;

    // USE: the rows the list shows, in the logbook's order (before the list's own order).
    virtual void setFlights(const QList<FlightPtr>& flights) = 0;
    // The flights of the rows shown, in the list's order.
    virtual QList<FlightPtr> visibleFlights() = 0;
    // FLIGHT: the current row's flight; FLIGHTINBUFFER: the cut or copied flight.
    virtual FlightPtr currentFlight() = 0;
    virtual FlightPtr flightInBuffer() { return nullptr; }
    // FILTER: the filter expression, empty without filter; the description shown to people.
    virtual QString filter() { return {}; }
    virtual QString filterCaption() { return {}; }
    virtual void setFilter(const QString& /*expression*/) {}
    virtual void clearFilter() {}
    virtual void setFavoritesOnly(bool /*on*/) {}
    virtual void setNoMarkerChangeByMove(bool /*on*/) {}
    // SUSPENDMARKERCHANGE / RESETMARKERCHANGE: while suspended (nested), cursor moves leave
    // the ticks alone.
    virtual void suspendMarkerChange() {}
    virtual void resetMarkerChange() {}
    virtual void setNoRecordInfo() {}
    virtual void recalculate() {}
    virtual void refreshBuffer() {}
    virtual void goTop() = 0;
    virtual void goBottom() = 0;
    virtual void gotoFlight(const FlightPtr& flight) = 0;
    virtual void refresh() = 0;
    virtual void refreshAll() { refresh(); }
    // REFRESHCURRENT: redraws the current row only.
    virtual void refreshCurrent() { refresh(); }
    virtual void sortNew() {}
    // RESTOREMAINORDER: the rows by date again, newest first; the cursor on the first row.
    virtual void restoreMainOrder() {}
    virtual void resetLayout() {}
    // Called with the flight of a row the user (or a move) makes current; the main window
    // shows it in the editor. A list that loads the editor itself ignores it.
    virtual void setCurrentChangedHandler(std::function<void(const FlightPtr&)> /*handler*/) {}
    // The flight filter box of the toolbar (TOOLBARCOMBO) with that width; null when the
    // list has none.
    virtual QWidget* createFilterBox(QWidget* /*parent*/, int /*width*/) { return nullptr; }
    // The grid's command of that name (PSHFLUGNEU, PSHFLUGLOESCHEN, ...); FALSE when the
    // grid has none.
    virtual bool runCommand(const QString& /*name*/) { return false; }
};

class FlightEditorPane {
public:
    virtual ~FlightEditorPane();
    virtual QWidget* widget() = 0;
    // "DTAFLIGHT" or "DTAFLIGHTJAR".
    virtual QString className() const = 0;
    virtual FlightPtr flight() const = 0;
    // REREAD: shows the flight (none: an empty one).
    virtual void reread(const FlightPtr& flight) = 0;
    // STATMODE: the info area's mode (1 statistics, 2 diagram, ...).
    virtual int statMode() const { return statMode_; }
    virtual void setStatMode(int mode) { statMode_ = mode; }
    // The charts of the chosen chart preset; a new editor takes them from the one it replaces.
    virtual QStringList chartPreset() const { return {}; }
    virtual void setChartPreset(const QStringList& /*charts*/) {}
    // The pilot's choices of the statistics mode (statistic and period) in a form of the
    // editor's own, which the editor made anew on a language switch takes over.
    virtual QVariantList statisticsChoice() const { return {}; }
    virtual void setStatisticsChoice(const QVariantList& /*choice*/) {}
    virtual void fillComboBoxes() {}
    // COMBOCHANGED: a value list gained an entry; the next read of a flight refills the
    // value-list combos.
    virtual void markComboChanged() {}
    virtual void adjustBaroWindow() {}
    // MOUSEMOVE over the main window: the diagram's cursor lines go.
    virtual void removeInteractiveBaroLines() {}
    // Values the program changed in a flight (its markers moved in a chart) shown in their
    // fields when the editor shows that flight, without counting as the pilot's edits.
    virtual void showFlightValues(const Flight& /*flight*/, const QStringList& /*properties*/) {}
    // The editor's chart draws that flight's values and markers anew when it shows the flight.
    virtual void redrawFlightChart(const Flight& /*flight*/) {}
    // The list's filter changed: the statistics and totals over the flights shown are drawn
    // anew.
    virtual void followFilter() {}
    // The pilot's edit of the shown flight that is not written into it yet (Save and Reset
    // lit): the ends of the program and of the logbook ask about it as about the logbook's
    // changes. Kept, it goes into the flight as the editor's Save writes it; dropped, the
    // editor shows the flight as it is, as its Reset does.
    virtual bool editInHand() const { return false; }
    virtual void keepEditInHand() {}
    virtual void dropEditInHand() {}

private:
    int statMode_ = 1;
};

using FlightListFactory = std::function<FlightListPane*(SdiLogbuch& owner)>;
using FlightEditorFactory =
    std::function<FlightEditorPane*(SdiLogbuch& owner, const QString& flightClass)>;
// The main window's two panes, handed to it when it is made; an empty factory gives the
// stand-in.
struct MainWindowPanes {
    FlightListFactory flightList;
    FlightEditorFactory flightEditor;
};
FlightListPane* createFlightListPane(const FlightListFactory& factory, SdiLogbuch& owner);
// flightClass: empty for the standard class, "FLIGHTJAR" for the JAR-style one.
FlightEditorPane* createFlightEditorPane(const FlightEditorFactory& factory, SdiLogbuch& owner,
                                         const QString& flightClass);

}  // namespace vs
