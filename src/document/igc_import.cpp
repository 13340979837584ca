#include "document/igc_import.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>

#include "app/config.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "foundation/download_folders.h"
#include "logbook/flight_files.h"
#include "logbook/flight_reimport.h"
#include "logbook/logbuch.h"
#include "tracks/fix_screen.h"
#include "tracks/g_record.h"
#include "tracks/igc_reader.h"
#include "tracks/raw_flight.h"
#include "document/igc_flight.h"
#include "document/import_options.h"
#include "instruments/drivers/instrument_text.h"

namespace vs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kTextNoDateInDateLine = 99930;
constexpr int kTextNoDateLine = 99931;
// "%1 was not imported: its date %2 lies after the day the program was started (%3) ..."
constexpr int kTextDatedAfterStart = 97121;
// "… and %1 more files"
constexpr int kTextMoreFiles = 97122;
constexpr int kFilesNamed = 20;
// "The import was stopped. Flights imported: %1. These files were not imported:"
constexpr int kTextImportStopped = 99870;
// "Importing %1 flights …" and, as the bar moves on, "Flight %1 of %2: %3".
constexpr int kTextImporting = 97715;
constexpr int kTextImportingFlight = 97716;
// "A file of that name lies in the logbook's flight folder already: the track of the flight cut
// out of the list, which waits on the clipboard to be pasted:"
constexpr int kTextCutFlightsFile = 97720;
// "was skipped: the same flight is in the logbook already, its times in local time (no. %1, %2)"
constexpr int kTextSkippedInLocalTime = 97262;

// An element of the list: a file or a raw flight, with its name and target in the
// flight-file folder.
struct Element {
    QString file;
    std::shared_ptr<RawFlight> raw;
    QString name;
};

bool samePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(),
                                                   Qt::CaseInsensitive) == 0;
}

// The file's bytes are those of the other file.
bool sameBytes(const QString& a, const QString& b) {
    if (samePath(a, b)) return true;
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    return fa.readAll() == fb.readAll();
}

// A free name for a track whose name a logbook flight carries: the next flight-of-day
// character as the IGC names count them, with neither a file in the folder nor a flight
// naming it or its KML file. Empty when none is left.
QString nextFreeTrackName(const Logbuch& logbook, const QString& folder, const QString& name) {
    const QString base = ohneExt(name).toUpper();
    if (base.isEmpty()) return {};
    const QString alphabet = QString::fromLatin1(kFlightOfDayAlphabet);
    const int position = static_cast<int>(alphabet.indexOf(base.back())) + 1;
    for (int n = position + 1; n <= alphabet.size(); ++n) {
        const QString candidate = base.left(base.size() - 1) + alphabet.at(n - 1);
        const QString igc = candidate + QStringLiteral(".IGC");
        const QString kml = candidate + QStringLiteral(".KML");
        if (!findFileIgnoringCase(folder, igc).isEmpty()) continue;
        const QList<FlightPtr>& flights = logbook.flights();
        const bool named = std::any_of(flights.begin(), flights.end(), [&](const FlightPtr& f) {
            return f && (bareFileName(f->igc()).compare(igc, Qt::CaseInsensitive) == 0 ||
                         bareFileName(f->kml()).compare(kml, Qt::CaseInsensitive) == 0);
        });
        if (!named) return igc;
    }
    return {};
}

