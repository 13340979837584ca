/*
 * Keeps one list of places and one route for two map surfaces that take turns in a layout slot.
 * display() stores both, then either refits and redraws the own pane, which reads them back
 * through its reference to this object, or turns the places into data for the web map. Filling and
 * showing are separate steps: once constructed, showMapControl() is what switches the visible
 * surface.
 */
#include "dialogs/instrument/comm_dialog_map.h"

#include <QBoxLayout>

#include "dialogs/places/web_map_surface.h"
#include "places/route_point.h"
#include "windows/display/baro_controller.h"

namespace vs {

CommMapPane::CommMapPane(CommDialogMap& map, QWidget* parent) : DisplayCanvas(parent), map_(map) {
    setObjectName(QStringLiteral("DTABAROMAPONLY"));
}

QList<LocationPtr>* CommMapPane::locations() { return &map_.locations(); }

std::optional<QList<IndexedLocationPtr>> CommMapPane::routePoints() const { return map_.routePoints(); }

// The pane is created before locations_ and route_, which are declared after it, so its
// constructor may only store the reference. The controller is set up in the body, when both lists
// exist.
CommDialogMap::CommDialogMap(QWidget* dialog, QBoxLayout* slot)
    : QObject(dialog), webMap_(std::make_unique<BrowserWebMap>(dialog)), mapPane_(new CommMapPane(*this, dialog)) {
    mapPane_->setUpController(true);
    if (auto* c = mapPane_->controller()) c->setTileGridRes(6000);
    // Both surfaces share the log pane's slot; a hidden widget takes no room in it.
    for (QWidget* surface : {webMap_->widget(), static_cast<QWidget*>(mapPane_)}) {
        surface->hide();
        surface->setMinimumWidth(260);
        slot->addWidget(surface, 1);
    }
    webMap_->widget()->setObjectName(QStringLiteral("WEBMAP"));
}

// The dialog is the pane's parent and may have deleted it already; the QPointer is then null and
// the delete does nothing.
CommDialogMap::~CommDialogMap() {
    // The pane reads this object's lists until its controller is gone: it goes first.
    delete mapPane_.data();
}

BaroGraphicsController* CommDialogMap::graphicsController() const { return mapPane_->controller(); }

void CommDialogMap::showMapControl(int mode) {
    if (mode == mode_) return;
    webMap_->widget()->setVisible(mode == kWebMap);
    mapPane_->setVisible(mode == kOwnMap);
    mode_ = mode;
}

void CommDialogMap::display(const LocationPtr& reference, const QList<LocationPtr>& others,
                            const QList<IndexedLocationPtr>& route, bool ownMaps) {
    locations_.clear();
    if (reference) locations_.append(reference);
    for (const LocationPtr& p : others)
        if (p) locations_.append(p);
    route_ = route;
    if (ownMaps) {
        webMap_->showHtml(offlineText());
        // Fitted anew to the places shown, not to the ones of the last display.
        if (auto* c = graphicsController()) {
            c->reset();
            c->center();
        }
        mapPane_->repaintDisplay();
        mapPane_->update();
        return;
    }
    QList<WebMapPlace> places;
    QString text;
    for (const LocationPtr& p : std::as_const(locations_)) {
        if (p->invalid) continue;
        // Compares pointers, not coordinates: a separate copy of a route point is not marked, and
        // neither is the reference place.
        const bool routePoint =
            p != reference && std::any_of(route.begin(), route.end(), [&p](const IndexedLocationPtr& r) { return r == p; });
        places.append(webMapPlace(*p, routePoint));
        // The map page's records, joined by form feeds; a route point's begins small.
        QString record = p->googleMapsDataset();
        if (record.isEmpty()) continue;
        // Records "Abc" and, for a route point, "Def" are joined as "Abc", form feed, "def".
        if (routePoint) record[0] = record[0].toLower();
        if (!text.isEmpty()) text += QChar(12);
        text += record;
    }
    if (places.isEmpty())
        webMap_->showHtml(noLocationText());
    else if (webMap_->scripted())
        webMap_->showMapData(text);
    else
        webMap_->showPlaces(places);
}

void CommDialogMap::clear() {
    locations_.clear();
    route_.clear();
    webMap_->showBlank();
    mapPane_->repaintDisplay();
    mapPane_->update();
}

}  // namespace vs
