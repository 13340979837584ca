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
constexpr int kTextReplaceChanged = 97209;
// The places a question names; the rest it counts.
constexpr qsizetype kNamedChanges = 5;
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

GlobalListUpdate updateGlobalLocationList(LocationList& list) {
    if (const auto& update = placeViewsServices().updateGlobalLocationList) return update(list);
    return mergeIntoGlobalList(list);
}

GlobalListUpdate mergeIntoGlobalList(LocationList& list) {
    GlobalListUpdate result;
    const LocationListPtr global = LocationList::globalList();
    if (!global || &list == global.get()) return result;
    if (global->count() > 0 &&
        !zulJaNeinBox(pdbTxt(kTextKeepGlobalPlaces), pdbTxt(kTextKeepGlobalCaption))) {
        global->locations.clear();
        global->setChangeLocations(true);
        result.emptiedFirst = true;
    }
    // A place or airspace of the global list that differs from the one coming in (the pilot
    // changed it, or the file brings another state of it) is taken over only at his word.
    LocationList::TakeRule rule;
    const LocationPtrList changing = global->changingFrom(list, rule);
    if (!changing.isEmpty()) {
        QStringList names;
        for (const LocationPtr& p : changing.mid(0, kNamedChanges)) names.append(p->waypointNameLong());
        if (changing.size() > kNamedChanges) names.append(QStringLiteral("…"));
        const QString question =
            pdbTxt2(kTextReplaceChanged, QString::number(changing.size()), names.join(QStringLiteral(", ")));
        if (!zulJaNeinBox(question, pdbTxt(kTextKeepGlobalCaption)))
            for (const LocationPtr& p : changing) rule.leave.insert(p.get());
    }
    const LocationList::Taken taken = global->takeFrom(list, rule);
    if (!taken.changed && result.emptiedFirst) global->setup();
    result.added = taken.added;
    result.replaced = taken.replaced;
    result.left = taken.left;
    return result;
}

bool startPlaceDrag(QMimeData* data, QWidget* source) {
    if (const auto& start = placeViewsServices().startDrag) return start(data, source);
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
}

}  // namespace vs
