// The place grid: construction, filling and sorting, its item and selection interface, the
// count boxes and the overlay choice. Its timers, keys and mouse handling follow in
// location_list_view_events.cpp.

#include "windows/placeviews/location_list_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include "app/debug_flags.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/named_colours.h"
#include "ui/small_controls.h"
#include "windows/placeviews/place_cell.h"
#include "windows/placeviews/place_grid_delegate.h"
#include "windows/placeviews/place_views_services.h"
#include "windows/placeviews/sector_sort.h"

namespace vs {

namespace {
// The text number of the word updateCaption puts between the selected count and the list's total.
constexpr int kTextOf = 98860;
constexpr int kRouteFlagWidth = 16;
}  // namespace

// For a view of 300 by 400 at the origin and no wish for the first box, the boxes start at x 0, 99
// and 198 with widths 100, 100 and 103, and the grid gets 384 pixels of height from y 16. If the
// first box wants 150, the boxes start at 0, 149 and 223 with widths 150, 75 and 78.
CountBoxLayout countBoxLayout(const QRect& view, int firstWanted) {
    const int x = view.x();
    const int y = view.y();
    const int w = view.width();
    const int h = view.height();
    CountBoxLayout layout;
    layout.grid = QRect(x, y + kStatusHeight, w, qMax(0, h - kStatusHeight));
    // The outer qMax keeps the upper bound from falling below the lower one, which qBound
    // requires.
    const int first = qBound(w / 3, firstWanted, qMax(w / 3, w - 2 * (w / 6)));
    layout.boxes[0] = QRect(x, y, first, kStatusHeight);
    const int x2 = layout.boxes[0].x() + layout.boxes[0].width() - 1;
    // At its least width the first box is matched exactly by the second: with w at 302 both get
    // 100, where halving the remainder would give 101. The third box takes up what the divisions
    // leave over.
    layout.boxes[1] = QRect(x2, y, first == w / 3 ? w / 3 : (w - first) / 2, kStatusHeight);
    const int x3 = layout.boxes[1].x() + layout.boxes[1].width() - 1;
    layout.boxes[2] = QRect(x3, y, x + w - x3 + 1, kStatusHeight);
    return layout;
}

// The order of the steps matters: the model comes before anything that uses the selection model,
// the adapter before the behaviour that calls it, and the count boxes before the first caption.
// The model, the proxy and the delegate are children of the grid, so Qt deletes them with it.
LocationListView::LocationListView(PlaceListOwner* owner, QWidget* parent)
    : QTableView(parent),
      owner_(owner),
      model_(new PlaceRowModel(this)),
      proxy_(new PlaceOrderProxy(this)),
      rowHeight_(PlaceGridDelegate::fittingRowHeight(runFlags().largeDisplay ? kRowHeightTablet : kRowHeight)) {
    proxy_->setSourceModel(model_);
    model_->setToolTips([this](const Location& place) { return owner_ ? owner_->cellToolTip(place) : QString(); });
    setModel(proxy_);
    setItemDelegate(new PlaceGridDelegate(
        runFlags().largeDisplay ? kRowHeightTablet : kRowHeight, [this] { return proxy_->distanceOrder(); }, [this] { return currentItemNo(); }, this));
    setStyles();
    // setModel gives the view a new selection model, so these connections can only be made after
    // it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LocationListView::selectionChangedByGrid);
    // The delegate asks for the current item through a callback, so a move of the current row
    // repaints the whole viewport.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { viewport()->update(); });

    selectionTimer_.setSingleShot(true);
    dragDelayTimer_.setSingleShot(true);
    connect(&selectionTimer_, &QTimer::timeout, this, &LocationListView::delayedRowSelect);
    connect(&dragDelayTimer_, &QTimer::timeout, this, &LocationListView::delayedMouseDrag);

    adapter_ = std::make_unique<LocationListAdapter>(this);
    adapter_->setLocationList(LocationList::globalList());
    // The callback reads adapter_ when it is called, so it follows the adapter the grid owns at
    // that moment.
    behaviour_ = new PlaceViewBehaviour(*this, this, [this] {
        return adapter_->extendedLocations(false, false);
    });
    behaviour_->setPollPausedWhileDragging(true);
    behaviour_->enableDownloadTimer(placeViewsOnline());

    QWidget* boxParent = parent ? parent : this;
    for (int i = 0; i < 3; ++i) {
        auto* box = new SingleLineEditRo(boxParent);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFrame(true);
        // The boxes are separate widgets, so their double clicks reach the grid only through its
        // eventFilter.
        box->installEventFilter(this);
        if (i > 0) {
            const QColor colour = i == 1 ? namedColour(QStringLiteral("BRUSHGREEN"), QColor(220, 255, 220))
                                         : namedColour(QStringLiteral("BRUSHBLUE"), QColor(220, 220, 255));
            QPalette pal = box->palette();
            pal.setColor(QPalette::Base, colour);
            pal.setColor(QPalette::Text, Qt::black);
            box->setPalette(pal);
        }
        box->show();
        info_[static_cast<size_t>(i)] = box;
    }
    updateCaption();
}

// lSuspended_ is set first so that no selection change during the teardown is reported to the
// owner, and both timers stop before the adapter they rely on goes.
LocationListView::~LocationListView() {
    lSuspended_ = true;
    selectionTimer_.stop();
    dragDelayTimer_.stop();
    behaviour_->enableDownloadTimer(false);
    if (adapter_) adapter_->destroy();
    // Boxes that belong to the parent window would outlive the grid, so they are deleted here;
    // boxes that are the grid's own children are left to Qt. The QPointer is null if the parent
    // has already deleted a box.
    for (const QPointer<SingleLineEditRo>& box : info_)
        if (box && box->parent() != this) delete box.data();
}

void LocationListView::setStyles() {
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own drag stays off because the grid starts drags itself, from dragDelayTimer_.
    setDragEnabled(false);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    // With tracking on, moves without a pressed button also reach mouseMoveEvent, which reports
    // mouse contact to the behaviour.
    setMouseTracking(true);
    // setupBrowser fits the columns to the viewport's width, so there is nothing to scroll
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    verticalHeader()->setMinimumSectionSize(rowHeight_);
}

namespace {
// What the first count box's words ("12 sur 40") need, frame included.
int wantedWidth(const SingleLineEditRo* box) {
    return box ? box->fontMetrics().horizontalAdvance(box->text()) + 12 : 0;
}
}  // namespace

// The rectangle is kept because updateCaption lays the boxes out again when their words change.
// setupBrowser is called directly since setGeometry sends no resize event when the size stays the
// same, and delays it while the grid is hidden.
void LocationListView::setViewGeometry(const QRect& rect) {
    viewRect_ = rect;
    const CountBoxLayout layout = countBoxLayout(rect, wantedWidth(info_[0]));
    setGeometry(layout.grid);
    for (size_t i = 0; i < 3; ++i)
        if (info_[i]) info_[i]->setGeometry(layout.boxes[i]);
    setupBrowser();
}

// An entry is null when its box has already been deleted; the position in the list still tells
// which box it is.
QList<SingleLineEditRo*> LocationListView::countBoxes() const {
    QList<SingleLineEditRo*> boxes;
    for (const QPointer<SingleLineEditRo>& b : info_) boxes.append(b.data());
    return boxes;
}

void LocationListView::setupBrowser() {
    // The header's least section width (a style's and font's measure) would widen the flag
    // column, and the name column past the view's right edge, its country badge cut off.
    horizontalHeader()->setMinimumSectionSize(kRouteFlagWidth);
    setColumnWidth(PlaceRowModel::kRouteFlag, kRouteFlagWidth);
    setColumnHidden(PlaceRowModel::kLocation, true);
    // The name column takes what the flag column leaves: 284 pixels of a viewport 300 wide. The
    // qMax covers a viewport narrower than the flag column.
    setColumnWidth(PlaceRowModel::kBezeichnung, qMax(0, viewport()->width() - columnWidth(PlaceRowModel::kRouteFlag)));
}

void LocationListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    setupBrowser();
}

