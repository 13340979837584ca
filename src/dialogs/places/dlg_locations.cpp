// The places dialog's making and closing: its controls' first state, the answers the
// drawing on the own map asks of it, its caption, Escape and the close box, and the place and
// size it opens with again in the run.

#include "dialogs/places/dlg_locations.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QRect>
#include <QUrl>
#include <QVariant>

#include "app/config.h"
#include "app/debug_flags.h"
#include "app/startup_tables.h"
#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_add_thermal.h"
#include "dialogs/places/logbook_place_lists.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "online/download_watcher.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_object.h"
#include "ui/geometry.h"
#include "ui/tool_window_place.h"
#include "ui/window_manager.h"
#include "ui/window_snapping.h"
#include "windows/display/graphics.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {
constexpr int kTextAirspacesAndWaypoints = 96001;
constexpr int kTextLoadAnyway = 96004;

// The least size the program's windows share: the one the main window set for itself at
// start-up (wider on a large display); without a main window the same rule.
QSize sharedMinimumSize() {
    const WindowManager* manager = windowManager();
    if (manager && manager->mainWindow()) return manager->mainWindow()->minimumSize();
    return {runFlags().largeDisplay ? 1300 : 1024, 580};
}

// The frame the pilot last left a places window at in this run: the next one opens there, as
// large as it was.
const QString& keptFrameName() {
    static const QString name = QStringLiteral("DLGLOCATIONSFRAME");
    return name;
}

class KeptPlace : public QObject {
public:
    explicit KeptPlace(QWidget* dialog) : QObject(dialog), dialog_(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != dialog_) return false;
        switch (event->type()) {
            case QEvent::Show:
                if (!event->spontaneous() && !shown_) {
                    shown_ = true;
                    const QVariant kept = getGlobal(keptFrameName());
                    if (kept.typeId() == QMetaType::QRect) placeToolWindowAgain(dialog_, kept.toRect());
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                // Its frame as last seen on the screen: hidden, a window has none to read.
                if (dialog_->isVisible() && !dialog_->isMinimized() && !dialog_->isMaximized() && !frameUnknown(dialog_))
                    frame_ = frameRect(dialog_);
                break;
            case QEvent::Hide:
                if (!event->spontaneous() && frame_.isValid()) addGlobal(keptFrameName(), QVariant(frame_));
                break;
            default:
                break;
        }
        return false;
    }

private:
    QWidget* dialog_;
    QRect frame_;
    bool shown_ = false;
};

RouteAltitudeLookup& altitudeLookup() {
    static RouteAltitudeLookup lookup;
    return lookup;
}
}  // namespace

void setRouteAltitudeLookup(RouteAltitudeLookup lookup) {
    altitudeLookup() = std::move(lookup);
}

// The dialog's answers to the drawing's questions.
class DlgLocationsDrawingHost : public MapDrawingHost {
public:
    explicit DlgLocationsDrawingHost(DlgLocations& dialog) : d_(dialog) {}
    QString wantedEditMode() const override { return d_.wantedEditMode(); }
    bool ctrlPressed() const override { return vs::ctrlPressed(); }
    bool shiftPressed() const override { return vs::shiftPressed(); }
    LocationListPtr drawingList() const override { return d_.locationList(); }
    QList<AirspacePtr>& mapAirspaces() override { return const_cast<QList<AirspacePtr>&>(d_.airspaces()); }
    qint32 altitudeAt(qint32 breite, qint32 laenge) override {
        if (altitudeLookup()) return altitudeLookup()(breite, laenge);
        Location probe;
        probe.breite = breite;
        probe.laenge = laenge;
        bool blocked = false;
        const qint32 altitude = probe.retrieveAltitude(false, blocked);
        return altitude > 0 ? altitude : 0;
    }
    void routeWritten() override {
        if (auto* a = d_.mainListAdapter()) a->refreshAll();
        d_.showRouteList();
    }
    void airspaceClosed(const AirspacePtr& airspace) override { d_.enableAirspaceFilter(airspace->klasse()); }
    void selectInArea(const AirspacePtr& area) override;

private:
    DlgLocations& d_;
};

void DlgLocationsDrawingHost::selectInArea(const AirspacePtr& area) {
    LocationListAdapter* adapter = d_.mainListAdapter();
    const LocationListPtr list = d_.locationList();
    if (!adapter || !list) return;
    const auto& polygon = area->recalcIntegerPairs();
    const std::shared_ptr<GeoRectangle> box = area->rectangle();
    auto found = LocationList::create();
    for (const LocationPtr& place : list->extendedLocations(true, true)) {
        bool match = false;
        if (place->isAirspace()) {
            const std::shared_ptr<GeoRectangle> r = place->rectangle();
            match = box && r && box->matchRectangle(*r);
        } else {
            match = Graphics::isPointInPolygon(place->laenge, place->breite, polygon);
        }
        if (match) found->locations.append(place);
    }
    if (found->locations.isEmpty())
        for (const LocationPtr& place : adapter->selectedLocations()) found->locations.append(place);
    adapter->selectFromStoredLocationList(*found);
    d_.showSelectedLocationsNow();
}

