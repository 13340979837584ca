#include "dialogs/places/location_dialog_window.h"

#include <QSet>
#include <QTimer>
#include <algorithm>

#include "airspace/airspace.h"
#include "airspace/thermal_airspace.h"
#include "app/config.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "places/route_point.h"
#include "places/thermal_places.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/many_selected.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {
// The web map's hint beside a list whose places are not chosen.
constexpr int kTextChoosePlacesHint = 98861;
}  // namespace

// ---- the own map pane ---------------------------------------------------------------------

PlaceMapPane::PlaceMapPane(LocationDialogWindow* dialog) : DisplayCanvas(dialog), dialog_(dialog) {
    setObjectName(QStringLiteral("DTABAROMAPONLY"));
}

QList<LocationPtr>* PlaceMapPane::locations() {
    return &dialog_->locations();
}

const QList<AirspacePtr>* PlaceMapPane::airspaces() const {
    return &dialog_->airspaces();
}

std::optional<QList<FlightPtr>> PlaceMapPane::tracks() const {
    return dialog_->tracks();
}

std::optional<QList<IndexedLocationPtr>> PlaceMapPane::routePoints() const {
    return dialog_->routePointsShown();
}

DisplayHost* PlaceMapPane::host() const {
    return dialog_;
}

void PlaceMapPane::pointerOver() {
    // Only the window the pilot works in; a box open over it keeps the keyboard.
    if (!placeViewsTopMost(dialog_)) return;
    dialog_->setMapControlled(true);
    if (!boxOpen() && !hasFocus()) setFocus(Qt::MouseFocusReason);
}

std::optional<bool> PlaceMapPane::bmpAllowed() const {
    return true;
}

// ---- the dialog base ----------------------------------------------------------------------

LocationDialogWindow::LocationDialogWindow(QWidget* owner, bool modal)
    : DlgDialogWindow(owner, modal), inputTimer_(new QTimer(this)) {
    inputTimer_->setObjectName(QStringLiteral("inputTimer"));
    inputTimer_->setSingleShot(true);
    connect(inputTimer_, &QTimer::timeout, this, [this] {
        // A full redraw under an open box could start a second box (the note on too many
        // places) or steal its focus: it comes once the box is answered. What the list no
        // longer holds leaves the map at once all the same, while the box is up.
        if (boxOpen()) {
            dropGoneFromMap();
            inputTimer_->start(kInputTimerMs);
        } else {
            showSelectedLocationsNow();
        }
    });
    webMap_ = std::make_unique<BrowserWebMap>(this);
    listenToWebMap();
    mapPane_ = new PlaceMapPane(this);
    mapPane_->setUpController(true);
    if (auto* c = mapPane_->controller()) c->setTileGridRes(6000);
    mapPane_->hide();
    webMap_->widget()->hide();
    sizeMap();
}

LocationDialogWindow::~LocationDialogWindow() {
    inputTimer_->stop();
}

void LocationDialogWindow::setWebMap(std::unique_ptr<WebMapSurface> surface) {
    const bool shown = status_ == kWebMap;
    webMap_ = std::move(surface);
    if (!webMap_) webMap_ = std::make_unique<BrowserWebMap>(this);
    listenToWebMap();
    webMap_->widget()->setVisible(shown);
    sizeMap();
}

void LocationDialogWindow::listenToWebMap() {
    // A report is answered once the page's own message has been handled: an answer may
    // open a question or load the page anew.
    QPointer<LocationDialogWindow> self(this);
    webMap_->setReportHandler([self](const QString& name) {
        QTimer::singleShot(0, self, [self, name] {
            if (self) self->webMapReported(name);
        });
    });
}

BaroGraphicsController* LocationDialogWindow::graphicsController() const {
    return mapPane_ ? mapPane_->controller() : nullptr;
}

void LocationDialogWindow::showMapControl(int mode) {
    if (mode == status_) return;
    webMap_->widget()->setVisible(mode == kWebMap);
    mapPane_->setVisible(mode == kOwnMap);
    status_ = mode;
}

void LocationDialogWindow::sizeMap() {
    webMap_->widget()->setGeometry(0, 0, 1, 1);
    mapPane_->setGeometry(webMap_->widget()->geometry());
}

bool LocationDialogWindow::inputTimerActive() const {
    return inputTimer_->isActive();
}

bool LocationDialogWindow::showSelectedLocations() {
    showSelectedLocations(kInputTimerMs);
    return true;
}

void LocationDialogWindow::showSelectedLocations(int delayMs) {
    inputTimer_->start(delayMs);
}

