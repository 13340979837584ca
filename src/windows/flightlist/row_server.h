#pragma once
// The row server of the flight list: one row of cell values per flight (the flight itself
// in the last cell), the filter and the orders over them, and a cursor on the rows the
// filter lets through, in the current order. It tells its owner before the cursor leaves
// a row and after it arrived, as the list's commit and marking need.
//
//   RowServer server(fields, rows);            // records 1..n in logbook order
//   server.createOrder({{{"FLIGHTDATE"}, true}});
//   server.setFilter(RowFilter::flightFlag("FAVORITE"));
//   for (server.goTop(); !server.eof(); server.skip(1)) use(server.flight());
//
// Records keep their numbers while the server lives (deleting renumbers the ones after).
// Orders are addressed by number from 1, as caption clicks stack them; only the current
// one sorts. Rows whose cells change keep their place until the filter or the order is
// applied again (recalc()). User-interface thread only; notifications may move the cursor
// again while they run.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

#include "logbook/flight.h"
#include "windows/flightlist/row_filter.h"

namespace vs {

struct OrderKey {
    FieldRef field;
    bool descending = false;
};

// A row order: its keys, most significant first.
struct RowOrder {
    QList<OrderKey> keys;
    // The keys without their directions, as the trace prints them; two orders over the
    // same cells have the same expression.
    QString expression() const;
    bool descending() const { return !keys.isEmpty() && keys.first().descending; }
};

class RowServer {
public:
    // Notification codes: before the cursor leaves its row, after it arrived on another
    // record, on the last row, on the first row.
    enum Code { kLeaving = 2, kRecordChanged = 3, kLast = 4, kFirst = 5 };

    RowServer(const QList<RowField>& fields, QList<QVariantList> rows);

    const RowLayout& layout() const { return layout_; }
    bool used() const { return true; }

    // ---- data, records from 1 --------------------------------------------------------------
    int recCount() const { return static_cast<int>(rows_.size()); }
    const QVariantList& row(int recno) const;
    void setRow(int recno, const QVariantList& row);
    FlightPtr flightOf(int recno) const;
    // The cell of the current row; nothing at the end of data.
    QVariant fieldGet(const FieldRef& field) const;
    FlightPtr flight() const { return flightOf(recNo()); }

    // ---- filter ------------------------------------------------------------------------------
    // Installs the filter and applies it; FALSE when the rows lack a field it names (the
    // previous filter stays).
    bool setFilter(const RowFilter& filter);
    const RowFilter& filter() const { return filter_; }
    // Whether the row passes a filter, without installing it.
    std::optional<RowTest> compile(const RowFilter& filter) const { return filter.compile(layout_); }

    // ---- orders, numbered from 1 -------------------------------------------------------------
    int orderCount() const { return static_cast<int>(orders_.size()); }
    const RowOrder& order(int number) const;
    int currentOrder() const { return currentOrder_; }
    // Appends an order; the first order of a server becomes current at once.
    void createOrder(const RowOrder& order);
    void clearOrder(int number);
    void clearOrders();
    // Makes the order current and applies it (0: the records' own order).
    void setOrder(int number);

    // ---- cursor ------------------------------------------------------------------------------
    bool eof() const { return cur_ < 0; }
    int recNo() const;       // 0 at the end of data
    int orderKeyNo() const;  // the current row's position from 1 in the order; 0 at the end
    int visibleCount() const { return static_cast<int>(visible_.size()); }
    int recordAt(int position) const;  // the record at that position from 1; 0 when none
    int positionOf(int recno) const;   // its position from 1; 0 when the filter hides it
    void goTop();
    void goBottom();
    // FALSE (and no move) when the filter hides the record.
    bool goTo(int recno);
    // The pilot's own move: FALSE, and no move, also where the owner refused to leave the row.
    bool goToPosition(int position);
    // Called by the owner while it is told the row is left: the pilot stays on it.
    void refuseLeave() { leaveRefused_ = true; }
    // While the owner is told the row is left: TRUE where it is the pilot's own move, which
    // may be refused; the program's moves go where they must.
    bool leaveRefusable() const { return leaveRefusable_; }
    // Moves n rows on (back when negative), not beyond the first row; past the last row
    // the server is at its end of data. FALSE at the end of data.
    bool skip(int n = 1);
    // Moves to the first visible row whose flight satisfies the test; stays and answers
    // FALSE when none does.
    bool locate(const std::function<bool(const FlightPtr&)>& test);

    // ---- rows ------------------------------------------------------------------------------
    // Appends a record, which becomes the current row where the current order puts it (after
    // the rows equal to it); it is shown also where the filter would hide it, until the
    // filter is applied again.
    void append(const QVariantList& row);
    // Removes the current record; the cursor goes to the row now at its place (else the row
    // before, else the end of data). FALSE at the end of data.
    bool deleteCurrent();
    // Applies filter and order again; the cursor keeps its record when it is still shown.
    void recalc();

    // ---- notifications ---------------------------------------------------------------------
    void suspendNotification() { ++suspended_; }
    void resetNotification() { suspended_ = suspended_ > 0 ? suspended_ - 1 : 0; }
    bool notificationsSuspended() const { return suspended_ > 0; }
    void setNotify(std::function<void(int code)> notify) { notify_ = std::move(notify); }
    // After every move of the cursor and after the shown rows changed.
    void setMoved(std::function<void()> moved) { moved_ = std::move(moved); }
    void setRowsChanged(std::function<void()> changed) { rowsChanged_ = std::move(changed); }

private:
    struct SortCell {
        double number = 0;
        QString text;
        bool isText = false;
    };
    static SortCell sortCell(const QVariant& value);
    // Below 0 when x comes first in the order, 0 when neither does.
    static int compareCells(const SortCell& x, const SortCell& y, bool descending);
    int compareRecords(const RowOrder& order, int a, int b) const;
    std::vector<int> computeVisible(const RowTest& test) const;
    void install(std::vector<int> visible, int keepRecord, bool announce);
    void moveTo(int position, int code);
    void send(int code);

    bool leaveRefused_ = false;
    bool leaveRefusable_ = false;
    RowLayout layout_;
    QList<QVariantList> rows_;
    QList<Flight*> flights_;  // the flight of each row (owned by the rows' cells)
    RowFilter filter_;
    RowTest test_;
    QList<RowOrder> orders_;
    int currentOrder_ = 0;
    std::vector<int> visible_;      // record indices from 0, in order
    std::vector<int> positionOf_;   // per record index: its position from 0, -1 hidden
    int cur_ = -1;                  // position from 0; -1 at the end of data
    int suspended_ = 0;
    std::function<void(int)> notify_;
    std::function<void()> moved_;
    std::function<void()> rowsChanged_;
};

// The flight in a row's flight cell; null when there is none.
FlightPtr flightOfCell(const QVariant& cell);

}  // namespace vs
