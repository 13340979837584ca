#include "mainwindow/igc_import.h"

#include <QFile>
#include <QFileInfo>

#include "app/config.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/download_folders.h"
#include "logbook/flight_reimport.h"
#include "logbook/logbuch.h"
#include "tracks/raw_flight.h"
#include "mainwindow/igc_flight.h"
#include "dialogs/import/import_options.h"

namespace vs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// An element of the list: a file or a raw flight, with its name and target in the
// flight-file folder.
struct Element {
    QString file;
    std::shared_ptr<RawFlight> raw;
    QString name;
};

QString backupOf(const QString& target) {
    return ohneExt(target) + QStringLiteral(".IBK");
}

// Keeps the file as its backup; an older backup goes first (a rename never replaces).
bool moveToBackup(const QString& target) {
    const QString backup = backupOf(target);
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) return false;
    return QFile::rename(target, backup);
}

bool samePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(),
                                                   Qt::CaseInsensitive) == 0;
}

}  // namespace

IgcImportHost::~IgcImportHost() = default;

QString igcStartFolder(const QString& setting) {
    if (setting.isEmpty() || setting == QLatin1String("NIL") || setting.size() < 4) return {};
    return QFileInfo(setting).isDir() ? setting : QString();
}

IgcImportResult importIgcs(IgcImportHost& host, IgcImportArguments args) {
    VS_SCOPE("SDILOGBUCH:IMPORTIGCS");
    IgcImportResult result;
    if (!host.checkActualLogbuch()) return result;
    const bool autoCommit = args.autoCommit.value_or(currentConfig()->igcAutoImport);
    const bool raws = !args.rawFlights.isEmpty();

    if (!raws && args.files.isEmpty() && (!autoCommit || args.download)) {
        if (args.download) {
            host.openAddressDialog();
        } else {
            args.files = host.chooseIgcFiles(igcStartFolder(currentConfig()->igcPath));
        }
    }
    VS_TRACE(QString::number(raws ? args.rawFlights.size() : args.files.size()) +
             QLatin1Char(' ') + (args.fromCommDialog ? QStringLiteral("lIGCausCommDialog ") : QString()) +
             (autoCommit ? QStringLiteral("lAutoCommit ") : QString()) +
             (args.download ? QStringLiteral("lDownload ") : QString()));

    const LogbuchPtr logbook = mainLogbuch();
    const QString folder = logbook ? logbook->extDataDir() : QString();
    QList<Element> list;
    if (raws) {
        for (const auto& raw : args.rawFlights)
            if (raw) list.append({QString(), raw, bareFileName(raw->extFileName())});
    } else {
        for (const QString& file : args.files) list.append({file, nullptr, stripDir(file, true)});
    }
    const int given = static_cast<int>(list.size());
    QString& report = args.report;

    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        Element& e = list[i];
        if (e.raw && e.raw->displayRed()) {
            const QString name = e.raw->flightDate().toString(QStringLiteral("dd.MM.yyyy")) +
                                 QStringLiteral(", ") + e.raw->timeStart();
            report += properPdbTxt(10043) + QLatin1Char(' ') + pdbTxt(10060) + QLatin1Char(' ') +
                      name + QLatin1Char(' ') + pdbTxt(12023) + kCrLf;
            list.removeAt(i);
            continue;
        }
        const QString target = folder.isEmpty() ? QString() : findFileIgnoringCase(folder, e.name);
        if (target.isEmpty()) continue;
        if (logbook->getFlightIndexByIgc(stripDir(target, true)) > 0) {
            if (!args.fromCommDialog) report += e.name + QLatin1Char(' ') + pdbTxt(12025) + kCrLf;
            list.removeAt(i);
            continue;
        }
        if (e.raw) {
            VS_TRACE(QStringLiteral("clear ") + target + QStringLiteral(" wg.FromBuffer"));
            moveToBackup(target);
            continue;
        }
        if (samePath(e.file, target)) continue;
        if (zulJaNeinBox(pdbTxt(10069) + kCrLf + kCrLf + target + kCrLf + kCrLf + pdbTxt(12026),
                         pdbTxt(10070))) {
            if (!moveToBackup(target)) {
                report += e.name + QLatin1Char(' ') + pdbTxt(12027) + kCrLf;
                list.removeAt(i);
            }
        } else {
            if (!args.fromCommDialog) report += e.name + QLatin1Char(' ') + pdbTxt(12027) + kCrLf;
            list.removeAt(i);
        }
    }

    if (list.isEmpty()) {
        if (given != 0 || !report.isEmpty())
            zulMessageBox(pdbTxt(12028) + kCrLf + kCrLf + report, pdbTxt(10070));
        result.report = report;
        return result;
    }

    host.prepareFlightList();
    if (!raws) {
        currentConfig()->igcPath = stripDir(list.first().file);
        while (currentConfig()->igcPath.size() > 1 && currentConfig()->igcPath.endsWith(QLatin1Char('/')))
            currentConfig()->igcPath.chop(1);
    }

    const int remaining = static_cast<int>(list.size());
    std::optional<IgcImportOptions> options;
    if (!autoCommit) {
        IgcImportOptionsRequest request{remaining, given, nullptr};
        if (args.fromCommDialog && !args.rawFlights.isEmpty()) request.firstRawFlight = args.rawFlights.first();
        options = askIgcImportOptions(host.igcImportOptionsDialog(), request);
        if (!options) {
            result.cancelled = true;
            clearDownloads();
            return result;
        }
    }

    ProgressSpec spec;
    spec.lines = {pdbTxt(10027) + QLatin1Char(' ') + QString::number(remaining) + QLatin1Char(' ') +
                  pdbTxt(10060) + QLatin1Char(' ') + QString::number(given) + QLatin1Char(' ') +
                  pdbTxt(10044) + QStringLiteral("...")};
    spec.steps = remaining;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    progress->enableCancel(true);
    for (const FlightPtr& f : logbook->flights())
        if (f) f->setMarked(false);

    FlightPtr last;
    for (const Element& e : list) {
        // A cancel keeps the flights imported so far; the rest stay where they are.
        if (progress->cancelled()) {
            result.cancelled = true;
            break;
        }
        progress->update(e.name);
        QString file = e.file;
        QVariantList ignored;
        bool written = false;
        if (e.raw) {
            if (!e.raw->hasValidFile()) {
                if (!e.raw->moveBufferToIgc()) continue;
                written = true;
            }
            file = folder + e.name;
            ignored = e.raw->ignoreBaroValues();
        }
        last = readFlightFromIgc(file, options ? &*options : nullptr, ignored, report, e.raw, false);
        if (!last) continue;
        // The same flight with its own track under another name: nothing of this file stays.
        if (const FlightPtr kept = flightWithOtherTrack(*logbook, *last, stripDir(file, true))) {
            if (written) QFile::remove(file);
            report += e.name + QLatin1Char(' ') +
                      pdbTxt2(95500, QString::number(kept->index()), flightReference(*kept)) + kCrLf;
            last = nullptr;
            continue;
        }
        storeIgcFiles(*last, file);
        // A flight of that identity takes the track and keeps its number and the pilot's entries.
        const int position = last->id().isEmpty() ? 0 : logbook->getFlightIndexById(last->id());
        if (const FlightPtr kept = logbook->getFlight(position)) {
            takeOverTrack(*kept, *last);
            last = kept;
        }
        if (const FlightPtr& t = args.templateFlight) {
            last->setPilot(t->pilot());
            last->setWing(t->wing());
            last->setHarness(t->harness());
            last->setArea(t->area());
            last->setTandem(t->tandem());
            last->setPassenger(t->passenger());
        }
        if (!args.remark.isEmpty()) {
            const QString old = last->remarks();
            last->setRemarks(old + (old.isEmpty() ? QString() : kCrLf) + args.remark);
        }
        logbook->addFlight(last, true, 1, args.withoutPlaces, true);
        result.added.append(last);
    }
    progress->end();
    if (!report.isEmpty()) {
        // Not a word of "all other flights imported" when none was.
        if (result.added.isEmpty())
            zulMessageBox(pdbTxt(12028) + kCrLf + kCrLf + report, pdbTxt(10070));
        else
            zulMessageBox(pdbTxt(12029) + kCrLf + kCrLf + report + kCrLf + pdbTxt(12030), pdbTxt(10070));
    }
    host.importFinished(result.added, last);
    clearDownloads();
    result.report = report;
    return result;
}

}  // namespace vs
