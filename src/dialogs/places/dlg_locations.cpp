#include "dialogs/places/dlg_locations.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIntValidator>
#include <QMimeData>
#include <QUrl>
#include <cmath>

#include "app/config.h"
#include "foundation/shell.h"
#include "ui/html_dialog.h"
#include "ui/window_manager.h"
#include "windows/display/graphics.h"
#include "instruments/filebased/drive_scan.h"
#include "online/download_watcher.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_toolbar.h"
#include "app/startup_tables.h"
#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_add_thermal.h"
#include "dialogs/places/logbook_place_lists.h"
#include "dialogs/places/map_area_export.h"
#include "dialogs/places/place_drops.h"
#include "dialogs/places/route_list_box.h"
#include "dialogs/places/web_map_places.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/ui_services.h"
#include "foundation/process.h"
#include "dialogs/places/dialog_texts.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/window_snapping.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_clipboard.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {
const QString kFaiClasses = QStringLiteral("FAI1,FAI2,FAI3,FAIC,");


RouteAltitudeLookup& altitudeLookup() {
    static RouteAltitudeLookup lookup;
    return lookup;
}

bool inCommaList(const QString& item, const QString& list) {
    return (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + item + QLatin1Char(','));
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
    setWindowTitle(textOr(13480, QStringLiteral("Fluggebietsverwaltung")));
    setAcceptDrops(true);
    // The place views open the dialogs of this library unless the program gave others.
    if (!placeViewsServices().editLocation) placeViewsServices().editLocation = editPlaceInDialog;
    if (!placeViewsServices().editAirspace) placeViewsServices().editAirspace = editAirspaceInDialog;
    if (!placeViewsServices().editThermal) placeViewsServices().editThermal = editThermalInDialog;
    grid_ = new LocationListView(this, this);
    listInfo_ = pdbTxt(13486);
    route_ = new RouteListBox(this, this);
    xcInfo_ = new QLabel(this);
    xcInfo_->setObjectName(QStringLiteral("xcInfo"));
    xcInfo_->setStyleSheet(QStringLiteral("color: rgb(0,0,64); font-weight: bold;"));
    xcBitmap_ = new QLabel(this);
    buildControls();

    const std::shared_ptr<Config> config = currentConfig();
    chkAutoSort_->setChecked(config && config->autoSort);
    resize(std::max(width, 800), std::max(height, 600));
    setMinimumSize(800, 600);
    if (!caption.isEmpty()) setWindowTitle(caption);

    kindFilter_.clear();
    for (const PlaceKindRow& row : placeKinds()) kindFilter_.append({row.code, false});
    changeLocationFilter(QStringLiteral("ALL"));
    classFilter_.clear();
    for (const AirspaceClassRow& row : airspaceClasses())
        if (!row.code.contains(QLatin1String("FAI"))) classFilter_.append({row.code, false});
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
    setMapsActive(online && !(config && config->ownMaps));
    chkMaps_->setEnabled(true);
    grid_->setFocus();
    if (mapsActive())
        webMap()->showAddress(QUrl(fullUrl(startAddress)));
    else
        webMap()->showHtml(offlineText());
    addGlobal(symName__, QVariant::fromValue<QObject*>(this));
    createMenu();
    if (!(config && config->tablet)) {
        if (const auto& factory = downloadWatchFactory()) watcher_ = factory(this);
        if (watcher_)
            connect(watcher_, &MultiThreadDirWatcher::notification, this, [this] { onDownloadNotification(); });
    }
    layoutAll();
}

DlgLocations::~DlgLocations() {
    destroying_ = true;
    if (watcher_) watcher_->destroy();
    floorTimer_.stop();
    sortTimer_.stop();
    clipboardTimer_.stop();
    if (getGlobal(symName__).value<QObject*>() == this) killGlobal(symName__);
}

