// The places dialog's map side: web map or own map, the drawing modes, the print preview,
// the web map in the browser, a place taken from a map address, and the export of the own
// map's area.

#include <QDesktopServices>
#include <QUrl>
#include <cmath>

#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/map_area_export.h"
#include "dialogs/places/web_map_places.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "instruments/filebased/drive_scan.h"
#include "ui/html_dialog.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/edited_place.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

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

void DlgLocations::pshPrint() {
    webMap()->printPreview();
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
                                     : ui().saveFileName(pdbTxt(98127), dataDir() + QStringLiteral("EXPORT"),
                                                         pdbTxt(98128) + QStringLiteral(" (*.ZIP)"));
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
    if (!result || !result->place || addEditedPlace(*list, *result, true) != EditedPlaceAdd::Added) return false;
    mainListAdapter()->refreshAll();
    performAutoSort(false, false);
    return true;
}

}  // namespace vs