// ---- filling and sorting ------------------------------------------------------------------------

void LocationListView::fillUsing(DisplayRows& rows, PlaceRowOrder order, bool reuse) {
    // Every order other than Dist shows the rows in their natural order.
    const bool distance = order == PlaceRowOrder::Dist;
    if (hasServer_) {
        VS_TRACE(QStringLiteral("Re-USING   ") + (reuse ? QStringLiteral("reuse") : QString()));
        // With reuse the rows handed over are ignored and only the order changes. The very first
        // fill takes the rows whatever reuse says, as there is nothing to keep yet.
        if (!reuse) model_->setRows(rows);
    } else {
        VS_TRACE(QStringLiteral("USING   "));
        model_->setRows(rows);
        // This has to be set before updateCaption runs, because itemCount answers 0 until then.
        hasServer_ = true;
    }
    proxy_->setDistanceOrder(distance);
    setupBrowser();
    updateCaption();
    adapter_->postFillUsing();
}

void LocationListView::performSortFromLocation(const LocationPtr& reference, const QString& mode) {
    // Going back to name order needs no new rows: the empty list is ignored because reuse is true.
    // That holds only once the grid has been filled, hence the test of hasServer_.
    if (mode == QLatin1String(kSortReset) && hasServer_) {
        DisplayRows none;
        fillUsing(none, PlaceRowOrder::SortName, true);
        return;
    }
    // The reference place leads with distance 0 and is skipped in the loop, so it appears once.
    // The rows are built from the present contents before fillUsing replaces them. In a grid never
    // filled itemCount is 0, so the reference is the only row.
    DisplayRows rows{adapter_->addLocationFormatted(reference, 0)};
    for (int n = 1; n <= itemCount(); ++n) {
        const LocationPtr place = getItemValue(n);
        if (!place || place == reference) continue;
        rows.append(adapter_->addLocationFormatted(place, adapter_->getMinDistanceFromLocation(*reference, *place, mode)));
    }
    fillUsing(rows, mode == QLatin1String(kSortReset) ? PlaceRowOrder::SortName : PlaceRowOrder::Dist, false);
}