void DlgLocations::buildControls() {
    chkMaps_ = new QCheckBox(QStringLiteral("Web:"), this);
    chkMaps_->setObjectName(QStringLiteral("CHKMAPS"));
    ftAirspace_ = new QLabel(textOr(13482, QStringLiteral("Lufträume: <")), this);
    sleFloor_ = new QLineEdit(this);
    sleFloor_->setObjectName(QStringLiteral("SLEFLOOR"));
    sleFloor_->setMaxLength(4);
    sleFloor_->setValidator(new QIntValidator(0, 9999, sleFloor_));
    sleFloor_->setToolTip(QStringLiteral("Nur Lufträume mit einer Untergrenze kleiner gleich diesem Wert"));
    ftFloor_ = new QLabel(QStringLiteral("MSL"), this);
    chkAutoSort_ = new QCheckBox(QStringLiteral("AutoSort:"), this);
    chkAutoSort_->setObjectName(QStringLiteral("CHKAUTOSORT"));
    cmbSort_ = new QComboBox(this);
    cmbSort_->setObjectName(QStringLiteral("CMBSORT"));
    for (const SortDirectionRow& row : sortDirections()) cmbSort_->addItem(row.caption, row.direction);
    cmbSort_->setCurrentIndex(cmbSort_->count() - 1);
    cmbSort_->setMaxVisibleItems(10);
    rbRoute_ = new QRadioButton(this);
    rbRoute_->setObjectName(QStringLiteral("RBROUTE"));
    rbRoute_->setToolTip(pdbTxt(12216));
    rbAirspace_ = new QRadioButton(this);
    rbAirspace_->setObjectName(QStringLiteral("RBAIRSPACE"));
    rbAirspace_->setToolTip(pdbTxt(12215));
    rbSelect_ = new QRadioButton(this);
    rbSelect_->setObjectName(QStringLiteral("RBSELECT"));
    rbSelect_->setToolTip(pdbTxt(12217));
    rbSelect_->setChecked(true);
    rbRoute_->setText(QStringLiteral("R"));
    rbAirspace_->setText(QStringLiteral("A"));
    rbSelect_->setText(QStringLiteral("S"));
    ftLocations_ = new QLabel(textOr(13201, QStringLiteral("Wegpunkte")), this);
    cmbLocationFilter_ = new QComboBox(this);
    cmbLocationFilter_->setObjectName(QStringLiteral("CMBLOCATIONFILTER"));
    cmbAirspaceFilter_ = new QComboBox(this);
    cmbAirspaceFilter_->setObjectName(QStringLiteral("CMBAIRSPACEFILTER"));

    floorTimer_.setSingleShot(true);
    sortTimer_.setSingleShot(true);
    connect(&floorTimer_, &QTimer::timeout, this, [this] { setFilter(); });
    connect(&sortTimer_, &QTimer::timeout, this, [this] {
        performAutoSort(true, true);
        grid_->setFocus();
    });
    connect(sleFloor_, &QLineEdit::textChanged, this, [this] { floorTimer_.start(kFloorInputMs); });
    connect(cmbSort_, &QComboBox::activated, this, [this] { sortTimer_.start(kSortInputMs); });
    connect(chkAutoSort_, &QCheckBox::toggled, this, [this](bool on) {
        if (autoSort() != autoSort_) {
            autoSort_ = autoSort();
            performAutoSort(true, false);
            // The program's own list remembers the choice.
            const LocationListPtr list = locationList();
            if (const std::shared_ptr<Config> config = currentConfig(); config && list && list->isGlobalList())
                config->autoSort = on;
        }
    });
    connect(chkMaps_, &QCheckBox::toggled, this, [this](bool on) {
        setMapsActive(on);
        updateControls();
        showSelectedLocationsNow();
    });
    for (QRadioButton* b : {rbRoute_, rbAirspace_, rbSelect_})
        connect(b, &QRadioButton::clicked, this, [this] {
            resetEditedAirspace();
            if (auto* p = mapPane()) p->repaintDisplay();
        });
    connect(cmbLocationFilter_, &QComboBox::activated, this, [this] { updateLocationSortCombo(); });
    connect(cmbAirspaceFilter_, &QComboBox::activated, this, [this] { updateAirspaceSortCombo(); });
}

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
    const LocationListPtr list = adapter->locationList();
    if (!routeCheck || !list || listHasRoute()) return;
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
}

// ---- caption and selection -----------------------------------------------------------------

void DlgLocations::setListInfo(const QString& info) {
    listInfo_ = info;
    updateCaption();
}

