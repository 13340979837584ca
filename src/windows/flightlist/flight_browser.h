#pragma once
// FLIGHTBROWSER: what the flight list knows and decides, without widgets. It builds one
// row of cells per logbook flight in the columns of the logbook's flight class (ordered
// and sized by the stored layout), keeps them in a row server with the user's filter and
// orders, marks flights by cursor moves (a flight is selected when its MARKED flag is
// set; the list keeps no selection of its own), answers the menu state, keeps its own
// clipboard flight, computes statistics and totals over the rows a filter lets through,
// and runs the list's simple commands. The window (FlightListWindow) shows it.
//
//   FlightBrowser browser(&host);
//   browser.setup();                        // rows of the main logbook
//   browser.server()->goTop();              // the cursor: notifications mark and commit
//   browser.setFilter(boxFilter("THERMIK").filter);
//
// The row server tells the browser before its cursor leaves a row and after it arrived;
// the browser then moves the marks, has the host commit the editor, and loads the editor
// 200 ms after the last arrival. User-interface thread only.

#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "logbook/flight.h"
#include "windows/flightlist/flight_list_host.h"
#include "windows/flightlist/list_flight_commands.h"
#include "windows/flightlist/list_statistics.h"
#include "windows/flightlist/row_server.h"

namespace vs {

class Logbuch;

// A column of the grid as SETUP dresses it.
struct GridColumn {
    RowField field;       // caption, type letter, length, decimals, field symbol
    FieldRef ref;         // the symbol and its occurrence
    QString fieldName;    // the server's field name: the caption in upper case
    QString description;  // EXTENDEDDESCRIPTION, the caption's tooltip
    QString property;     // the flight property an edit writes; empty: none
    bool editable = false;
    bool combo = false;           // edited with a drop-down of the logbook's value list
    bool validColours = false;    // invalid and doubtful values coloured
    bool picture = false;         // HASFIXEDWIDTH: a picture column of fixed width
    QString captionPicture;       // the bitmap shown as caption; empty: the caption text
    QString glyph;                // sort mark: "5" ascending, "6" descending, "" none
    int width = 0;
    bool hidden = false;          // the flight column: in the grid, never seen
};

class FlightBrowser : public QObject {
    Q_OBJECT
public:
    explicit FlightBrowser(FlightListHost* host = nullptr, QObject* parent = nullptr);
    ~FlightBrowser() override;

    FlightListHost* host() const { return host_; }
    void setHost(FlightListHost* host) { host_ = host ? host : &noHost_; }
    // What the list's flight commands need of the main window, handed in by whoever hosts
    // the list; unset, those steps are left out.
    const ListFlightHooks& flightHooks() const { return flightHooks_; }
    void setFlightHooks(ListFlightHooks hooks) { flightHooks_ = std::move(hooks); }

    // ---- rows and columns ------------------------------------------------------------------
    // SETUP: the rows of the main logbook (marks cleared), the columns dressed and sized by
    // the stored layout, no filter, no order. Without a main logbook nothing changes.
    void setup();
    RowServer* server() const { return server_.get(); }
    const QList<GridColumn>& columns() const { return columns_; }
    QList<GridColumn>& columns() { return columns_; }
    int columnOf(const FieldRef& field) const;
    bool tablet() const { return tablet_; }
    void setTablet(bool on) { tablet_ = on; }
    // Widths as a font measures texts (the window sets it; tests keep the default).
    void setTextWidth(std::function<int(const QString& text, bool caption)> measure) {
        measure_ = std::move(measure);
    }

    // FLIGHT: the current row's flight; null at the end of data.
    FlightPtr flight() const;
    // The flight on the clipboard, copied or cut (the open logbook's document holds it, so
    // that a list made anew finds it as it was).
    FlightPtr flightInBuffer() const;
    void setFlightInBuffer(const FlightPtr& flight);
    // Before a step that lets go of a cut flight not pasted yet (another cut or copy, a new
    // flight, another logbook, the end): the pilot is told which flight goes, and may keep
    // it. TRUE when nothing is held or the pilot gives it up.
    bool heldFlightMayGo();
    int visibleCount() const { return server_ ? server_->visibleCount() : 0; }
    // The flights of the shown rows, in the list's order; the marked ones among them.
    QList<FlightPtr> visibleFlights() const;
    QList<FlightPtr> visibleAndCheckedFlights() const;

    // SHELLOPENFILE: the flight's IGC or KML file opened with its program (with Shift the
    // desktop's choice). Only existing .igc and .kml files inside the logbook's flight-file
    // folder are opened: the names come from flight data. FALSE when nothing was opened.
    bool shellOpenFile(const QString& file, const QString& folder = {});

