#include "document/logbook_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/config.h"
#include "app/startup_tables.h"
#include "document/file_drop.h"
#include "document/logbook_document.h"
#include "foundation/error.h"
#include "foundation/file_copy.h"
#include "foundation/file_kinds.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/zip_archive.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "persistence/json.h"
#include "persistence/object_reader.h"
#include "places/location_list.h"
#include "foundation/html_table_builder.h"

namespace vs {

namespace {

constexpr int kTextNewLogbook = 49220;
constexpr int kTextNoLogbookName = 99080;
constexpr int kTextNoFlightToExport = 99403;
// "The export was stopped: the archive %1 was not written."
constexpr int kTextArchiveStopped = 99871;
// "The data folder holds a logbook of that name already: %1 ... Open the data folder's
// logbook instead?"
constexpr int kTextOpenTheDataFoldersInstead = 99910;
// A merged flight whose track files were not found: "added without the file %1 (not found)",
// "added without the files %1 (not found)": the ones not found, not any that came along.
constexpr int kTextAddedWithoutFile = 97718;
constexpr int kTextAddedWithoutFiles = 97719;
constexpr int kTextKilobytes = 97717;
constexpr int kTextCountAddedWithoutFiles = 99912;
// A ZIP archive that holds a logbook: "%1 holds the logbook %2 with %3 (a ZIP archive), not a
// logbook of its own: it is not opened.", how to take it back, and what that replaces.
constexpr int kTextZipHoldsLogbook = 97114;
constexpr int kTextUnpackInto = 97115;
constexpr int kTextUnpackReplaces = 97116;
constexpr int kTextUnpackAdds = 97117;
constexpr int kTextUnknownCount = 97118;
constexpr int kTextZipHoldsNoLogbook = 97603;

// Qt's form of a file-dialog filter; the masks are matched in both cases, as Windows did.
QString dialogFilter(const QString& description, const QString& masks) {
    QStringList patterns;
    for (const QString& mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        patterns.append(mask.toUpper());
        if (mask.toLower() != mask.toUpper()) patterns.append(mask.toLower());
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// A size as the pilot reads it: megabytes with one decimal, below one megabyte kilobytes, so that
// a small logbook is not "0 MB".
QString sizeText(qint64 bytes) {
    if (bytes < 1048576)
        return QString::number((bytes + 1023) / 1024) + QLatin1Char(' ') + pdbTxt(kTextKilobytes);
    QString text = QString::number(bytes / 1048576.0, 'f', 1);
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    return text + QLatin1Char(' ') + pdbTxt(98903);
}

qint64 plainFilesSize(const QString& folder) {
    qint64 size = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        size += f.size();
    return size;
}

// The file name without folder and extension.
QString baseName(const QString& path) {
    return ohneExt(stripDir(path, true));
}

QString logbookPathIn(const QString& folder, const QString& name) {
    return folder + baseName(name) + QStringLiteral(".XML");
}

// The logbook name as typed: only a ".XML" ending comes off, any other dot belongs to the
// name ("Tour.2023").
QString typedLogbookName(const QString& chosen) {
    QString name = stripDir(chosen, true);
    if (name.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

}  // namespace

QString dataFolderLogbookFor(const QString& file) {
    const QString target = logbookPathIn(dataDir(), file);
    if (QFileInfo::exists(target)) return target;
    // Name filters ignore letter case; the program's own spelling of the extension first.
    const QString name = stripDir(target, true);
    QString other;
    for (const QFileInfo& f : QDir(dataDir()).entryInfoList({name}, QDir::Files | QDir::Hidden)) {
        if (f.fileName().compare(name, Qt::CaseInsensitive) != 0) continue;
        if (f.suffix() == QLatin1String("XML")) return f.filePath();
        if (other.isEmpty()) other = f.filePath();
    }
    return other.isEmpty() ? target : other;
}

namespace {

// A flight-file folder that may go with its logbook: one right inside the data folder, by a
// name that is neither "." nor "..", which would be the data folder itself or the one above.
bool isChildFolderOf(const QString& folder, const QString& data) {
    const QString name = stripDir(folder, true);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    // Where the entry lies, not where a link points: a link is removed, never followed.
    const QString place = QFileInfo(QFileInfo(folder).absolutePath()).canonicalFilePath();
    return !place.isEmpty() && place == QFileInfo(data).canonicalFilePath();
}

bool folderHasEntries(const QString& folder) {
    const QDir dir(folder);
    return dir.exists() &&
           !dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

// Keeps a logbook file that is about to be replaced, and its flight-file folder, under a
// dated name beside them: "Name.replaced-20240501-103000.XML" and its folder. OPEN lists
// the kept logbook like any other. Answers the kept folder (with "/"), empty on failure.
QString keepAside(const QString& logbookPath) {
    const QString folder = flightFileFolderOf(logbookPath);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString base = ohneExt(logbookPath) + QStringLiteral(".replaced-") + stamp;
    for (int n = 2; QFileInfo::exists(base + QStringLiteral(".XML")) || QFileInfo::exists(base); ++n)
        base = ohneExt(logbookPath) + QStringLiteral(".replaced-") + stamp + QLatin1Char('-') +
               QString::number(n);
    if (QFileInfo::exists(logbookPath) && !QFile::rename(logbookPath, base + QStringLiteral(".XML")))
        return {};
    if (QFileInfo(folder).isDir() && !QDir().rename(folder, base)) return {};
    VS_TRACE(QStringLiteral("kept aside"), logbookPath, base);
    return base + QLatin1Char('/');
}

// Copies a file of the read logbook's folder into the current one. A file of that name
// that no flight of the current logbook names is kept as its backup first.
void copyFlightFile(const QString& fromFolder, const QString& toFolder, const QString& name,
                    const QString& backupExtension) {
    const QString bare = bareFileName(name);
    if (bare.isEmpty() || !QFileInfo(fromFolder + bare).isFile()) return;
    const QString target = toFolder + bare;
    if (QFileInfo::exists(target)) {
        const QString backup = ohneExt(target) + backupExtension;
        if (QFileInfo::exists(backup)) QFile::remove(backup);
        if (!QFile::rename(target, backup)) throw Error(QStringLiteral("not kept: ") + target);
    }
    if (!fCopy(fromFolder + bare, target, true)) throw Error(QStringLiteral("not copied: ") + target);
}

// The archive of that name already there, its ending in whatever letter case ("Book.ZIP"
// for "Book.zip"): the one that is asked about and replaced, never joined by a second.
// Otherwise the name itself.
QString archiveInAnyCase(const QString& archive) {
    if (QFileInfo::exists(archive)) return archive;
    const QFileInfo wanted(archive);
    const QString name = wanted.fileName();
    const QString stem = name.left(name.size() - 4);
    for (const QFileInfo& f : wanted.dir().entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString other = f.fileName();
        if (other.size() == name.size() && other.startsWith(stem) &&
            other.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            return f.filePath();
    }
    return archive;
}

}  // namespace

QList<LogbookEntry> listLogbooks(const QString& dataFolder) {
    QList<LogbookEntry> entries;
    const QDir dir(dataFolder);
    for (const QFileInfo& file :
         dir.entryInfoList({QStringLiteral("*.XML")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString folder = flightFileFolderOf(file.filePath());
        if (!QFileInfo(folder).isDir()) continue;
        LogbookEntry e;
        e.fileName = file.fileName();
        e.metadata = metadataFromXmlSerializedFile(file.filePath());
        e.size = file.size() + plainFilesSize(folder);
        entries.append(e);
    }
    return entries;
}

QString logbookChoiceText(const LogbookEntry& e) {
    // The name as the file has it ("JahrKopie"), one flight as one.
    QString text = ohneExt(e.fileName) + QStringLiteral(" (");
    if (e.metadata && e.metadata->has(QStringLiteral("COUNT"))) {
        const QString count = e.metadata->get(QStringLiteral("COUNT")).toString().trimmed();
        text += count + QLatin1Char(' ') + pdbTxt(count == QLatin1String("1") ? 10043 : 10044) + QStringLiteral(", ");
    }
    return text + sizeText(e.size) + QLatin1Char(')');
}

bool isReservedLogbookName(const QString& name) {
    const QString upper = name.toUpper();
    return reservedLogbookNames().contains(upper) || upper.startsWith(QLatin1String("CONFIG"));
}

namespace {

// "1 flight", "36 flights".
QString flightCount(int count) {
    return QString::number(count) + QLatin1Char(' ') + pdbTxt(count == 1 ? 10043 : 10044);
}

// How many flights the logbook in that file holds: from its head line, else read whole; -1 when
// it cannot be read.
int flightsIn(const QString& path) {
    if (const std::shared_ptr<Json> head = metadataFromXmlSerializedFile(path);
        head && head->has(QStringLiteral("COUNT"))) {
        bool number = false;
        const int count = head->get(QStringLiteral("COUNT")).toString().trimmed().toInt(&number);
        if (number) return count;
    }
    const LogbuchPtr read = Logbuch::readFile(path);
    return read ? read->count() : -1;
}

}  // namespace

QString archiveIsNoLogbookText(const QString& archive) {
    const QString shown = QDir::toNativeSeparators(archive);
    const QString inside = logbookInZip(archive);
    if (inside.isEmpty()) return pdbTxt1(kTextZipHoldsNoLogbook, shown);
    const QString name = ohneExt(inside);
    int archived = -1;
    if (const QTemporaryDir out; out.isValid() && unzipSingleFile(archive, out.filePath(inside)))
        archived = flightsIn(out.filePath(inside));
    QString text = pdbTxt3(kTextZipHoldsLogbook, shown, name,
                           archived < 0 ? pdbTxt(kTextUnknownCount) : flightCount(archived)) +
                   QStringLiteral("\r\n\r\n") +
                   pdbTxt2(kTextUnpackInto, QDir::toNativeSeparators(dataDir()), name) + QLatin1Char(' ');
    // What unpacking replaces is said with its own count, beside the archive's.
    const QString there = dataFolderLogbookFor(inside);
    if (!QFileInfo::exists(there)) return text + pdbTxt1(kTextUnpackAdds, name);
    const int own = flightsIn(there);
    return text + pdbTxt3(kTextUnpackReplaces, name, own < 0 ? pdbTxt(kTextUnknownCount) : flightCount(own),
                          archived < 0 ? pdbTxt(kTextUnknownCount) : flightCount(archived));
}

bool hasFlightsToExport(const QString& caption) {
    // A logbook without flights has nothing to export: the pilot hears so before any question
    // about the file, which would otherwise be left as it was without a word.
    const LogbuchPtr logbook = mainLogbuch();
    if (logbook && logbook->count() > 0) return true;
    zulMessageBox(pdbTxt(kTextNoFlightToExport), caption);
    return false;
}

void tellArchiveNotMade(bool stopped, const QString& archive, const QString& failure, const QString& caption) {
    // A stop the pilot gave is no error: an old archive of that name is as it was.
    if (stopped)
        zulMessageBox(pdbTxt1(kTextArchiveStopped, archive), caption);
    else
        zulErrorBox(failure, caption);
}

bool checkActualLogbuch() {
    const LogbuchPtr logbook = mainLogbuch();
    if (logbook && !ohneExt(logbook->actualPath()).isEmpty()) return true;
    zulMessageBox(pdbTxt(12079), pdbTxt(12080));
    return false;
}

void LogbookFiles::open() {
    VS_SCOPE("SDILOGBUCH:OPEN");
    const QString data = dataDir();
    const QList<LogbookEntry> entries = listLogbooks(data);
    if (entries.isEmpty()) return;
    QStringList choices;
    for (const LogbookEntry& e : entries) choices.append(logbookChoiceText(e));
    choices.append(pdbTxt(12010));
    const int answer = choices.size() <= 12 ? ui().choose(pdbTxt(12033), choices, 1)
                                            : static_cast<int>(choices.size());
    QString selection;
    if (answer >= 1 && answer <= entries.size()) {
        selection = data + entries.at(answer - 1).fileName;
    } else if (answer == choices.size()) {
        const QString logbook = properPdbTxt(10038);
        const QStringList filters{
            dialogFilter(QStringLiteral("Volatiscriptor-") + logbook, QStringLiteral("*.XML")),
            dialogFilter(pdbTxt2(98121, logbook, QStringLiteral("PC2000, FlyChart, RolX")),
                         QStringLiteral("*.FLG;*.TXT;*.CSV")),
            dialogFilter(properPdbTxt(12011), QStringLiteral("*.IGC;*.GPX")),
            dialogFilter(properPdbTxt(12012),
                         QStringLiteral("*.XML;*.LOC;*.KML;*.WPT;*.CUP;*.TXT;*.FAS")),
            dialogFilter(properPdbTxt(12013), QStringLiteral("*.JPG;*.BMP;*.PNG;*.GIF;*.WMF")),
            pdbTxt(10065) + QStringLiteral(" (*)")};
        selection = ui().openFileName(properPdbTxt(12014), data, filters.join(QStringLiteral(";;")));
    }
    if (selection.isEmpty() || !QFileInfo(selection).isFile()) return;
    // The file chosen is the one that opens: a logbook of another folder goes the way of a
    // dropped one (openLogbookFile), never replaced unasked by the data folder's of its name.
    if (isLogbuchFile(selection) && stripDir(selection, false, true) == data) openXml(selection, false);
    else doc_.host().dropFiles({selection});
}

void LogbookFiles::newLogbook() {
    VS_SCOPE("SDILOGBUCH:NEW");
    // The dialog says what it does, not the caption's "no logbook open".
    const QString title = properPdbTxt(kTextNewLogbook);
    const QString data = dataDir();
    QString file;
    for (;;) {
        // An existing name is refused below, so the dialog asks nothing before it.
        const QString chosen = ui().saveFileNameUnasked(
            title, data, dialogFilter(pdbTxt(10038), QStringLiteral("*.XML")));
        if (chosen.isEmpty()) return;
        const QString name = typedLogbookName(chosen);
        // A name of blanks alone, or one that begins with a dot, would make a hidden file
        // that no list shows by a name.
        if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.'))) {
            zulMessageBox(pdbTxt1(kTextNoLogbookName, stripDir(chosen, true)), title);
            continue;
        }
        if (isReservedLogbookName(name)) {
            zulMessageBox(pdbTxt1(12064, name.toUpper()), title);
            continue;
        }
        // Only the data folder's logbooks are opened: the new one goes there, and a pilot who
        // chose another folder is told so before anything is written.
        if (!sameFolder(QFileInfo(chosen).absolutePath(), data) &&
            !zulJaNeinBox(pdbTxt2(95002, QDir::toNativeSeparators(data), name), title))
            continue;
        file = data + name + QStringLiteral(".XML");
        if (QFileInfo::exists(file)) {
            zulMessageBox(pdbTxt1(93002, name), title);
            continue;
        }
        break;
    }
    // Nothing is written before the open logbook is let go: staying leaves no file behind.
    if (!doc_.leave(Leaving::New, typedLogbookName(file))) return;
    // Saved under that name meanwhile (Save as of a logbook without a file).
    if (QFileInfo::exists(file) || folderHasEntries(flightFileFolderOf(file))) {
        zulMessageBox(pdbTxt1(93002, typedLogbookName(file)), title);
        return;
    }
    const LogbuchPtr logbook = Logbuch::create();
    logbook->setActualPath(file);
    if (!logbook->writeToFile({}, false)) {
        zulErrorBox(pdbTxt1(93006, file), title);
        return;
    }
    mkDirDeep(flightFileFolderOf(file));
    doc_.activate(logbook);
}

bool LogbookFiles::save(bool noQuestion) {
    VS_SCOPE("SDILOGBUCH:SAVE");
    // The pilot's edit in the editor is one of the changes saved: Save writes what he sees.
    doc_.host().keepEditInHand();
    const LogbuchPtr logbook = mainLogbuch();
    const bool logbookChanged = doc_.changed();
    const bool placesChanged = doc_.placesChanged();
    QStringList choices;
    QStringList codes;
    if (logbookChanged && placesChanged) {
        choices.append(pdbTxt(12003));
        codes.append(QStringLiteral("FL"));
    }
    if (logbookChanged) {
        choices.append(pdbTxt(12004));
        codes.append(QStringLiteral("F"));
    }
    if (placesChanged) {
        choices.append(pdbTxt(12005));
        codes.append(QStringLiteral("L"));
    }
    choices.append(pdbTxt(12006));
    codes.append(QString());

    const bool noFile = !logbook || logbook->actualPath().isEmpty();
    if (noFile || doc_.host().quiet()) {
        bool ok = true;
        // Quiet and without a file the logbook cannot be written anywhere.
        if (!(doc_.host().quiet() && noFile) && logbookChanged) ok = saveAs();
        if (placesChanged && (doc_.host().quiet() || zulJaNeinBox(pdbTxt(12007), pdbTxt(10021))))
            ok = writePlaces() && ok;
        return ok;
    }
    const int answer =
        (choices.size() > 2 || !noQuestion) ? ui().choose(pdbTxt(12008), choices, 1) : 1;
    if (answer < 1 || answer > codes.size()) return false;
    const QString code = codes.at(answer - 1);
    bool ok = true;
    if (code.contains(QLatin1Char('F'))) ok = writeLogbook(*logbook);
    if (code.contains(QLatin1Char('L'))) ok = writePlaces() && ok;
    return ok;
}

bool LogbookFiles::writeLogbook(Logbuch& logbook) {
    if (!logbook.writeToFile({}, false)) {
        // A logbook refused for its flights' dates said why itself; the box that follows is
        // the logbook's, not the places'.
        if (!logbook.holdsFlightsAfterStart()) zulErrorBox(pdbTxt1(93006, logbook.actualPath()), properPdbTxt(10038));
        return false;
    }
    doc_.setChanged(false);
    return true;
}

bool LogbookFiles::writePlaces() {
    const LocationListPtr places = LocationList::globalList();
    if (!places || !places->writeToFile(places->fullPath())) {
        zulErrorBox(pdbTxt1(93006, places ? places->fullPath() : QString()), pdbTxt(10021));
        return false;
    }
    doc_.setPlacesChanged(false);
    return true;
}

bool LogbookFiles::saveAllChanged() {
    VS_SCOPE("SDILOGBUCH:SAVE");
    bool ok = saveLogbookChanges();
    if (doc_.placesChanged()) ok = writePlaces() && ok;
    return ok;
}

bool LogbookFiles::saveLogbookChanges() {
    if (!doc_.changed()) return true;
    const LogbuchPtr logbook = mainLogbuch();
    return !logbook || logbook->actualPath().isEmpty() ? saveAs() : writeLogbook(*logbook);
}

namespace {

// After a save as: the old flight-file folder as the old logbook file has it. A file written
// there for a flight it does not hold goes once the new folder has its copy, or when no flight
// names it any more; one whose copy failed stays, the only copy there is.
void leaveOldFlightFolder(Logbuch& moved, const QString& oldFolder, Logbuch::UnsavedFlightFiles unsaved) {
    const QString newFolder = moved.extDataDir();
    if (oldFolder.isEmpty() || newFolder.isEmpty() ||
        QFileInfo(oldFolder).canonicalFilePath() == QFileInfo(newFolder).canonicalFilePath())
        return;
    const auto named = [&moved](const QString& bare) {
        for (const FlightPtr& f : moved.flights())
            if (f && (bareFileName(f->igc()).compare(bare, Qt::CaseInsensitive) == 0 ||
                      bareFileName(f->kml()).compare(bare, Qt::CaseInsensitive) == 0 ||
                      (!f->id().isEmpty() && bare.startsWith(f->id() + QLatin1Char('.'), Qt::CaseInsensitive))))
                return true;
        return false;
    };
    unsaved.files.removeIf([&](const QString& path) {
        const QString bare = bareFileName(path);
        return named(bare) && !QFileInfo(newFolder + bare).isFile();
    });
    Logbuch::leaveUnsavedFlightFiles(unsaved);
}

}  // namespace

bool LogbookFiles::saveAs(bool exportFlights, bool zip) {
    VS_SCOPE("SDILOGBUCH:_SAVEAS");
    if (!exportFlights) zip = false;
    const LogbuchPtr current = mainLogbuch();
    if (!current) return false;
    // What the pilot typed into the editor is in the file he is told of: written into its
    // flight first, as Save does.
    doc_.host().keepEditInHand();
    const QString caption = pdbTxt(exportFlights ? 10073 : 10072);
    const QString data = dataDir();
    if (exportFlights && !hasFlightsToExport(caption)) return false;

    QString chosen;
    for (;;) {
        // The questions before an existing file come below, about the file really written.
        chosen = ui().saveFileNameUnasked(caption, data,
                                          dialogFilter(pdbTxt(10038), zip ? QStringLiteral("*.ZIP")
                                                                          : QStringLiteral("*.XML")));
        if (chosen.isEmpty()) return false;
        const QString name = typedLogbookName(zip ? withoutEnding(chosen, QStringLiteral("zip")) : chosen).toUpper();
        if (!name.isEmpty() && !isReservedLogbookName(name)) break;
        zulMessageBox(pdbTxt1(12064, name), caption);
    }
    // The name as typed, dots and all ("Tour.2023"); only a missing ending is added.
    const QString chosenBase = withoutEnding(zip ? withoutEnding(chosen, QStringLiteral("zip")) : chosen, QStringLiteral("XML"));
    // A ZIP name is taken as typed; any other gets the archive's ending.
    const QString archive = archiveInAnyCase(chosen.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
                                                 ? chosen
                                                 : chosenBase + QStringLiteral(".zip"));
    if (zip && QFileInfo::exists(archive) && !zulJaNeinBox(pdbTxt1(10074, archive), caption)) return false;
    std::unique_ptr<QTemporaryDir> temporary;
    QString target = !zip && chosenBase != chosen ? chosen : chosenBase + QStringLiteral(".XML");
    if (zip) {
        temporary = std::make_unique<QTemporaryDir>();
        if (!temporary->isValid()) {
            zulErrorBox(pdbTxt(12069), caption);
            return false;
        }
        target = temporary->path() + QLatin1Char('/') + baseName(current->actualPath().isEmpty()
                                                                     ? chosen
                                                                     : current->actualPath()) +
                 QStringLiteral(".XML");
    }
    if (target.compare(current->actualPath(), Qt::CaseInsensitive) == 0) {
        zulMessageBox(pdbTxt(12065), caption);
        return false;
    }

    const bool exists = QFileInfo::exists(target);
    bool append = false;
    // The logbook named as its file is: "Years", not "YEARS".
    if (exists && !(!exportFlights && zulJaNeinBox(pdbTxt1(10074, baseName(target)), caption))) {
        const int answer = ui().choose(pdbTxt1(10075, target),
                                       {pdbTxt(12066), pdbTxt(93003), pdbTxt(10076)}, 1);
        if (answer == 1) append = true;
        else if (answer != 2) return false;
    }
    const QString targetFolder = flightFileFolderOf(target);
    if (!exists && folderHasEntries(targetFolder)) {
        // The folder beside the chosen name is no logbook's: its files are not ours to mix
        // with or to delete.
        zulErrorBox(pdbTxt1(93004, targetFolder), caption);
        return false;
    }

    std::shared_ptr<Logbuch> old;
    if (exists && append) {
        old = Logbuch::readFile(target);
        if (!old) {
            zulErrorBox(pdbTxt1(93005, target), caption);
            return false;
        }
        VS_TRACE(QStringLiteral("open ") + target + QStringLiteral(" (") +
                 QString::number(old->count()) + QLatin1Char(')'));
    }
    const QString sourceFolder = current->extDataDir();

    if (exportFlights) {
        const FlightSet chosenFlights =
            doc_.host().getSelectedFlights(pdbTxt(12068), true, true, false, true);
        if (chosenFlights.count() == 0) return false;
        // An archive of every flight is the logbook's backup: it keeps the logbook's name and
        // goes back in its place. One of some flights is a logbook of its own, named as the
        // archive, which unpacking adds beside the others rather than over the logbook.
        const bool backup = zip && chosenFlights.count() == current->count();
        if (zip && !backup) target = temporary->path() + QLatin1Char('/') + baseName(archive) + QStringLiteral(".XML");
        ProgressSpec spec;
        spec.caption = caption;
        spec.lines = {pdbTxt(12621) + (zip ? QStringLiteral(", ") + pdbTxt(12620) : QString())};
        spec.steps = chosenFlights.count();
        std::unique_ptr<Progress> progress = ui().startProgress(spec);
        const bool wasChanged = doc_.changed();
        if (exists && !append && keepAside(target).isEmpty()) {
            progress->end();
            zulErrorBox(pdbTxt1(93006, target), caption);
            return false;
        }
        LogbuchPtr written = old;
        if (written) {
            int erased = 0;
            fEraseAll(flightFileFolderOf(target) + QStringLiteral("/*.?BK*"), erased);
        } else {
            written = Logbuch::create();
            written->setFlightClass(current->flightClass());
        }
        for (const FlightPtr& f : chosenFlights.flights()) {
            // A copy: the target renumbers and unmarks its flights, which must not touch the
            // open logbook's.
            auto copy = std::dynamic_pointer_cast<Flight>(safeClone(f));
            if (!copy) continue;
            written->addFlight(copy, false, 0, false, true);
            progress->update(f->toString());
        }
        // The archive is the logbook's backup: its logbook file holds what the logbook's own
        // does, the names no flight carries among it, and names the logbook's own path, where
        // the backup goes back to.
        if (backup) written->takeOwnValuesFrom(*current);
        written->setActualPath(target);
        bool ok = written->writeToFile({}, false);
        if (ok) written->updateExtFiles(sourceFolder, progress.get());
        if (ok && backup && !current->actualPath().isEmpty()) {
            written->setActualPath(current->actualPath());
            ok = written->writeToFile(target, false);
        }
        doc_.setChanged(wasChanged);
        progress->end();
        if (!ok) {
            zulErrorBox(pdbTxt1(93006, target), caption);
            return false;
        }
        const QString count = fluegeVerarbeitet(chosenFlights.count());
        if (!zip) {
            zulMessageBox(count + QStringLiteral(": ") + target, caption);
            return true;
        }
        const QString name = baseName(target);
        const QVariantList entries{QVariant(QVariantList{name + QStringLiteral(".XML"), 0}),
                                   QVariant(QVariantList{name + QStringLiteral("/*.*"), 16})};
        bool stopped = false;
        if (!createZip(archive, temporary->path(), entries, true, false, &stopped)) {
            tellArchiveNotMade(stopped, archive, pdbTxt(12069), caption);
            return false;
        }
        zulMessageBox(count + QStringLiteral(": ") + archive, caption);
        return true;
    }

    // Save as: the open logbook moves to the new file; a logbook there is kept aside.
    QString keptFolder;
    if (exists) {
        keptFolder = keepAside(target);
        if (keptFolder.isEmpty()) {
            zulErrorBox(pdbTxt1(93006, target), caption);
            return false;
        }
    }
    if (old) {
        // "Add to it": the kept logbook's flights that the open one lacks come along, with
        // their files.
        for (const FlightPtr& f : old->flights())
            if (f && current->getFlightIndexById(f->id()) == 0)
                current->addFlight(f, false, 0, false, true);
    }
    const QString previousPath = current->actualPath();
    // The old logbook file names none of what was written for flights since its last save:
    // once the flights' files are in the new folder, the old folder is as its file has it.
    const Logbuch::UnsavedFlightFiles leftBehind = current->unsavedFlightFiles();
    // Nor does it name a cut flight it was saved without: its tracks stay there as backups.
    const QList<std::pair<QString, bool>> cutAndSaved = current->heldTracksNotInFile();
    currentConfig()->logbuchPath = target;
    current->setActualPath(target);
    if (!current->writeToFile({}, false)) {
        current->setActualPath(previousPath);
        currentConfig()->logbuchPath = previousPath;
        zulErrorBox(pdbTxt1(93006, target), caption);
        return false;
    }
    current->updateExtFiles(sourceFolder, nullptr);
    leaveOldFlightFolder(*current, sourceFolder, leftBehind);
    current->backUpTracksLeftIn(sourceFolder, cutAndSaved);
    if (old) current->updateExtFiles(keptFolder, nullptr);
    doc_.host().setCaption();
    doc_.setChanged(false);
    zulMessageBox(pdbTxt1(12070, target), caption);
    return true;
}

void LogbookFiles::deleteLogbook() {
    VS_SCOPE("SDILOGBUCH:DELETE");
    const QString title = pdbTxt(12060);
    const QString chosen = ui().openFileName(pdbTxt(12059), dataDir(),
                                             dialogFilter(pdbTxt(10038), QStringLiteral("*.XML")));
    if (chosen.isEmpty()) return;
    const QString name = baseName(chosen);
    // Only a logbook of the data folder, named: never the folder itself or one outside it.
    if (name.trimmed().isEmpty()) return;
    // The name is bare already: a second cut at its last dot would name another logbook
    // ("Tour.2023" is not "Tour").
    const QString path = dataDir() + name + QStringLiteral(".XML");
    const LogbuchPtr current = mainLogbuch();
    if (current && path.compare(current->actualPath(), Qt::CaseInsensitive) == 0) {
        zulMessageBox(pdbTxt(12062), title);
        return;
    }
    ProgressSpec spec;
    spec.lines = {pdbTxt(10071) + QStringLiteral(" '") + name + QLatin1Char('\'')};
    spec.steps = 0;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    const LogbuchPtr read = QFileInfo(path).isFile() ? Logbuch::readFile(path) : nullptr;
    progress->end();
    if (!read) {
        zulMessageBox(QLatin1Char('\'') + name + QStringLiteral("' ") + pdbTxt(10061) +
                          QLatin1Char('!'),
                      title);
        return;
    }
    if (!zulJaNeinBox(pdbTxt2(12061, name, QString::number(read->count())), title)) return;
    const QString folder = flightFileFolderOf(path);
    const QFileInfo folderInfo(folder);
    if (isChildFolderOf(folder, dataDir())) {
        if (folderInfo.isSymLink()) QFile::remove(folder);
        else if (folderInfo.isDir()) QDir(folder).removeRecursively();
    }
    QFile::remove(path);
}

namespace {

// The logbook in that file, with the file as its path; none when it cannot be read as one.
LogbuchPtr readLogbookFile(const QString& path) {
    LogbuchPtr read;
    protect([&] {
        if (QFileInfo(path).isFile()) read = Logbuch::readFile(path);
    });
    if (read) read->setActualPath(path);
    return read;
}

// The title of the questions about the logbook in that file: "Logbook Name", the name as the
// file has it.
QString logbookTitle(const QString& path) {
    return properPdbTxt(10038) + QLatin1Char(' ') + baseName(path);
}

}  // namespace

int LogbookFiles::openOrMerge(const QString& path) {
    const LogbuchPtr current = mainLogbuch();
    if (!current || ohneExt(current->actualPath()).isEmpty() || current->count() == 0) return 1;
    const int answer = ui().choose(logbookTitle(path), {pdbTxt(12171), pdbTxt(12172), pdbTxt(10076)}, 1);
    // The flights come into the open logbook, which stays: the edit in hand goes into its
    // flight first, so that the list made anew does not take it away.
    if (answer == 2) doc_.host().keepEditInHand();
    return answer;
}

bool LogbookFiles::replaceOpenLogbook(const LogbuchPtr& other) {
    if (!doc_.leave(Leaving::Open, baseName(other->actualPath()))) return false;
    mkDirDeep(flightFileFolderOf(other->actualPath()));
    doc_.activate(other);
    return true;
}

void LogbookFiles::openXml(const QString& file, bool noQuestions) {
    VS_SCOPE("SDILOGBUCH:OPENXML");
    // What the pilot chose is read and asked about first; the open logbook is let go only
    // when the other one really takes its place.
    const QString path = dataFolderLogbookFor(file);
    const LogbuchPtr read = readLogbookFile(path);
    if (!read) return;
    const int answer = noQuestions ? 1 : openOrMerge(path);
    if (answer == 1) replaceOpenLogbook(read);
    else if (answer == 2) merge(read);
}

void LogbookFiles::openLogbookFile(const QString& file) {
    if (sameFolder(QFileInfo(file).absolutePath(), dataDir())) {
        // A logbook of the data folder opens under the one spelling ".XML" that opening reads;
        // one of that name there is the one.
        openXml(dataFolderLogbookFor(file), false);
        return;
    }
    VS_SCOPE("SDILOGBUCH:OPENXML");
    // The file where it lies, with the flight-file folder beside it: what a merge takes.
    const LogbuchPtr read = readLogbookFile(file);
    if (!read) return;
    const int answer = openOrMerge(file);
    if (answer == 2) merge(read);
    if (answer != 1) return;

    const QString target = dataFolderLogbookFor(file);
    if (QFileInfo::exists(target)) {
        // The data folder's logbook of that name opens in the chosen file's place only when
        // the pilot says so.
        if (!zulJaNeinBox(pdbTxt2(kTextOpenTheDataFoldersInstead, target, file), logbookTitle(file)))
            return;
        if (const LogbuchPtr own = readLogbookFile(target)) replaceOpenLogbook(own);
        return;
    }
    // Logbooks open from the data folder: the chosen one comes there as it is, its flights'
    // files with it from the folder beside it, once the open one was let go. The file chosen
    // stays as it was.
    if (!doc_.leave(Leaving::Open, baseName(file))) return;
    if (!fCopy(file, target)) return;
    read->setActualPath(target);
    read->updateExtFiles(checkPath(flightFileFolderOf(file)), nullptr);
    doc_.activate(read);
}

std::pair<int, int> LogbookFiles::merge(const std::shared_ptr<Logbuch>& read, bool showReport) {
    VS_SCOPE("SDILOGBUCH:OPENXML");
    const LogbuchPtr current = mainLogbuch();
    HtmlTableBuilder report;
    report.setTitle(current->actualPath() + QStringLiteral(" & ") + read->actualPath());
    ProgressSpec spec;
    spec.lines = {pdbTxt(12173), current->actualPath(), pdbTxt(12174), read->actualPath()};
    spec.steps = read->count();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    // The folder beside the read file, as it is: a logbook from another folder gets none made.
    // A logbook without a file has no folder to take files from.
    const QString besideRead = flightFileFolderOf(read->actualPath());
    const QString fromFolder = besideRead.isEmpty() ? QString() : checkPath(besideRead);
    const QString toFolder = current->extDataDir();
    int added = 0;
    int notAdded = 0;
    int withoutFiles = 0;
    const QList<FlightPtr> flights = read->flights();
    for (const FlightPtr& flight : flights) {
        if (!flight) continue;
        protect([&] {
            const QString summary = infoZeile(*flight);
            progress->update(summary);
            // Added first: the flight's files are copied only once the logbook took it, so
            // no other flight's track is ever replaced.
            if (current->getFlightIndexById(flight->id()) > 0 ||
                current->addFlight(flight, false, 0, false, true) == 0) {
                report.addLine({HtmlTableBuilder::Cell::plain(summary),
                                HtmlTableBuilder::Cell::coloured(pdbTxt(12176), QStringLiteral("D00000"))});
                ++notAdded;
                return;
            }
            if (!fromFolder.isEmpty()) {
                copyFlightFile(fromFolder, toFolder, flight->igc(), QStringLiteral(".IBK"));
                copyFlightFile(fromFolder, toFolder, flight->kml(), QStringLiteral(".KBK"));
                QVariantList failed;
                for (const QString& picture : flightFileNames(fromFolder, flight->id()))
                    fCopySafe(fromFolder + picture, toFolder + picture, failed, true);
            }
            // A flight whose track files were not found comes without them, and the report
            // says so.
            QStringList missing;
            for (const QString& named : {flight->igc(), flight->kml()}) {
                const QString bare = bareFileName(named);
                if (!bare.isEmpty() && !QFileInfo(toFolder + bare).isFile()) missing.append(bare);
            }
            report.addLine({HtmlTableBuilder::Cell::plain(summary),
                            missing.isEmpty()
                                ? HtmlTableBuilder::Cell::coloured(pdbTxt(12175), QStringLiteral("000000"))
                                : HtmlTableBuilder::Cell::coloured(
                                      pdbTxt1(missing.size() == 1 ? kTextAddedWithoutFile : kTextAddedWithoutFiles,
                                              missing.join(QStringLiteral(", "))),
                                      QStringLiteral("D00000"))});
            ++added;
            if (!missing.isEmpty()) ++withoutFiles;
        });
    }
    progress->end();
    if (added > 0) doc_.setChanged(true);
    doc_.host().refreshBrowser(false);
    report.addLine({HtmlTableBuilder::Cell::plain(QString())});
    report.addLine({HtmlTableBuilder::Cell::plain(pdbTxt(12177) + QLatin1Char(':')),
                    HtmlTableBuilder::Cell::plain(QString::number(added))});
    report.addLine({HtmlTableBuilder::Cell::plain(pdbTxt(12178) + QLatin1Char(':')),
                    HtmlTableBuilder::Cell::coloured(QString::number(notAdded), QStringLiteral("D00000"))});
    if (withoutFiles > 0)
        report.addLine({HtmlTableBuilder::Cell::plain(pdbTxt(kTextCountAddedWithoutFiles) + QLatin1Char(':')),
                        HtmlTableBuilder::Cell::coloured(QString::number(withoutFiles), QStringLiteral("D00000"))});
    report.recalc();
    if (showReport) doc_.host().showReport(report.body(), report.title());
    return {added, notAdded};
}

}  // namespace vs