void DlgLocations::updateCaption() {
    QString suffix;
    if (reduced())
        suffix = reducedTo() + QStringLiteral(" +") + QString::number(int(kMaxDistanceFromStartLocation)) +
                 QStringLiteral("km");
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

bool DlgLocations::mapsActive() const {
    return chkMaps_ && chkMaps_->isChecked();
}

void DlgLocations::setMapsActive(bool on) {
    for (QRadioButton* b : {rbRoute_, rbAirspace_, rbSelect_}) b->setVisible(!on);
    if (!rbRoute_->isChecked() && !rbAirspace_->isChecked() && !rbSelect_->isChecked()) rbSelect_->setChecked(true);
    const QSignalBlocker block(chkMaps_);
    chkMaps_->setChecked(on);
    setOwnMaps(!on);
    LocationDialogWindow::setMapsActive(true);
    enableClipboardTimer(on);
}

std::optional<GeoRectangle> DlgLocations::visibleRectangle() {
    if (mapsActive()) return webMap()->bounds();
    if (auto* c = graphicsController()) {
        c->setSuppressGeoLimitsCalc(true);
        if (const std::shared_ptr<GeoRectangle> r = c->currentRectangle(); r && r->valid()) return *r;
    }
    return std::nullopt;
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
        if (on) text += code + QLatin1Char(',');
    return text + kFaiClasses;
}

void DlgLocations::setFilter(bool noRefresh) {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter) return;
    // The refill rebuilds the rows: the pilot's selection and current place are taken back.
    const LocationListPtr selection = adapter->currentSelectionAsLocationList();
    const LocationPtr current = adapter->currentItemNo() > 0 ? adapter->getItemValue(0) : nullptr;
    adapter->setLocationFilter(locationFilterText());
    adapter->setAirspaceFilter(airspaceFilterText());
    adapter->setMinFloor(std::abs(sleFloor_->text().toInt()));
    VS_TRACE(QStringLiteral("filter"), adapter->locationFilter() + QLatin1Char(' ') + adapter->airspaceFilter());
    if (noRefresh || !adapter->locationList()) return;
    adapter->refreshAll();
    if (current) adapter->moveToLocation(current, false);
    performAutoSort(true, false);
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
    cmbLocationFilter_->addItem(shown.isEmpty() ? QStringLiteral("alle") : shown, QString());
    QString tip = QStringLiteral("Filter:\r\n");
    for (const PlaceKindRow& row : placeKinds()) {
        const bool active = raw.isEmpty() || raw.contains(QLatin1Char(',') + row.code + QLatin1Char(','));
        cmbLocationFilter_->addItem((active ? QStringLiteral("+ ") : QStringLiteral("   ")) + row.caption, row.code);
        if (active) tip += QStringLiteral("\r\n- ") + row.caption;
    }
    cmbLocationFilter_->setToolTip(tip);
    cmbLocationFilter_->setCurrentIndex(0);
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
    const QSignalBlocker block(cmbAirspaceFilter_);
    cmbAirspaceFilter_->clear();
    cmbAirspaceFilter_->addItem(on.isEmpty() ? QStringLiteral("keine") : on.join(QLatin1Char(',')), QString());
    for (const AirspaceClassRow& row : airspaceClasses()) {
        if (row.code.contains(QLatin1String("FAI"))) continue;
        const bool active = on.contains(row.code);
        cmbAirspaceFilter_->addItem((active ? QStringLiteral("+ ") : QStringLiteral("   ")) + row.code +
                                        QStringLiteral(" ") + row.caption,
                                    row.code);
    }
    cmbAirspaceFilter_->setCurrentIndex(0);
}

