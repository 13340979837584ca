// The synchronisation's file work: the open logbook and the place list merged with those of a
// second installation, the flights' files and the overlays copied both ways, and the log of
// what was copied.

#include "document/synchronisation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

#include "app/config.h"
#include "app/startup_tables.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/portable_copy.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_images.h"
#include "logbook/logbook_sync.h"
#include "logbook/logbuch.h"
#include "logbook/sqlite_export.h"
#include "persistence/object_reader.h"
#include "places/location.h"
#include "places/location_list.h"

namespace vs {

namespace {

// "Synchronisation done: no file needed copying."
constexpr int kTextNothingCopied = 99781;
const QString kProgramFile = QStringLiteral("volatiscriptor");

QString withSlash(QString folder) {
    folder = QDir::fromNativeSeparators(folder.trimmed());
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) folder.chop(1);
    return folder + QLatin1Char('/');
}


// Name and stamp of every file of a flight-file folder, to log what a merge copied.
QHash<QString, QString> folderStamps(const QString& folder) {
    QHash<QString, QString> stamps;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        stamps.insert(QDir(folder).relativeFilePath(path),
                      fileTimeStamp(path) + QString::number(QFileInfo(path).size()));
    }
    return stamps;
}

// The files that came new or changed into one folder from the other, as log pairs.
void logArrivals(const QString& fromFolder, const QString& toFolder,
                 const QHash<QString, QString>& before, QVariantList& log) {
    const QHash<QString, QString> after = folderStamps(toFolder);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) == it.value()) continue;
        log.append(QVariant(QVariantList{withSlash(fromFolder) + it.key(),
                                         withSlash(toFolder) + it.key()}));
    }
}

void logCopy(const QString& source, const QString& target, QVariantList& log) {
    log.append(QVariant(QVariantList{source, target}));
}

LocationListPtr readPlaceList(const QString& path) {
    return std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(path, 50));
}

// One pass of the place merge; TRUE when the target list changed.
bool mergePlaces(const LocationList& from, LocationList& into, bool replace, Progress* progress,
                 const QString& stepPrefix) {
    LocationList::TakeRule rule{.replace = replace, .byAreaAndName = false};
    if (progress)
        rule.taken = [&](const Location& place) {
            progress->update(stepPrefix.isEmpty() ? place.waypointNameLongComplete() : stepPrefix + place.name);
        };
    return into.takeFrom(from, rule).changed;
}

}  // namespace

bool isOwnOrAboveProgramFolder(const QString& chosenFolder, const QString& programFolder) {
    const QString chosen = QDir::cleanPath(QDir::fromNativeSeparators(chosenFolder)).toUpper();
    const QString own = QDir::cleanPath(QDir::fromNativeSeparators(programFolder)).toUpper();
    if (chosen.isEmpty()) return true;
    if (own == chosen || chosen == QStringLiteral("/")) return true;
    return own.startsWith(chosen + QLatin1Char('/'));
}

QString findInstallation(const QString& chosenFolder, const QString& logbookName) {
    const QString folder = withSlash(chosenFolder);
    // A synchronisation copies the program only when asked to, so a target it made before is
    // known by its data folder alone.
    auto hasData = [&logbookName](const QString& dir) {
        const QString data = dir + QStringLiteral("DATA/");
        return QFileInfo(data + QStringLiteral("Locations.XML")).isFile() ||
               (!logbookName.isEmpty() && QFileInfo(data + logbookName).isFile());
    };
    if (hasData(folder)) return folder.left(folder.size() - 1);
    // Breadth first, names sorted, so that the nearest installation wins and the choice does
    // not depend on the order the file system lists its folders in.
    QStringList level{folder};
    while (!level.isEmpty()) {
        QStringList next;
        for (const QString& dir : level) {
            if (dir != folder && (QFileInfo(dir + kProgramFile).isFile() || hasData(dir)))
                return dir.left(dir.size() - 1);
            const QStringList subs =
                QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                    QDir::Name | QDir::IgnoreCase);
            for (const QString& sub : subs) next << dir + sub + QLatin1Char('/');
        }
        level = next;
    }
    return {};
}

