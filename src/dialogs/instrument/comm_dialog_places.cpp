// Waypoint mode's list box: its rows, its place view and adapter, the place menu and the
// commands the dialog passes on to the list box or its adapter by name.

#include "dialogs/instrument/comm_dialog_places.h"

#include <QListWidget>
#include <QMenu>
#include <QScopedValueRollback>
#include <algorithm>

#include "app/config.h"
#include "foundation/trace.h"
#include "instruments/drivers/instrument_place.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_object.h"
#include "windows/placeviews/sector_sort.h"
#include "windows/placeviews/upload_list.h"

namespace vs {

// ---- the rows ------------------------------------------------------------------------------

int CommDialogWindow::PlaceAdapter::firstSelected() const {
    selected_ = selection();
    cursor_ = 0;
    return selected_.isEmpty() ? 0 : selected_.first();
}

int CommDialogWindow::PlaceAdapter::nextSelected() const {
    ++cursor_;
    return cursor_ < selected_.size() ? selected_[cursor_] : 0;
}

void CommDialogWindow::PlaceAdapter::fillUsing(const QList<LabelledPlace>& entries) {
    places.clear();
    records.clear();
    labels.clear();
    for (const LabelledPlace& e : entries) {
        if (!e.place) continue;
        places.append(e.place);
        const auto* own = dynamic_cast<const LocationUploadPlace*>(e.place.get());
        records.append(own ? own->location() : placeRecord(*e.place));
        labels.append(e.label);
    }
    const QScopedValueRollback quiet(dialog_.fillingList_, true);
    dialog_.list_->clear();
    dialog_.list_->addItems(labels);
}

void CommDialogWindow::PlaceAdapter::setCurrentItemNo(int position) { dialog_.setCurrentItemNo(position); }

void CommDialogWindow::PlaceAdapter::removeRow(int row) {
    if (row < 1 || row > places.size()) return;
    places.removeAt(row - 1);
    records.removeAt(row - 1);
    labels.removeAt(row - 1);
    const QScopedValueRollback quiet(dialog_.fillingList_, true);
    delete dialog_.list_->takeItem(row - 1);
}

QList<int> CommDialogWindow::PlaceAdapter::selection() const {
    QList<int> rows;
    for (int i = 0; i < dialog_.list_->count(); ++i)
        if (dialog_.list_->item(i)->isSelected()) rows.append(i + 1);
    return rows;
}

UploadPlacePtr CommDialogWindow::PlaceAdapter::placeOf(const LocationPtr& record) const {
    const qsizetype at = records.indexOf(record);
    if (at >= 0) return places.at(at);
    return std::make_shared<LocationUploadPlace>(record);
}

// ---- the place view ------------------------------------------------------------------------

CommDialogWindow::WaypointView::WaypointView(CommDialogWindow& dialog)
    : dialog_(dialog), adapter_(std::make_unique<LocationListAdapter>(this)) {}

CommDialogWindow::WaypointView::~WaypointView() {
    if (adapter_) adapter_->destroy();
}

LocationListAdapter& CommDialogWindow::WaypointView::boundAdapter() {
    // The rows' own list: the program's place list at first, later a loaded file.
    if (const auto* own = dynamic_cast<const LocationUploadList*>(dialog_.placeAdapter_->list);
        own && own->list() && own->list() != adapter_->locationList())
        adapter_->setLocationList(own->list());
    return *adapter_;
}

QWidget* CommDialogWindow::WaypointView::widget() { return dialog_.list_; }

void CommDialogWindow::WaypointView::fillUsing(DisplayRows& rows, PlaceRowOrder order, bool) {
    if (order == PlaceRowOrder::SortName)
        std::stable_sort(rows.begin(), rows.end(), [](const DisplayRow& a, const DisplayRow& b) { return a.text < b.text; });
    else if (order == PlaceRowOrder::Dist)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const DisplayRow& a, const DisplayRow& b) { return a.distance < b.distance; });
    PlaceAdapter& places = *dialog_.placeAdapter_;
    // A list the adapter took over (a loaded route) becomes the one the upload reads.
    const LocationListPtr bound = adapter_->locationList();
    const auto* own = dynamic_cast<const LocationUploadList*>(places.list);
    if (bound && (!own || own->list() != bound)) {
        dialog_.loadedPlaceList_ = std::make_unique<LocationUploadList>(bound);
        places.list = dialog_.loadedPlaceList_.get();
    }
    QList<LabelledPlace> entries;
    entries.reserve(rows.size());
    for (const DisplayRow& row : rows)
        if (row.place) entries.append({row.text, places.placeOf(row.place)});
    places.fillUsing(entries);
    adapter_->postFillUsing();
}