void DlgLocations::addOneAirspaceFilter(const QString& klasse) {
    for (auto& [code, ticked] : classFilter_) {
        if (!inCommaList(code, klasse)) continue;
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
        if (code == klasse) {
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

bool DlgLocations::performAutoSort(bool /*updateMode*/, bool force) {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter || !adapter->locationList()) return true;
    if (!chkAutoSort_->isChecked() && !force) return true;
    const QString mode = sortMode().value_or(QString());
    if (mode == QLatin1String("RESET"))
        adapter->sortCommand(QStringLiteral("RESET"));
    else
        adapter->sortFromLocation(mode == QLatin1String("X") ? QString() : mode, true);
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

QString DlgLocations::wantedEditMode() const {
    if (rbAirspace_->isChecked()) return QStringLiteral("AIRSPACE");
    if (rbRoute_->isChecked()) return QStringLiteral("ROUTE");
    if (rbSelect_->isChecked()) return QStringLiteral("SELECT");
    return {};
}

AirspacePtr DlgLocations::mapMouseClick(unsigned code, double latitude, double longitude,
                                        const AirspacePtr& airspaceHit, const LocationPtr& placeHit, int section) {
    return drawing_.click(code, latitude, longitude, airspaceHit, placeHit, section);
}

std::shared_ptr<AirspacePoint> DlgLocations::nearestEditPoint(double latitude, double longitude) {
    return drawing_.currentEditPoint(latitude / 100000.0, longitude / 100000.0);
}

void DlgLocations::resetEditedAirspace() {
    drawing_.reset();
}

// ---- commands -------------------------------------------------------------------------------

bool DlgLocations::runCommand(const QString& name, bool fromRouteList) {
    const QString upper = name.toUpper();
    static const QStringList resetSortFirst = {QStringLiteral("LOADWAYPOINTLIST"), QStringLiteral("LOADROUTE"),
                                               QStringLiteral("LOADGLOBALLIST")};
    static const QStringList updateAfter = {
        QStringLiteral("NEW"),           QStringLiteral("NEWROUTE"),         QStringLiteral("LOADWAYPOINTLIST"), QStringLiteral("LOADROUTE"),
        QStringLiteral("LOADGLOBALLIST"), QStringLiteral("LOADALL"),         QStringLiteral("TESTAIRSPACES"),
        QStringLiteral("REFRESHALTITUDES"), QStringLiteral("REFRESHCOUNTRYCODES"), QStringLiteral("COLLECTCITIES"),
        QStringLiteral("GETIGC"),        QStringLiteral("GETGPX"),           QStringLiteral("EDITROUTEPOINTINFO")};
    bool done = true;
    if (upper == QLatin1String("LOCATIONFILTER_ALL")) changeLocationFilter(QStringLiteral("ALL")), updateLocationSortCombo(true);
    else if (upper == QLatin1String("LOCATIONFILTER_NONE")) changeLocationFilter({}), updateLocationSortCombo(true);
    else if (upper == QLatin1String("LOCATIONFILTER_FLIGHTRELATED")) changeLocationFilter(QStringLiteral("S,L")), updateLocationSortCombo(true);
    else if (upper == QLatin1String("LOCATIONFILTER_MAPRELATED")) changeLocationFilter(QStringLiteral("B,O,T")), updateLocationSortCombo(true);
    else if (upper == QLatin1String("AIRSPACEFILTER_ALL")) changeAirspaceFilter(QStringLiteral("ALL")), updateAirspaceSortCombo(true);
    else if (upper == QLatin1String("AIRSPACEFILTER_NONE")) changeAirspaceFilter({}), updateAirspaceSortCombo(true);
    else if (upper == QLatin1String("AIRSPACEFILTER_CONFIG")) {
        const std::shared_ptr<Config> config = currentConfig();
        changeAirspaceFilter(config ? config->airspaceFilter : QString());
        updateAirspaceSortCombo(true);
    } else if (upper == QLatin1String("SHOWSELECTEDLOCATIONS")) showSelectedLocationsNow();
    else if (upper == QLatin1String("GETLOCATIONFROMWEBMAP")) takeLocationFromWebMap();
    else if (upper == QLatin1String("EXPORTMAPASHGT")) exportMapAsHgt();
    else if (upper == QLatin1String("OPENWEBMAP")) openWebMap();
    else if (upper == QLatin1String("PSHPRINT")) pshPrint();
    else if (upper == QLatin1String("PSHCLEAR")) pshClear();
    else if (upper == QLatin1String("PSHROZURIZIZ")) pshRozuriziz();
    else if (upper == QLatin1String("PSHGET") && fromRouteList) route_->runCommand(QStringLiteral("EDITROUTEPOINTINFO"));
    else if (upper == QLatin1String("PSHGET")) pshGet(nullptr);
    else if (upper == QLatin1String("PSHOK")) close();
    else if (fromRouteList && route_->runCommand(name)) {}
    else if (!fromRouteList && (upper == QLatin1String("SEEKINLOCATIONLIST") || upper == QLatin1String("EDITROUTEPOINTINFO"))) {}
    else {
        // Loading the program's list into a dialog keeps the sort when another window
        // shows that list already.
        if (resetSortFirst.contains(upper) && !(upper == QLatin1String("LOADGLOBALLIST") && globalListOpened()))
            setSortMode(QStringLiteral("RESET"));
        done = grid_->runCommand(name);
    }
    if (updateAfter.contains(upper)) updateControls();
    raise();
    return done;
}

// ---- menu, toolbar, caption, download folder --------------------------------------------------

void DlgLocations::createMenu() {
    const MenuDefinitions* definitions = currentMenuDefinitions();
    if (!definitions) return;
    menu_ = std::make_unique<Menzul>(definitions->locationMenu());
    applyMenuPictures(*menu_);
    connect(menu_.get(), &MyVoMenu::commandChosen, this, [this](int, const QString& event) { runCommand(event); });
    menuBar_ = menu_->createMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("LOCATIONMENU"));
    if (MyToolbar* bar = menu_->toolbar()) {
        bar->setParent(this);
        bar->show();
        toolbar_ = bar;
    }
    installContextMenu(this, menu_.get());

    // The context menus of the two lists; their commands come back here with their origin.
    // Their keys stay the lists' own (a window-wide Left or Del would reach every field).
    const auto popup = [](QAbstractScrollArea* list, Menzul* menu) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, menu,
                [list, menu](const QPoint& pos) { menu->showAsPopup(list->viewport()->mapToGlobal(pos)); });
    };
    gridMenu_ = std::make_unique<Menzul>(definitions->locationMenuLocationDialog());
    applyMenuPictures(*gridMenu_);
    connect(gridMenu_.get(), &MyVoMenu::commandChosen, this, [this](int, const QString& event) { runCommand(event); });
    popup(grid_, gridMenu_.get());
    routeMenu_ = std::make_unique<Menzul>(definitions->routeMenu());
    applyMenuPictures(*routeMenu_);
    connect(routeMenu_.get(), &MyVoMenu::commandChosen, this,
            [this](int, const QString& event) { runCommand(event, true); });
    popup(route_, routeMenu_.get());
    refreshMenu();
}