    void refresh();
    void refreshAll();
    // The rows of these flights built anew from them (a group edit wrote into them); the
    // cursor stays.
    void refreshRowsOf(const QList<FlightPtr>& flights);
    void refreshCurrent();
    // The rows whose running number the logbook gave anew (a flight came or went) are built
    // anew; the cursor and the order stay.
    void refreshNumbers();
    // REFRESHBUFFER: the shown rows are read again; the cursor stays.
    void refreshBuffer();
    void recalculate();
    bool refreshNeeded() const { return refreshNeeded_; }

    // ---- filter ------------------------------------------------------------------------------
    // SETFILTER: the user's filter (favourites added when favourites-only is on). A filter
    // the rows cannot take (a field the flight class lacks) is refused: the previous one
    // stays, also as the user's filter. caption: the new filter caption when not empty.
    // Answers whether it was taken.
    bool setFilter(const RowFilter& filter, bool refreshAll = false, const QString& caption = {});
    // CLEARFILTER: the user's filter goes (the favourites stay when favourites-only is on).
    void clearFilter();
    RowFilter filter() const { return filter_; }
    bool favoritesOnly() const { return favoritesOnly_; }
    void setFavoritesOnly(bool on);
    // SETNORECORDINFO: what the empty list shows.
    void setNoRecordInfo();
    QString noRecordInfo() const { return noRecordInfo_; }

    // ---- marks, orders -----------------------------------------------------------------------
    // While one lives, the cursor moves the program makes by itself (a filter, a cut, a
    // deletion, placing the list) tick and untick nothing, whatever keys the pilot holds: a
    // flight is ticked by the pilot's own moves alone.
    class ProgramMove {
    public:
        explicit ProgramMove(FlightBrowser& browser);
        ~ProgramMove();
        ProgramMove(const ProgramMove&) = delete;
        ProgramMove& operator=(const ProgramMove&) = delete;

    private:
        FlightBrowser& browser_;
        bool plain_;
    };
    bool trackMarkers() const { return noMarkerChange_ == 0; }
    void suspendMarkerChange() { ++noMarkerChange_; }
    void resetMarkerChange() { noMarkerChange_ = noMarkerChange_ > 0 ? noMarkerChange_ - 1 : 0; }
    bool suspendMarkerChangeFlag() const { return suspendMarkerChange_; }
    void setSuspendMarkerChangeFlag(bool on) { suspendMarkerChange_ = on; }
    bool noMarkerChangeByMove() const { return noMarkerChangeByMove_; }
    void setNoMarkerChangeByMove(bool on) { noMarkerChangeByMove_ = on; }
    int lastRec() const { return lastRec_; }
    int lastOrderKey() const { return lastOrderKey_; }
    // SETMARK on the current row; TRUE when the mark changed.
    bool setMark(bool mark);
    // SETALLVISIBLEMARKS: from the start record (0: the first row) to the row at the end
    // position of the order (0: the last row); TRUE when any mark changed.
    bool setAllVisibleMarks(bool mark, int startRecord, int endPosition);
    // GOTOFLIGHT: the cursor to that very flight; FALSE (and no move) when not shown.
    bool gotoFlight(const FlightPtr& flight);
    // The same move made by a command (the list read anew back on the pilot's flight): it
    // ticks as a plain click, whatever keys the pilot holds meanwhile for his next click.
    bool gotoFlightForCommand(const FlightPtr& flight);
    // The cursor to the first or the last shown row, as the program places the list: the
    // ticks stay as they are.
    void goTop();
    void goBottom();
    void sortNew();
    void restoreMainOrder();
    RowOrder dateOrder() const;
    // A click on a column's caption: favourites-only for the favourite picture, else the
    // column's order (ascending at first, reversed at the next click). TRUE when handled.
    bool captionClick(int column);
    // A release of Shift ends a range marking.
    void shiftReleased();

    // ---- notifications -----------------------------------------------------------------------
    // NOTIFY: 2 before the cursor leaves a row, 3, 4, 5 after it arrived; ignore: the
    // program's own call (the editor's Save), without a question.
    void notify(int code, bool ignore = false);
    bool editorTimerActive() const { return editorTimer_.isActive(); }
    // The editor timer's end: the editor shows the current flight.
    void editorTimerFired();
    // The remembered record of a Ctrl move and the first-move flag live for the run; tests
    // start each case afresh.
    static void resetRunState();
    static int rememberedRecord();

