// Any place file into a place list: the reader chosen by the file's suffix, KMZ archives
// unpacked in a private folder, and the places of an IGC flight.

#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "foundation/zip_archive.h"
#include "places/airspace_kind.h"
#include "places/place_import.h"
#include "places/place_import_common.h"
#include "places/places_classes.h"
#include "places/thermal_places.h"
#include "tracks/thermal.h"

namespace vs {

namespace {

constexpr int kTextAirspaces = 14102;
constexpr int kTextWaypoints = 14103;
constexpr int kTextCup = 14104;
constexpr int kTextKml = 14105;
constexpr int kTextUnreadableFile = 14106;
constexpr int kTextFlight = 10043;
constexpr int kTextSkippedRecords = 96005;
constexpr int kTextSkippedRecord = 99200;
constexpr int kTextSkippedCaption = 14321;
constexpr int kMaxSkippedShown = 12;

// Import mode stays on while a reader fills the list; readLocationList switches it off before
// handing the list out.
LocationListPtr newImportList() {
    LocationListPtr list = LocationList::create();
    list->setImportMode(true);
    return list;
}

// The first KML entry of the archive, unpacked into the folder; empty when there is none.
QString unpackFirstKml(const QString& archive, const QTemporaryDir& folder) {
    for (const QString& name : getFilesInZip(archive)) {
        // Only a plain name goes into the folder: nothing can land beside it.
        if (!name.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive) || name.contains(QLatin1Char('/')))
            continue;
        // The target keeps the entry's own name, because readLocationList later names the list
        // after it: "doc.kml" gives "doc".
        const QString target = folder.filePath(name);
        VS_TRACE(archive, target);
        // The first suitable entry decides. If it cannot be unpacked the result is empty, and
        // later entries are not tried.
        return unzipSingleFile(archive, target) && QFileInfo(target).isFile() ? target : QString();
    }
    return {};
}

// What a file reader passed over, at most a dozen lines of it.
void showSkippedRecords(const QString& file, const QStringList& skipped) {
    // With 13 records the box shows 12 and "...", while the sentence above them still gives the
    // full count of 13.
    QStringList shown = skipped.mid(0, kMaxSkippedShown);
    if (skipped.size() > kMaxSkippedShown) shown.append(QStringLiteral("..."));
    const QString said = skipped.size() == 1 ? pdbTxt1(kTextSkippedRecord, file)
                                             : pdbTxt2(kTextSkippedRecords, file, QString::number(skipped.size()));
    zulMessageBox(said + QStringLiteral("\n\n") +
                      shown.join(QLatin1Char('\n')),
                  pdbTxt(kTextSkippedCaption));
}

// The static lives inside the function, so it exists from the first call on, whichever of setting
// and reading comes first. Until a reader is installed it is empty and tests as false.
IgcFlightReader& igcFlightReader() {
    static IgcFlightReader reader;
    return reader;
}

}  // namespace

// A later call replaces the earlier reader, and an empty function takes it away again.
void setIgcFlightReader(IgcFlightReader reader) {
    igcFlightReader() = std::move(reader);
}

// The result of protect is dropped on purpose of the contract to never report: an error ends the
// import quietly, and places added before it stay in the list.
void importFromIgc(LocationList& list, const QString& file, Progress* progress) {
    VS_SCOPE("LOCATIONLIST:IMPORTFROMIGC");
    protect([&] {
        const IgcFlightReader& reader = igcFlightReader();
        if (!reader) return;
        std::optional<IgcFlightPlaces> read = reader(file);
        if (!read) return;
        FlightPlaces& flight = read->flight;
        // Set before addFlight, so that the flight is added with its file name, without folder and
        // in capitals: "day/a.igc" gives "A.IGC".
        flight.igc = QFileInfo(file).fileName().toUpper();
        list.addFlight(flight, false, true, false, false);
        for (const std::shared_ptr<Thermal>& thermal : read->thermals) {
            // The reader may leave null entries among the thermals; these are passed over.
            if (!thermal) continue;
            const LocationPtr place = thermalAsLocation(thermal);
            if (progress) progress->update(flight.id + QLatin1Char('-') + place->name);
            list.addLocation(place, true, true);
        }
    });
}

