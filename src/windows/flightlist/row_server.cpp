#include "windows/flightlist/row_server.h"

#include <utility>
#include <algorithm>

#include "foundation/value.h"

namespace vs {

namespace {

const QVariantList& noRow() {
    static const QVariantList none;
    return none;
}

}  // namespace

FlightPtr flightOfCell(const QVariant& cell) {
    return std::dynamic_pointer_cast<Flight>(toObject(cell));
}

QString RowOrder::expression() const {
    QStringList parts;
    for (const OrderKey& k : keys) {
        QString name = k.field.symbol;
        if (k.field.occurrence > 0) name += QLatin1Char('#') + QString::number(k.field.occurrence + 1);
        parts << QStringLiteral("Server:FieldGet(\"") + name + QStringLiteral("\")");
    }
    return parts.join(QLatin1Char('+'));
}

RowServer::RowServer(const QList<RowField>& fields, QList<QVariantList> rows)
    : layout_(fields), rows_(std::move(rows)) {
    flights_.reserve(rows_.size());
    const int pos = layout_.flightPosition();
    for (const QVariantList& r : std::as_const(rows_))
        flights_.append(pos >= 0 ? flightOfCell(r.value(pos)).get() : nullptr);
    test_ = *filter_.compile(layout_);
    install(computeVisible(test_), 0, false);
}

const QVariantList& RowServer::row(int recno) const {
    if (recno < 1 || recno > rows_.size()) return noRow();
    return rows_.at(recno - 1);
}

void RowServer::setRow(int recno, const QVariantList& row) {
    if (recno < 1 || recno > rows_.size()) return;
    rows_[recno - 1] = row;
    const int pos = layout_.flightPosition();
    flights_[recno - 1] = pos >= 0 ? flightOfCell(row.value(pos)).get() : nullptr;
}

FlightPtr RowServer::flightOf(int recno) const {
    const int pos = layout_.flightPosition();
    if (pos < 0) return nullptr;
    return flightOfCell(row(recno).value(pos));
}

QVariant RowServer::fieldGet(const FieldRef& field) const {
    const int pos = layout_.position(field);
    if (eof() || pos < 0) return {};
    return row(recNo()).value(pos);
}

bool RowServer::setFilter(const RowFilter& filter) {
    auto test = filter.compile(layout_);
    if (!test) return false;
    filter_ = filter;
    test_ = *test;
    install(computeVisible(test_), recNo(), true);
    return true;
}

const RowOrder& RowServer::order(int number) const {
    static const RowOrder none;
    if (number < 1 || number > orders_.size()) return none;
    return orders_.at(number - 1);
}

void RowServer::createOrder(const RowOrder& order) {
    orders_.append(order);
    if (orders_.size() == 1) setOrder(1);
}

void RowServer::clearOrder(int number) {
    if (number < 1 || number > orders_.size()) return;
    orders_.removeAt(number - 1);
    if (currentOrder_ == number) {
        currentOrder_ = 0;
        recalc();
    } else if (currentOrder_ > number) {
        --currentOrder_;
    }
}

void RowServer::clearOrders() {
    orders_.clear();
    currentOrder_ = 0;
    recalc();
}

void RowServer::setOrder(int number) {
    currentOrder_ = (number >= 1 && number <= orders_.size()) ? number : 0;
    recalc();
}

int RowServer::recNo() const {
    return cur_ < 0 ? 0 : visible_[cur_] + 1;
}

int RowServer::orderKeyNo() const {
    return cur_ < 0 ? 0 : cur_ + 1;
}

int RowServer::recordAt(int position) const {
    if (position < 1 || position > static_cast<int>(visible_.size())) return 0;
    return visible_[position - 1] + 1;
}

int RowServer::positionOf(int recno) const {
    if (recno < 1 || recno > static_cast<int>(positionOf_.size())) return 0;
    return positionOf_[recno - 1] + 1;
}

void RowServer::goTop() {
    moveTo(visible_.empty() ? -1 : 0, kFirst);
}

void RowServer::goBottom() {
    moveTo(static_cast<int>(visible_.size()) - 1, kLast);
}

bool RowServer::goTo(int recno) {
    const int position = positionOf(recno);
    if (position == 0) return false;
    moveTo(position - 1, kRecordChanged);
    return true;
}

bool RowServer::goToPosition(int position) {
    if (position < 1 || position > static_cast<int>(visible_.size())) return false;
    leaveRefused_ = false;
    leaveRefusable_ = true;
    send(kLeaving);
    leaveRefusable_ = false;
    if (std::exchange(leaveRefused_, false)) {
        // The shown cursor goes back to the row kept.
        if (moved_) moved_();
        return false;
    }
    cur_ = position - 1;
    if (moved_) moved_();
    send(kRecordChanged);
    return true;
}

bool RowServer::skip(int n) {
    if (eof()) return false;
    const int target = std::max(0, cur_ + n);
    if (target >= static_cast<int>(visible_.size()))
        moveTo(-1, kRecordChanged);
    else
        moveTo(target, kRecordChanged);
    return true;
}

bool RowServer::locate(const std::function<bool(const FlightPtr&)>& test) {
    for (int p = 0; p < static_cast<int>(visible_.size()); ++p) {
        if (!test(flightOf(visible_[p] + 1))) continue;
        moveTo(p, kRecordChanged);
        return true;
    }
    return false;
}

void RowServer::append(const QVariantList& row) {
    send(kLeaving);
    rows_.append(row);
    const int pos = layout_.flightPosition();
    flights_.append(pos >= 0 ? flightOfCell(row.value(pos)).get() : nullptr);
    const int record = static_cast<int>(rows_.size()) - 1;
    // After every row it does not come before, so that it follows rows equal to it.
    int position = static_cast<int>(visible_.size());
    if (currentOrder_ != 0) {
        const RowOrder& o = orders_.at(currentOrder_ - 1);
        for (int p = 0; p < static_cast<int>(visible_.size()); ++p)
            if (compareRecords(o, record, visible_[p]) < 0) {
                position = p;
                break;
            }
    }
    visible_.insert(visible_.begin() + position, record);
    positionOf_.push_back(-1);
    for (int p = position; p < static_cast<int>(visible_.size()); ++p) positionOf_[visible_[p]] = p;
    cur_ = position;
    if (rowsChanged_) rowsChanged_();
    if (moved_) moved_();
    send(kRecordChanged);
}

bool RowServer::deleteCurrent() {
    if (eof()) return false;
    const int index = visible_[cur_];
    const int position = cur_;
    rows_.removeAt(index);
    flights_.removeAt(index);
    std::vector<int> visible;
    visible.reserve(visible_.size());
    for (int r : visible_) {
        if (r == index) continue;
        visible.push_back(r > index ? r - 1 : r);
    }
    visible_ = std::move(visible);
    positionOf_.assign(rows_.size(), -1);
    for (int p = 0; p < static_cast<int>(visible_.size()); ++p) positionOf_[visible_[p]] = p;
    if (visible_.empty())
        cur_ = -1;
    else
        cur_ = std::min(position, static_cast<int>(visible_.size()) - 1);
    if (rowsChanged_) rowsChanged_();
    if (moved_) moved_();
    return true;
}

void RowServer::recalc() {
    install(computeVisible(test_), recNo(), true);
}

RowServer::SortCell RowServer::sortCell(const QVariant& v) {
    SortCell c;
    switch (kindOf(v)) {
    case Kind::Integer:
    case Kind::Float:
        c.number = v.toDouble();
        break;
    case Kind::Logic:
        c.number = v.toBool() ? 1 : 0;
        break;
    case Kind::Date:
        c.number = v.toDate().isValid() ? static_cast<double>(v.toDate().toJulianDay()) : -1e12;
        break;
    default:
        c.isText = true;
        c.text = cellFilterText(v);
        break;
    }
    return c;
}

int RowServer::compareCells(const SortCell& x, const SortCell& y, bool descending) {
    int c;
    if (x.isText || y.isText)
        c = x.text.compare(y.text);
    else
        c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
    return descending ? -c : c;
}

int RowServer::compareRecords(const RowOrder& o, int a, int b) const {
    for (const OrderKey& k : o.keys) {
        const int pos = layout_.position(k.field);
        if (pos < 0) continue;
        const int c = compareCells(sortCell(rows_.at(a).value(pos)), sortCell(rows_.at(b).value(pos)), k.descending);
        if (c != 0) return c;
    }
    return 0;
}

std::vector<int> RowServer::computeVisible(const RowTest& test) const {
    std::vector<int> visible;
    visible.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        if (test(rows_.at(i), flights_.at(i))) visible.push_back(i);
    if (currentOrder_ == 0) return visible;

    const RowOrder& o = orders_.at(currentOrder_ - 1);
    // The keys of every shown row once, so that the sort compares plain values.
    const int keyCount = static_cast<int>(o.keys.size());
    std::vector<std::vector<SortCell>> keys(keyCount, std::vector<SortCell>(rows_.size()));
    for (int k = 0; k < keyCount; ++k) {
        const int pos = layout_.position(o.keys[k].field);
        if (pos < 0) continue;
        for (int r : visible) keys[k][r] = sortCell(rows_.at(r).value(pos));
    }
    std::stable_sort(visible.begin(), visible.end(), [&](int a, int b) {
        for (int k = 0; k < keyCount; ++k) {
            const int c = compareCells(keys[k][a], keys[k][b], o.keys[k].descending);
            if (c != 0) return c < 0;
        }
        return false;
    });
    return visible;
}

void RowServer::install(std::vector<int> visible, int keepRecord, bool announce) {
    std::vector<int> positions(rows_.size(), -1);
    for (int p = 0; p < static_cast<int>(visible.size()); ++p) positions[visible[p]] = p;
    const bool kept = keepRecord > 0 && keepRecord <= static_cast<int>(positions.size()) &&
                      positions[keepRecord - 1] >= 0;
    // The cursor's record is no longer shown: tell the owner before it goes.
    const bool leaves = announce && keepRecord > 0 && !kept;
    // A list that showed nothing arrives on its first row.
    const bool arrives = leaves || (announce && keepRecord == 0 && !visible.empty());
    if (leaves) send(kLeaving);
    visible_ = std::move(visible);
    positionOf_ = std::move(positions);
    if (kept)
        cur_ = positionOf_[keepRecord - 1];
    else
        cur_ = visible_.empty() ? -1 : 0;
    if (rowsChanged_) rowsChanged_();
    if (moved_) moved_();
    if (arrives) send(kFirst);
}

void RowServer::moveTo(int position, int code) {
    send(kLeaving);
    // The program's own moves go where they must.
    leaveRefused_ = false;
    cur_ = position;
    if (moved_) moved_();
    send(code);
}

void RowServer::send(int code) {
    if (suspended_ == 0 && notify_) notify_(code);
}

}  // namespace vs