    // ---- menu state --------------------------------------------------------------------------
    // CLIPBOARD, NOCLIPBOARD, IGC, KML, REMOVABLEBARO, SPLITABLE with their states.
    QList<std::pair<QString, bool>> menuConditions() const;
    void refreshMenu(bool rebuild);

    // ---- layout ------------------------------------------------------------------------------
    // _SAVELAYOUT with the columns in display order (positions in columns()).
    void saveLayout(const QList<int>& displayOrder);
    void resetLayout();
    // _RECALCSTOREDWIDTHS.
    void applyStoredWidths();
    int storableWidth(const GridColumn& column) const;

    // ---- statistics --------------------------------------------------------------------------
    QList<FlightPtr> flightsPassing(const RowFilter& filter) const;
    void setGraphGroupBox(GraphGroupBox& box, const RowFilter& filter, int statisticNumber,
                          const QString& grouping, int maxRows);
    void setTotalsGroupBox(GraphGroupBox& box, const RowFilter& filter, bool shortForm);

    // ---- commands ----------------------------------------------------------------------------
    // _INSERT: a new flight (a copy of the template when given) added to the logbook and
    // shown as the last row; FALSE when the logbook took none. whole: the template itself
    // goes back with its identity, files and values (a cut flight pasted).
    bool insertFlight(const FlightPtr& templateFlight = nullptr, bool whole = false);
    // DELETEEXTENDED: the current flight leaves the list and the logbook; its IGC and KML
    // files become ".IBK" and ".KBK" backups unless another flight names them, its own
    // files (ID + ".") are deleted. FALSE at the end of data.
    bool deleteExtended(bool last);
    void pshFlugNeu();
    void pshFlugEinfuegen();
    void pshFlugAusschneiden();
    void pshMark();
    void pshChkAirspace();
    void pshOptimize();
    void pshKmlFromIgc();
    void pshBarogrammLoeschen();
    void showInvalidProps();
    // BUFFEREDFLIGHTINFO and its family: the clipboard flight for menu captions ("" without).
    QString bufferedFlightInfo(const QString& part = {}) const;

signals:
    // The rows were rebuilt or the columns changed: the window shows them anew.
    void reset();
    // The shown rows changed (filter, order, rows added or removed).
    void rowsChanged();
    // The user's filter was set or cleared (also to the one it was): the filter box keeps its
    // words only while they are that filter's.
    void filterReplaced();
    // Cells changed; the cursor stays.
    void cellsChanged();
    void currentMoved();
    void captionsChanged();
    void infoChanged();
    // The context menu takes the conditions; rebuild: it is made anew first.
    void menuRefreshed(bool rebuild);
    void focusWanted();
    // The widths changed (stored widths applied).
    void widthsChanged();

private:
    void arrive();
    void leaveRow(bool ignore);
    bool markFlight(const FlightPtr& flight, bool mark);
    void refreshRow();
    void rebuildRows(const QList<FlightPtr>* only);
    QVariantList layoutOfClass() const;
    void setLayoutOfClass(const QVariantList& layout);
    void dressColumns();
    bool applyFilter(const RowFilter& userFilter);
    // The clipboard takes that flight (none: empty); a cut flight it lets go unpasted goes
    // as a deleted one does.
    void takeIntoClipboard(const FlightPtr& flight, bool cut);

    static FlightListHost noHost_;
    FlightListHost* host_;
    ListFlightHooks flightHooks_;
    std::unique_ptr<RowServer> server_;
    QList<GridColumn> columns_;
    std::function<int(const QString&, bool)> measure_;
    QTimer editorTimer_;
    bool tablet_ = false;
    bool jar_ = false;
    bool noMarkerChangeByMove_ = false;
    // The cursor moves for a command: Shift and Ctrl held for its keys mark no range and
    // bounce nothing back.
    bool plainMove_ = false;
    int programMoves_ = 0;  // ProgramMove guards alive
    // Ctrl and Shift as they were when the row being left was left, for the arrival of the
    // same move: a question asked on the way (the edited flight) may outlast the keys.
    struct MoveKeys {
        bool ctrl = false;
        bool shift = false;
    };
    std::optional<MoveKeys> leftWith_;
    bool refreshNeeded_ = false;
    int lastRec_ = 0;
    int lastOrderKey_ = 0;
    int noMarkerChange_ = 0;
    bool suspendMarkerChange_ = false;
    bool favoritesOnly_ = false;
    RowFilter filter_;
    QString noRecordInfo_;
};

}  // namespace vs
