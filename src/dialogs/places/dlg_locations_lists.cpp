// The places dialog's lists: the place list bound to the grid, its route in the route list,
// and the grid's kind and class filters, floor limit and sorting.

#include <cmath>

#include "app/startup_tables.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/typed_number.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {

namespace {
const QString kFaiClasses = QStringLiteral("FAI1,FAI2,FAI3,FAIC,");

bool inCommaList(const QString& item, const QString& list) {
    return (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + item + QLatin1Char(','));
}

// The class filter's entry for every class the class table lacks (airspace files hold G, UNC
// and others): no class is written so.
const QString kOtherClasses = QStringLiteral("*");
constexpr int kTextOtherClasses = 99040;
constexpr int kTextFloorLimitTip = 97203;
constexpr int kTextFloorLimitUnread = 97204;
// Feet: far above the highest airspace floor.
constexpr double kHighestFloorLimit = 999999;

bool inClassTable(const QString& code) {
    for (const AirspaceClassRow& row : airspaceClasses())
        if (row.code == code) return true;
    return false;
}

// The classes of the table as the adapter compares them: "," then each and ",".
QString tableClassesText() {
    QString text = QStringLiteral(",");
    for (const AirspaceClassRow& row : airspaceClasses()) text += row.code + QLatin1Char(',');
    return text;
}
}  // namespace

// ---- lists ----------------------------------------------------------------------------------

LocationListAdapter* DlgLocations::mainListAdapter() {
    return grid_ ? grid_->adapter() : nullptr;
}

LocationListPtr DlgLocations::locationList() const {
    return grid_ && grid_->adapter() ? grid_->adapter()->locationList() : nullptr;
}

void DlgLocations::fillLocationsFrom(const LocationListPtr& list) {
    resetEditedAirspace();
    grid_->adapter()->setLocationList(list);
    setFilter(true);
    grid_->adapter()->refreshAll();
    performAutoSort(true, false);
    showRouteList();
    refreshMenu();
}

bool DlgLocations::listHasRoute() const {
    const LocationListPtr list = locationList();
    return list && list->hasRoutePoint();
}

bool DlgLocations::showRouteList() {
    // The route list's own filling reports back here as well.
    if (fillingRoute_) return true;
    fillingRoute_ = true;
    const LocationListPtr list = locationList();
    // Fresh point numbers and leg lengths for the rows.
    if (list && list->routePoints && !list->routePoints->locations.isEmpty()) list->calcRoute();
    route_->bindRouteOf(list);
    fillingRoute_ = false;
    refreshMenu();
    adjust();
    return true;
}

void DlgLocations::postLoad(bool routeCheck) {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter) return;
    adapter->setCurrentItemNo(1);
    adapter->moveToHome();
    // The current row counts as chosen, so the map opens on it, not empty beside a full list.
    if (adapter->selectedCount() == 0 && adapter->currentItemNo() > 0) adapter->selectItem(adapter->currentItemNo());
    const LocationListPtr list = adapter->locationList();
    if (!routeCheck || !list || listHasRoute()) return;
    // The route read from the numbering is the file's own: it changes nothing a save would keep.
    const bool asInFile = list->asInFile();
    // A route written as plain waypoints is numbered 001, 002, ... in its order; one place
    // alone is no route.
    if (list->locations.size() < 2) return;
    for (qsizetype i = 0; i < list->locations.size(); ++i) {
        const QString name = list->locations.at(i)->name;
        VS_TRACE(QStringLiteral("route check"), name);
        if (name.right(3).toInt() != i + 1) return;
    }
    list->locations.first()->start = true;
    list->locations.last()->land = true;
    adapter->selectAll();
    adapter->enableRoutePoints();
    showRouteList();
    if (asInFile) list->keepAsInFile(list->inFile());
}

// ---- filters and sorting ---------------------------------------------------------------------

DlgLocations& DlgLocations::changeLocationFilter(const QString& filter) {
    for (auto& [letter, on] : kindFilter_) on = filter == QLatin1String("ALL") || inCommaList(letter, filter);
    return *this;
}

DlgLocations& DlgLocations::changeAirspaceFilter(const QString& filter) {
    for (auto& [code, on] : classFilter_) on = filter == QLatin1String("ALL") || inCommaList(code, filter);
    return *this;
}