void DlgLocations::refreshMenu() {
    if (!menu_) return;
    for (const QString& group : {QStringLiteral("ROUTE"), QStringLiteral("NOROUTE"), QStringLiteral("MAPS")})
        menu_->setActive(group, false);
    const LocationListPtr list = locationList();
    if (list && list->routePoints && !list->routePoints->locations.isEmpty()) {
        if (list->hasRoutePoint()) menu_->setActive(QStringLiteral("ROUTE"), true);
    } else {
        menu_->setActive(QStringLiteral("NOROUTE"), true);
    }
    if (placeViewsOnline()) menu_->setActive(QStringLiteral("MAPS"), true);
}

int DlgLocations::topOffset() const {
    int top = 0;
    if (menuBar_) top += menuBar_->sizeHint().height();
    if (toolbar_) top += toolbar_->sizeHint().height();
    return top;
}

void DlgLocations::updateControls() {
    LocationListAdapter* adapter = mainListAdapter();
    if ((mapsActive() || ownMaps()) && adapter && adapter->selectedCount() == 1)
        if (const LocationPtr place = adapter->getItemValue(0)) showLocation(place, {place});
    rbRoute_->setEnabled(true);
    const LocationListPtr list = locationList();
    if (list && list->isGlobalList()) {
        // No route is drawn into the program's own list.
        if (rbRoute_->isChecked()) rbAirspace_->setChecked(true);
        rbRoute_->setEnabled(false);
    }
    updateSymName();
    adjust();
}

bool DlgLocations::globalListOpened() {
    WindowManager* manager = windowManager();
    if (!manager) return false;
    const DialogGroup& group = manager->dialogGroup();
    for (int n = 1; n <= group.count(); ++n)
        if (auto* places = dynamic_cast<DlgLocations*>(group.getWindowByIndex(n)))
            if (const LocationListPtr list = places->locationList(); list && list->isGlobalList()) return true;
    return false;
}

void DlgLocations::updateSymName() {
    const LocationListPtr list = locationList();
    if (!list || list->isGlobalList() || symName__ != QLatin1String("DLGLOCATIONS")) return;
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("DLGLOCATIONS") + QString::number(n);
        if (isGlobal(name)) continue;
        if (getGlobal(symName__).value<QObject*>() == this) killGlobal(symName__);
        symName__ = name;
        addGlobal(symName__, QVariant::fromValue<QObject*>(this));
        if (WindowManager* manager = windowManager()) manager->dialogGroup().updateWindow(symName__, this);
        break;
    }
}