static std::unique_ptr<MapDrawingHost> makeDrawingHost(DlgLocations* dialog) {
    return std::make_unique<DlgLocationsDrawingHost>(*dialog);
}

DlgLocations::DlgLocations(QWidget* owner, const QString& startAddress, const QString& caption, int width,
                           int height, const QString& symName)
    : LocationDialogWindow(owner, false), symName__(symName), drawingHost_(makeDrawingHost(this)), drawing_(*drawingHost_) {
    setObjectName(QStringLiteral("DLGLOCATIONS"));
    claimTopmostOnActivation();
    setWindowTitle(textOr(13480, QStringLiteral("Fluggebietsverwaltung")));
    setAcceptDrops(true);
    // The place views open the dialogs of this library unless the program gave others.
    if (!placeViewsServices().editLocation) placeViewsServices().editLocation = editPlaceInDialog;
    if (!placeViewsServices().editAirspace) placeViewsServices().editAirspace = editAirspaceInDialog;
    if (!placeViewsServices().editThermal) placeViewsServices().editThermal = editThermalInDialog;
    grid_ = new LocationListView(this, this);
    listInfo_ = pdbTxt(13486);
    listInfoTexts_ = currentTexts();
    route_ = new RouteListBox(this, this);
    xcInfo_ = new QLabel(this);
    xcInfo_->setObjectName(QStringLiteral("xcInfo"));
    xcInfo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    xcInfo_->setStyleSheet(QStringLiteral("color: rgb(0,0,64); font-weight: bold; background: rgb(192,192,192);"));
    xcBitmap_ = new QLabel(this);
    xcBitmap_->setObjectName(QStringLiteral("xcBitmap"));
    buildControls();

    const std::shared_ptr<Config> config = currentConfig();
    chkAutoSort_->setChecked(config && config->autoSort);
    autoSortSetting_ = config && config->autoSort;
    setMinimumSize(sharedMinimumSize());
    resize(std::max(width, 800), std::max(height, 600));
    new KeptPlace(this);
    if (!caption.isEmpty()) setWindowTitle(caption);

    kindFilter_.clear();
    for (const PlaceKindRow& row : placeKinds()) kindFilter_.append({row.code, false});
    changeLocationFilter(QStringLiteral("ALL"));
    fillClassFilter();
    changeAirspaceFilter(config ? config->airspaceFilter : QString());
    setFilter(true);
    updateLocationSortCombo();
    updateAirspaceSortCombo();

    clipboardTimer_.setObjectName(QStringLiteral("clipboardTimer"));
    clipboardTimer_.setSingleShot(true);
    connect(&clipboardTimer_, &QTimer::timeout, this, [this] {
        clipboardTimer_.stop();
        // Not under an open box: the watch may redraw the route list.
        if (!boxOpen()) checkRoutePointsMovedInGoogleMaps();
        enableClipboardTimer(mapsActive());
    });
    const bool online = config ? !config->ownMaps : true;
    ownMapsSetting_ = config && config->ownMaps;
    setMapsActive(online && !(config && config->ownMaps));
    chkMaps_->setEnabled(true);
    grid_->setFocus();
    if (mapsActive())
        webMap()->showAddress(QUrl(fullUrl(startAddress)));
    else
        webMap()->showHtml(offlineText());
    addGlobal(symName__, QVariant::fromValue<QObject*>(this));
    createMenu();
    watchRetry_.setObjectName(QStringLiteral("watchRetry"));
    watchRetry_.setSingleShot(true);
    watchRetry_.setInterval(kWatchRetryMs);
    connect(&watchRetry_, &QTimer::timeout, this, [this] { startWatch(); });
    if (!(config && config->tablet)) startWatch();
    layoutAll();
    connect(&settingsNotifier(), &SettingsNotifier::changed, this, [this] { followSettings(); });
}

void DlgLocations::followSettings() {
    const std::shared_ptr<Config> config = currentConfig();
    const LocationListPtr list = locationList();
    // Only a change of the setting moves the tick, and only beside the program's list: a tick
    // the pilot set here (on a file list, kept when the program's list came) stays otherwise.
    if (config->autoSort != autoSortSetting_) {
        autoSortSetting_ = config->autoSort;
        if (list && list->isGlobalList() && chkAutoSort_->isChecked() != config->autoSort)
            chkAutoSort_->setChecked(config->autoSort);
    }
    // Only a change of the setting moves the map; the pilot's own choice here stays otherwise.
    if (config->ownMaps != ownMapsSetting_) {
        ownMapsSetting_ = config->ownMaps;
        if (chkMaps_->isChecked() == config->ownMaps) chkMaps_->setChecked(!config->ownMaps);
    }
}

