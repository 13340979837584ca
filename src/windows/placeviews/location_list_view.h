#pragma once
// LOCATIONLISTVIEW: the place grid of the places dialog. One row per place, airspace,
// thermal marker or overlay place, drawn as a cell of one or two lines with the kind marker,
// the texts and the country flag, coloured by the kind of place; a strip of three count
// boxes along its top edge (selected, shown, all with overlays).
//
// The grid is a QTableView over the display rows (PlaceRowModel) in their natural or their
// distance order (PlaceOrderProxy). It owns its place list adapter and is its implementor:
// item numbers are record numbers, the rows' 1-based positions as they were handed over.
// A selection change is reported to the owner 100 ms after the last change of a burst; a
// press held for 500 ms starts a drag of the places selected when it began.
//
//   LocationListView grid(&owner, &dialog);       // bound to the global place list
//   grid.setViewGeometry(QRect(0, 0, 300, 400));  // the grid and its count boxes
//   grid.adapter()->getContents();
//
// User-interface thread only.

#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <array>
#include <memory>

#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_row_model.h"
#include "windows/placeviews/place_view.h"
#include "windows/placeviews/place_view_behaviour.h"

namespace vs {

class SingleLineEditRo;

// The height of the strip of count boxes.
inline constexpr int kStatusHeight = 16;

// Where the grid and its three count boxes lie within the view's rectangle: the boxes along
// the top edge, neighbours overlapping by one pixel, the third one pixel beyond the right.
struct CountBoxLayout {
    QRect grid;
    std::array<QRect, 3> boxes;
};
// firstWanted: the width the first box's words need; the two number boxes give up room for
// it, down to a sixth of the width each.
CountBoxLayout countBoxLayout(const QRect& view, int firstWanted = 0);

class LocationListView : public QTableView, public PlaceView {
    Q_OBJECT
public:
    static constexpr int kSelectionTimeout = 100;
    static constexpr int kDragDelayTimeout = 500;

    // The count boxes become children of the parent (the owner's window).
    explicit LocationListView(PlaceListOwner* owner, QWidget* parent = nullptr);
    ~LocationListView() override;

    // SIZE and ORIGIN: lays out the grid and its count boxes in the parent.
    void setViewGeometry(const QRect& rect);

    // ---- PlaceView ---------------------------------------------------------------------------
    PlaceListOwner* owner() const override { return owner_; }
    bool isListBox() const override { return false; }
    LocationListAdapter* adapter() const override { return adapter_.get(); }
    QWidget* widget() override { return this; }
    void fillUsing(DisplayRows& rows, PlaceRowOrder order, bool reuse) override;
    void performSortFromLocation(const LocationPtr& reference, const QString& mode) override;
    int itemCount() const override;
    int selectedCount() const override;
    int currentItemNo() const override;
    void setCurrentItemNo(int item) override;
    QString currentItem() const override;
    void setCurrentItem(const QString& text) override;
    LocationPtr getItemValue(int item) const override;
    void selectItem(int item) override;
    void deselectItem(int item) override;
    bool isSelected(int item) const override;
    void clearSelection() override;
    void markAllSuper() override;
    int firstSelected() override;
    int nextSelected() override;
    int getNextUnselectedRecNo() override;
    void deleteItem(int item) override;
    void setTop(int item) override;
    void selectOverlays() override;
    void updateCaption() override;
    void refresh() override { viewport()->update(); }

    // COMPARESELECTION: the selection equals the records in this order.
    bool compareSelection(const QList<int>& records);
    // The selection last reported to the owner.
    const QList<int>& currentSelection() const { return currentSelection_; }
    bool distanceOrder() const { return proxy_->distanceOrder(); }
    bool hasServer() const { return hasServer_; }
    QList<SingleLineEditRo*> countBoxes() const;
    PlaceRowModel* rowModel() const { return model_; }
    PlaceOrderProxy* orderProxy() const { return proxy_; }

    // The commands of the view, then its adapter's (a view's NOMETHOD).
    bool runCommand(const QString& name) { return behaviour_->runCommand(name); }
    // GETLOCATIONMENU: the places dialog's place menu, new for each call.
    static std::unique_ptr<Menzul> getLocationMenu() { return PlaceViewBehaviour::locationMenu(); }
    // A double click on the grid (edit the current place) or a count box (overlays).
    void mouseButtonDoubleClick(QObject* source);

    // The timers (tests let them expire).
    QTimer& selectionTimer() { return selectionTimer_; }
    QTimer& dragDelayTimer() { return dragDelayTimer_; }
    PlaceViewBehaviour& behaviour() { return *behaviour_; }
    int recNoBeforeMouseSelection() const { return recNoBeforeMouseSelection_; }

    void suspendSelectionTimer() { ++suspendSelectionTimer_; }
    void resetSelectionTimer() { suspendSelectionTimer_ = qMax(0, suspendSelectionTimer_ - 1); }

protected:
    // A language switch words the count boxes anew.
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStyles();
    void setupBrowser();
    // The current row moves; the selection stays exactly as it is.
    void moveCurrentRow(int item);
    void enableSelectionTimer(bool on);
    void enableDragDelayTimer(bool on, Qt::MouseButtons buttons = Qt::NoButton);
    void selectionChangedByGrid(const QItemSelection& selected, const QItemSelection& deselected);
    void delayedRowSelect();
    void delayedMouseDrag();
    void reportSelection();
    // The grid's index (of the proxy) of a record; invalid for none.
    QModelIndex indexOfRecord(int record, int column = PlaceRowModel::kBezeichnung) const;
    int recordOfIndex(const QModelIndex& proxyIndex) const;
    // The selected records in display order.
    QList<int> selectedRecords() const;

    PlaceListOwner* owner_;
    PlaceRowModel* model_;
    PlaceOrderProxy* proxy_;
    std::unique_ptr<LocationListAdapter> adapter_;
    PlaceViewBehaviour* behaviour_;
    std::array<QPointer<SingleLineEditRo>, 3> info_;
    QRect viewRect_;  // as last given to setViewGeometry
    QTimer selectionTimer_;
    QTimer dragDelayTimer_;
    bool hasServer_ = false;
    bool lSuspended_ = false;
    int suspendSelectionTimer_ = 0;
    int recNoBeforeMouseSelection_ = 0;
    Qt::MouseButtons dragButtons_ = Qt::NoButton;
    QList<int> currentSelection_;
    QList<int> enumeration_;
    int enumerationAt_ = 0;
    int rowHeight_;
};

}  // namespace vs