// What is odd about a track that still is a flight, for the summary: what the reader left out
// as no glider can have recorded it, a file cut short, a G record that fails, a flight of less
// than a minute, a landing before the take-off. Read before the flight lets its track go.
QStringList oddities(const Flight& flight, const QString& file) {
    QStringList odd;
    const auto raw = flight.rawFlightAs<RawFlight>();
    const auto baro = raw ? std::dynamic_pointer_cast<BarogramFromIgc>(raw->baro()) : nullptr;
    if (baro) odd << fixFindingTexts(baro->findings());
    if (!gRecordHolds(file2String(file))) odd << pdbTxt(99214);
    if (baro) {
        const QTime start = QTime::fromString(baro->timeStartUtc().left(8), QStringLiteral("hh:mm:ss"));
        const QTime land = QTime::fromString(baro->timeLandUtc().left(8), QStringLiteral("hh:mm:ss"));
        int seconds = flight.minutes() * 60;
        if (start.isValid() && land.isValid()) seconds = (start.secsTo(land) + 86400) % 86400;
        if (seconds < 60) odd << pdbTxt1(99215, QString::number(baro->acceptedFixes()));
    }
    // The logbook keeps one date: a track past midnight shows a landing before its take-off.
    const QTime takeOff = QTime::fromString(flight.timeStart().left(5), QStringLiteral("hh:mm"));
    const QTime landing = QTime::fromString(flight.timeLand().left(5), QStringLiteral("hh:mm"));
    if (takeOff.isValid() && landing.isValid() && landing < takeOff)
        odd << pdbTxt2(99453, flight.timeStart().left(5), flight.timeLand().left(5));
    return odd;
}

// Why a track that the reader took gives no logbook flight: it carries no date. Such a flight
// would show no date, and every later file of the same fixes would pass for it. Empty when
// the flight has its date.
QString undated(const Flight& flight, const QString& file) {
    if (flight.flightDate().isValid()) return {};
    // The date line as the reader takes it: an H record of the subtype DTE.
    const QString text = igcFileText(file);
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView record = line.trimmed();
        if (record.size() >= 5 && record.front() == QLatin1Char('H') && record.mid(2, 3) == QLatin1String("DTE"))
            return pdbTxt1(kTextNoDateInDateLine, record.left(40).toString());
    }
    return pdbTxt(kTextNoDateLine);
}

QString backupOf(const QString& target) {
    return ohneExt(target) + QStringLiteral(".IBK");
}

// Keeps the file as its backup; an older backup goes first (a rename never replaces).
bool moveToBackup(const QString& target) {
    const QString backup = backupOf(target);
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) return false;
    return QFile::rename(target, backup);
}

// The file an instrument's track was just written to goes again; a file of that name that
// it replaced comes back from its backup.
void dropWrittenTrack(const QString& file, const QStringList& backedUp) {
    if (!QFile::remove(file)) {
        VS_TRACE(QStringLiteral("refused track not removed: ") + file);
        return;
    }
    for (const QString& target : backedUp)
        if (samePath(target, file) && !QFile::rename(backupOf(target), target))
            VS_TRACE(QStringLiteral("backup not put back: ") + backupOf(target));
}

