/*
 * Shows places as rows of a Qt list box and answers the adapter's calls, converting item numbers
 * that start at 1 into Qt rows that start at 0. The adapter hands over finished rows; each becomes
 * an item carrying its text and its place, and the adapter is then told so that the owner can
 * follow. Later calls read the place back from the item for sorting, editing and colours.
 * Keyboard, wheel and mouse input goes through a shared behaviour object, which can consume key
 * and wheel events before the base class sees them.
 */
#include "windows/placeviews/location_list_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "foundation/value.h"
#include "windows/placeviews/place_views_services.h"
#include "windows/placeviews/sector_sort.h"

namespace vs {

namespace {

// A value holding some other kind of object gives null, which the callers check for.
LocationPtr placeOfValue(const QVariant& value) {
    return std::dynamic_pointer_cast<Location>(toObject(value));
}

}  // namespace

LocationListBox::LocationListBox(PlaceListOwner* owner, QWidget* parent) : ColorListBox(parent), owner_(owner) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // fillUsing() decides the order of the rows; Qt's own sorting would rearrange them by text.
    setSortingEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    // mouseMoveEvent() starts the drag of places itself.
    setDragEnabled(false);
    setMouseTracking(true);
    adapter_ = std::make_unique<LocationListAdapter>(this);
    adapter_->setLocationList(LocationList::globalList());
    // The function looks up the list at each call, so a list bound later is used without further
    // notice; the adapter must exist before it is called.
    behaviour_ = new PlaceViewBehaviour(*this, this, [this] {
        const LocationListPtr list = adapter_->locationList();
        return list ? list->locations : LocationPtrList();
    });
    behaviour_->enableDownloadTimer(placeViewsOnline());
}

LocationListBox::~LocationListBox() {
    behaviour_->enableDownloadTimer(false);
    // The adapter holds a plain pointer to this view and has to drop it before the view is gone.
    if (adapter_) adapter_->destroy();
}

// ---- filling and sorting -------------------------------------------------------------------------

void LocationListBox::fillUsing(DisplayRows& rows, PlaceRowOrder order, bool) {
    // The sorts are stable, so rows with equal keys keep their incoming order, and any other order
    // value leaves the rows as they came. Names compare by character code, which puts "Zell"
    // before "alp".
    if (order == PlaceRowOrder::SortName)
        std::stable_sort(rows.begin(), rows.end(), [](const DisplayRow& a, const DisplayRow& b) { return a.text < b.text; });
    else if (order == PlaceRowOrder::Dist)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const DisplayRow& a, const DisplayRow& b) { return a.distance < b.distance; });
    QList<QPair<QString, QVariant>> entries;
    entries.reserve(rows.size());
    for (const DisplayRow& r : rows) entries.append({r.text, makeObject(r.place)});
    ColorListBox::fillUsing(entries);
    // Comes last because the owner may read items and selection, which must already be the new
    // ones.
    adapter_->postFillUsing();
}

void LocationListBox::performSortFromLocation(const LocationPtr& reference, const QString& mode) {
    // The reference must not be null. It goes in first with distance 0, and its own item is
    // skipped below so that it does not appear twice. Distances 12 and 5 for two others give the
    // order 0, 5, 12; another place at distance 0 stays behind the reference because the sort is
    // stable.
    DisplayRows rows{adapter_->addLocationFormatted(reference, 0)};
    for (int n = 1; n <= itemCount(); ++n) {
        const LocationPtr place = getItemValue(n);
        if (!place || place == reference) continue;
        rows.append(adapter_->addLocationFormatted(place, adapter_->getMinDistanceFromLocation(*reference, *place, mode)));
    }
    // Rows come from the items now shown, so earlier filtering persists and no filter runs again.
    // They are collected in full before this call replaces the items.
    fillUsing(rows, mode == QLatin1String(kSortReset) ? PlaceRowOrder::SortName : PlaceRowOrder::Dist, false);
}

// ---- item and selection interface ---------------------------------------------------------------

int LocationListBox::selectedCount() const {
    return static_cast<int>(selectedItems().size());
}

void LocationListBox::setCurrentItemNo(int item) {
    // Numbers outside 1 to count(), 0 included, leave no item current. NoUpdate keeps the
    // selection as it is in both cases.
    if (item < 1 || item > count()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    setCurrentRow(item - 1, QItemSelectionModel::NoUpdate);
}

QString LocationListBox::currentItem() const {
    const QListWidgetItem* it = QListWidget::currentItem();
    return it ? it->text() : QString();
}

void LocationListBox::setCurrentItem(const QString& text) {
    if (text.isEmpty()) {
        setCurrentItemNo(0);
        clearSelection();
        return;
    }
    // The first match wins, ignoring case; when no text matches, the current item stays.
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().compare(text, Qt::CaseInsensitive) == 0) {
            setCurrentItemNo(i + 1);
            return;
        }
}

LocationPtr LocationListBox::getItemValue(int item) const {
    // Item 0 stands for the current item; item 3 reads index 2.
    return placeOfValue(itemValue((item == 0 ? currentItemNo() : item) - 1));
}

void LocationListBox::selectItem(int n) {
    // A number out of range finds no item and is ignored; other selected items stay selected.
    if (QListWidgetItem* it = item(n - 1)) it->setSelected(true);
}

void LocationListBox::deselectItem(int n) {
    if (QListWidgetItem* it = item(n - 1)) it->setSelected(false);
}