void CommDialogWindow::WaypointView::performSortFromLocation(const LocationPtr& reference, const QString& mode) {
    DisplayRows rows{adapter_->addLocationFormatted(reference, 0)};
    for (int n = 1; n <= itemCount(); ++n) {
        const LocationPtr place = getItemValue(n);
        if (!place || place == reference) continue;
        rows.append(adapter_->addLocationFormatted(place, adapter_->getMinDistanceFromLocation(*reference, *place, mode)));
    }
    fillUsing(rows, mode == QLatin1String(kSortReset) ? PlaceRowOrder::SortName : PlaceRowOrder::Dist, false);
}

int CommDialogWindow::WaypointView::itemCount() const { return dialog_.list_->count(); }

int CommDialogWindow::WaypointView::selectedCount() const {
    return static_cast<int>(dialog_.list_->selectedItems().size());
}

int CommDialogWindow::WaypointView::currentItemNo() const { return dialog_.list_->currentRow() + 1; }

void CommDialogWindow::WaypointView::setCurrentItemNo(int item) {
    const QScopedValueRollback quiet(dialog_.fillingList_, true);
    if (item < 1 || item > itemCount()) {
        dialog_.list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    dialog_.list_->setCurrentRow(item - 1, QItemSelectionModel::NoUpdate);
}

QString CommDialogWindow::WaypointView::currentItem() const {
    const QListWidgetItem* it = dialog_.list_->currentItem();
    return it ? it->text() : QString();
}

void CommDialogWindow::WaypointView::setCurrentItem(const QString& text) {
    for (int i = 0; i < itemCount(); ++i)
        if (dialog_.list_->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) {
            setCurrentItemNo(i + 1);
            return;
        }
}

LocationPtr CommDialogWindow::WaypointView::getItemValue(int item) const {
    return dialog_.placeAdapter_->records.value((item == 0 ? currentItemNo() : item) - 1);
}

void CommDialogWindow::WaypointView::selectItem(int item) {
    if (QListWidgetItem* it = dialog_.list_->item(item - 1)) it->setSelected(true);
}

void CommDialogWindow::WaypointView::deselectItem(int item) {
    if (QListWidgetItem* it = dialog_.list_->item(item - 1)) it->setSelected(false);
}

bool CommDialogWindow::WaypointView::isSelected(int item) const {
    const QListWidgetItem* it = dialog_.list_->item(item - 1);
    return it && it->isSelected();
}

void CommDialogWindow::WaypointView::clearSelection() { dialog_.list_->clearSelection(); }

void CommDialogWindow::WaypointView::markAllSuper() { dialog_.markAll(); }

int CommDialogWindow::WaypointView::firstSelected() {
    enumeration_ = dialog_.placeAdapter_->selection();
    enumerationAt_ = 0;
    return enumeration_.isEmpty() ? 0 : enumeration_.first();
}

int CommDialogWindow::WaypointView::nextSelected() {
    ++enumerationAt_;
    return enumerationAt_ < enumeration_.size() ? enumeration_.at(enumerationAt_) : 0;
}

int CommDialogWindow::WaypointView::getNextUnselectedRecNo() {
    for (int n = currentItemNo() + 1; n <= itemCount(); ++n)
        if (!isSelected(n)) return n;
    for (int n = currentItemNo() - 1; n >= 1; --n)
        if (!isSelected(n)) return n;
    return 0;
}

void CommDialogWindow::WaypointView::deleteItem(int item) { dialog_.placeAdapter_->removeRow(item); }

void CommDialogWindow::WaypointView::setTop(int item) {
    if (QListWidgetItem* it = dialog_.list_->item(item - 1))
        dialog_.list_->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void CommDialogWindow::WaypointView::updateFlightList() { dialog_.showItemHelp(); }

bool CommDialogWindow::WaypointView::showSelectedLocations() {
    if (!dialog_.wptMode_) return false;
    dialog_.enableMap(true);
    return true;
}

bool CommDialogWindow::WaypointView::ownMaps() const { return currentConfig() && currentConfig()->ownMaps; }

bool CommDialogWindow::WaypointView::waypointMode() const { return dialog_.wptMode_; }

// ---- the dialog's side -----------------------------------------------------------------------

LocationListAdapter& CommDialogWindow::waypointAdapter() {
    if (!waypointView_) waypointView_ = std::make_unique<WaypointView>(*this);
    return waypointView_->boundAdapter();
}

void CommDialogWindow::rebuildContextMenu() {
    placeMenu_.reset();
    if (!wptMode_) return;
    const MenuDefinitions* definitions = currentMenuDefinitions();
    if (!definitions) return;
    placeMenu_ = std::make_unique<Menzul>(definitions->locationMenuCommDialog());
    applyMenuPictures(*placeMenu_);
    // Only for the labels: the list box handles these keys itself.
    placeMenu_->accelerator();
    connect(placeMenu_.get(), &MyVoMenu::commandChosen, this,
            [this](int, const QString& event) { runCommand(event); });
}

QMenu* CommDialogWindow::contextMenu() {
    if (wptMode_) return placeMenu_ ? placeMenu_->popupMenu() : nullptr;
    return flightMenu();
}

bool CommDialogWindow::runCommand(const QString& name) {
    const QString n = name.toUpper();
    VS_TRACE(QStringLiteral("command ") + n);
    if (n == QLatin1String("EXITBUTTON")) {
        exitButton();
    } else if (n == QLatin1String("LOADALL")) {
        if (!wptMode_) return true;
        fillPlaces();
        enableMap(true);
    } else if (n == QLatin1String("LOADWAYPOINTLIST")) {
        loadWaypointList();
    } else if (n == QLatin1String("LOADROUTE")) {
        loadRoute();
    } else {
        runCallingMethod(n);
    }
    return true;
}

bool CommDialogWindow::runCallingMethod(const QString& name) {
    // The list box's own methods first, then its adapter's; a name neither has is ignored.
    if (name == QLatin1String("DELETE")) {
        if (wptMode_) deleteSelectedPlaces();
        else deleteSelectedFlight();
        return true;
    }
    if (name == QLatin1String("EDITTRACK")) {
        editTrack();
        return true;
    }
    if (name == QLatin1String("MARKALL")) {
        markAll();
        return true;
    }
    // The list box's handlers of these are empty.
    static const QStringList empty{QStringLiteral("MOVEUP"), QStringLiteral("MOVETOP"), QStringLiteral("MOVEDOWN"),
                                   QStringLiteral("MOVEBOTTOM")};
    if (empty.contains(name)) return true;
    if (!wptMode_) return false;
    if (name == QLatin1String("EDIT")) {
        editPlace();
        return true;
    }
    LocationListAdapter& adapter = waypointAdapter();
    if (!adapter.hasCommand(name)) {
        VS_TRACE(QStringLiteral("no method ") + name);
        return false;
    }
    adapter.runCommand(name);
    return true;
}

void CommDialogWindow::loadRoute() {
    if (!wptMode_) return;
    waypointAdapter().loadRoute();
    markAll();
    enableMap(true);
}

void CommDialogWindow::editPlace() {
    LocationListAdapter& adapter = waypointAdapter();
    const int row = list_->currentRow();
    const LocationPtr before = placeAdapter_->records.value(row);
    if (!before) return;
    const LocationListPtr list = adapter.locationList();
    const LocationPtrList known = list ? list->locations : LocationPtrList();
    adapter.edit(before);
    // The editor may have put a changed copy into the list in the place of the record.
    LocationPtr after = before;
    if (list)
        for (const LocationPtr& p : list->locations)
            if (p && !known.contains(p)) after = p;
    if (row >= placeAdapter_->places.size() || placeAdapter_->records.at(row) != before) return;
    if (after != before) {
        placeAdapter_->records[row] = after;
        placeAdapter_->places[row] = std::make_shared<LocationUploadPlace>(after);
    }
    placeAdapter_->labels[row] = after->waypointNameLongComplete();
    if (QListWidgetItem* item = list_->item(row)) item->setText(placeAdapter_->labels.at(row));
    showItemHelp();
}

}  // namespace vs
