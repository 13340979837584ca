#include "windows/placeviews/place_views_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "app/debug_flags.h"
#include "foundation/message_boxes.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "windows/placeviews/place_view.h"

namespace vs {

namespace {
constexpr int kTextKeepGlobalPlaces = 12111;
constexpr int kTextKeepGlobalCaption = 12112;
}  // namespace

PlaceViewsServices& placeViewsServices() {
    static PlaceViewsServices services;
    return services;
}

PlaceViewsSettings& placeViewsSettings() {
    static PlaceViewsSettings settings;
    return settings;
}

bool placeViewsOnline() {
    const auto& online = placeViewsServices().online;
    return online && online();
}

bool placeViewsTopMost(PlaceListOwner* owner) {
    if (const auto& topMost = placeViewsServices().isTopMostWindow) return topMost(owner);
    QWidget* w = owner ? owner->ownerWidget() : nullptr;
    return w && w->window()->isActiveWindow();
}

QString placeViewsClipboardText() {
    if (const auto& text = placeViewsServices().clipboardText) return text();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void placeViewsOpenFile(const QString& file) {
    if (const auto& open = placeViewsServices().openFile) open(file);
    else shellOpen(file);
}

QString plannerAddress() {
    if (!placeViewsSettings().plannerAddress.isEmpty()) return placeViewsSettings().plannerAddress;
    if (!runFlags().plannerAddress.isEmpty()) return runFlags().plannerAddress;
    // The planner page lies on the program's web server, beside its download folder.
    const QUrl server(downloadServerAddress());
    QUrl planner;
    planner.setScheme(server.scheme());
    planner.setHost(server.host());
    planner.setPort(server.port());
    planner.setPath(QStringLiteral("/rozuriziz"));
    return planner.toString();
}

bool updateGlobalLocationList(LocationList& list) {
    if (const auto& update = placeViewsServices().updateGlobalLocationList) return update(list);
    return mergeIntoGlobalList(list);
}

bool mergeIntoGlobalList(LocationList& list) {
    const LocationListPtr global = LocationList::globalList();
    if (!global || &list == global.get()) return false;
    bool replaced = false;
    if (global->count() > 0 &&
        !zulJaNeinBox(pdbTxt(kTextKeepGlobalPlaces), pdbTxt(kTextKeepGlobalCaption))) {
        global->locations.clear();
        global->setChangeLocations(true);
        replaced = true;
    }
    if (!global->takeFrom(list, {}).changed && replaced) global->setup();
    return replaced;
}

bool startPlaceDrag(QMimeData* data, QWidget* source) {
    if (const auto& start = placeViewsServices().startDrag) return start(data, source);
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
}

}  // namespace vs
