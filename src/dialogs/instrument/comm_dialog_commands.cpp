// The instrument dialog's commands on its list: the flight menu, deleting flights and
// places, track points, loading a place file, and the list box's own keys.

#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScopedValueRollback>
#include <algorithm>

#include "dialogs/instrument/comm_dialog_places.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/track_point_editor.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "instruments/drivers/instrument_place.h"
#include "places/location_list.h"
#include "places/place_import.h"
#include "windows/placeviews/upload_list.h"

namespace vs {

namespace {
constexpr int kTextRemoveFromList = 99061;
}  // namespace

void CommDialogWindow::showTrackPoints(const RawFlightPtr& flight) {
    if (!flight) return;
    const qsizetype before = flights_.size();
    DlgTrackPoints editor(this, this);
    editor.fill(flight);
    editor.exec();
    if (flights_.size() == before) updateFlightList(flight);  // a split shows its new part itself
}

QMenu* CommDialogWindow::flightMenu() {
    // Made anew each time: the track point entry follows the driver chosen now.
    flightMenu_ = std::make_unique<QMenu>(this);
    QMenu* menu = flightMenu_.get();
    const auto add = [&](int text, const char* name, const QKeySequence& keys) {
        QAction* a = menu->addAction(pdbTxt(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, name] { runCommand(QLatin1String(name)); });
        if (!keys.isEmpty()) {
            // The list box handles the keys itself; the menu only shows them.
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setShortcutVisibleInContextMenu(true);
        }
    };
    menu->addSection(pdbTxt(10043));
    // Only from this list: the instrument keeps the flight.
    add(kTextRemoveFromList, "Delete", QKeySequence(Qt::Key_Delete));
    if (driver_ && driver_->hasEditTrackPoints()) add(14021, "EditTrack", {});
    menu->addSeparator();
    add(14022, "ExitButton", {});
    return menu;
}

bool CommDialogWindow::deleteSelectedFlight() {
    const int row = list_->currentRow();
    if (wptMode_ || row < 0 || row >= flights_.size() || !list_->item(row)->isSelected()) return false;
    removeFlight(flights_[row]);
    // The read's count, told again: it says what the list holds now.
    if (driver_) driver_->flightDeleted();
    const int next = std::min(row + 1, static_cast<int>(flights_.size()));
    if (next > 0) {
        setCurrentItemNo(next);
        const QScopedValueRollback quiet(fillingList_, true);
        list_->item(next - 1)->setSelected(true);
    }
    showItemHelp();
    return true;
}

void CommDialogWindow::editTrack() {
    const int row = list_->currentRow();
    if (wptMode_ || !driver_ || !driver_->hasEditTrackPoints() || row < 0 || row >= flights_.size()) return;
    driver_->editTrackPoints(flights_[row]);
}

void CommDialogWindow::deleteSelectedPlaces() {
    if (!wptMode_) return;
    const QList<int> rows = placeAdapter_->selection();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) placeAdapter_->removeRow(*it);
    enableMap(true);
}

void CommDialogWindow::markAll() { list_->selectAll(); }

void CommDialogWindow::loadWaypointList(bool ownListsOnly) {
    if (!wptMode_) return;
    const QString filter = ownListsOnly
                               ? QStringLiteral("*.XML *.LOC")
                               : QStringLiteral("*.XML *.LOC *.GPX *.KML *.KMZ *.IGC *.WPT *.TXT *.FAS *.CUP *.TSK");
    const QString caption = pdbTxt(40511);
    const QString file = ui().openFileName(caption, QDir(dataDir()).filePath(QStringLiteral("WAYPOINTS")),
                                           caption + QStringLiteral(" (") + filter + QLatin1Char(')'));
    if (file.isEmpty()) return;
    QString info;
    const LocationListPtr loaded = readLocationList(file, info, QString(), caption, true, false, false);
    if (!loaded) return;
    QList<LabelledPlace> entries;
    for (const LocationPtr& location : loaded->locations)
        if (location) {
            auto place = std::make_shared<LocationUploadPlace>(location);
            entries.append({place->waypointNameLongComplete(), place});
        }
    loadedPlaceList_ = std::make_unique<LocationUploadList>(loaded);
    placeAdapter_->list = loadedPlaceList_.get();
    const QScopedValueRollback quiet(fillingList_, true);
    placeAdapter_->fillUsing(entries);
    markAll();
    enableMap(true);
}

bool CommDialogWindow::listKey(QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (!wptMode_) {
        // Deleting on release: a held key does not run through the list.
        return !press && event->key() == Qt::Key_Delete && deleteSelectedFlight();
    }
    switch (event->key()) {
    case Qt::Key_Space:
        if (press && !event->isAutoRepeat()) exitButton();
        return true;
    case Qt::Key_Escape:
        if (!press) wptButton();
        return true;
    case Qt::Key_Delete:
        if (press) deleteSelectedPlaces();
        return true;
    case Qt::Key_A:
        if (!ctrl) return false;
        if (press) markAll();
        return true;
    case Qt::Key_L:
        if (!ctrl) return false;
        if (press) loadWaypointList(true);
        return true;
    case Qt::Key_S:
        if (!ctrl) return false;
        if (press) waypointAdapter().saveAs();
        return true;
    default: return false;
    }
}

}  // namespace vs