// Each branch fills result and then info, all under one protect, and the common end names the
// list. Because info is written after the reading, it keeps the caller's text when a reader
// throws. A list that was only partly filled when an error arrives here is dropped and null is
// returned.
LocationListPtr readLocationList(const QString& file, QString& info, const QString& label,
                                 const QString& errorCaption, bool setup, bool all, bool quiet) {
    VS_SCOPE("READLOCATIONLIST");
    QFileInfo source(file);
    // Only the last suffix counts, in any case, while completeBaseName keeps the earlier ones:
    // "alps.2.cup" is read as CUP and named "alps.2".
    const QString suffix = source.suffix().toUpper();
    LocationListPtr result;
    QStringList skipped;
    bool known = true;
    QTemporaryDir unpacked;  // a KMZ's entry lives here while it is read, and goes with it
    const bool ok = protect([&] {
        if (suffix == QLatin1String("XML") || suffix == QLatin1String("LOC")) {
            result = readLocationListFile(file, 50);
            // Throwing leaves the protected block, so a null list ends in the same error box as a
            // failed read.
            if (!result) throw Error(QStringLiteral("no place list: ") + file);
            info = label + QStringLiteral(": ") + source.completeBaseName();
        } else if (suffix == QLatin1String("GPX")) {
            result = newImportList();
            importGpx(*result, file, false, setup, all, quiet);
            info = label + QStringLiteral(": ") + source.completeBaseName() + QStringLiteral(" (GPX)");
        } else if (suffix == QLatin1String("TSK")) {
            result = newImportList();
            importSkytraxxTsk(*result, file, quiet);
            info = label + QStringLiteral(": ") + source.completeBaseName() + QStringLiteral(" (TSK)");
        } else if (suffix == QLatin1String("TXT") || suffix == QLatin1String("FAS") ||
                   suffix == QLatin1String("OPENAIR")) {
            result = newImportList();
            // Without an airspace kind the file cannot be read, and that counts as an error rather
            // than as an empty list.
            AirspaceKind* airspaces = airspaceKind();
            if (!airspaces) throw Error(QStringLiteral("airspaces cannot be read here: ") + file);
            // Skipped records are only collected here. The notice waits until the reading has
            // succeeded.
            skipped = airspaces->importOpenAir(*result, file, quiet);
            info = pdbTxt(kTextAirspaces) + QStringLiteral(": ") + source.completeBaseName() +
                   (suffix == QLatin1String("OPENAIR") ? QStringLiteral(" (OPENAIR)") : QStringLiteral(" (TXT/FAS)"));
        } else if (suffix == QLatin1String("IGC")) {
            result = newImportList();
            // importFromIgc keeps its errors to itself, so a file without a flight gives an empty
            // list here, not null.
            importFromIgc(*result, file, nullptr);
            info = properPdbTxt(kTextFlight) + QStringLiteral(": ") + source.completeBaseName() +
                   QStringLiteral(" (IGC)");
        } else if (suffix == QLatin1String("WPT")) {
            result = newImportList();
            importWpt(*result, file, all, quiet);
            info = pdbTxt(kTextWaypoints) + QStringLiteral(": ") + source.completeBaseName() +
                   QStringLiteral(" (WPT)");
        } else if (suffix == QLatin1String("CUP")) {
            result = newImportList();
            // importCup catches its own read errors and shows its own box. A bad line therefore
            // does not reach this protect, and the places before it are returned.
            importCup(*result, file, all, quiet);
            info = pdbTxt(kTextCup) + QStringLiteral(": ") + source.completeBaseName() + QStringLiteral(" (CUP)");
        } else if (suffix == QLatin1String("KML")) {
            result = newImportList();
            importKml(*result, file, all);
            info = pdbTxt(kTextKml) + QStringLiteral(": ") + source.completeBaseName() + QStringLiteral(" (KML)");
        } else if (suffix == QLatin1String("KMZ")) {
            if (!unpacked.isValid()) throw Error(QStringLiteral("no temporary folder"));
            const QString kml = unpackFirstKml(file, unpacked);
            if (kml.isEmpty()) return;
            // From here on source is the unpacked entry, so both info and the list's name come
            // from it and not from the archive.
            source = QFileInfo(kml);
            result = newImportList();
            importKml(*result, kml, all);
            info = pdbTxt(kTextKml) + QStringLiteral(": ") + source.completeBaseName() + QStringLiteral(" (KML)");
        }
        if (result) {
            // Applies to the program's own lists as well: they too leave import mode and take the
            // file's name.
            result->setImportMode(false);
            result->setName(source.completeBaseName());
        } else {
            // A suffix that matched no branch leaves result null and arrives here without any
            // error thrown.
            known = false;
        }
    });
    // "NONE" silences the notice of skipped records as well as the error box.
    const bool boxes = errorCaption != QLatin1String("NONE");
    if (ok && known) {
        if (boxes && !skipped.isEmpty()) showSkippedRecords(file, skipped);
        return result;
    }
    // A file of no kind read here is said so as well, never passed over in silence.
    if (boxes) zulErrorBox(pdbTxt2(kTextUnreadableFile, file, label), errorCaption);
    return nullptr;
}

}  // namespace vs