QString DlgLocations::locationFilterText() const {
    QString text = QStringLiteral(",");
    for (const auto& [letter, on] : kindFilter_)
        if (on) text += letter + QLatin1Char(',');
    return text;
}

QString DlgLocations::airspaceFilterText() const {
    QString text = QStringLiteral(",");
    for (const auto& [code, on] : classFilter_)
        if (on && code != kOtherClasses) text += code + QLatin1Char(',');
    return text + kFaiClasses;
}

void DlgLocations::fillClassFilter() {
    classFilter_.clear();
    for (const AirspaceClassRow& row : airspaceClasses())
        if (!row.code.contains(QLatin1String("FAI"))) classFilter_.append({row.code, false});
    classFilter_.append({kOtherClasses, false});
}

std::optional<qint32> DlgLocations::typedFloorLimit() const {
    const std::optional<double> metres = typedNumber(sleFloor_->text());
    if (!metres) return std::nullopt;
    return qint32(std::lround(std::min(std::abs(*metres), kHighestFloorLimit)));
}

qint32 DlgLocations::floorLimit() const {
    return typedFloorLimit().value_or(0);
}

void DlgLocations::markFloorLimit() {
    // A limit that reads as no number limits nothing; the field says so where the pilot looks.
    const bool read = typedFloorLimit().has_value();
    sleFloor_->setToolTip(read ? pdbTxt(kTextFloorLimitTip) : pdbTxt1(kTextFloorLimitUnread, sleFloor_->text()));
    sleFloor_->setStyleSheet(read ? QString() : QStringLiteral("background: rgb(255,160,160);"));
}

void DlgLocations::setFilter(bool noRefresh) {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter) return;
    // The refill rebuilds the rows: the pilot's selection and current place are taken back.
    const LocationListPtr selection = adapter->currentSelectionAsLocationList();
    const LocationPtr current = adapter->currentItemNo() > 0 ? adapter->getItemValue(0) : nullptr;
    adapter->setLocationFilter(locationFilterText());
    adapter->setAirspaceFilter(airspaceFilterText());
    const bool others = !classFilter_.isEmpty() && classFilter_.last().first == kOtherClasses &&
                        classFilter_.last().second;
    adapter->setTableClasses(others ? tableClassesText() : QString());
    adapter->setMinFloor(floorLimit());
    markFloorLimit();
    VS_TRACE(QStringLiteral("filter"), adapter->locationFilter() + QLatin1Char(' ') + adapter->airspaceFilter());
    if (noRefresh || !adapter->locationList()) return;
    // All marked stays all marked: the rows the filter shows now are marked as well.
    const bool whole = adapter->wholeListMarked();
    adapter->keepWholeMarked(whole);
    adapter->refreshAll();
    if (current) adapter->moveToLocation(current, false);
    performAutoSort(true, false);
    if (whole) {
        adapter->markAll();
        return;
    }
    if (selection) adapter->selectFromStoredLocationList(*selection);
    showSelectedLocations();
}

void DlgLocations::updateLocationSortCombo(bool force) {
    const int chosen = cmbLocationFilter_->currentIndex() + 1;
    if (chosen >= 2 && chosen <= kindFilter_.size() + 1) {
        kindFilter_[chosen - 2].second = !kindFilter_[chosen - 2].second;
        setFilter();
    } else if (force) {
        setFilter();
    }
    const QString raw = mainListAdapter() ? mainListAdapter()->locationFilter() : locationFilterText();
    QString shown = QString(raw).replace(QLatin1Char(','), QLatin1Char(' ')).trimmed().replace(QLatin1Char(' '), QLatin1Char(','));
    const QSignalBlocker block(cmbLocationFilter_);
    cmbLocationFilter_->clear();
    cmbLocationFilter_->addItem(shown.isEmpty() ? pdbTxt(10077) : shown, QString());
    QString tip = pdbTxt(98056) + QStringLiteral("\r\n");
    for (const PlaceKindRow& row : placeKinds()) {
        const bool active = raw.isEmpty() || raw.contains(QLatin1Char(',') + row.code + QLatin1Char(','));
        cmbLocationFilter_->addItem((active ? QStringLiteral("+ ") : QStringLiteral("   ")) + row.caption, row.code);
        if (active) tip += QStringLiteral("\r\n- ") + row.caption;
    }
    cmbLocationFilter_->setToolTip(tip);
    cmbLocationFilter_->setCurrentIndex(0);
    // The keys go on to the places, not to the list just used.
    if (grid_) grid_->setFocus();
}