void LocationDialogWindow::dropGoneFromMap() {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter || (!shownPlace_ && shownList_.isEmpty())) return;
    // What the map may show: the rows of the list, its route and the airspace being drawn.
    QSet<const Location*> held;
    for (int n = 1; n <= adapter->itemCount(); ++n)
        if (const LocationPtr p = adapter->getItemValue(n)) held.insert(p.get());
    if (const LocationListPtr route = adapter->routePointList())
        for (const LocationPtr& p : route->locations) held.insert(p.get());
    if (const AirspacePtr edited = airspaceUnderEdit()) held.insert(edited.get());
    const auto gone = [&held](const LocationPtr& p) { return p && !held.contains(p.get()); };
    if (!gone(shownPlace_) && std::none_of(shownList_.begin(), shownList_.end(), gone)) return;
    LocationPtr place = gone(shownPlace_) ? nullptr : shownPlace_;
    QList<LocationPtr> list;
    for (const LocationPtr& p : shownList_)
        if (!gone(p)) list.append(p);
    if (!place && !list.isEmpty()) place = list.takeFirst();
    showLocation(place, list, shownAllTaskObjects_);
}

void LocationDialogWindow::showLocation(const LocationPtr& place, const QList<LocationPtr>& list,
                                        bool allTaskObjects) {
    inputTimer_->stop();
    shownPlace_ = place;
    shownList_ = list;
    shownAllTaskObjects_ = allTaskObjects;
    mapHint_ = false;
    if (ownMaps_) {
        webMap_->showHtml(offlineText());
        showMapControl(kOwnMap);
        setInternalItemList(place, list);
        if (auto* c = graphicsController()) {
            // The controller keeps the extent of its first display: a new content is fitted anew.
            c->reset();
            c->center();
            c->setAllTaskObjects(allTaskObjects);
        }
        mapPane_->repaintDisplay();
        mapPane_->update();
    } else if (webMap_->scripted()) {
        QString text = mapDataText(place, list);
        showMapControl(kWebMap);
        // Nothing to show at all: the bare map, on which a first place can be set. Beside a
        // list with places, its hint says how to bring them onto the map.
        if (!place && list.isEmpty()) {
            LocationListAdapter* adapter = mainListAdapter();
            if (adapter && adapter->itemCount() > 0) {
                text = QStringLiteral("H\n") + pdbTxt(kTextChoosePlacesHint);
                mapHint_ = true;
            }
            webMap_->showMapData(text);
        } else if (!text.isEmpty()) {
            webMap_->showMapData(text);
        } else {
            webMap_->showHtml(noLocationText());
        }
    } else {
        QList<WebMapPlace> places;
        if (place) places.append(webMapPlace(*place));
        for (const LocationPtr& p : list)
            if (p && !p->invalid) places.append(webMapPlace(*p, p != place && isRoutePoint(p)));
        showMapControl(kWebMap);
        if (!places.isEmpty())
            webMap_->showPlaces(places);
        else
            webMap_->showHtml(noLocationText());
    }
    updateCaption();
}

void LocationDialogWindow::rewordMapHint() {
    if (ownMaps_) return;
    if (webMap_->scripted()) {
        if (mapHint_) webMap_->replaceMapData(QStringLiteral("H\n") + pdbTxt(kTextChoosePlacesHint));
    } else if (status_ == kWebMap) {
        // Without the web engine the places stand as a written list under a link to their
        // map: it is written anew in the new language's words.
        showSelectedLocations(0);
    }
}

QString LocationDialogWindow::mapDataText(const LocationPtr& place, const QList<LocationPtr>& list) const {
    const auto record = [this](const LocationPtr& p) {
        QString text = p->googleMapsDataset();
        // The page tells route points by their small letter.
        if (isRoutePoint(p) && !text.isEmpty()) text[0] = text[0].toLower();
        return text;
    };
    QString text = place ? record(place) : QString();
    for (const LocationPtr& p : list)
        if (p && !p->invalid) text += QLatin1Char('\f') + record(p);
    return text;
}

QList<IndexedLocationPtr> LocationDialogWindow::routePointsShown() const {
    QList<IndexedLocationPtr> points;
    for (const LocationPtr& p : routePoints_)
        if (auto indexed = std::dynamic_pointer_cast<IndexedLocation>(p)) points.append(indexed);
    return points;
}

bool LocationDialogWindow::isRoutePoint(const LocationPtr& place) const {
    return routePoints_.contains(place);
}

void LocationDialogWindow::showWebText(const QString& text) {
    if (text.isEmpty())
        webMap_->showBlank();
    else if (text.contains(QLatin1String("http://"), Qt::CaseInsensitive) ||
             text.contains(QLatin1String("https://"), Qt::CaseInsensitive))
        webMap_->showAddress(QUrl(text.trimmed()));
    else
        webMap_->showHtml(properHtml(text));
}

void LocationDialogWindow::setInternalItemList(const LocationPtr& single, const QList<LocationPtr>& list,
                                               const QList<FlightPtr>& flights) {
    locations_.clear();
    airspaces_.clear();
    tracks_ = flights;
    if (single) {
        if (auto airspace = std::dynamic_pointer_cast<Airspace>(single)) {
            // The shown copy gets its own polygon cache; the list's object stays as it is.
            auto copy = std::make_shared<Airspace>(*airspace);
            copy->recalc();
            airspaces_.append(copy);
        } else if (single->isThermal()) {
            airspaces_.append(thermalAsAirspace(single->thermal));
        } else {
            locations_.append(single);
        }
    }
    for (const LocationPtr& place : list) {
        if (!place) continue;
        if (auto airspace = std::dynamic_pointer_cast<Airspace>(place)) {
            airspace->recalc();
            airspaces_.append(airspace);
        } else if (place->isThermal()) {
            airspaces_.append(thermalAsAirspace(place->thermal));
        } else {
            locations_.append(place);
        }
    }
}