// ---- item and selection interface ---------------------------------------------------------------

QModelIndex LocationListView::indexOfRecord(int record, int column) const {
    // Records count from 1 and model rows from 0, so record 3 is source row 2, which the proxy
    // then maps to wherever it is shown. Record 0 and numbers past the end give an invalid index.
    if (record < 1 || record > model_->rowCount()) return {};
    return proxy_->mapFromSource(model_->index(record - 1, column));
}

int LocationListView::recordOfIndex(const QModelIndex& proxyIndex) const {
    return PlaceRowModel::record(proxy_->mapToSource(proxyIndex));
}

QList<int> LocationListView::selectedRecords() const {
    QList<int> proxyRows;
    for (const QModelIndex& i : selectionModel()->selectedRows(PlaceRowModel::kBezeichnung)) proxyRows.append(i.row());
    // selectedRows promises no order, so the shown rows are sorted first and then turned into
    // record numbers. Shown rows 4 and 1 are thus reported as the record at row 1, then the one at
    // row 4, even if its number is smaller.
    std::sort(proxyRows.begin(), proxyRows.end());
    QList<int> records;
    for (const int r : proxyRows) records.append(recordOfIndex(proxy_->index(r, PlaceRowModel::kBezeichnung)));
    return records;
}

int LocationListView::itemCount() const {
    return hasServer_ ? model_->rowCount() : 0;
}

int LocationListView::selectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows(PlaceRowModel::kBezeichnung).size());
}

int LocationListView::currentItemNo() const {
    return recordOfIndex(currentIndex());
}

