#include "mainwindow/flight_exports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "foundation/zip_archive.h"
#include "logbook/flight_set.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "document/igc_flight.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"

namespace vs {

namespace {

// "The archive %1 was created. No airspace of the place list lies near the tracks: it holds none."
constexpr int kTextCreatedWithoutAirspaces = 97400;
// "Open 1 KML file in Google Earth?"
constexpr int kTextOpenOneKml = 97401;

QString flightFolder() {
    const LogbuchPtr logbook = mainLogbuch();
    return logbook ? logbook->extDataDir() : QString();
}

bool existsIn(const QString& folder, const QString& name) {
    return !folder.isEmpty() && !name.isEmpty() && QFileInfo(folder + name).isFile();
}

// The save dialog of an export, with the one question before an existing file: about the
// file written, whose name may differ from the one chosen. Empty: ended.
QString chooseTarget(const QString& title, const QString& filter,
                     QString (*nameOf)(const QString&)) {
    const QString chosen = ui().saveFileNameUnasked(title, dataDir(), filter);
    if (chosen.isEmpty()) return {};
    const QString target = nameOf(chosen);
    if (QFileInfo::exists(target) && !zulJaNeinBox(pdbTxt1(10074, target), title)) return {};
    return target;
}

}  // namespace

QString kmzFileName(const QString& chosen) {
    return withEnding(chosen, QStringLiteral("kmz"));
}

QString igcZipFileName(const QString& chosen) {
    // A ZIP name is taken as the pilot typed it; any other, dots and all, gets the archive's
    // usual ending.
    if (chosen.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) return chosen;
    return chosen + QStringLiteral("_igc.zip");
}

void exportAsKml(DocumentHost& host) {
    VS_SCOPE("SDILOGBUCH:EXPORTASKML");
    const QString title = pdbTxt(12095);
    if (!hasFlightsToExport(title)) return;
    const QString archive =
        chooseTarget(title, pdbTxt(12096) + QStringLiteral(" (*.KMZ *.kmz)"), kmzFileName);
    if (archive.isEmpty()) return;
    FlightSet set = host.getSelectedFlights(pdbTxt(12097), true, true, false, true);
    if (set.count() == 0) return;
    // Without an airspace in the place list there is nothing to ask about.
    const LocationListPtr places = LocationList::globalList();
    const bool airspaces = places && places->countAirspaces() > 0 && zulJaNeinBox(pdbTxt(12098), title);
    int airspacesWritten = 0;
    const QString kml = set.toKml(airspaces, &airspacesWritten);
    if (kml.isEmpty()) {
        zulErrorBox(pdbTxt(12102), title);
        return;
    }
    // The entry is named after the archive, so that it says what it holds once unpacked.
    const QString temp = tempDirectory() + QFileInfo(archive).completeBaseName() + QStringLiteral(".kml");
    if (!string2File(kml.toUtf8(), temp)) {
        zulErrorBox(pdbTxt1(12101, archive), title);
        return;
    }
    bool stopped = false;
    if (createZip(archive, QString(), {temp}, true, true, &stopped)) {
        // The export's own temporary file, packed now.
        QFile::remove(temp);
        // Airspaces asked for and none near the tracks: the pilot would look for them in vain.
        const bool withoutAirspaces = airspaces && airspacesWritten == 0;
        zulMessageBox(pdbTxt1(withoutAirspaces ? kTextCreatedWithoutAirspaces : 12099, archive), title);
    } else if (stopped) {
        // Stopped by the pilot: nothing of the export is left behind, its temporary file neither.
        QFile::remove(temp);
        tellArchiveNotMade(true, archive, QString(), title);
    } else {
        zulMessageBox(pdbTxt1(12100, temp), title);
    }
}

int allKmlFromIgc() {
    VS_SCOPE("SDILOGBUCH:ALLKMLFROMIGC");
    const LogbuchPtr logbook = mainLogbuch();
    if (!checkActualLogbuch() || !logbook || logbook->count() == 0) return 0;
    const QString folder = flightFolder();
    ProgressSpec spec;
    spec.lines = {pdbTxt1(12063, QStringLiteral("KML"))};
    spec.steps = logbook->count();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    int written = 0;
    const QList<FlightPtr> flights = logbook->flights();
    for (const FlightPtr& f : flights) {
        if (!f || !existsIn(folder, f->igc())) {
            progress->update(QString());
            continue;
        }
        if (kmlFromIgc(*f, false)) ++written;
        progress->update(f->igc());
    }
    progress->end();
    return written;
}

namespace {
// "No program is set up for %1 files. The file is here: %2"
constexpr int kTextNoProgramFor = 49230;

// "The take-off sites could not be written to the KML file %1: %2"
constexpr int kTextSitesNotWritten = 99460;

// Without a program for KML files the desktop does nothing: FALSE, so that the pilot hears why.
bool openKml(const QString& path) {
    return openFileWithItsProgram(QFileInfo(path).absoluteFilePath(), QString::fromLatin1(kKmlMimeType));
}
}  // namespace

void startKml(DocumentHost& host) {
    VS_SCOPE("SDILOGBUCH:STARTKML");
    if (!checkActualLogbuch()) return;
    const LogbuchPtr logbook = mainLogbuch();
    const QString title = QStringLiteral("Google Earth");
    // A logbook without flights has no KML file to open, whatever the choice.
    if (!logbook || logbook->count() == 0) {
        zulMessageBox(pdbTxt(12075), title);
        return;
    }
    const FlightSet set = host.getSelectedFlights(pdbTxt(12074), true, true, false, true);
    // The question left with Escape or Cancel: the pilot chose nothing.
    if (set.count() == 0) return;
    const QString folder = flightFolder();
    QStringList files;
    for (const FlightPtr& f : set.flights()) {
        if (!f) continue;
        if (!existsIn(folder, f->kml()) && existsIn(folder, f->igc())) kmlFromIgc(*f, false);
        if (existsIn(folder, f->kml())) files.append(f->kml());
    }
    if (files.isEmpty()) {
        zulMessageBox(pdbTxt(12075), title);
        return;
    }
    const QString question =
        files.size() == 1 ? pdbTxt(kTextOpenOneKml) : pdbTxt1(12076, QString::number(files.size()));
    if (!zulJaNeinBox(question, title)) return;
    QStringList unopened;
    for (const QString& file : files)
        if (!openKml(folder + file)) unopened << QDir::toNativeSeparators(folder + file);
    if (!unopened.isEmpty()) zulMessageBox(pdbTxt2(kTextNoProgramFor, QStringLiteral("KML"), unopened.join(QLatin1Char('\n'))), title);
}

void showSitesInGoogleEarth(DocumentHost& host) {
    VS_SCOPE("SDILOGBUCH:SHOWSITESINGOOGLEEARTH");
    FlightSet set = host.getSelectedFlights(pdbTxt(13681), false, false, false, true);
    if (set.count() == 0) return;
    const std::shared_ptr<LocationList> sites = set.getSiteList();
    if (!sites) return;
    const QString base = tempFileName();
    const QString file = (base.isEmpty() ? tempDirectory() + QStringLiteral("sites") : ohneExt(base)) +
                         QStringLiteral(".KML");
    const QByteArray kml = sites->toKml().toUtf8();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(kml) != kml.size() || !out.flush()) {
        zulErrorBox(pdbTxt2(kTextSitesNotWritten, QDir::toNativeSeparators(file), out.errorString()),
                    QStringLiteral("Google Earth"));
        out.remove();
        return;
    }
    out.close();
    if (!openKml(file))
        zulMessageBox(pdbTxt2(kTextNoProgramFor, QStringLiteral("KML"), QDir::toNativeSeparators(file)),
                      QStringLiteral("Google Earth"));
}

void exportAsIgcZip(DocumentHost& host) {
    VS_SCOPE("SDILOGBUCH:EXPORTASIGCZIP");
    const QString title = pdbTxt(12103);
    if (!hasFlightsToExport(title)) return;
    const QString archive =
        chooseTarget(title, pdbTxt(12108) + QStringLiteral(" (*.ZIP *.zip)"), igcZipFileName);
    if (archive.isEmpty()) return;
    // The ticked flights are offered as in the other exports of flights.
    const FlightSet set = host.getSelectedFlights(pdbTxt(12104), true, true, false, true);
    if (set.count() == 0) return;
    const QString folder = flightFolder();
    QVariantList entries;
    for (const FlightPtr& f : set.flights())
        if (f && existsIn(folder, f->igc())) entries.append(f->igc());
    if (entries.isEmpty()) {
        zulErrorBox(pdbTxt(12106), title);
        return;
    }
    bool stopped = false;
    if (!createZip(archive, folder, entries, true, true, &stopped)) {
        tellArchiveNotMade(stopped, archive, pdbTxt1(12107, archive), title);
        return;
    }
    setClipboardText(archive);
    zulMessageBox(pdbTxt1(12105, archive), title);
}

}  // namespace vs
