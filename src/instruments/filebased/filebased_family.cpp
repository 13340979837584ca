#include "instruments/filebased/filebased_family.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <functional>

#include "foundation/call_stack.h"
#include "foundation/file_kinds.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/filebased/card_paths.h"
#include "instruments/filebased/drive_scan.h"
#include "instruments/transport/instrument_clock.h"
#include "places/location_list.h"
#include "places/route_point.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

constexpr int kTextProblemHint = 14460;
constexpr int kTextHeading = 14461;
constexpr int kTextInfo = 14462;
constexpr int kTextWpt = 14463;
constexpr int kTextFlightsRead = 14490;
constexpr int kTextSaveCaption = 14495;
constexpr int kTextAirspaces = 14315;
constexpr int kTextWriting = 14323;
constexpr int kTextWaypoints = 14325;
constexpr int kTextFailed = 13134;
constexpr int kTextFlyingArea = 13344;
constexpr int kTextReplace = 10074;
constexpr int kTextAirspaceFiles = 14069;
constexpr int kTextWaypointFiles = 14072;
constexpr int kTextRouteFiles = 14073;
constexpr int kTextAirspaceChoice = 14329;
constexpr int kTextNoAirspaces = 14628;

void traceCallStack() { VS_TRACE(procNameInfo(1, 5)); }

RoutePointInfoPtr routePointInfoOf(const UploadRoutePoint& point) {
    auto info = std::make_shared<RoutePointInfo>();
    info->cylinder = point.cylinder;
    info->startTime = point.startTime;
    info->numGates = point.numGates;
    info->gap = point.gap;
    info->type = point.type;
    return info;
}

}  // namespace

QString getThermalFileName(const QString& file) {
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < file.lastIndexOf(QLatin1Char('/'))) return file;
    return file.left(dot) + QStringLiteral(".thermals.") + file.mid(dot + 1).toUpper();
}

// ---- properties ------------------------------------------------------------------------------

QString FilebasedFamily::getRoot(const QString&) { return {}; }

QString FilebasedFamily::waypointExtension() const { return wptEnabled() ? QStringLiteral("WPT") : QString(); }

QString FilebasedFamily::airspaceExtension() const { return airspaceSupport() ? QStringLiteral("TXT") : QString(); }

QString FilebasedFamily::infoTextWith(int closingText) const {
    return asciiUnderlined(pdbTxt1(kTextHeading, modelCaption())) + kCrLf + pdbTxt(closingText);
}

void FilebasedFamily::resetDeviceData() {
    setSerial(0);
    setOwner(QString());
    setModel(modelCaption());
}

QString FilebasedFamily::defaultInfoText() const { return infoTextWith(kTextInfo); }

QString FilebasedFamily::defaultProblemHintText() const { return pdbTxt(kTextProblemHint); }

QString FilebasedFamily::defaultWptText() const { return pdbTxt(kTextWpt); }

QByteArray FilebasedFamily::location2WaypointSequence(const UploadPlace&) {
    traceCallStack();
    return {};
}

QList<QByteArray> FilebasedFamily::airspace2WaypointSequence(const UploadPlace&) {
    traceCallStack();
    return {};
}

QString FilebasedFamily::targetFile(const QString& subDir, const QString& name, const QString& extension) const {
    QString base = fileNameComponent(name);
    if (base.isEmpty()) base = fileNameComponent(pdbTxt(kTextFlyingArea));
    QString relative = subDir.isEmpty() ? QString() : subDir + QLatin1Char('/');
    relative += base + QLatin1Char('.') + extension;
    return cardPath(root(), relative);
}

// ---- connection and device ----------------------------------------------------------------------

bool FilebasedFamily::connected() const {
    if (cRoot_.isEmpty()) cRoot_ = getRootOfClass(className());
    return !cRoot_.isEmpty();
}

void FilebasedFamily::requestDirect() {
    VS_SCOPE("FILEBASED_FAMILY:REQUESTDIRECT");
    getVarioData();
    setReadMode(true);
    setCommControlText(guiInfoString() + kCrLf + kCrLf + defaultInfoText(), kStatusColour);
    setAirspaceCounts(0, 0, 0);
}

// ---- flight listing ----------------------------------------------------------------------------

QString FilebasedFamily::flightStamp(const QString& path) const { return getIgcTimeStamp(path); }

QVariantList FilebasedFamily::filesBelowRoot(const QString& folder) const {
    if (root().isEmpty() || !cardDirExists(root(), folder)) return {};
    return dirRecursive(cardPath(root(), folder) + QStringLiteral("/*.IGC"));
}