void copyNewerRecursive(const QString& sourceFolder, const QString& targetFolder,
                        const QString& mask, QVariantList* log) {
    const QString source = withSlash(sourceFolder);
    const QString target = withSlash(targetFolder);
    const QString pattern = mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask;
    QDirIterator it(source, {pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QSet<QString> madeFolders;
    while (it.hasNext()) {
        const QString file = it.next();
        // Only regular files inside the source tree: a linked file could point anywhere.
        if (QFileInfo(file).isSymLink()) continue;
        const QString relative = QDir(source).relativeFilePath(file);
        if (relative.startsWith(QStringLiteral("../"))) continue;
        const QString copy = target + relative;
        const QString folder = QFileInfo(copy).absolutePath();
        if (!madeFolders.contains(folder)) {
            mkDirDeep(folder);
            madeFolders.insert(folder);
        }
        if (copyNewer(file, copy) && log) logCopy(file, copy, *log);
    }
}

QByteArray syncLogText(const QVariantList& log) {
    QByteArray text;
    for (const QVariant& entry : log) {
        const QVariantList pair = entry.toList();
        if (pair.size() < 2) continue;
        text += (pair.at(0).toString() + QStringLiteral(" -> ") + pair.at(1).toString())
                    .toUtf8() +
                "\r\n";
    }
    return text;
}

bool syncLogChangedData(const QVariantList& log) {
    for (const QVariant& entry : log) {
        const QString source = entry.toList().value(0).toString().toUpper();
        if (source.contains(QStringLiteral(".IGC")) || source.contains(QStringLiteral(".XML")))
            return true;
    }
    return false;
}

bool readyToSynchronise(LogbookDocument& document) {
    if (!checkActualLogbuch()) return false;
    if (document.changed() || !document.host().describeEditInHand().isEmpty()) {
        zulErrorBox(pdbTxt(12198), pdbTxt(12196));
        return false;
    }
    return true;
}

bool synchronize(LogbookDocument& document, const QString& targetFolder, const QString& kind,
                 const QString& displayName, bool createData, bool sqlite) {
    VS_SCOPE("_SYNCHRONIZE");
    const LogbuchPtr local = mainLogbuch();
    if (!local) return false;
    // A merge may put the other side's copy of a flight in its place: the pilot's flight is
    // found again by its identity.
    const QString currentId = document.host().currentFlightId();
    const std::shared_ptr<Config> config = currentConfig();
    const bool images = config && config->syncImages;
    const bool overlays = config && config->syncOverlays;
    const QString target = withSlash(targetFolder);
    if (createData) mkDirDeep(target + QStringLiteral("DATA"));

    QString remoteData = findFile(target + QStringLiteral("DATA"));
    if (remoteData.isEmpty() || !QFileInfo(remoteData).isDir()) {
        zulMessageBox(pdbTxt(12210) + QLatin1Char(' ') + displayName + QLatin1Char('!'), {});
        return false;
    }
    remoteData = withSlash(remoteData);
    const QString localPath = local->actualPath();
    const QString remoteLogbookPath = remoteData + stripDir(localPath, true);
    const QString remotePlacesPath = remoteData + QStringLiteral("Locations.XML");
    bool logbookMissing = !QFileInfo(remoteLogbookPath).isFile();
    bool placesMissing = !QFileInfo(remotePlacesPath).isFile();

    if (ctrlPressed() &&
        zulJaNeinBox(pdbTxt(98110), pdbTxt(40260)) && zulJaNeinBox(pdbTxt(98111), pdbTxt(40260))) {
        logbookMissing = true;
        placesMissing = true;
    }
    safeDebOut32({remoteLogbookPath, logbookMissing, remotePlacesPath, placesMissing});

    int modeFlights = config ? config->syncModeFlights : 0;
    LogbuchPtr remote;
    if (!logbookMissing) {
        const QString remoteStamp = fileTimeStamp(remoteLogbookPath).trimmed();
        const QString localStamp = fileTimeStamp(localPath).trimmed();
        if (!remoteStamp.isEmpty() && !localStamp.isEmpty())
            modeFlights = remoteStamp > localStamp ? 2 : 1;
        remote = Logbuch::readFile(remoteLogbookPath);
        // An unreadable logbook there is never replaced by a copy of this one unasked.
        if (!remote) {
            zulErrorBox(pdbTxt1(18381, remoteLogbookPath), pdbTxt(12196));
            return false;
        }
        remote->setActualPath(remoteLogbookPath);
    }
    LocationListPtr remotePlaces;
    if (!placesMissing) {
        remotePlaces = readPlaceList(remotePlacesPath);
        // An unreadable place list there is never replaced by a copy of this one unasked.
        if (!remotePlaces) {
            zulErrorBox(pdbTxt1(18397, remotePlacesPath), pdbTxt(12196));
            return false;
        }
        remotePlaces->setFullPath(remotePlacesPath);
    }
    const LocationListPtr localPlaces = LocationList::globalList();

    const int localCount = local->count();
    const int remoteCount = remote ? remote->count() : 0;
    qint64 range = localCount * (images ? 2 : 1) + (overlays ? 2 : 0) +
                   (remote ? remoteCount * (images ? 2 : 1) : 0) +
                   (remotePlaces ? (localPlaces ? localPlaces->count() : 0) + remotePlaces->count()
                                 : 1);
    std::unique_ptr<Progress> progress = ui().startProgress(
        {pdbTxt(12205), {pdbTxt1(12203, images ? pdbTxt(12204) : QString()),
                         pdbTxt(12205) + QLatin1Char(' ') + displayName},
         std::max<qint64>(range, 1)});

    QVariantList log;
    QVariantList failed;
    const QString localFiles = withSlash(local->extDataDir());
    const QString remoteFiles = withSlash(ohneExt(remoteLogbookPath));
    if (!remote) {
        mkDirDeep(remoteFiles);
        if (fCopySafe(localPath, remoteLogbookPath, failed, true))
            logCopy(localPath, remoteLogbookPath, log);
        if (progress) progress->update(stripDir(localPath, true));
        const QHash<QString, QString> before = folderStamps(remoteFiles);
        for (const FlightPtr& flight : local->flights()) {
            if (flight) copyAdditionalFiles(*flight, localFiles, remoteFiles, false, images, failed,
                                            progress.get());
        }
        logArrivals(localFiles, remoteFiles, before, log);
    } else {
        const QHash<QString, QString> remoteBefore = folderStamps(remoteFiles);
        const QHash<QString, QString> localBefore = folderStamps(localFiles);
        const QString remoteLogStamp = fileTimeStamp(remoteLogbookPath);
        bool remoteChanged = false;
        const SyncResult result = syncWithLogbuchDiffBased(
            *local, *remote, kind, images, failed, progress.get(), remoteChanged, modeFlights);
        logArrivals(localFiles, remoteFiles, remoteBefore, log);
        logArrivals(remoteFiles, localFiles, localBefore, log);
        if (remoteChanged && fileTimeStamp(remoteLogbookPath) != remoteLogStamp)
            logCopy(localPath, remoteLogbookPath, log);
        if (result == SyncResult::Done) {
            const QString db = ohneExt(remoteLogbookPath) + QStringLiteral(".db3");
            if (sqlite && (remoteChanged || !QFileInfo::exists(db)))
                sqliteCreateTable(*local, db, true, false);
            document.host().returnToFlight(currentId, false);
        } else if (zulJaNeinBox(pdbTxt(13318), pdbTxt(13268))) {
            if (progress) progress->end();
            return false;
        }
    }

    safeDebOut32({QStringLiteral("places missing"), placesMissing});
    if (!remotePlaces) {
        const QString localPlacesPath =
            localPlaces ? localPlaces->fullPath() : dataDir() + QStringLiteral("Locations.XML");
        if (fCopySafe(localPlacesPath, remotePlacesPath, failed, true))
            logCopy(localPlacesPath, remotePlacesPath, log);
        if (progress)
            progress->update(pdbTxt(160) + QStringLiteral("->") + pdbTxt(161) +
                             QStringLiteral(": ") + pdbTxt(12191));
    } else if (localPlaces) {
        const int modePlaces = config ? config->syncModeLocations : 0;
        if (mergePlaces(*localPlaces, *remotePlaces, modePlaces == 1, progress.get(), {})) {
            remotePlaces->writeToFile(remotePlacesPath, false);
            logCopy(localPlaces->fullPath(), remotePlacesPath, log);
        }
        mergePlaces(*remotePlaces, *localPlaces, modePlaces == 2, progress.get(),
                    pdbTxt(161) + QStringLiteral("<>") + pdbTxt(160) + QLatin1Char(':'));
    }

    if (overlays) {
        mkDirDeep(dataDir() + QStringLiteral("OVERLAYS/CACHE"));
        copyNewerRecursive(dataDir() + QStringLiteral("OVERLAYS"), remoteData + QStringLiteral("OVERLAYS"),
                           QStringLiteral("*.*"));
        if (progress) progress->update(pdbTxt(160) + QStringLiteral("->") + pdbTxt(161) +
                                       QStringLiteral(": ") + pdbTxt(40300));
        mkDirDeep(remoteData + QStringLiteral("OVERLAYS/CACHE"));
        copyNewerRecursive(remoteData + QStringLiteral("OVERLAYS"), dataDir() + QStringLiteral("OVERLAYS"),
                           QStringLiteral("*.*"));
        if (progress) progress->update(pdbTxt(161) + QStringLiteral("->") + pdbTxt(160) +
                                       QStringLiteral(": ") + pdbTxt(40300));
    }
    if (progress) progress->end();
    progress.reset();

    if (config && config->syncProgramFiles) {
        QString failedFile;
        copyProgramFiles(target, failedFile);
    }

    if (!log.isEmpty()) {
        const QString logPath = dataDir() + QStringLiteral("SYNC.LOG");
        QSaveFile file(logPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(syncLogText(log));
            file.commit();
        }
        zulMessageBox(pdbTxt1(syncLogChangedData(log) ? 12207 : 12209, logPath), pdbTxt(12208));
    } else {
        // Nothing to copy either way: the pilot learns that it ran all the same, and the log
        // of the last synchronisation that copied something is not named as this one's.
        zulMessageBox(pdbTxt(kTextNothingCopied), pdbTxt(12208));
    }
    // Flights merged in were appended to the logbook: the list shows all by date again, on
    // the flight the pilot was on while it is still there.
    document.host().returnToFlight(currentId, true);
    return true;
}

}  // namespace vs
