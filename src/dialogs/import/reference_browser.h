#pragma once
// DLGREFERENCEFLIGHTS: the reference flights in a grid, newest first, coloured by whether
// the flight's stored copy is on disk (light yellow) and optimised (light green). The user
// picks rows and leaves with "OK" or "OK & Opt."; Ctrl+double-click narrows the rows to the
// cell's value, a plain double-click (not on the date) shows all again; the context menu
// deletes selected or all reference flights with their files. Modal; at most one is open.
//
//   DlgReferenceFlights b(tracksDialog);
//   b.gotoId(id);
//   if (b.exec() && !b.cancelled()) for (int rec : b.selectedFlightRecs()) b.data().at(rec)...

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <memory>

#include "ui/grid_dialog.h"
#include "ui/menus/menu_object.h"

namespace vs {

// Columns of a reference row (ten values).
enum ReferenceColumn {
    kRefDate, kRefPilot, kRefStart, kRefLand, kRefDauer, kRefState, kRefIcon, kRefXc, kRefKm,
    kRefId, kRefColumns
};

// 0: no stored copy of the id, 1: stored, 2: stored and optimised. Looked up under the
// stored id and under the unscrambled id.
int referenceFileState(const QString& id);
// The stored copies of an id: the bare names id.XML and unscrambled id.XML inside the
// reference folder, letter case ignored (existing ones only).
QStringList referenceFilesOf(const QString& id);
// A deep copy of rows, newest first (equal dates keep their order), with the file state
// in the state column.
QList<QVariantList> markedReferenceRows(const QVariantList& rows);

// One step of the grid's filter: the rows whose value in the column compares so with the
// value. Typed; never text that is run.
struct ReferenceFilterTerm {
    enum Op { Equal, AtLeast, AtMost };
    int column = 0;
    Op op = Equal;
    QVariant value;
    bool accepts(const QVariant& cell) const;
};
// The term a Ctrl+double-click on the cell builds: a time "hh:mm" at least that time, a
// number at least (v - 0.1) or for a negative one at most (v + 0.1), else equality.
ReferenceFilterTerm referenceFilterTermFor(int column, const QVariant& value);

class ReferenceFlightsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<QVariantList> rows);
    const QList<QVariantList>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QVariantList> rows_;
};

class ReferenceFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void addTerm(const ReferenceFilterTerm& term);
    void clearTerms();
    bool filtered() const { return !terms_.isEmpty(); }
    const QList<ReferenceFilterTerm>& terms() const { return terms_; }
    void sort(int column, Qt::SortOrder order) override;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QList<ReferenceFilterTerm> terms_;
};

class DlgReferenceFlights : public DlgBrowse {
    Q_OBJECT
public:
    explicit DlgReferenceFlights(QWidget* owner = nullptr);
    ~DlgReferenceFlights() override;

    // The open browser; null when none.
    static DlgReferenceFlights* instance();

    // The rows shown (sorted and marked copies of the reference list).
    const QList<QVariantList>& data() const { return model_->rows(); }
    void setData(const QVariantList& rows);
    void gotoId(const QString& id);
    // The id of the grid's current row; empty when none.
    QString currentId() const;
    QList<int> selectedFlightRecs() const { return selected_; }
    void setSelectedFlightRecs(const QList<int>& recs) { selected_ = recs; }
    bool optimize() const { return optimize_; }
    bool cancelled() const { return cancelled_; }

    // Commands.
    void pshOk();
    void pshOkOptimize();
    void pshDel();
    void pshDelAll();
    // Grid events (column of the model, value of the cell, Ctrl held).
    void cellDoubleClick(int column, const QVariant& value, bool ctrl);

    bool resizable() const override { return true; }
    QList<QPushButton*> getButtons() override;
    void fillUsing(const QVariant& extra) override;
    void createMenu() override;
    ReferenceFilterProxy* proxy() const { return proxy_; }
    // The menu REFERENCEMENU: the grid's context menu and the dialog's toolbar.
    Menzul* menu() const { return menu_.get(); }

private:
    void updateSelectedFlights();
    void updateCaption();

    ReferenceFlightsModel* model_;
    ReferenceFilterProxy* proxy_;
    std::unique_ptr<Menzul> menu_;
    QList<int> selected_;
    bool optimize_ = false;
    bool cancelled_ = true;
};

}  // namespace vs
