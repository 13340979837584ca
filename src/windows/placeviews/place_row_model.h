#pragma once
// The rows of the place grid as a table model, and the order they are shown in.
//
// PlaceRowModel holds the display rows last handed to the grid; a row's record number is its
// 1-based position there, whatever order shows it. Three columns: the overlay marker
// (ROUTEFLAG), the place's cell (BEZEICHNUNG) and the place itself (LOCATION, hidden).
// PlaceOrderProxy shows them in the order of the rows (order 0) or ascending by distance
// (order 1); rows of equal distance keep their order.
//
//   model.setRows(rows);
//   proxy.setDistanceOrder(true);
//   model.record(proxy.mapToSource(view.currentIndex()));   // the record number

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <functional>

#include "windows/placeviews/display_row.h"

namespace vs {

class PlaceRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kRouteFlag = 0, kBezeichnung = 1, kLocation = 2, kColumns = 3 };
    enum Role {
        PlaceRole = Qt::UserRole + 1,  // the place (an object value, makeObject())
        DistanceRole,                  // the sort distance (double)
        SortNameRole,
        RecordRole,                    // the record number
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const DisplayRows& rows);
    const DisplayRows& rows() const { return rows_; }
    // The row of a record (1-based); null for a number outside the rows.
    const DisplayRow* row(int record) const;
    // Removes the record's row; later records move up by one.
    void removeRecord(int record);
    // The record number of an index of this model (0 for an invalid index).
    static int record(const QModelIndex& index) { return index.isValid() ? index.row() + 1 : 0; }
    // The place of a PlaceRole value.
    static LocationPtr placeOf(const QVariant& value);

    // The tool tip of a place's cell (the owner's CELLTOOLTIP).
    void setToolTips(std::function<QString(const Location&)> source) { toolTips_ = std::move(source); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DisplayRows rows_;
    std::function<QString(const Location&)> toolTips_;
};

class PlaceOrderProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit PlaceOrderProxy(QObject* parent = nullptr);
    // Order 1: ascending by distance; order 0: the order of the rows.
    void setDistanceOrder(bool on);
    bool distanceOrder() const { return distanceOrder_; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool distanceOrder_ = false;
};

}  // namespace vs