// A flight read from an instrument as the import's lines name it: "Flight of 15.06.2012, 10:00".
QString rawFlightName(const RawFlight& raw) {
    return properPdbTxt(10043) + QLatin1Char(' ') + pdbTxt(10060) + QLatin1Char(' ') +
           raw.flightDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + raw.timeStart() +
           QLatin1Char(' ') + listedTimeClock(raw);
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
    // The files of the flight-file folder that an instrument's track replaces: kept as their
    // backups, and put back when the track gives no flight.
    QStringList backedUp;

    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        Element& e = list[i];
        if (e.raw && e.raw->displayRed()) {
            report += rawFlightName(*e.raw) + QLatin1Char(' ') + pdbTxt(12023) + kCrLf;
            list.removeAt(i);
            continue;
        }
        const QString target = folder.isEmpty() ? QString() : findFileIgnoringCase(folder, e.name);
        if (target.isEmpty()) continue;
        if (const int holding = logbook->getFlightIndexByIgc(stripDir(target, true)); holding > 0) {
            // Another file under that name may be another flight: the import tells it by its
            // identity and gives it a name of its own.
            if (!e.raw && !sameBytes(e.file, target)) continue;
            // A flight read from an instrument is named as its list names it, with the flight
            // of the logbook that holds it: a ">>" that takes nothing says why.
            if (const FlightPtr holder = logbook->getFlight(holding); e.raw && holder)
                report += rawFlightName(*e.raw) + QLatin1Char(' ') +
                          pdbTxt2(kTextSkippedInLocalTime, QString::number(holder->index()), flightReference(*holder)) +
                          kCrLf;
            else if (!args.fromCommDialog)
                report += e.name + QLatin1Char(' ') + pdbTxt(12025) + kCrLf;
            list.removeAt(i);
            continue;
        }
        if (e.raw) {
            VS_TRACE(QStringLiteral("clear ") + target + QStringLiteral(" wg.FromBuffer"));
            if (moveToBackup(target)) backedUp << target;
            continue;
        }
        if (samePath(e.file, target)) continue;
        // The track of the flight cut out of the list belongs to that flight, not to none.
        const int whose = logbook->heldTrackFile(target) ? kTextCutFlightsFile : 10069;
        if (zulJaNeinBox(pdbTxt(whose) + kCrLf + kCrLf + target + kCrLf + kCrLf + pdbTxt(12026), pdbTxt(10070))) {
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
            // Nothing is imported: the files set aside for the tracks come back.
            for (const QString& target : backedUp)
                if (!QFile::rename(backupOf(target), target)) VS_TRACE(QStringLiteral("backup not put back: ") + target);
            result.cancelled = true;
            clearDownloads();
            return result;
        }
    }

    ProgressSpec spec;
    // The import reads the flights; an optimisation, when the settings ask for one, shows
    // a progress of its own afterwards.
    spec.lines = {pdbTxt1(kTextImporting, QString::number(remaining))};
    spec.steps = remaining;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    progress->enableCancel(true);
    for (const FlightPtr& f : logbook->flights())
        if (f) f->setMarked(false);
    // The copies in the flight-file folder stay only with a logbook saved with their flights.
    const Logbuch::FlightFolderState before = logbook->flightFolderState();

    FlightPtr last;
    // Told after the run: tracks stored under a free name, then the files imported with
    // something odd about them.
    QString renamed;
    QString odd;
    // Files of flights the logbook holds: their lines name the flight's number once every
    // flight of the run is in, as the list shows it then.
    struct SameFlight {
        qsizetype at;
        QString name;
        FlightPtr kept;
    };
    QList<SameFlight> sameFlights;
    // The files a cancel (also the close of the window) left unread: the pilot hears which.
    QStringList notRead;
    for (qsizetype at = 0; at < list.size(); ++at) {
        const Element& e = list[at];
        // A cancel keeps the flights imported so far; the rest stay where they are.
        if (progress->cancelled()) {
            result.cancelled = true;
            for (qsizetype rest = at; rest < list.size(); ++rest) notRead << list[rest].name;
            break;
        }
        // Which flight of how many, as the bar moves on: the pilot reads how far it came.
        progress->update(pdbTxt3(kTextImportingFlight, QString::number(at + 1), QString::number(remaining), e.name));
        QString file = e.file;
        QVariantList ignored;
        bool written = false;
        FlightPtr holder;
        QString freeName;
        if (e.raw) {
            // The downloaded text is the flight, whatever file date it came with: a file of
            // that name went to its backup above.
            if (!e.raw->hasValidFile() || !e.raw->igcBuffer().isEmpty()) {
                if (!e.raw->moveBufferToIgc()) continue;
                written = true;
            }
            file = folder + e.name;
            ignored = e.raw->ignoreBaroValues();
        } else {
            holder = logbook->getFlight(logbook->getFlightIndexByIgc(e.name));
        }
        // Under a name a logbook flight carries, the file is read without the name's check
        // (the display-only reading): only that very flight is a duplicate.
        last = readFlightFromIgc(file, options ? &*options : nullptr, ignored, report, e.raw,
                                 holder != nullptr);
        if (!last) {
            // A track the reader refuses stays out of the folder: under the flight's name it
            // would pass for the flight read, and the next read would not fetch it again.
            if (written) dropWrittenTrack(file, backedUp);
            continue;
        }
        if (const QString why = undated(*last, file); !why.isEmpty()) {
            report += e.name + QStringLiteral(" (") + pdbTxt(10061) + QStringLiteral(": ") + why +
                      QLatin1Char(')') + kCrLf;
            if (written) dropWrittenTrack(file, backedUp);
            last = nullptr;
            continue;
        }
        // A logbook with a flight dated after the day the program was started cannot be
        // saved: taken, it would hold every later save back. The pilot hears it as it is read.
        if (const QDate started = logbuchSettings().startupDate;
            started.isValid() && last->flightDate() > started) {
            report += pdbTxt3(kTextDatedAfterStart, e.name, last->flightDate().toString(QStringLiteral("dd.MM.yyyy")),
                              started.toString(QStringLiteral("dd.MM.yyyy"))) +
                      kCrLf;
            if (written) dropWrittenTrack(file, backedUp);
            last = nullptr;
            continue;
        }
        if (holder) {
            if (holder->id() == last->id()) {
                report += e.name + QLatin1Char(' ') + pdbTxt(12024) + kCrLf;
                last = nullptr;
                continue;
            }
            const QString name =
                folder.isEmpty() ? QString() : nextFreeTrackName(*logbook, folder, e.name);
            if (name.isEmpty() || !fCopy(file, folder + name, true)) {
                report += e.name + QLatin1Char(' ') + pdbTxt(98702) + kCrLf;
                last = nullptr;
                continue;
            }
            VS_TRACE(QStringLiteral("stored under a free name"), e.name, name);
            file = folder + name;
            freeName = name;
            written = true;
        }
        // The same flight with its own track under another name: nothing of this file stays.
        if (const FlightPtr kept = flightWithOtherTrack(*logbook, *last, stripDir(file, true))) {
            if (written) QFile::remove(file);
            sameFlights.append({report.size(), e.name, kept});
            last = nullptr;
            continue;
        }
        const QStringList oddity = oddities(*last, file);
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
        if (!freeName.isEmpty()) renamed += pdbTxt2(99140, e.name, freeName) + kCrLf;
        if (!oddity.isEmpty()) odd += e.name + QStringLiteral(": ") + oddity.join(QStringLiteral("; ")) + kCrLf;
    }
    progress->end();
    for (qsizetype i = sameFlights.size() - 1; i >= 0; --i) {
        const SameFlight& same = sameFlights[i];
        report.insert(same.at, same.name + QLatin1Char(' ') +
                                   pdbTxt2(95500, QString::number(same.kept->index()), flightReference(*same.kept)) +
                                   kCrLf);
    }
    logbook->removeNewFilesUnlessSaved(before);
    if (!odd.isEmpty()) renamed += (renamed.isEmpty() ? QString() : kCrLf) + pdbTxt(99213) + kCrLf + odd;
    // The list shows the flights the import brought before the summary speaks of them.
    host.importFinished(result.added, last);
    if (!notRead.isEmpty()) {
        // Stopped: how far it came and what is left, before what the files read brought.
        // The box stays one to read and answer: a long rest of files is named by its first ones
        // and how many follow (they are where they were).
        QStringList named = notRead.mid(0, kFilesNamed);
        if (notRead.size() > kFilesNamed) named << pdbTxt1(kTextMoreFiles, QString::number(notRead.size() - kFilesNamed));
        QString told = pdbTxt1(kTextImportStopped, QString::number(result.added.size())) + kCrLf +
                       named.join(kCrLf) + kCrLf;
        if (!report.isEmpty()) told += kCrLf + pdbTxt(12029) + kCrLf + kCrLf + report;
        if (!renamed.isEmpty()) told += kCrLf + renamed;
        zulMessageBox(told, pdbTxt(10070));
    } else if (!report.isEmpty()) {
        // Not a word of "all other flights imported" when none was; the window shows the
        // newest of them, marked alone.
        if (result.added.isEmpty())
            zulMessageBox(pdbTxt(12028) + kCrLf + kCrLf + report, pdbTxt(10070));
        else
            zulMessageBox(pdbTxt(12029) + kCrLf + kCrLf + report + kCrLf +
                              pdbTxt(result.added.size() == 1 ? 99458 : 12030) +
                              (renamed.isEmpty() ? QString() : kCrLf + kCrLf + renamed),
                          pdbTxt(10070));
    } else if (!renamed.isEmpty()) {
        zulMessageBox(renamed, pdbTxt(10070));
    }
    clearDownloads();
    result.report = report + renamed;
    return result;
}

}  // namespace vs