void DlgLocations::pshPrint() {
    webMap()->printPreview();
}

void DlgLocations::pshClear() {
    const LocationListPtr list = locationList();
    if (!list) return;
    const int choice = ui().choose(textOr(13483, QStringLiteral("Liste bereinigen")),
                                   {textOr(13484, QStringLiteral("Orte ohne Namen entfernen")),
                                    textOr(13485, QStringLiteral("Orte ohne Namen und fehlerhafte Orte entfernen")),
                                    textOr(10076, QStringLiteral("Abbruch"))},
                                   3);
    if (choice != 1 && choice != 2) return;
    // The first choice keeps the faulty places.
    list->clear(choice == 1);
    mainListAdapter()->refreshAll();
    showRouteList();
}

QString DlgLocations::plannerAddressFor(const LocationPtr& current) {
    const std::shared_ptr<Config> config = currentConfig();
    const QString own = config ? config->rozurizizStandardUrl : QString();
    if (own.isEmpty()) return plannerAddress() + QStringLiteral("?getgpx=Volatiscriptor");
    if (!current) return own;
    return own + current->asRozuriziParam() + QStringLiteral("&z=11");
}

bool DlgLocations::pshRozuriziz() {
    const QUrl address(plannerAddressFor(grid_->currentLocation()), QUrl::TolerantMode);
    // Only a web address leaves the program this way.
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) return false;
    return openUrl(address);
}

std::function<DownloadWatcher*(QObject*)>& DlgLocations::downloadWatchFactory() {
    static std::function<DownloadWatcher*(QObject*)> factory = [](QObject* owner) { return startDownloadWatch(owner); };
    return factory;
}

void DlgLocations::onDownloadNotification() {
    if (destroying_ || !watcher_ || watcher_->inDestroy()) return;
    processDownloadChanges(watcher_->getChanges(), watcher_->dir());
}

bool DlgLocations::processDownloadChanges(const QVariantList& changes, const QString& folder) {
    LocationListAdapter* adapter = mainListAdapter();
    if (destroying_ || changes.isEmpty() || !adapter) return false;
    const LocationListPtr shown = adapter->locationList();
    if (shown && shown->isGlobalList()) return false;
    // Only the window the pilot works in takes the file.
    if (!placeViewsTopMost(this)) return false;
    QString path;
    for (const QVariant& change : changes) {
        const QVariantList row = change.toList();
        if (row.isEmpty()) continue;
        const QString name = row.first().toString();
        const QString kind = row.last().toString();
        VS_TRACE(QStringLiteral("download"), name, kind);
        const QString ending = name.right(4).toUpper();
        if ((ending == QLatin1String(".WPT") || ending == QLatin1String(".CUP")) &&
            (kind == QLatin1String("+") || kind == QLatin1String("?"))) {
            // A name, never a path: the file must lie in the watched folder.
            if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.'))) continue;
            path = checkPath(folder) + name;
            break;
        }
    }
    if (path.isEmpty()) return false;
    VS_TRACE(path + QStringLiteral(" heruntergeladen"));
    LoadRequest request;
    request.allFormats = true;
    request.fileName = path;
    request.quiet = true;
    // A file the list could not read stays where the pilot downloaded it.
    if (!adapter->load(request)) return false;
    updateSymName();
    postLoad(true);
    showSelectedLocations();
    activateWindow();
    QFile::remove(path);
    return true;
}

bool DlgLocations::openWebMap() {
    // Only a web address leaves the program this way, never a file or a command.
    const QUrl address = webMapAddress(webMap()->bounds());
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) return false;
    return QDesktopServices::openUrl(address);
}

