// The adapter's export of the shown places into a file or onto a connected instrument, and
// the airspaces as KML files of their own.

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/config.h"
#include "foundation/call_stack.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "instruments/filebased/drive_scan.h"
#include "ui/persistent_box.h"
#include "windows/placeviews/export_targets.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

namespace {

constexpr int kTextForceRoute = 14056;
constexpr int kTextForceCaption = 14057;
constexpr int kTextForceWaypoints = 14058;
constexpr int kTextRouteWord = 14059;
constexpr int kTextPlacesWord = 14060;
constexpr int kTextExportRoute = 98911;
constexpr int kTextExportPlaces = 98910;
constexpr int kTextOnePlace = 14062;
constexpr int kTextNothingToExport = 14063;
constexpr int kTextWaypointsOnly = 14077;
constexpr int kTextAirspacesOnly = 14078;
constexpr int kTextTargetCaption = 14074;
constexpr int kTextOpenAirCaption = 14080;
constexpr int kTextOpenAirFirst = 14081;
constexpr int kTextGpxQuestion = 14084;
constexpr int kTextGpxCaption = 14085;
constexpr int kTextWptCaption = 14086;
constexpr int kTextWptChoice1 = 14087;
constexpr int kTextWptChoice2 = 14088;
constexpr int kTextWptChoice3 = 14429;
constexpr int kTextWptChoice4 = 14428;
constexpr int kTextPlacesDone = 99201;
constexpr int kTextOnePlaceDone = 99202;
constexpr int kTextRouteDone = 99203;
constexpr int kTextPlacesFailed = 99204;
constexpr int kTextRouteFailed = 99205;
constexpr int kTextAirspacesDone = 99610;
constexpr int kTextOneAirspaceDone = 99611;
constexpr int kTextMixedDone = 99612;
constexpr int kTextAirspacesLine = 99613;
constexpr int kTextAirspacesFailed = 99614;
constexpr int kTextExportAirspaces = 99615;
constexpr int kTextExportedKindName = 14099;
constexpr int kTextOverwrite = 10074;
constexpr int kTextOpenKmz = 40542;
constexpr int kTextKmlCaption = 14111;
constexpr int kTextNothingSelected = 14112;
constexpr int kTextKmlDone = 14113;
constexpr int kTextNoAirspaceSelected = 97205;
constexpr int kTextKmlPartly = 97206;
constexpr int kTextNoThermals = 14690;
constexpr int kTextHiddenLeftOut = 99041;
constexpr int kTextNotWrittenLeftOut = 99042;
constexpr int kTextFormatLeftOut = 97207;
constexpr int kTextFormatTakesNone = 97208;
constexpr int kTextAirspacesCount = 99043;
constexpr int kTextPlacesCount = 99044;

// The places an export leaves out, under why: how many airspaces of which classes, how many
// other places.
QString leftOutLines(int reason, const LocationPtrList& places) {
    if (places.isEmpty()) return {};
    int airspaces = 0;
    QStringList classes;
    for (const LocationPtr& p : places) {
        if (!p->isAirspace()) continue;
        ++airspaces;
        const QString klasse = p->klasse().isEmpty() ? QStringLiteral("-") : p->klasse();
        if (!classes.contains(klasse)) classes.append(klasse);
    }
    classes.sort();
    QString text = QStringLiteral("\n\n") + pdbTxt(reason);
    if (airspaces > 0)
        text += QLatin1Char('\n') + pdbTxt2(kTextAirspacesCount, QString::number(airspaces), classes.join(QStringLiteral(", ")));
    if (places.size() > airspaces) text += QLatin1Char('\n') + pdbTxt1(kTextPlacesCount, QString::number(places.size() - airspaces));
    return text;
}

// What a waypoint writer is told: the four flags of the three waypoint dialects.
struct WaypointFlags {
    bool thermalMode = false;      // the thermal markers alone (the thermal file)
    bool alternative = false;      // every place in one file
    bool thermalPosition = false;  // the release point instead of the track's point
};

bool writeWaypoints(LocationList& list, int kind, const QString& path, const WaypointFlags& f) {
    const int mode = f.thermalPosition ? 1 : 0;
    if (kind == exportkind::kOzi) return list.writeToOzi(path, mode, f.thermalMode, f.alternative);
    if (kind == exportkind::kGpsDump) return list.writeToGpsDump(path, mode);
    return list.writeToWpt(path, mode, false);
}

// The waypoint sub-choices; FALSE when nothing was written (a cancel, or no file written).
enum class WaypointResult { Written, Failed, NoThermals, Cancelled };
// What the waypoint files hold: the files written and the places in them.
struct WaypointFiles {
    QStringList files;
    QSet<const Location*> places;
    void take(const LocationList& list, const QString& file) {
        files.append(file);
        places.unite(list.lastWritten());
    }
};
// choice: the sub-choice taken (1: the waypoints, 2: the thermals alone, 3: both in two files,
// 4: every place in one file).
WaypointResult exportWaypoints(LocationList& list, int kind, const QString& path, bool boundHasThermals,
                               int& choice, WaypointFiles& out) {
    const QStringList choices{pdbTxt(kTextWptChoice1), pdbTxt(kTextWptChoice2), pdbTxt(kTextWptChoice3),
                              pdbTxt(kTextWptChoice4)};
    choice = ui().choose(pdbTxt(kTextWptCaption), choices, 1);
    if (choice < 1 || choice > 4) return WaypointResult::Cancelled;
    bool releasePoint = false;
    if ((choice == 2 || choice == 3) && (kind == exportkind::kCompeGps || boundHasThermals)) {
        const int how = ui().choose(pdbTxt(98076), {QStringLiteral("Track2Thermik"), pdbTxt(98078)}, 1);
        if (how < 1) return WaypointResult::Cancelled;
        releasePoint = how == 2;
    }
    const QString thermalFile = getThermalFileName(path);
    const WaypointFlags thermals{true, false, releasePoint};
    const auto write = [&](const QString& file, const WaypointFlags& flags) {
        if (!writeWaypoints(list, kind, file, flags)) return false;
        out.take(list, file);
        return true;
    };
    switch (choice) {
        case 1:
            return write(path, {}) ? WaypointResult::Written : WaypointResult::Failed;
        case 2:
            // A thermal file of a selection without thermals would hold nothing.
            if (!list.hasThermals()) return WaypointResult::NoThermals;
            return write(thermalFile, thermals) ? WaypointResult::Written : WaypointResult::Failed;
        case 3: {
            bool ok = write(path, {});
            if (list.hasThermals()) ok = write(thermalFile, thermals) || ok;
            return ok ? WaypointResult::Written : WaypointResult::Failed;
        }
        default:
            return write(path, {false, true, false}) ? WaypointResult::Written : WaypointResult::Failed;
    }
}

// The folder, or its nearest parent that exists: where the save dialog can start.
QString existingFolder(const QString& folder) {
    QString dir = QDir::cleanPath(folder);
    while (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).path();
        if (up == dir) break;
        dir = up;
    }
    return dir.isEmpty() || dir == QDir::cleanPath(folder) ? folder : dir + QLatin1Char('/');
}