void LocationDialogWindow::updateTypeFlags(const LocationPtr& place) {
    if ((hasAirspaces_ && hasWaypoints_) || !place) return;
    if (place->isAirspace() && !place->isThermal())
        hasAirspaces_ = true;
    else if (place->isWaypoint())
        hasWaypoints_ = true;
}

void LocationDialogWindow::showSelectedLocationsNow() {
    inputTimer_->stop();
    if (!mapsActive_) return;
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter) return;
    const LocationListPtr route = adapter->routePointList();
    const bool hasRoute = route && !route->locations.isEmpty();
    // Places chosen or a route without a current row (a new list, a new route) are shown all
    // the same.
    if (adapter->currentItemNo() == 0 && adapter->selectedCount() == 0 && !hasRoute) {
        // Nothing chosen (an empty list): the map without places, on which the pilot can
        // look around and set a first place.
        initTypeFlags();
        reduced_ = false;
        routePoints_.clear();
        if (ownMaps_ || webMap_->scripted())
            showLocation(nullptr, {});
        else
            webMap_->showBlank();
        return;
    }
    collectAndShowSelection();
}

void LocationDialogWindow::collectAndShowSelection() {
    LocationListAdapter* adapter = mainListAdapter();
    if (!adapter) return;
    initTypeFlags();
    const std::shared_ptr<Config> config = currentConfig();
    const int limit = config && config->maxElements ? int(config->maxElements) : 500;

    int referenceNo = adapter->currentItemNo();
    if (referenceNo && !adapter->isRecordSelected(referenceNo)) referenceNo = adapter->firstSelected();
    LocationPtr reference;
    if (referenceNo) {
        reference = adapter->getItemValue(referenceNo);
        if (reference)
            updateTypeFlags(reference);
        else
            VS_TRACE(QStringLiteral("no place at item"), QString::number(referenceNo));
    }
    reduced_ = false;
    QList<LocationPtr> shown;
    routePoints_.clear();
    const LocationListPtr route = adapter->routePointList();
    if (route && !route->locations.isEmpty()) {
        for (int item : adapter->getSelection()) {
            const LocationPtr place = adapter->getItemValue(item);
            if (!place) continue;
            shown.append(place);
            updateTypeFlags(place);
        }
        for (const LocationPtr& point : route->locations) {
            shown.append(point);
            routePoints_.append(point);
            updateTypeFlags(point);
        }
        if (!shown.isEmpty()) reference = shown.takeFirst();
    } else {
        for (int item = adapter->firstSelected(); item != 0; item = adapter->nextSelected()) {
            if (!reference) {
                reference = adapter->getItemValue(item);
                referenceNo = item;
                continue;
            }
            if (item == referenceNo) continue;
            if (shown.size() > limit) {
                zulMessageBox(manySelectedNote(limit, QList<LocationPtr>{reference} + shown), pdbTxt(13474));
                break;
            }
            const LocationPtr place = adapter->getItemValue(item);
            if (!place) continue;
            if (!ownMaps_) {
                shown.append(place);
                updateTypeFlags(place);
            } else if (place->distanceFrom(*reference) <= kMaxDistanceFromStartLocation) {
                shown.append(place);
                updateTypeFlags(place);
            } else {
                reduced_ = true;
            }
        }
    }
    reducedTo_ = reduced_ && reference ? reference->waypointNameLong() : QString();
    if (const AirspacePtr edited = airspaceUnderEdit()) {
        const qsizetype at = shown.indexOf(edited);
        if (at >= 0)
            shown[at] = edited;
        else
            shown.append(edited);
    }
    evalTypeFlags();
    showLocation(reference, shown, false);
}

QString LocationDialogWindow::cellToolTip(const Location& place) {
    QString text = place.waypointNameLongComplete();
    if (!place.isLocation()) return text;
    const QString crlf = QStringLiteral("\r\n");
    if (place.mapSymbol == QLatin1String("O"))
        text += crlf + pdbTxt(12618);
    else if (place.mapSymbol == QLatin1String("L"))
        text += crlf + pdbTxt(12617);
    else if (place.mapSymbol == QLatin1String("B"))
        text += crlf + pdbTxt(12616);
    text += crlf;
    if (place.start) text += pdbTxt(13150) + QStringLiteral(", ");
    if (place.land) text += pdbTxt(13151) + QStringLiteral(", ");
    text += pdbTxt(131) + QStringLiteral(": ") + QString::number(place.hoehe) + QStringLiteral(" MSL");
    return text;
}

}  // namespace vs
