// The files of flights deleted from a logbook: kept as they are until the logbook file no
// longer names the flight, then the tracks go to their backups and the attached files away.
// And the files written for flights not saved yet, which go when the logbook is given up, and
// the tracks renamed since the last save, which get their old names back then.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

#include "foundation/paths.h"
#include "foundation/trace.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"

namespace vs {

namespace {

// Another flight of the logbook than the given one names the file (letter case ignored).
bool trackNamedByOther(const Logbuch& logbook, const Flight* except, const QString& bare, bool igc) {
    for (const FlightPtr& other : logbook.flights()) {
        if (!other || other.get() == except) continue;
        if (bareFileName(igc ? other->igc() : other->kml()).compare(bare, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString trackBackupPath(const QString& folder, const QString& bare, bool igc) {
    return folder + ohneExt(bare) + (igc ? QStringLiteral(".IBK") : QStringLiteral(".KBK"));
}

// Moves the track file aside as its backup; an older backup of that name goes first.
void moveTrackToBackup(const Logbuch& logbook, const QString& folder, const QString& name, bool igc) {
    const QString bare = bareFileName(name);
    if (bare.isEmpty() || folder.isEmpty() || !QFileInfo(folder + bare).isFile()) return;
    if (trackNamedByOther(logbook, nullptr, bare, igc)) return;
    const QString backup = trackBackupPath(folder, bare, igc);
    QFile::remove(backup);
    if (!QFile::rename(folder + bare, backup)) VS_TRACE(QStringLiteral("not kept as backup"), folder + bare);
}

// Identities that can name files: letters, digits and "-" only.
bool isFileSafeId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z-]+$"));
    return pattern.match(id).hasMatch();
}

}  // namespace

void Logbuch::removeFilesWhenWritten(const Flight& flight) {
    const QString folder = extDataDir();
    if (folder.isEmpty()) return;
    deletedFlightFiles_.append({folder, flight.igc(), flight.kml(), flight.id()});
}

QString Logbuch::keptTrackOf(const Flight& flight) {
    const QString bare = bareFileName(flight.igc());
    const QString folder = extDataDir();
    if (bare.isEmpty() || folder.isEmpty() || !QFileInfo(folder + bare).isFile()) return {};
    if (trackNamedByOther(*this, &flight, bare, true)) return {};
    return trackBackupPath(folder, bare, true);
}

void Logbuch::removeFilesUnlessSaved(const QStringList& names) {
    const QString folder = extDataDir();
    if (folder.isEmpty()) return;
    for (const QString& name : names) {
        const QString bare = bareFileName(name);
        if (!bare.isEmpty()) unsavedFlightFiles_.append(folder + bare);
    }
}

namespace {

// The track files the logbook's flights name, in upper case.
QSet<QString> namedTrackFiles(const Logbuch& logbook) {
    QSet<QString> names;
    for (const FlightPtr& f : logbook.flights()) {
        if (!f) continue;
        names.insert(bareFileName(f->igc()).toUpper());
        names.insert(bareFileName(f->kml()).toUpper());
    }
    names.remove(QString());
    return names;
}

QSet<QString> filesIn(const QString& folder) {
    QSet<QString> files;
    if (folder.isEmpty()) return files;
    for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::Hidden)) files.insert(file);
    return files;
}

}  // namespace

Logbuch::FlightFolderState Logbuch::flightFolderState() {
    const QString folder = extDataDir();
    return {folder, filesIn(folder), namedTrackFiles(*this)};
}

void Logbuch::removeNewFilesUnlessSaved(const FlightFolderState& before) {
    if (before.folder.isEmpty() || before.folder != extDataDir()) return;
    const QSet<QString> named = namedTrackFiles(*this);
    QStringList written;
    for (const QString& name : filesIn(before.folder)) {
        const QString upper = name.toUpper();
        if (!before.files.contains(name) && named.contains(upper) && !before.named.contains(upper)) written << name;
    }
    removeFilesUnlessSaved(written);
}

void Logbuch::renamedUnlessSaved(const QString& from, const QString& to) {
    const QString folder = extDataDir();
    const QString oldBare = bareFileName(from);
    const QString newBare = bareFileName(to);
    if (folder.isEmpty() || oldBare.isEmpty() || newBare.isEmpty()) return;
    unsavedRenames_.append({folder + oldBare, folder + newBare});
}

void Logbuch::removeUnsavedFlightFiles() {
    leaveUnsavedFlightFiles({std::exchange(unsavedFlightFiles_, {}), std::exchange(unsavedRenames_, {})});
}

void Logbuch::leaveUnsavedFlightFiles(const UnsavedFlightFiles& unsaved) {
    // Newest first, so that a name stepped twice comes back through the name between.
    const QList<std::pair<QString, QString>>& renames = unsaved.renames;
    for (auto it = renames.crbegin(); it != renames.crend(); ++it) {
        const auto& [from, to] = *it;
        if (!QFileInfo(to).isFile() || QFileInfo::exists(from)) continue;
        if (QFile::rename(to, from)) VS_TRACE(QStringLiteral("not saved, renamed back"), to, from);
        else VS_TRACE(QStringLiteral("not renamed back"), to, from);
    }
    for (const QString& path : unsaved.files) {
        if (!QFileInfo(path).isFile()) continue;
        if (QFile::remove(path)) VS_TRACE(QStringLiteral("not saved, removed"), path);
    }
}

bool Logbuch::inItsFile(const Flight& flight) const {
    return !flight.id().isEmpty() && idsInFile_.contains(flight.id());
}

void Logbuch::writtenForFlight(const Flight& flight, const QString& path) {
    if (!inItsFile(flight) && QFileInfo(path).isFile()) removeFilesUnlessSaved({path});
}

bool Logbuch::DeletedFlightFiles::of(const Flight& flight) const {
    return id == flight.id() && igc == flight.igc() && kml == flight.kml();
}

bool Logbuch::heldTrackFile(const QString& name) {
    const QString bare = bareFileName(name);
    if (bare.isEmpty()) return false;
    const QString folder = extDataDir();
    return std::any_of(deletedFlightFiles_.begin(), deletedFlightFiles_.end(), [&](const DeletedFlightFiles& d) {
        return d.held && d.folder == folder &&
               (bareFileName(d.igc).compare(bare, Qt::CaseInsensitive) == 0 ||
                bareFileName(d.kml).compare(bare, Qt::CaseInsensitive) == 0);
    });
}

void Logbuch::holdFilesOf(const Flight& flight) {
    for (DeletedFlightFiles& d : deletedFlightFiles_)
        if (d.of(flight)) d.held = true;
}

void Logbuch::keepFilesOf(const Flight& flight) {
    deletedFlightFiles_.removeIf([&flight](const DeletedFlightFiles& d) { return d.of(flight); });
}

void Logbuch::releaseFilesOf(const Flight& flight) {
    QList<DeletedFlightFiles> now;
    for (qsizetype i = deletedFlightFiles_.size() - 1; i >= 0; --i) {
        DeletedFlightFiles& d = deletedFlightFiles_[i];
        if (!d.held || !d.of(flight)) continue;
        d.held = false;
        if (d.written) now.append(deletedFlightFiles_.takeAt(i));
    }
    for (const DeletedFlightFiles& d : now) removeFilesOf(d);
}

QList<std::pair<QString, bool>> Logbuch::heldTracksNotInFile() const {
    QList<std::pair<QString, bool>> tracks;
    for (const DeletedFlightFiles& d : deletedFlightFiles_)
        if (d.held && d.written)
            for (const bool igc : {true, false})
                if (const QString bare = bareFileName(igc ? d.igc : d.kml); !bare.isEmpty()) tracks.append({bare, igc});
    return tracks;
}

void Logbuch::backUpTracksLeftIn(const QString& folder, const QList<std::pair<QString, bool>>& tracks) {
    const QString copiedTo = extDataDir();
    // A track that did not come along stays where it was.
    for (const auto& [bare, igc] : tracks)
        if (QFileInfo(copiedTo + bare).isFile()) moveTrackToBackup(*this, folder, bare, igc);
}

void Logbuch::removeFilesOf(const DeletedFlightFiles& d) {
    const QString folder = extDataDir();
    if (d.folder != folder) return;
    moveTrackToBackup(*this, folder, d.igc, true);
    moveTrackToBackup(*this, folder, d.kml, false);
    // A flight of that identity again (imported anew) owns the attached files now.
    if (!isFileSafeId(d.id) || getFlightIndexById(d.id) != 0) return;
    for (const QString& name : flightFileNames(folder, d.id)) QFile::remove(folder + name);
}

void Logbuch::removeDeletedFlightFiles() {
    const QList<DeletedFlightFiles> deleted = std::exchange(deletedFlightFiles_, {});
    for (DeletedFlightFiles d : deleted) {
        if (d.held) {
            d.written = true;
            deletedFlightFiles_.append(d);
        } else {
            removeFilesOf(d);
        }
    }
}

}  // namespace vs