// held: whether the file written holds the place. Nullopt: the pilot cancelled the choice.
std::optional<bool> exportOpenAir(LocationList& list, const QString& path, std::function<bool(const Location&)>& held) {
    const QStringList choices{pdbTxt(kTextOpenAirFirst), pdbTxt(kTextOpenAirFirst + 1), pdbTxt(kTextOpenAirFirst + 2)};
    bool thermals = false;
    bool fai = false;
    switch (ui().choose(pdbTxt(kTextOpenAirCaption), choices, 1)) {
        case 1: fai = true; break;
        case 2: thermals = true; break;
        case 3: thermals = fai = true; break;
        default: return std::nullopt;
    }
    held = [thermals, fai](const Location& p) { return LocationList::writesToOpenAir(p, thermals, false, fai); };
    return list.writeToOpenAir(path, thermals, false, fai);
}

}  // namespace

void LocationListAdapter::saveAs(bool route, bool all, bool waypoints, bool airspaces) {
    VS_SCOPE("LOCATIONLISTADAPTER:SAVEAS");
    if (!list_ || !implementor_) return;
    const bool hasRoute = list_->route();
    if (!route && hasRoute) {
        persistentBox(pdbTxt(kTextForceRoute), pdbTxt(kTextForceCaption), QStringLiteral("EXPORT_FORCE_ROUTE"), 0);
        route = waypoints = airspaces = true;
    } else if (route && !hasRoute) {
        persistentBox(pdbTxt(kTextForceWaypoints), pdbTxt(kTextForceCaption), QStringLiteral("EXPORT_FORCE_WAYPOINT"), 0);
        route = false;
        waypoints = airspaces = all = true;
    }
    // The rows to export, in row order or in the order of the selection.
    QList<int> rows;
    if (route || all) {
        for (int n = 1; n <= itemCount(); ++n) rows.append(n);
    } else {
        rows = getSelection();
    }
    LocationPtrList places;
    QSet<const Location*> taken;
    for (const int n : rows) {
        const LocationPtr p = getItemValue(n);
        if (p && (p->isAirspace() ? airspaces : waypoints)) {
            places.append(p);
            taken.insert(p.get());
        }
    }
    // "All" is all the view shows: what its filters hide is named, never left out unsaid.
    LocationPtrList hidden;
    if (all && !route)
        for (const LocationPtr& p : list_->locations)
            if (p && (p->isAirspace() ? airspaces : waypoints) && !taken.contains(p.get())) hidden.append(p);
    const QString hiddenText = leftOutLines(kTextHiddenLeftOut, hidden);
    const QString kindWord = pdbTxt(route ? kTextRouteWord : kTextPlacesWord);
    // An export of airspaces alone names them, not places.
    const bool airspacesOnly = !route && airspaces && !waypoints;
    const QString caption = pdbTxt(route ? kTextExportRoute : airspacesOnly ? kTextExportAirspaces : kTextExportPlaces);
    // No is the pilot's choice, not a lack of places: the export ends without another word.
    if (places.size() == 1 && waypoints && airspaces && !zulJaNeinBox(pdbTxt(kTextOnePlace), caption)) return;
    if (places.isEmpty()) {
        if (hiddenText.isEmpty())
            persistentBox(pdbTxt(kTextNothingToExport), caption, QStringLiteral("EXPORT_SELECT_NONE"), 0);
        else
            zulMessageBox(pdbTxt(kTextNothingToExport) + hiddenText, caption);
        return;
    }

    // The targets: files by the flags, then the instruments connected now.
    ExportFlags flags{route, waypoints, airspaces};
    QList<ExportTarget> targets = fileTargets(flags, kindWord);
    const bool mixed = flags.waypoints && flags.airspaces;
    if (flags.route) {
        flags.waypoints = true;
        flags.airspaces = false;
    }
    SpecialTargets scan;
    targets += instrumentTargets(scan.varios(), flags);
    QStringList choices;
    int preselected = 1;
    const int lastKind = currentConfig()->lastLocationExportMode;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        choices.append(targets.at(i).choiceText(flags));
        if (preselected == 1 && targets.at(i).kind == lastKind && lastKind > 0) preselected = static_cast<int>(i) + 1;
    }
    const QString which = mixed ? QString()
                                : QStringLiteral(" (") + pdbTxt(flags.waypoints ? kTextWaypointsOnly : kTextAirspacesOnly) +
                                      QLatin1Char(')');
    const int choice = ui().choose(pdbTxt1(kTextTargetCaption, which), choices, preselected);
    if (choice < 1 || choice > targets.size()) return;

    bool withOverlays = true;
    if (std::any_of(places.begin(), places.end(), [](const LocationPtr& p) { return p->overlayed(); }))
        withOverlays = zulJaNeinBox(pdbTxt(98079), pdbTxt(98080));

    const ExportTarget target = targets.at(choice - 1);
    if (!target.isInstrument()) currentConfig()->lastLocationExportMode = static_cast<qint16>(target.kind);
    // A folder on an instrument's card is made only for a file that goes there: a pilot who
    // cancels leaves the card as it was.
    if (!target.isInstrument()) mkDirDeep(target.folder);
    // The ending in the letter case a missing one is added in.
    const QString initialName = (list_->name().isEmpty() ? kindWord : list_->name()) +
                                QString(target.pattern).remove(QLatin1Char('*')).toLower();
    // The name written may differ from the one chosen: the question comes below, once.
    const QString chosen = ui().saveFileNameUnasked(
        caption, existingFolder(target.folder) + initialName,
        target.displayName + QStringLiteral(" (") + target.pattern + QLatin1Char(')'));
    if (chosen.isEmpty()) return;
    const QString path = getExportFullPath(chosen, target.isInstrument() ? target.folder : QString(), target.pattern);
    if (QFileInfo::exists(path) && !zulJaNeinBox(pdbTxt1(kTextOverwrite, ohneExt(path)), caption)) return;
    if (target.isInstrument()) mkDirDeep(target.folder);

    // The export list: the places themselves, sorted by name, and the route.
    auto exportList = LocationList::create();
    for (const LocationPtr& p : places)
        if (withOverlays || !p->overlayed()) exportList->locations.append(p);
    if (flags.route && hasRoute)
        if (const LocationListPtr points = routePointList())
            for (const LocationPtr& p : points->locations) {
                const auto point = std::dynamic_pointer_cast<IndexedLocation>(p);
                exportList->addRoutePoint(*p, point ? point->routePointInfo() : nullptr);
            }
    std::stable_sort(exportList->locations.begin(), exportList->locations.end(),
                     [](const LocationPtr& a, const LocationPtr& b) {
                         return a->waypointNameLong().toUpper() < b->waypointNameLong().toUpper();
                     });

    bool ok = false;
    bool ownFormat = false;
    // What the file holds, as its writer tells; nullopt: all it was handed (the program's own
    // format, an instrument, which takes the list as it is).
    std::optional<QSet<const Location*>> inFile;
    const auto writtenByList = [&inFile, &exportList] { inFile = exportList->lastWritten(); };
    QString written = path;
    // Which places the file written holds, for the formats a place list is read from again;
    // empty: not all of the list can be told to be in it.
    std::function<bool(const Location&)> held;
    const auto waypoint = [](const Location& p) { return !p.isAirspace() && !p.isThermal(); };
    using namespace exportkind;
    if (target.isInstrument()) {
        ok = target.instrument->writeLocationList(*exportList, ohneExt(stripDir(chosen, true)), flags.waypoints,
                                                  flags.airspaces);
    } else if (target.kind == kOpenAir) {
        const std::optional<bool> done = exportOpenAir(*exportList, path, held);
        if (!done) return;
        ok = *done;
        writtenByList();
    } else if (target.kind == kAirspaces) {
        ok = exportList->writeToOpenAir(path, false, true, false);
        writtenByList();
        held = [](const Location& p) { return LocationList::writesToOpenAir(p, false, true, false); };
    } else if (target.kind == kGpx) {
        const bool withAirspaces = !zulJaNeinBox(pdbTxt(kTextGpxQuestion), pdbTxt(kTextGpxCaption));
        ok = exportList->writeToGpx(path, withAirspaces);
        writtenByList();
        held = [withAirspaces](const Location& p) { return !p.isThermal() && (withAirspaces || !p.isAirspace()); };
    } else if (target.kind == kCompeGps || target.kind == kOzi || target.kind == kGpsDump) {
        int choice = 0;
        WaypointFiles files;
        const WaypointResult r = exportWaypoints(*exportList, target.kind, path, list_->hasThermals(), choice, files);
        if (r == WaypointResult::Cancelled) return;
        if (r == WaypointResult::NoThermals) {
            zulMessageBox(pdbTxt(kTextNoThermals), caption);
            return;
        }
        ok = r == WaypointResult::Written;
        inFile = files.places;
        // The thermals alone go to a file of their own name; both kinds, to two files.
        if (!files.files.isEmpty()) written = files.files.join(QLatin1Char('\n'));
        if (choice == 1) held = waypoint;
        if (choice == 4) held = [](const Location& p) { return !p.isAirspace(); };
    } else if (target.kind == kMp) {
        ok = exportList->writeToMp(path);
        writtenByList();
    } else if (target.kind == kCup) {
        ok = exportList->writeToCup(path);
        writtenByList();
        held = waypoint;
    } else if (target.kind == kKmz) {
        ok = exportList->writeToFile(path, true);
        writtenByList();
        if (ok && zulJaNeinBox(pdbTxt(kTextOpenKmz) + QLatin1Char('?'), pdbTxt(98081)))
            placeViewsOpenFile(path);
    } else {
        ok = exportList->writeToFile(path, true);
        ownFormat = true;
    }

    if (!ok && inFile && inFile->isEmpty()) {
        // Not a file that failed: the format takes none of them, and no file was written.
        zulMessageBox(pdbTxt(kTextFormatTakesNone) + leftOutLines(kTextFormatLeftOut, exportList->locations), caption);
        return;
    }
    if (!ok) {
        zulErrorBox(pdbTxt1(route ? kTextRouteFailed : airspacesOnly ? kTextAirspacesFailed : kTextPlacesFailed, path), caption);
        return;
    }
    // The count is what the file holds: the airspace file takes airspaces of the classes its
    // readers know, a waypoint file no airspaces, no format a place marked faulty but the
    // program's own.
    LocationPtrList notWritten;
    if (inFile)
        for (const LocationPtr& p : exportList->locations)
            if (!inFile->contains(p.get())) notWritten.append(p);
    // Whole sentences per kind and count: a kind's word or a plural never lands mid-sentence.
    // Airspaces are counted as airspaces; places and airspaces together, each on a line.
    const qsizetype count = exportList->locations.size() - notWritten.size();
    qsizetype airspaceCount = 0;
    for (const LocationPtr& p : exportList->locations)
        if (p->isAirspace() && !notWritten.contains(p)) ++airspaceCount;
    const qsizetype placeCount = count - airspaceCount;
    QString done;
    if (route)
        done = pdbTxt2(kTextRouteDone, QString::number(count), written);
    else if (airspaceCount > 0 && placeCount > 0)
        done = pdbTxt1(kTextMixedDone, written) + QLatin1Char('\n') + pdbTxt1(kTextPlacesCount, QString::number(placeCount)) +
               QLatin1Char('\n') + pdbTxt1(kTextAirspacesLine, QString::number(airspaceCount));
    else if (airspaceCount > 0)
        done = airspaceCount == 1 ? pdbTxt1(kTextOneAirspaceDone, written)
                                  : pdbTxt2(kTextAirspacesDone, QString::number(airspaceCount), written);
    else
        done = count == 1 ? pdbTxt1(kTextOnePlaceDone, written) : pdbTxt2(kTextPlacesDone, QString::number(count), written);
    const QString leftOut =
        hiddenText + leftOutLines(target.kind == kAirspaces ? kTextNotWrittenLeftOut : kTextFormatLeftOut, notWritten);
    if (leftOut.isEmpty())
        persistentBox(done, caption, QStringLiteral("EXPORT_DONE"), 0);
    else
        zulMessageBox(done + leftOut, caption);
    // All of the shown list went into the file: it is saved there, and may make way for
    // another list without a question, in the program's own format as in a CUP, OpenAir or
    // waypoint file.
    if (ownFormat) held = [](const Location&) { return true; };
    if (held) {
        QSet<const Location*> saved;
        for (const LocationPtr& p : exportList->locations)
            if (held(*p)) saved.insert(p.get());
        // A route goes whole only into the program's own format.
        const bool whole = (!hasRoute || (flags.route && ownFormat)) &&
                           std::all_of(list_->locations.cbegin(), list_->locations.cend(),
                                       [&saved](const LocationPtr& p) { return !p || saved.contains(p.get()); });
        if (whole) {
            list_->keepAsInFile(path);
            list_->exportKmlOfKeptEdits();
        }
    }
    if (ownFormat) {
        exportList->setFullPath(path);
        if (owner() && owner()->listInfo())
            owner()->setListInfo(pdbTxt(kTextExportedKindName) + QStringLiteral(": ") + ohneExt(stripDir(path, true)));
        LoadRequest show;
        show.route = route;
        show.list = exportList;
        load(show);
    }
    if (QWidget* w = ownerWidget()) w->setFocus();
}