void FilebasedFamily::standardFlightListing(const QVariantList& files, const ListingStyle& style) {
    VS_SCOPE("FILEBASED_FAMILY:REQUESTFLIGHTMEMORY");
    CommDialog* dialog = commDialog();
    CommProgressBar* bar = dialog ? dialog->progressBar() : nullptr;
    const int n = static_cast<int>(files.size());
    if (bar) {
        bar->setValue(0);
        bar->setRange(1, style.twoStepsPerFile ? 2 * n : n);
    }
    read().clear();
    for (int i = 1; i <= n; ++i) {
        const QVariantList row = files[i - 1].toList();
        const QString path = row.value(0).toString();
        if (style.processEvents) instrumentClock().processEvents();
        if (style.twoStepsPerFile && bar) bar->setValue(2 * i - 1);
        const QString stamp = flightStamp(path);
        VS_TRACE(path, stamp);
        if (!stamp.isEmpty() && dateValid(QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd")))) {
            const auto flight = RawFlightFromIgc::create();
            flight->rereadFromIgcFile(path, 0, false, false, QString(), QString(), false);
            if (!flight->displayRed()) {
                flight->setNumber(i);
                if (style.firmwareOnFlights) flight->setFirmware(firmware());
                flight->setDateRead(row.value(2).toDate());
                flight->setDevice(model());
                flight->setIgcBuffer(file2Text(path));
                // The values stay; the barogram itself is read again on import.
                flight->setFlightDate(flight->flightDate());
                flight->setBaro(nullptr);
                flight->clearTrackPoints();
                read().append(flight);
            }
        }
        if (style.twoStepsPerFile) {
            if (style.processEvents) instrumentClock().processEvents();
            if (bar) bar->setValue(2 * i);
        } else if (bar) {
            bar->setValue(i);
        }
    }
    const auto key = [](const RawFlightPtr& f) {
        return f->flightDate().toString(QStringLiteral("yyyyMMdd")) + f->timeStart();
    };
    std::stable_sort(read().begin(), read().end(),
                     [&](const RawFlightPtr& a, const RawFlightPtr& b) { return key(a) < key(b); });
    const int m = static_cast<int>(read().size());
    VS_TRACE(QStringLiteral("listed"), m);
    if (dialog) dialog->flights().clear();
    for (int j = 1; j <= m; ++j) {
        setValidIgcName(read()[j - 1], static_cast<quint32>(j), false);
        if (dialog) dialog->flights().append(read()[j - 1]);
    }
    if (dialog) dialog->updateFlightList(nullptr);
    if (bar) bar->setValue(0);
    const QString problems =
        listingProblems_.isEmpty() ? QString() : listingProblems_.join(kCrLf) + kCrLf + kCrLf;
    listingProblems_.clear();
    // The count of the list as it is when told: the pilot may delete flights from it.
    tellReadOver(problems,
                 [this] {
                     return pdbTxt2(kTextFlightsRead, QString::number(flightsListed()), filterDateText()) +
                            kParagraphBreak + defaultInfoText();
                 },
                 kStatusColour);
    if (dialog && dialog->autoCommit() && m > 0) dialog->exitButton();
    if (dialog) dialog->enableExit(true);
    setAirspaceCounts(0, 0, 0);
}

// ---- writing places ---------------------------------------------------------------------------

bool FilebasedFamily::writeWptDirect(const QList<SelectionEntry>& entries, const QString& listName) {
    VS_SCOPE("FILEBASED_FAMILY:WRITEWPTDIRECT");
    const QString caption = pdbTxt(kTextSaveCaption);
    const LocationListPtr list = LocationList::create();
    list->setName(listName);
    // One record per place: a route point comes twice, plain and with its task data.
    QHash<const UploadPlace*, LocationPtr> records;
    bool hasRoute = false;
    for (const SelectionEntry& e : entries) {
        if (!e.place) continue;
        LocationPtr& record = records[e.place.get()];
        if (!record) record = placeRecord(*e.place);
        list->addLocationDirect(record, true);
        if (e.routePoint) {
            list->addRoutePoint(*record, routePointInfoOf(*e.routePoint));
            hasRoute = true;
        }
    }
    std::stable_sort(list->locations.begin(), list->locations.end(), [](const LocationPtr& a, const LocationPtr& b) {
        return a->waypointNameLong().toUpper() < b->waypointNameLong().toUpper();
    });
    const bool airspaceFile = list->countLocations() <= 0 && list->countAirspaces() > 0;
    const QString subDir = airspaceFile ? airspaceSubDir() : waypointSubDir();
    const QString extension = airspaceFile ? airspaceExtension() : waypointExtension();
    const QString folder = cardPath(root(), subDir.isEmpty() ? QString() : subDir + QLatin1Char('/'));
    QString name = listName;
    if (name.isEmpty()) name = hasRoute ? QStringLiteral("Route") : pdbTxt(kTextFlyingArea);
    const int filterText = airspaceFile ? kTextAirspaceFiles : hasRoute ? kTextRouteFiles : kTextWaypointFiles;
    const QString chosen = ui().saveFileNameUnasked(
        caption, checkPath(folder) + fileNameComponent(name) + QLatin1Char('.') + extension,
        pdbTxt(filterText) + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
    if (chosen.trimmed().isEmpty()) return false;
    // Only the name counts: the file goes into the instrument's own folder.
    const QString base = fileNameComponent(stripDir(ohneExt(chosen), true));
    if (base.isEmpty()) return false;
    const QString target = targetFile(subDir, base, extension);
    if (QFileInfo::exists(target) && !zulJaNeinBox(pdbTxt1(kTextReplace, target), caption)) return false;
    airspaceChoiceCancelled_ = false;
    return writeLocationList(*list, base, !airspaceFile, airspaceFile) && !airspaceChoiceCancelled_;
}

bool FilebasedFamily::writeLocationList(LocationList& list, const QString& name, bool waypoints, bool airspaces) {
    VS_SCOPE("FILEBASED_FAMILY:WRITELOCATIONLIST");
    bool ok = true;
    const bool routeStep = list.route() && !routeSubDir().isEmpty();
    const int steps = (airspaces ? 1 : 0) + (waypoints ? 1 : 0) + (routeStep ? 1 : 0) + 1;
    std::unique_ptr<Progress> progress = ui().startProgress({QString(), {pdbTxt(kTextWriting)}, steps});
    QString failedStep;
    stepProblem_.clear();
    const auto step = [&](const QString& label, bool run, const std::function<bool()>& write) {
        if (progress) progress->update(label + QStringLiteral("..."));
        if (!ok || !run) return;
        ok = write();
        if (!ok) failedStep = label;
    };
    // Airspaces alone for an instrument that takes none: nothing would be written, which
    // must not pass for a successful save.
    const bool nothingTaken = airspaces && !waypoints && !airspaceSupport() && list.countAirspaces() > 0;
    step(pdbTxt(kTextAirspaces), airspaces, [&] {
        if (!nothingTaken) return writeLocationListAirspaces(list, name);
        setStepProblem(pdbTxt1(kTextNoAirspaces, modelCaption()));
        return false;
    });
    step(pdbTxt(kTextWaypoints), waypoints, [&] { return writeLocationListWaypoints(list, name); });
    step(QStringLiteral("Route"), waypoints && routeStep, [&] { return writeLocationListRoute(list, name); });
    step(QStringLiteral("HGT"), true, [&] { return writeLocationListElevations(progress.get()); });
    if (progress) progress->end();
    if (!ok) {
        QString text = QStringLiteral("Export ") + failedStep + QLatin1Char(' ') + pdbTxt(kTextFailed);
        if (!stepProblem_.isEmpty()) text += kCrLf + kCrLf + stepProblem_;
        zulErrorBox(text, QStringLiteral("Export"));
    }
    stepProblem_.clear();
    return ok;
}

bool FilebasedFamily::writeLocationListAirspaces(LocationList& list, const QString& name) {
    // An instrument that takes airspaces but names no folder for them reads them from its
    // root folder; the file goes there rather than nowhere.
    if (!airspaceSupport() || (!list.hasThermals() && list.countAirspaces() == 0)) return true;
    const QString file = targetFile(airspaceSubDir(), name, QStringLiteral("TXT"));
    struct Kinds {
        int text;
        bool thermals, airspaces, fai;
    };
    static const Kinds kinds[] = {{14324, false, true, false},
                                  {14081, false, false, true},
                                  {14330, true, false, false},
                                  {14331, true, false, true},
                                  {14083, true, true, true}};
    QStringList texts;
    for (const Kinds& k : kinds) texts << pdbTxt(k.text);
    const int choice = ui().choose(pdbTxt(kTextAirspaceChoice), texts, 1);
    if (choice < 1 || choice > static_cast<int>(texts.size())) {
        airspaceChoiceCancelled_ = true;  // nothing written, yet no failure to report
        return true;
    }
    const Kinds& k = kinds[choice - 1];
    return list.writeToOpenAir(file, k.thermals, k.airspaces, k.fai);
}

}  // namespace vs