bool LocationListBox::isSelected(int n) const {
    const QListWidgetItem* it = item(n - 1);
    return it && it->isSelected();
}

int LocationListBox::firstSelected() {
    // Takes a snapshot of the numbers: with items 2 and 5 selected the calls return 2, 5 and then
    // 0. Later changes of selection do not alter it, and deleting an item shifts the real numbers
    // behind it.
    enumeration_.clear();
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) enumeration_.append(i + 1);
    enumerationAt_ = 0;
    return nextSelected();
}

int LocationListBox::nextSelected() {
    if (enumerationAt_ >= enumeration_.size()) return 0;
    return enumeration_.at(enumerationAt_++);
}

int LocationListBox::getNextUnselectedRecNo() {
    const int current = currentItemNo();
    // Searches from the current item to the end, then upwards from the first selected one. With
    // items 4 and 5 of five selected and 4 current, the first loop finds none and the second
    // returns 3. The call to firstSelected() also restarts the enumeration.
    if (current != 0)
        for (int n = current; n <= itemCount(); ++n)
            if (!isSelected(n)) return n;
    for (int n = firstSelected(); n >= 1; --n)
        if (!isSelected(n)) return n;
    return 0;
}

void LocationListBox::deleteItem(int n) {
    // takeItem() passes ownership to the caller, hence the delete; a number out of range gives
    // null, which delete ignores. Later items move up by one, so several are best removed from the
    // highest number down.
    delete takeItem(n - 1);
}

void LocationListBox::setTop(int n) {
    if (QListWidgetItem* it = item(n - 1)) scrollToItem(it, QAbstractItemView::PositionAtTop);
}

// ---- colours -------------------------------------------------------------------------------------

bool LocationListBox::isItemInvalid(const QVariant& v) const {
    // The place decides its own colour; a value without a place falls back to the base class. The
    // tests below work the same way.
    const LocationPtr p = placeOfValue(v);
    return p ? p->displayRed() : ColorListBox::isItemInvalid(v);
}
bool LocationListBox::isItemIgnored(const QVariant& v) const {
    const LocationPtr p = placeOfValue(v);
    return p ? p->displayGrey() : ColorListBox::isItemIgnored(v);
}
bool LocationListBox::isItemDeprecated(const QVariant& v) const {
    const LocationPtr p = placeOfValue(v);
    return p ? p->displayYellow() : ColorListBox::isItemDeprecated(v);
}
bool LocationListBox::isItemNewer(const QVariant& v) const {
    const LocationPtr p = placeOfValue(v);
    return p ? p->displayGreen() : ColorListBox::isItemNewer(v);
}
bool LocationListBox::isItemSpecial(const QVariant& v) const {
    const LocationPtr p = placeOfValue(v);
    return p ? p->displaySpecial() : ColorListBox::isItemSpecial(v);
}
bool LocationListBox::isItemSpecial2(const QVariant& v) const {
    const LocationPtr p = placeOfValue(v);
    return p ? p->displaySpecial2Color() : ColorListBox::isItemSpecial2(v);
}
bool LocationListBox::isItemSpecial3(const QVariant& v) const {
    const LocationPtr p = placeOfValue(v);
    return p ? p->displaySpecial3Color() : ColorListBox::isItemSpecial3(v);
}

// ---- events --------------------------------------------------------------------------------------

void LocationListBox::keyPressEvent(QKeyEvent* event) {
    // True from the behaviour means the key is used up, and the base class must not act on it too.
    if (!behaviour_->keyPress(event)) ColorListBox::keyPressEvent(event);
}

void LocationListBox::keyReleaseEvent(QKeyEvent* event) {
    if (!behaviour_->keyRelease(event)) ColorListBox::keyReleaseEvent(event);
}

void LocationListBox::wheelEvent(QWheelEvent* event) {
    if (!behaviour_->wheel(event)) ColorListBox::wheelEvent(event);
}

void LocationListBox::enterEvent(QEnterEvent* event) {
    behaviour_->mouseContact();
    ColorListBox::enterEvent(event);
}

void LocationListBox::mousePressEvent(QMouseEvent* event) {
    behaviour_->mouseContact();
    if (event->button() == Qt::LeftButton && !behaviour_->mapHoldsControl()) {
        // Has to precede the base class call, which changes the selection: what is stored is the
        // selection before this press.
        adapter_->updateLastSelection();
        pressed_ = true;
        pressAt_ = event->position().toPoint();
    }
    ColorListBox::mousePressEvent(event);
}

void LocationListBox::mouseMoveEvent(QMouseEvent* event) {
    behaviour_->mouseContact();
    // A drag of places starts as soon as the mouse moves with the button held.
    if (pressed_ && event->buttons().testFlag(Qt::LeftButton) &&
        (event->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance() &&
        behaviour_->dragAllowed(event->modifiers())) {
        // Cleared first so that further moves cannot start a second drag for the same press. With
        // a start distance of 10, moving 6 across and 4 down is enough. Returning here keeps the
        // base class from changing the selection during the drag.
        pressed_ = false;
        behaviour_->startDrag();
        return;
    }
    // With mouse tracking on, moves also arrive without a button, and the first of them ends a
    // press that led to no drag.
    if (!event->buttons().testFlag(Qt::LeftButton)) pressed_ = false;
    ColorListBox::mouseMoveEvent(event);
}

void LocationListBox::mouseDoubleClickEvent(QMouseEvent*) {
    adapter_->edit();
}

}  // namespace vs