void LocationListView::setCurrentItemNo(int item) {
    if (!hasServer_) return;
    // The current row moves and a selection the pilot made stays as it is. With nothing
    // chosen the row becomes the chosen one: the map and the distance order start from it
    // (after a sort, going home, a type-ahead search or an edit).
    const QModelIndex at = indexOfRecord(item);
    if (at.isValid() && !selectionModel()->hasSelection())
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    else
        moveCurrentRow(item);
}

void LocationListView::moveCurrentRow(int item) {
    // NoUpdate leaves the selection alone, unlike the view's own setCurrentIndex. An item without
    // a row gives an invalid index, which leaves the grid with no current row.
    selectionModel()->setCurrentIndex(indexOfRecord(item), QItemSelectionModel::NoUpdate);
}

QString LocationListView::currentItem() const {
    const LocationPtr place = getItemValue(0);
    return place ? place->waypointName() : QString();
}

// Empty text drops both the current row and the selection. Otherwise the first place whose name
// matches regardless of case becomes current, and without a match nothing changes.
void LocationListView::setCurrentItem(const QString& text) {
    if (text.isEmpty()) {
        setCurrentItemNo(0);
        clearSelection();
        return;
    }
    const QString wanted = text.toUpper();
    for (int n = 1; n <= itemCount(); ++n) {
        const LocationPtr place = getItemValue(n);
        if (place && place->waypointName().toUpper() == wanted) {
            setCurrentItemNo(n);
            return;
        }
    }
}

LocationPtr LocationListView::getItemValue(int item) const {
    // Item 0 stands for the current row; the result is null when there is no such row.
    const DisplayRow* row = model_->row(item == 0 ? currentItemNo() : item);
    return row ? row->place : nullptr;
}