bool DlgLocations::exportMapAsHgt(const QString& chosenName) {
    BaroGraphicsController* controller = graphicsController();
    const std::shared_ptr<GeoRectangle> area = controller ? controller->currentRectangle() : nullptr;
    if (mapsActive() || !area || !area->valid()) {
        zulMessageBox(pdbTxt(13501), pdbTxt(13494));
        return false;
    }
    const double south = area->breiteMin() / 100000.0, west = area->laengeMin() / 100000.0;
    const double north = area->breiteMax() / 100000.0, east = area->laengeMax() / 100000.0;
    const QStringList tiles = hgtTilesOfArea(south, west, north, east);
    MapAreaExportOptions options;
    options.instrumentRoot = exportInstrumentRoot() ? exportInstrumentRoot()() : QString();
    options.confirmInstrument = [](const QString& question) { return zulJaNeinBox(question, pdbTxt(13494)); };
    options.chooseName = [chosenName] {
        return !chosenName.isEmpty() ? chosenName
                                     : ui().saveFileName(QStringLiteral("Map set export"), dataDir() + QStringLiteral("EXPORT"),
                                                         QStringLiteral("Map set (*.ZIP)"));
    };
    const MapAreaExport result = exportMapArea(tiles, options, mapPane());
    const QString title =
        mapAreaExportTitle(int(std::floor(south)), int(std::floor(north)), int(std::floor(west)), int(std::floor(east)));
    lastExportReport_ = mapAreaExportReport(title, result);
    showHtml(this, lastExportReport_, title);
    return result.archivesWritten;
}

std::function<QString()>& DlgLocations::exportInstrumentRoot() {
    static std::function<QString()> root = [] { return getRootOfClass(QStringLiteral("SKYTRAXX2")); };
    return root;
}

bool DlgLocations::takeLocationFromWebMap(const QString& text) {
    const LocationListPtr list = locationList();
    if (!list) return false;
    const auto position = positionFromMapText(text.isEmpty() ? placeViewsClipboardText() : text);
    if (!position) return false;
    auto place = std::make_shared<Location>();
    place->breite = qint32(std::lround(position->first * 100000));
    place->laenge = qint32(std::lround(position->second * 100000));
    const PlaceEditor& editor = placeViewsServices().editLocation;
    if (!editor) return false;
    const std::optional<PlaceEditResult> result = editor({this, list, place});
    if (!result || !result->place) return false;
    list->addLocation(result->place, true, !result->forceNew);
    mainListAdapter()->refreshAll();
    performAutoSort(false, false);
    return true;
}

// ---- drops ----------------------------------------------------------------------------------

void DlgLocations::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() || placeDragSource(*event->mimeData())) event->acceptProposedAction();
}

void DlgLocations::dropEvent(QDropEvent* event) {
    if (drop(*event->mimeData())) event->acceptProposedAction();
}

bool DlgLocations::drop(const QMimeData& data) {
    bool done = false;
    if (const std::optional<QString> source = placeDragSource(data)) {
        done = dropPlaces(*source);
    } else if (data.hasUrls()) {
        QStringList files;
        for (const QUrl& url : data.urls())
            if (url.isLocalFile()) files.append(url.toLocalFile());
        done = dropFiles(files);
    }
    return done;
}

bool DlgLocations::dropPlaces(const QString& sourceSymName) {
    if (sourceSymName == symName__) return false;
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter || !adapter->locationList() || !placeClipboard()) return false;
    adapter->paste();
    showRouteList();
    return true;
}

bool DlgLocations::dropFiles(const QStringList& files) {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter || !adapter->locationList()) return false;
    // The program's own list takes files only through its import commands.
    if (adapter->locationList()->isGlobalList()) {
        VS_TRACE(pdbTxt(13505));
        return false;
    }
    const LocationListPtr places = readDroppedPlaces(files);
    if (!places || places->locations.isEmpty()) return false;
    setPlaceClipboard(places);
    adapter->paste();
    showRouteList();
    return true;
}

// ---- layout ---------------------------------------------------------------------------------

int DlgLocations::listWidth() const {
    const std::shared_ptr<Config> config = currentConfig();
    const int w = config && config->locationListWidth ? int(config->locationListWidth) : 200;
    return std::clamp(w, 100, std::max(100, width() - 200));
}

QRect DlgLocations::mapRect() const {
    const int lw = listWidth();
    const int top = topOffset() + 22;
    return QRect(lw, top, width() - lw, height() - top);
}

QRect DlgLocations::routeRect() const {
    return route_->geometry();
}

QRect DlgLocations::gridRect() const {
    return grid_->geometry();
}