void DlgLocations::startWatch() {
    const auto& factory = downloadWatchFactory();
    if (destroying_ || watcher_ || !factory) return;
    watcher_ = factory(this);
    if (!watcher_) return;
    if (watcher_->dir().isEmpty()) {
        // No download folder (yet): looked for again a little later.
        downloadWatchFailed(QString());
        return;
    }
    connect(watcher_, &MultiThreadDirWatcher::notification, this, [this] { onDownloadNotification(); });
    connect(watcher_, &MultiThreadDirWatcher::watchFailed, this, &DlgLocations::downloadWatchFailed);
}

void DlgLocations::downloadWatchFailed(const QString& error) {
    // The download folder went (removed, renamed, its drive gone): the watch starts anew
    // once it is back, so files downloaded later still arrive in this list.
    VS_TRACE(QStringLiteral("download watch ended"), error);
    if (watcher_) {
        watcher_->disconnect(this);
        watcher_->destroy();
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    if (!destroying_) watchRetry_.start();
}

DlgLocations::~DlgLocations() {
    destroying_ = true;
    if (const LocationListPtr shown = routeShownFor_.lock()) releaseRouteControls(*shown);
    watchRetry_.stop();
    if (watcher_) watcher_->destroy();
    floorTimer_.stop();
    sortTimer_.stop();
    clipboardTimer_.stop();
    if (getGlobal(symName__).value<QObject*>() == this) killGlobal(symName__);
}

// ---- caption and selection -----------------------------------------------------------------

void DlgLocations::setListInfo(const QString& info) {
    listInfo_ = info;
    listInfoTexts_ = currentTexts();
    updateCaption();
}

void DlgLocations::updateCaption() {
    QString suffix;
    if (reduced())
        suffix = reducedTo() + QStringLiteral(" +") + QString::number(int(kMaxDistanceFromStartLocation)) +
                 QStringLiteral("km");
    if (hasAirspaces() && hasWaypoints()) {
        if (!suffix.isEmpty()) suffix += QStringLiteral(", ");
        suffix += pdbTxt(kTextAirspacesAndWaypoints);
    }
    QString caption = listInfo_;
    if (!suffix.isEmpty()) caption += QStringLiteral(" (") + suffix + QLatin1Char(')');
    setWindowTitle(caption.isEmpty() ? textOr(13480, QStringLiteral("Fluggebietsverwaltung")) : caption);
}

bool DlgLocations::onMainListBoxSelect() {
    resetEditedAirspace();
    showSelectedLocations();
    performAutoSort(false, false);
    updateCaption();
    return true;
}

// ---- closing --------------------------------------------------------------------------------

bool DlgLocations::listUnsaved() const {
    // A list made here (drawn, dropped, thermals) has no file of its own: it is lost when the
    // dialog lets it go. So are the changes to one read from a place file; unchanged, its
    // file still holds it.
    const LocationListPtr list = locationList();
    return list && !list->hasOwnFile() && !list->asInFile() && list != LocationList::globalList();
}

bool DlgLocations::mayReplaceList() {
    if (!listUnsaved()) return true;
    const QString text = pdbTxt(listHasRoute() ? 13487 : 13488) + QLatin1Char(' ') + pdbTxt(kTextLoadAnyway);
    return zulJaNeinBox(text, pdbTxt(13490));
}

bool DlgLocations::unsavedListMayGo() {
    if (!listUnsaved()) return true;
    const QString text = pdbTxt(listHasRoute() ? 13487 : 13488) + QLatin1Char(' ') + pdbTxt(13489);
    return zulJaNeinBox(text, pdbTxt(13490));
}

bool DlgLocations::queryClose() {
    if (!unsavedListMayGo()) return false;
    updateLogbookPlaceLists();
    destroying_ = true;
    clipboardTimer_.stop();
    return true;
}

void DlgLocations::closeEvent(QCloseEvent* event) {
    if (!destroying_ && !queryClose()) {
        event->ignore();
        return;
    }
    LocationDialogWindow::closeEvent(event);
}

void DlgLocations::keyPressEvent(QKeyEvent* event) {
    // The space bar is "Get" wherever no field takes it (on the own map too).
    // Both keys are commands: through the gate of the pilot's choices, refused during work.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        WorkInHand::runChoice(this, [this] { pshGet(); });
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The first Escape leaves a drawing; otherwise it closes like the close box, so a
        // list without a file is asked about first, and during work it waits as the close box
        // does (a drawing is left once the work is done, as every choice is refused then).
        if (WorkInHand::choicesRefused(this) && !drawing_.editing()) {
            close();
            return;
        }
        WorkInHand::runChoice(this, [this] {
            if (drawing_.editing()) {
                resetEditedAirspace();
                mapPane()->repaintDisplay();
            } else {
                closeByCommand();
            }
        });
        return;
    }
    LocationDialogWindow::keyPressEvent(event);
}

}  // namespace vs