void LocationListView::selectItem(int item) {
    const QModelIndex i = indexOfRecord(item);
    if (i.isValid()) selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void LocationListView::deselectItem(int item) {
    const QModelIndex i = indexOfRecord(item);
    if (i.isValid()) selectionModel()->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

bool LocationListView::isSelected(int item) const {
    const QModelIndex i = indexOfRecord(item);
    return i.isValid() && selectionModel()->isRowSelected(i.row(), QModelIndex());
}

void LocationListView::clearSelection() {
    selectionModel()->clearSelection();
}

void LocationListView::markAllSuper() {
    selectAll();
}

// Takes a snapshot of the selection that nextSelected then walks, so changes made during the walk
// don't disturb it. There is one snapshot per grid: a second firstSelected, also from
// compareSelection or reportSelection, restarts a walk in progress.
int LocationListView::firstSelected() {
    enumeration_ = hasServer_ && model_->rowCount() > 0 ? selectedRecords() : QList<int>();
    enumerationAt_ = 0;
    return nextSelected();
}

int LocationListView::nextSelected() {
    // 0 can mark the end because record numbers start at 1.
    if (enumerationAt_ >= enumeration_.size()) return 0;
    return enumeration_.at(enumerationAt_++);
}

bool LocationListView::compareSelection(const QList<int>& records) {
    QList<int> now;
    for (int n = firstSelected(); n != 0; n = nextSelected()) now.append(n);
    return now == records;
}

// Looks downwards from the current row, then upwards. With records 4, 2, 7, 1 shown, 2 current and
// 2 and 7 selected, the answer is 1; if 1 is selected too, it is 4. With every row selected, or no
// current row, it is 0.
int LocationListView::getNextUnselectedRecNo() {
    const int k = currentItemNo();
    if (k == 0) return 0;
    const QList<int> selected = selectedRecords();
    const int start = indexOfRecord(k).row();
    // The walk follows the rows as shown; the answer is a record number.
    for (int r = start; r < proxy_->rowCount(); ++r) {
        const int record = recordOfIndex(proxy_->index(r, PlaceRowModel::kBezeichnung));
        if (!selected.contains(record)) return record;
    }
    for (int r = start; r >= 0; --r) {
        const int record = recordOfIndex(proxy_->index(r, PlaceRowModel::kBezeichnung));
        if (!selected.contains(record)) return record;
    }
    return 0;
}

void LocationListView::deleteItem(int item) {
    if (!hasServer_) return;
    const bool wasCurrent = item == currentItemNo();
    // The shown position is read before the removal, while the record still maps to its row.
    // Afterwards the same position holds the row that followed: removing shown row 3 of 0 to 4
    // leaves the old row 4 there, and removing row 4 leaves none.
    const int shownAt = indexOfRecord(item).row();
    model_->removeRecord(item);
    if (!wasCurrent) return;
    // The grid stands on the row that followed, or on none after the last.
    const QModelIndex next = shownAt >= 0 && shownAt < proxy_->rowCount()
                                 ? proxy_->index(shownAt, PlaceRowModel::kBezeichnung)
                                 : QModelIndex();
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
}

void LocationListView::setTop(int item) {
    setCurrentItemNo(item);
    const QModelIndex i = indexOfRecord(item);
    if (!i.isValid()) return;
    const QRect shown = visualRect(i);
    // A row already in full view isn't scrolled, so the list doesn't jump under the user.
    if (!viewport()->rect().contains(shown)) scrollTo(i, QAbstractItemView::PositionAtTop);
}

// ---- count boxes and overlays ------------------------------------------------------------------

void LocationListView::updateCaption() {
    const LocationListPtr list = adapter_ ? adapter_->locationList() : nullptr;
    const QString selected = QString::number(selectedCount()) + QLatin1Char(' ') + pdbTxt(kTextOf) + QLatin1Char(' ') +
                             QString::number(list ? list->count() : 0);
    const QString shown = QString::number(itemCount());
    const QString all = QString::number(adapter_ ? adapter_->extendedCount() : 0);
    const std::array<std::pair<QString, QString>, 3> texts{
        std::pair{selected, pdbTxt(98088) + QLatin1Char(' ') + selected},
        std::pair{shown, pdbTxt(98089) + QLatin1Char(' ') + shown},
        std::pair{all, pdbTxt(98090) + QLatin1Char(' ') + all}};
    for (size_t i = 0; i < 3; ++i) {
        if (!info_[i]) continue;
        info_[i]->setText(texts[i].first);
        // Shows the start of the text when it is longer than the box.
        info_[i]->setCursorPosition(0);
        info_[i]->setToolTip(texts[i].second);
    }
    // Longer words in another language, or more digits: the boxes share the width anew.
    if (viewRect_.isValid()) {
        const CountBoxLayout layout = countBoxLayout(viewRect_, wantedWidth(info_[0]));
        for (size_t i = 0; i < 3; ++i)
            if (info_[i]) info_[i]->setGeometry(layout.boxes[i]);
    }
}

void LocationListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) updateCaption();
}

void LocationListView::selectOverlays() {
    // The current place is kept as a pointer, since the refill below may give it another record
    // number.
    const LocationPtr current = getItemValue(0);
    if (const auto& init = placeViewsServices().initializeAllOverlays) init();
    OverlayEntries choice = LocationListAdapter::copyOverlays(adapter_->overlays());
    const auto& choose = placeViewsServices().chooseOverlays;
    // Without a chooser, or when it returns false, the method ends before any overlays are set or
    // the rows are refilled.
    if (!choose || !choose(choice)) return;
    adapter_->setOverlays(choice);
    if (const LocationListPtr list = adapter_->locationList()) list->setOverlays(LocationListAdapter::copyOverlays(choice));
    // The overlays are set on the adapter and its list before the contents are fetched, so that
    // the refill works with the new choice.
    adapter_->getContents();
    if (owner_) owner_->updateCaption();
    updateCaption();
    // Goes back to the place that was current before the refill, or to the first row if there was
    // none.
    if (current) adapter_->moveToLocation(current, false);
    else adapter_->setCurrentItemNo(1);
}

}  // namespace vs
