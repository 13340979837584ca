// The places dialog's commands: the menu bar, toolbar and context menus and what they run,
// the dialog's name, the planner, files arriving in the download folder, and drops.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <memory>

#include "app/config.h"
#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/place_drops.h"
#include "dialogs/places/planner_window.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "online/download_watcher.h"
#include "ui/dialog_window.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_toolbar.h"
#include "ui/window_manager.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_view_behaviour.h"
#include "windows/placeviews/place_clipboard.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {
constexpr int kTextNoNamelessPlace = 97216;
constexpr int kTextNoNamelessOrFaultyPlace = 97217;
}  // namespace

// ---- commands -------------------------------------------------------------------------------

bool DlgLocations::runCommand(const QString& name, bool fromRouteList) {
    // A name typed into the list and still searched for: the command acts on its row.
    grid_->behaviour().finishTypeAhead();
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
    else if (upper == QLatin1String("PSHOK")) closeByCommand();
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
    bringToFront(this, false);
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
    const qsizetype before = list->locations.size();
    list->clear(choice == 1);
    if (list->locations.size() == before) {
        // Nothing to remove: the pilot hears why, and the list stays unchanged.
        zulMessageBox(pdbTxt(choice == 1 ? kTextNoNamelessPlace : kTextNoNamelessOrFaultyPlace),
                      textOr(13483, QStringLiteral("Liste bereinigen")));
        return;
    }
    // Places went: the list is saved without them (or asked about) like after any deletion.
    list->setChangeLocations(true);
    mainListAdapter()->refreshAll();
    showRouteList();
    showSelectedLocations();
}

QString DlgLocations::plannerAddressFor(const LocationPtr& current) {
    const std::shared_ptr<Config> config = currentConfig();
    const QString own = config ? config->rozurizizStandardUrl : QString();
    if (own.isEmpty()) return plannerAddress() + QStringLiteral("?getgpx=Volatiscriptor");
    if (!current) return own;
    return own + current->asRozuriziParam() + QStringLiteral("&z=11");
}

bool DlgLocations::pshRozuriziz() {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config || config->rozurizizStandardUrl.isEmpty()) {
        // The program's planner page, in the program's planner window over this dialog.
        const int toolbar = toolbar_ ? toolbar_->height() : 0;
        const QRect area(geometry().topLeft(), QSize(width(), height() - toolbar));
        return showPlannerWindow(plannerAddressFor(nullptr), area, placeViewsOnline()) != nullptr;
    }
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
        if (isDownloadedPlaceFile(name, kind)) {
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
    bringToFront(this, true);
    QFile::remove(path);
    return true;
}

// ---- drops ----------------------------------------------------------------------------------

void DlgLocations::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() || placeDragSource(*event->mimeData())) event->acceptProposedAction();
}

void DlgLocations::dropEvent(QDropEvent* event) {
    // A drop while work is in hand never comes here: the choice gate refuses it.
    const WorkInHand work;
    if (drop(*event->mimeData())) event->acceptProposedAction();
}

void DlgLocations::dragLeaveEvent(QDragLeaveEvent* event) {
    // A drag that leaves the dialog is no drag of its own any more: the grid's selection
    // report and the clipboard poll need not wait for it.
    VS_TRACE(QStringLiteral("dragleave"));
    dragging_ = false;
    LocationDialogWindow::dragLeaveEvent(event);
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
    // Whatever was dropped, a drag out of this dialog has ended.
    dragging_ = false;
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

}  // namespace vs