void DlgLocations::updateAirspaceSortCombo(bool force) {
    const int chosen = cmbAirspaceFilter_->currentIndex() + 1;
    if (chosen >= 2 && chosen <= classFilter_.size() + 1) {
        classFilter_[chosen - 2].second = !classFilter_[chosen - 2].second;
        setFilter();
    } else if (force) {
        setFilter();
    }
    QStringList on;
    for (const auto& [code, ticked] : classFilter_)
        if (ticked) on.append(code);
    const bool others = on.removeAll(kOtherClasses) > 0;
    QStringList shown = on;
    if (others) shown.append(pdbTxt(kTextOtherClasses));
    const QSignalBlocker block(cmbAirspaceFilter_);
    cmbAirspaceFilter_->clear();
    cmbAirspaceFilter_->addItem(shown.isEmpty() ? pdbTxt(98126) : shown.join(QLatin1Char(',')), QString());
    for (const AirspaceClassRow& row : airspaceClasses()) {
        if (row.code.contains(QLatin1String("FAI"))) continue;
        const bool active = on.contains(row.code);
        cmbAirspaceFilter_->addItem((active ? QStringLiteral("+ ") : QStringLiteral("   ")) + row.code +
                                        QStringLiteral(" ") + row.caption,
                                    row.code);
    }
    cmbAirspaceFilter_->addItem((others ? QStringLiteral("+ ") : QStringLiteral("   ")) + pdbTxt(kTextOtherClasses),
                                kOtherClasses);
    cmbAirspaceFilter_->setCurrentIndex(0);
    if (grid_) grid_->setFocus();
}

void DlgLocations::addOneAirspaceFilter(const QString& klasse) {
    for (auto& [code, ticked] : classFilter_) {
        const bool other = code == kOtherClasses && !inClassTable(klasse);
        if (!other && !inCommaList(code, klasse)) continue;
        if (!ticked) {
            ticked = true;
            setFilter();
            updateAirspaceSortCombo();
        }
        return;
    }
}

void DlgLocations::enableAirspaceFilter(const QString& klasse, bool on) {
    if (klasse.isEmpty()) return;
    for (auto& [code, ticked] : classFilter_)
        if (code == klasse || (code == kOtherClasses && !inClassTable(klasse))) {
            ticked = on;
            break;
        }
    setFilter();
    updateAirspaceSortCombo();
}

std::optional<QString> DlgLocations::sortMode() const {
    return cmbSort_->currentIndex() < 0 ? QString() : cmbSort_->currentData().toString();
}

void DlgLocations::setSortMode(const QString& mode) {
    const int at = mode.isEmpty() ? 0 : cmbSort_->findData(mode);
    if (at >= 0) cmbSort_->setCurrentIndex(at);
}

QString DlgLocations::autoSort() const {
    return chkAutoSort_->isChecked() ? sortMode().value_or(QString()) : QString();
}

bool DlgLocations::performAutoSort(bool updateMode, bool force) {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter || !adapter->locationList()) return true;
    // The sort starts from the one chosen place; re-sorting would take several chosen ones
    // out of the pilot's selection (they are copied, routed or deleted together).
    if (adapter->selectedCount() != 1) return true;
    const QString mode = sortMode().value_or(QString());
    if (updateMode) autoSort_ = autoSort();
    const bool sorts = chkAutoSort_->isChecked() || force;
    VS_TRACE(QStringLiteral("autosort ") + mode + QStringLiteral(" [") + autoSort_ + QStringLiteral("]"),
             sorts ? QStringLiteral("sorted") : QStringLiteral("unsorted"));
    if (!sorts) return true;
    // Not a sort command: a "RESET" after one stays skipped once.
    QString sortBy = mode;
    if (mode == QLatin1String("X")) sortBy = QString();
    else if (mode.isEmpty()) sortBy = QStringLiteral("RESET");
    adapter->sortFromLocation(sortBy, false);
    return true;
}

}  // namespace vs