void DlgLocations::resizeEvent(QResizeEvent* event) {
    LocationDialogWindow::resizeEvent(event);
    if (!destroying_) layoutAll();
}

void DlgLocations::layoutAll() {
    if (!grid_) return;
    if (auto* c = graphicsController()) c->setSuppressGeoLimitsCalc(true);
    // Menu bar and toolbar on top, then the control row, 22 pixels high.
    int top = 0;
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
        top += menuBar_->height();
    }
    if (toolbar_) {
        toolbar_->setGeometry(0, top, width(), toolbar_->sizeHint().height());
        top += toolbar_->height();
    }
    const QRect map = mapRect();
    webMap()->widget()->setGeometry(map);
    mapPane()->setGeometry(map);
    adjust();
    const int lw = listWidth();
    const int y = top + 4;
    chkAutoSort_->adjustSize();
    chkAutoSort_->setGeometry(5, y, chkAutoSort_->width(), kCheckBoxHeight);
    const int x1 = chkAutoSort_->width() + 12;
    cmbSort_->setGeometry(x1, top, std::max(40, lw - x1), 22);
    chkMaps_->adjustSize();
    chkMaps_->setGeometry(lw + 4, y, chkMaps_->width(), kCheckBoxHeight);
    const int x2 = lw + 4 + chkMaps_->width() + 3;
    rbRoute_->setGeometry(x2 + 18, top + 2, 40, 17);
    rbAirspace_->setGeometry(rbRoute_->geometry().right() + 8, top + 2, 40, 17);
    rbSelect_->setGeometry(rbAirspace_->geometry().right() + 8, top + 2, 40, 17);
    const int x3 = x2 + 150 + 12;
    ftLocations_->adjustSize();
    ftLocations_->setGeometry(x3, y, ftLocations_->width(), kCheckBoxHeight);
    cmbLocationFilter_->setGeometry(ftLocations_->geometry().right() + 2, top, 120, 22);
    ftAirspace_->adjustSize();
    ftAirspace_->setGeometry(cmbLocationFilter_->geometry().right() + 10, y, ftAirspace_->width(), kCheckBoxHeight);
    sleFloor_->setGeometry(ftAirspace_->geometry().right() + 2, top + 2, 40, 18);
    ftFloor_->adjustSize();
    ftFloor_->setGeometry(sleFloor_->geometry().right() + 4, y, ftFloor_->width(), kCheckBoxHeight);
    cmbAirspaceFilter_->setGeometry(ftFloor_->geometry().right() + 4, top, 260, 22);
}

void DlgLocations::adjust() {
    if (!grid_) return;
    const int lw = listWidth();
    const int bottom = height();
    const int top = topOffset() + 22;
    const int mapHeight = height() - top;
    int routeHeight = 0, offset = 0;
    if (listHasRoute()) {
        routeHeight = 150;
        offset = 22;
        xcBitmap_->setGeometry(lw - 19, bottom - 154 - 16, 16, 16);
        xcInfo_->setGeometry(0, bottom - 150 - 23, lw, 23);
        if (const LocationListPtr list = locationList()) xcInfo_->setText(list->routeName());
        xcInfo_->show();
    } else {
        xcInfo_->hide();
        xcBitmap_->setGeometry(0, 0, 0, 0);
    }
    route_->setGeometry(0, bottom - routeHeight, lw, routeHeight);
    route_->setVisible(routeHeight > 0);
    grid_->setViewGeometry(QRect(0, top, lw, mapHeight - routeHeight - offset));
}

// ---- closing --------------------------------------------------------------------------------

bool DlgLocations::queryClose() {
    const LocationListPtr list = locationList();
    // A list made here (drawn, dropped, thermals) has no file yet: closing would lose it.
    if (list && !list->hasOwnFile() && list != LocationList::globalList()) {
        const QString text = pdbTxt(listHasRoute() ? 13487 : 13488) + QLatin1Char(' ') + pdbTxt(13489);
        if (!zulJaNeinBox(text, pdbTxt(13490))) return false;
    }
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
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The first Escape leaves a drawing; otherwise it closes like the close box, so a
        // list without a file is asked about first.
        if (drawing_.editing()) {
            resetEditedAirspace();
            mapPane()->repaintDisplay();
        } else {
            close();
        }
        return;
    }
    LocationDialogWindow::keyPressEvent(event);
}

}  // namespace vs