void LocationListAdapter::exportAirspacesToKml() {
    const QString caption = pdbTxt(kTextKmlCaption);
    if (selectedCount() == 0) {
        zulMessageBox(pdbTxt(kTextNothingSelected), caption);
        return;
    }
    LocationPtrList airspaces;
    for (const LocationPtr& p : selectedLocations())
        if (p && p->isAirspace()) airspaces.append(p);
    if (airspaces.isEmpty()) {
        zulMessageBox(pdbTxt(kTextNoAirspaceSelected), caption);
        return;
    }
    // Each airspace its own file, named as the list names them: two whose names differ only
    // in blanks or signs never write one file twice.
    LocationPtrList named = list_ ? list_->locations : LocationPtrList();
    for (const LocationPtr& p : airspaces)
        if (!named.contains(p)) named.append(p);
    const QHash<const Location*, QString> names = LocationList::kmlFileNames(named);
    int written = 0;
    for (const LocationPtr& p : airspaces)
        if (p->exportKml(names.value(p.get()))) ++written;
    const int failed = static_cast<int>(airspaces.size()) - written;
    if (failed > 0)
        zulMessageBox(pdbTxt2(kTextKmlPartly, QString::number(written), QString::number(failed)), caption);
    else
        persistentBox(pdbTxt1(kTextKmlDone, QString::number(written)), caption, QStringLiteral("EXPORT_KML_DONE"), 0);
}

}  // namespace vs
