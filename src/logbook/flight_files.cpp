#include "logbook/flight_files.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/file_copy.h"
#include "foundation/file_kinds.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "logbook/flight.h"
#include "logbook/logbuch.h"

namespace vs {

namespace {

bool isFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// "/x.igc", "\x.igc" or "C:\x.igc": a name that points outside the flight-file folder.
bool isAbsoluteName(const QString& name) {
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) return true;
    return name.size() > 1 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter();
}

// The folder's plain files (hidden ones left alone), in name order.
QStringList folderFiles(const QString& folder) {
    if (folder.isEmpty()) return {};
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

bool existsIgnoringCase(const QStringList& names, const QString& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

bool confirmHtml(const QString& html, const QString& caption) {
    if (logbuchServices().showHtml) return logbuchServices().showHtml(html, caption);
    return ui().messageBox(html, caption, mb::kYesNo | mb::kIconQuestion) == mb::kIdYes;
}

bool shiftIgcName(Flight& flight, int step) {
    VS_SCOPE("FLIGHT:INCREASEIGCNAME");
    const QString igc = flight.igc();
    // Only a bare name inside the folder is ever renamed.
    if (igc.isEmpty() || bareFileName(igc) != igc) return false;
    const QString folder = flightFileFolder();
    if (folder.isEmpty() || !isFile(folder + igc)) return false;
    const QString base = ohneExt(igc).toUpper();
    if (base.isEmpty()) return false;
    const QString alphabet = QString::fromLatin1(kFlightOfDayAlphabet);
    const int position = static_cast<int>(alphabet.indexOf(base.back())) + 1;
    if (step < 0 && position == 0) return false;

    const QStringList present = folderFiles(folder);
    for (int n = position + step; n >= 1 && n <= alphabet.size(); n += step) {
        const QString candidate = base.left(base.size() - 1) + alphabet.at(n - 1);
        // Two files whose names differ only in case would both count as this flight's.
        if (existsIgnoringCase(present, candidate + QStringLiteral(".IGC"))) continue;
        if (!QFile::rename(folder + igc, folder + candidate + QStringLiteral(".IGC"))) {
            VS_TRACE(QStringLiteral("IGC file not renamed"), folder + igc, candidate);
            return false;
        }
        flight.setIgc(candidate + QStringLiteral(".IGC"));
        const LogbuchPtr main = mainLogbuch();
        if (main) main->renamedUnlessSaved(igc, candidate + QStringLiteral(".IGC"));

        const QString newKml = candidate + QStringLiteral(".KML");
        const QString oldKml = bareFileName(flight.kml());
        // A KML of the new name is an orphan unless a flight still names it.
        bool named = oldKml.compare(newKml, Qt::CaseInsensitive) == 0;
        if (main)
            for (const FlightPtr& f : main->flights())
                if (f && f.get() != &flight &&
                    bareFileName(f->kml()).compare(newKml, Qt::CaseInsensitive) == 0)
                    named = true;
        if (!named && isFile(folder + newKml)) QFile::remove(folder + newKml);

        if (!oldKml.isEmpty() && isFile(folder + oldKml)) {
            if (oldKml == newKml) {
                flight.setKml(newKml);
            } else if (QFile::rename(folder + oldKml, folder + newKml)) {
                flight.setKml(newKml);
                if (main) main->renamedUnlessSaved(oldKml, newKml);
            } else
                VS_TRACE(QStringLiteral("KML file not renamed"), folder + oldKml, newKml);
        } else {
            flight.setKml(QString());
        }
        return true;
    }
    return false;
}

}  // namespace

QString flightFileFolder() {
    const LogbuchPtr main = mainLogbuch();
    return main ? main->extDataDir() : QString();
}

QString igcFullPath(const Flight& flight) {
    const QString igc = flight.igc();
    if (isAbsoluteName(igc) && bareFileName(igc) != igc) {
        // Read where it points; on Linux a drive path names nothing.
        if (!igc.startsWith(QLatin1Char('/'))) return flightFileFolder() + bareFileName(igc);
        return igc;
    }
    return flightFileFolder() + bareFileName(igc);
}

bool hasIgc(const Flight& flight) {
    const QString name = bareFileName(flight.igc());
    if (name.isEmpty()) return false;
    const QString folder = flightFileFolder();
    return !folder.isEmpty() && isFile(folder + name);
}

bool increaseIgcName(Flight& flight) {
    return shiftIgcName(flight, 1);
}
bool decreaseIgcName(Flight& flight) {
    return shiftIgcName(flight, -1);
}

Flight& uploadFlight(Flight& flight) {
    VS_SCOPE("FLIGHT:UPLOAD");
    const QString name = bareFileName(flight.igc());
    const QString folder = flightFileFolder();
    if (name.isEmpty() || folder.isEmpty() || !isFile(folder + name)) return flight;
    const QString text = file2Text(folder + name);
    if (!text.isEmpty() && logbuchServices().upload) logbuchServices().upload(ohneExt(name), text);
    return flight;
}

namespace {

// One folder's names, case-folded in order with their places in the listing, so that the files
// of one flight are one run found by its prefix: a logbook's list asks for every flight's files,
// and a flight folder holds thousands. A listing serves while the folder's modification time is
// the one it had, and only once that time lay a tick of the file system's clock back when it was
// listed, so that a change in the same tick is never missed.
struct FolderListing {
    QString folder;
    qint64 modified = -1;  // nanoseconds since the epoch
    QStringList names;
    QList<std::pair<QString, qsizetype>> folded;
};

// The folder's modification time in nanoseconds since the epoch; -1 when it has none.
qint64 modifiedNs(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return -1;
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Under the caller's lock.
const FolderListing& listingOf(const QString& folder) {
    static FolderListing listing;
    const qint64 modified = modifiedNs(folder);
    if (listing.folder == folder && modified >= 0 && listing.modified == modified) return listing;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    listing = FolderListing();
    listing.names = folderFiles(folder);
    listing.folded.reserve(listing.names.size());
    for (qsizetype i = 0; i < listing.names.size(); ++i)
        listing.folded.append({listing.names[i].toCaseFolded(), i});
    std::sort(listing.folded.begin(), listing.folded.end());
    // File systems that keep fractions of a second step by a tick of the clock at most; others
    // (FAT, older ones) by up to two seconds.
    const qint64 tick = modified % 1000000000 != 0 ? qint64(100) * 1000000 : qint64(2000) * 1000000;
    if (modified >= 0 && now - modified > tick) {
        listing.folder = folder;
        listing.modified = modified;
    }
    return listing;
}

}  // namespace

QStringList flightFileNames(const QString& folder, const QString& id) {
    const QString bare = bareFileName(id);
    if (bare.isEmpty() || folder.isEmpty()) return {};
    const QString prefix = bare + QLatin1Char('.');
    const QString folded = prefix.toCaseFolded();
    static QMutex lock;
    const QMutexLocker locked(&lock);
    const FolderListing& listing = listingOf(folder);
    QList<qsizetype> found;
    const auto first = std::lower_bound(listing.folded.cbegin(), listing.folded.cend(),
                                        std::pair<QString, qsizetype>(folded, -1));
    for (auto it = first; it != listing.folded.cend() && it->first.startsWith(folded); ++it)
        found.append(it->second);
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const qsizetype i : found)
        if (listing.names[i].startsWith(prefix, Qt::CaseInsensitive)) names.append(listing.names[i]);
    return names;
}

void registerFlightFileProperties() {
    Flight::registerProperty(
        QStringLiteral("IGCFULLPATH"), [](Flight& f) -> QVariant { return igcFullPath(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("HASIGC"), [](Flight& f) -> QVariant { return hasIgc(f); }, nullptr);
}

// ---- The logbook's folder ---------------------------------------------------------------------

void Logbuch::updateExtFiles(const QString& sourceFolder, Progress* progress) {
    VS_SCOPE("LOGBUCH:UPDATEEXTFILES");
    const bool given = !sourceFolder.isEmpty();
    const QString source = given ? checkPath(sourceFolder) : dataDir();
    bool created = false;
    const QString target = extDataDir(&created);
    if (target.isEmpty() || !(given || created)) return;
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return;

    // One listing of the source serves every flight: upper-case names in order, so that a
    // flight's files are one run found by its prefix.
    QStringList upper;
    QHash<QString, QString> byUpper;
    for (const QString& name : folderFiles(source)) {
        upper.append(name.toUpper());
        byUpper.insert(name.toUpper(), name);
    }
    std::sort(upper.begin(), upper.end());

    // The files to copy are found first: the progress counts them as a stage of its own.
    // Those a cut flight brings are marked: the logbook file does not hold it.
    QStringList toCopy;
    QSet<QString> taken;
    QSet<QString> ofCutFlight;
    bool forCutFlight = false;
    const auto take = [&](const QString& name) {
        if (!taken.contains(name)) {
            taken.insert(name);
            toCopy.append(name);
            if (forCutFlight) ofCutFlight.insert(name);
        }
    };
    const auto bringAlong = [&](const QString& igc, const QString& kml, const QString& flightId) {
        for (const QString& raw : {igc, kml}) {
            const QString name = bareFileName(raw);
            if (!name.isEmpty() && !isFile(target + name) && isFile(source + name)) take(name);
        }
        const QString id = bareFileName(flightId);
        if (id.isEmpty()) return;
        const QString prefix = id.toUpper() + QLatin1Char('.');
        for (auto it = std::lower_bound(upper.cbegin(), upper.cend(), prefix);
             it != upper.cend() && it->startsWith(prefix); ++it)
            take(byUpper.value(*it));
    };
    for (const FlightPtr& f : aFlights_)
        if (f) bringAlong(f->igc(), f->kml(), f->id());
    // A cut flight waiting for its paste comes along too, and is pasted into the new folder.
    for (DeletedFlightFiles& d : deletedFlightFiles_)
        if (d.held && checkPath(d.folder) == source) {
            forCutFlight = true;
            bringAlong(d.igc, d.kml, d.id);
            forCutFlight = false;
            d.folder = target;
        }
    if (progress && !toCopy.isEmpty()) progress->reset(toCopy.size());
    // Given up unsaved, the logbook takes away the copies of a cut flight it brought here.
    QStringList cutFlightCopies;
    for (const QString& name : toCopy) {
        if (progress) progress->update(source + name);
        const bool there = isFile(target + name);
        if (fCopy(source + name, target + name, true) && !there && ofCutFlight.contains(name))
            cutFlightCopies.append(name);
    }
    removeFilesUnlessSaved(cutFlightCopies);
    requestGcClean();
}

int Logbuch::removeOrphanedIgcs() {
    VS_SCOPE("LOGBUCH:REMOVEORPHANEDIGCS");
    const QString folder = extDataDir();
    if (folder.isEmpty()) return 0;
    const QStringList files = folderFiles(folder);

    QSet<QString> igcNames;
    QSet<QString> kmlNames;
    QSet<QString> ids;
    QSet<qsizetype> idLengths;
    const auto own = [&](const QString& igc, const QString& kml, const QString& flightId) {
        igcNames.insert(bareFileName(igc).toUpper());
        kmlNames.insert(bareFileName(kml).toUpper());
        const QString id = flightId.toUpper();
        ids.insert(id);
        idLengths.insert(id.size());
    };
    for (const FlightPtr& f : aFlights_)
        if (f) own(f->igc(), f->kml(), f->id());
    // A flight taken out of the logbook keeps its files while the logbook file still names it
    // or the clipboard holds it cut for a paste: they go, or become backups, as the deletion
    // decides, never as orphans.
    for (const DeletedFlightFiles& d : deletedFlightFiles_)
        if (d.folder == folder) own(d.igc, d.kml, d.id);

    QStringList lines;
    QStringList targets;
    qint64 bytes = 0;
    const auto take = [&](const QString& name) {
        targets.append(folder + name);
        bytes += QFileInfo(folder + name).size();
    };
    for (const auto& [extension, text] :
         {std::pair{QStringLiteral(".IBK"), 14265}, std::pair{QStringLiteral(".KBK"), 14266}}) {
        int count = 0;
        for (const QString& name : files)
            if (name.endsWith(extension, Qt::CaseInsensitive)) {
                take(name);
                ++count;
            }
        lines.append(QString::number(count) + QLatin1Char(' ') + pdbTxt(text));
    }
    const auto orphan = [&](const QString& name) {
        lines.append(folder + name + QLatin1Char(' ') + pdbTxt(14267));
        take(name);
    };
    for (const QString& name : files)
        if (name.endsWith(QLatin1String(".IGC"), Qt::CaseInsensitive) &&
            !igcNames.contains(name.toUpper()))
            orphan(name);
    for (const QString& name : files)
        if (name.endsWith(QLatin1String(".KML"), Qt::CaseInsensitive) &&
            !kmlNames.contains(name.toUpper()))
            orphan(name);
    for (const QString& name : files) {
        const QString last4 = name.right(4).toUpper();
        if (!isImageFile(last4.mid(last4.lastIndexOf(QLatin1Char('.')) + 1))) continue;
        const QString upperName = name.toUpper();
        const bool owned = std::any_of(idLengths.begin(), idLengths.end(), [&](qsizetype n) {
            return n <= upperName.size() && ids.contains(upperName.left(n));
        });
        if (!owned) orphan(name);
    }

    QString html = QStringLiteral("<b>OK</b> ") + pdbTxt(14269) + QStringLiteral(":<br><br>");
    for (const QString& line : lines)
        html += QStringLiteral("- ") + line.toHtmlEscaped() + QStringLiteral("<br>");
    html += QStringLiteral("<br><br>") + pdbTxt(14270) + QStringLiteral(": ") +
            QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 2) + QLatin1Char(' ') + pdbTxt(98903);
    if (!confirmHtml(html, pdbTxt(14271))) return 0;

    // Exactly the listed files: a name is never taken for a mask.
    int deleted = 0;
    for (const QString& path : targets)
        if (QFile::remove(path)) ++deleted;
    VS_TRACE(pdbTxt(12525), deleted);
    return deleted;
}

}  // namespace vs
