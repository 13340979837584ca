// The adapter's loading of place files, the reload of the shown list and the import of shown
// places into the global place list.

#include "foundation/call_stack.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "places/place_import.h"
#include "ui/persistent_box.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {

constexpr int kTextImportCaption = 14095;
constexpr int kTextImportQuestion = 14096;
constexpr int kTextReplaced = 14097;
constexpr int kTextMerged = 97210;
constexpr int kTextNothingMarked = 14112;
constexpr int kTextImportOwnList = 97713;
constexpr int kTextKindName = 14099;
constexpr int kTextLoadCaption = 98909;
constexpr int kTextKmzFilter = 14101;
constexpr int kTextGlobalListInfo = 14108;
constexpr int kTextEmptyFile = 14110;

// A dialog filter "Name (*.XML *.xml ...)" of the endings, in both letter cases.
QString fileFilter(const QString& name, const QStringList& endings) {
    QStringList patterns;
    for (const QString& e : endings) patterns << QStringLiteral("*.") + e.toUpper() << QStringLiteral("*.") + e.toLower();
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

const QStringList kAllEndings{QStringLiteral("XML"), QStringLiteral("LOC"), QStringLiteral("GPX"),
                              QStringLiteral("KML"), QStringLiteral("KMZ"), QStringLiteral("IGC"),
                              QStringLiteral("WPT"), QStringLiteral("TXT"), QStringLiteral("FAS"), QStringLiteral("OPENAIR"),
                              QStringLiteral("CUP"), QStringLiteral("TSK")};
const QStringList kOwnEndings{QStringLiteral("XML"), QStringLiteral("LOC")};

}  // namespace

bool LocationListAdapter::load(const LoadRequest& request) {
    VS_SCOPE("LOCATIONLISTADAPTER:_LOAD");
    const QString kind = pdbTxt(kTextKindName);
    LocationListPtr list = request.list;
    QString info;
    QString readFrom;  // the file the list was read from
    bool result = false;
    if (!list) {
        const QString caption = pdbTxt(kTextLoadCaption);
        QString file = request.fileName;
        if (file.isEmpty()) {
            const QString folder = dataDir() + (request.route ? QStringLiteral("ROUTES/") : QStringLiteral("WAYPOINTS/"));
            mkDirDeep(folder);
            const QString filter = request.showInShell
                                       ? fileFilter(pdbTxt1(kTextKmzFilter, kind), {QStringLiteral("KMZ")})
                                       : fileFilter(kind, request.allFormats ? kAllEndings : kOwnEndings);
            file = ui().openFileName(caption, folder, filter);
            clearMsg(false);
        }
        if (!file.isEmpty()) {
            if (request.showInShell) {
                // The file the pilot picked, wherever it lies.
                placeViewsOpenFile(file);
            } else {
                list = readLocationList(file, info, kind, caption, request.route, ctrlPressed(), false);
                readFrom = file;
            }
        }
    } else if (request.globalList) {
        info = pdbTxt(kTextGlobalListInfo);
    } else if (owner() && owner()->listInfo()) {
        info = *owner()->listInfo();
    }

    if (!request.showInShell && list) {
        if (list->count() == 0 && !list->hasRoutePoint()) {
            const QString message = pdbTxt1(kTextEmptyFile, info);
            if (request.quiet) VS_TRACE(message);
            else zulErrorBox(message, pdbTxt(kTextLoadCaption));
        } else if (list != list_ && owner() && !owner()->mayReplaceList()) {
            VS_TRACE(QStringLiteral("the shown list stays"));
        } else {
            const OverlayEntries kept = aOverlays_;
            setLocationList(list);
            list->getOverlays(false);
            if (!kept.isEmpty()) aOverlays_ = kept;
            if (!readFrom.isEmpty() || isListBox())
                for (const OverlayEntryPtr& e : aOverlays_)
                    if (e) e->enabled = false;
            list->calcRoute();
            getContents();
            setCurrentItemNo(1);
            if (implementor_) implementor_->updateFlightList();
            if (owner() && owner()->listInfo()) owner()->setListInfo(info);
            // Read and not changed yet: the file holds all of it.
            if (!readFrom.isEmpty()) list->keepAsInFile(readFrom);
            result = true;
        }
    }
    if (owner()) {
        owner()->refreshMenu();
        owner()->updateCaption();
    }
    return result;
}

void LocationListAdapter::loadRoute() {
    LoadRequest request;
    request.route = true;
    request.allFormats = true;
    request.globalList = true;
    if (!load(request)) return;
    markAll();
    ownerShowSelected();
}

void LocationListAdapter::loadWaypointList() {
    LoadRequest request;
    request.allFormats = true;
    request.globalList = true;
    if (!load(request)) return;
    markAll();
    ownerShowSelected();
}

void LocationListAdapter::loadAll() {
    VS_SCOPE("LOCATIONLISTADAPTER:LOADALL");
    if (!list_) return;
    const LocationPtr current = currentLocation();
    const LocationListPtr stored = currentSelectionAsLocationList();
    LoadRequest request;
    request.list = list_;
    request.globalList = list_->isGlobalList();
    load(request);
    moveToLocation(current, false);
    if (owner())
        if (const std::optional<QString> mode = owner()->sortMode()) sortFromLocation(*mode);
    selectFromStoredLocationList(*stored);
    ownerShowSelected();
}

void LocationListAdapter::import() {
    if (!list_) return;
    if (globalList()) {
        // These are the program's own places: there is nothing to take into them.
        zulMessageBox(pdbTxt(kTextImportOwnList), pdbTxt(kTextImportCaption));
        return;
    }
    const LocationListPtr marked = locationListMarked();
    if (!marked || marked->locations.isEmpty()) {
        zulMessageBox(pdbTxt(kTextNothingMarked), pdbTxt(kTextImportCaption));
        return;
    }
    if (!zulJaNeinBox(pdbTxt(kTextImportQuestion), pdbTxt(kTextImportCaption))) return;
    const GlobalListUpdate update = updateGlobalLocationList(*marked);
    if (update.emptiedFirst) {
        persistentBox(pdbTxt(kTextReplaced), pdbTxt(kTextImportCaption), QStringLiteral("IMPORT_REPLACE_DONE"), 0);
    } else {
        // What became of each place: the growth of the list alone says nothing of a place
        // taken over another one, nor of one left as the pilot has it.
        persistentBox(pdbTxt3(kTextMerged, QString::number(update.added), QString::number(update.replaced),
                              QString::number(update.left)),
                      pdbTxt(kTextImportCaption), QStringLiteral("IMPORT_MERGE_DONE"), 0);
    }
    loadAll();
}

}  // namespace vs
