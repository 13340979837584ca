#include "windows/placeviews/place_row_model.h"

#include "foundation/texts.h"
#include "foundation/value.h"

namespace vs {

void PlaceRowModel::setRows(const DisplayRows& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

const DisplayRow* PlaceRowModel::row(int record) const {
    if (record < 1 || record > rows_.size()) return nullptr;
    return &rows_.at(record - 1);
}

void PlaceRowModel::removeRecord(int record) {
    if (record < 1 || record > rows_.size()) return;
    beginRemoveRows(QModelIndex(), record - 1, record - 1);
    rows_.removeAt(record - 1);
    endRemoveRows();
}

LocationPtr PlaceRowModel::placeOf(const QVariant& value) {
    return std::dynamic_pointer_cast<Location>(toObject(value));
}

int PlaceRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PlaceRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant PlaceRowModel::data(const QModelIndex& index, int role) const {
    const DisplayRow* r = row(record(index));
    if (!r) return {};
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == kBezeichnung) return r->text;
            if (index.column() == kLocation) return r->sortName;
            return {};
        case Qt::ToolTipRole:
            return toolTips_ && r->place ? QVariant(toolTips_(*r->place)) : QVariant();
        case PlaceRole:
            return makeObject(r->place);
        case DistanceRole:
            return r->distance;
        case SortNameRole:
            return r->sortName;
        case RecordRole:
            return record(index);
        default:
            return {};
    }
}

QVariant PlaceRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == kBezeichnung)
        return pdbTxt(14234);
    return QAbstractTableModel::headerData(section, orientation, role);
}

PlaceOrderProxy::PlaceOrderProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(false);
    setSortRole(PlaceRowModel::DistanceRole);
}

void PlaceOrderProxy::setDistanceOrder(bool on) {
    distanceOrder_ = on;
    if (on) sort(PlaceRowModel::kBezeichnung, Qt::AscendingOrder);
    else sort(-1);
}

bool PlaceOrderProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const double a = left.data(PlaceRowModel::DistanceRole).toDouble();
    const double b = right.data(PlaceRowModel::DistanceRole).toDouble();
    if (a != b) return a < b;
    // Equal distances keep the order of the rows.
    return left.row() < right.row();
}

}  // namespace vs
