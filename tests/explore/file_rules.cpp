#include "file_rules.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "foundation/single_instance.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "places/places_classes.h"

namespace vs::explore {

namespace {

QFileInfo info(const QString& path) {
    QFileInfo i(path);
    i.setCaching(false);
    return i;
}

QString wellFormed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot be opened");
    QByteArray text = f.readAll();
    // The logbook's summary line stands before the XML declaration, as the format has it.
    if (text.startsWith("<!--")) {
        const qsizetype declaration = text.indexOf("<?xml");
        if (declaration > 0 && text.lastIndexOf("-->", declaration) > 0) text.remove(0, declaration);
    }
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError())
        return QStringLiteral("is not whole: %1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return {};
}

QString bare(const QString& name) {
    return name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
}

}  // namespace

FileRules::FileRules(const QString& programFolder, const QStringList& outside)
    : programFolder_(programFolder), outside_(outside) {}

QHash<QString, FileRules::Seen> FileRules::logbooksNow() const {
    QHash<QString, Seen> now;
    // A logbook once seen is one still, whatever became of its file.
    for (auto it = logbooks_.begin(); it != logbooks_.end(); ++it) {
        const QFileInfo i = info(it.key());
        now.insert(it.key(), {i.lastModified(), i.exists() ? i.size() : -1});
    }
    QDirIterator it(programFolder_, {QStringLiteral("*.XML"), QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (now.contains(path) ||
            QFileInfo(path).fileName().compare(QLatin1String("Locations.XML"), Qt::CaseInsensitive) == 0)
            continue;
        // A logbook has its flight folder beside it; other XML files (layouts, exports) are not ours to read.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || !f.read(4096).contains("CLASSNAME=\"LOGBUCH")) continue;
        const QFileInfo i = info(path);
        now.insert(path, {i.lastModified(), i.size()});
    }
    return now;
}

void FileRules::takeStock() {
    logbooks_ = logbooksNow();
    const QFileInfo places = info(programFolder_ + QStringLiteral("DATA/Locations.XML"));
    places_ = {places.lastModified(), places.exists() ? places.size() : -1};
    if (const LocationListPtr list = places.exists() ? readLocationListFile(places.filePath()) : nullptr)
        placesInFile_ = list->count();
    outsideStock_.clear();
    for (const QString& folder : outside_) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            outsideStock_.insert(path, f.open(QIODevice::ReadOnly)
                                           ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                           : QByteArray("?"));
        }
    }
}

QString FileRules::checkLogbook(const QString& path, const QSet<QString>& alsoAllowed, const QSet<QString>& typed,
                                const QSet<QString>& unhooked, const QSet<QString>& named) {
    if (const QString whole = wellFormed(path); !whole.isEmpty())
        return QStringLiteral("the logbook file %1 %2").arg(path, whole);
    const LogbuchPtr logbook = Logbuch::readFile(path);
    if (!logbook) return QStringLiteral("the logbook file %1 does not read back").arg(path);
    QString folder = flightFileFolderOf(path);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QSet<QString> allowed = alsoAllowed + unhooked;
    QStringList ids;
    for (const FlightPtr& f : logbook->flights()) {
        if (!f) continue;
        for (const QString& file : {f->igc(), f->kml()}) {
            if (file.isEmpty() || bare(file) != file) continue;  // none, or an old absolute name
            allowed.insert(file.toUpper());
            if (!QFileInfo::exists(folder + file) && !typed.contains(f->id() + QLatin1Char('|') + file.toUpper()))
                return QStringLiteral("the logbook %1 holds the flight of %2 %3, whose file %4 is not in %5")
                    .arg(path, f->flightDate().toString(Qt::ISODate), f->timeStart(), file, folder);
        }
        if (!f->id().isEmpty()) ids << f->id().toUpper() + QLatin1Char('.');
    }
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        const QString upper = file.toUpper();
        // The flights joined for Google Earth are written there too.
        if (allowed.contains(upper) || upper.endsWith(QLatin1String(".IBK")) || upper.endsWith(QLatin1String(".KBK")) ||
            upper == QLatin1String("FLIGHTS.KML"))
            continue;
        if (std::any_of(ids.begin(), ids.end(), [&](const QString& id) { return upper.startsWith(id); })) continue;
        // A flight the program holds (not saved yet, or held as cut) keeps its own files there.
        if (std::any_of(alsoAllowed.begin(), alsoAllowed.end(),
                        [&](const QString& id) { return id.endsWith(QLatin1Char('.')) && upper.startsWith(id); }))
            continue;
        const bool pilots = std::any_of(named.begin(), named.end(), [&](const QString& p) {
            const QFileInfo n(p);
            return (n.absolutePath() + QLatin1Char('/')).compare(folder, Qt::CaseInsensitive) == 0 &&
                   n.completeBaseName().compare(QFileInfo(file).completeBaseName(), Qt::CaseInsensitive) == 0;
        });
        if (pilots) continue;
        return QStringLiteral("the flight folder %1 holds %2, a file of no flight of its logbook").arg(folder, file);
    }
    return {};
}

QString FileRules::checkHolds(const QString& path, const QStringList& tracks, const QSet<QString>& unhooked,
                              bool newFlightInHand) {
    const LogbuchPtr logbook = Logbuch::readFile(path);
    if (!logbook) return QStringLiteral("the logbook file %1 does not read back").arg(path);
    QStringList inFile;
    for (const FlightPtr& f : logbook->flights())
        if (f) inFile << bare(f->igc()).toUpper();
    QStringList missing;
    for (const QString& track : tracks)
        if (!inFile.removeOne(track.toUpper()) && !unhooked.contains(track.toUpper()))
            missing << (track.isEmpty() ? QStringLiteral("one without a track") : track);
    if (missing.isEmpty() && logbook->count() == tracks.size()) return {};
    if (missing.isEmpty() && newFlightInHand && logbook->count() == tracks.size() + 1 && inFile == QStringList{QString()})
        return {};
    return QStringLiteral("the logbook file %1 holds %2 flights where the program holds %3%4")
        .arg(path)
        .arg(logbook->count())
        .arg(tracks.size())
        .arg(missing.isEmpty() ? QString() : QStringLiteral("; missing: ") + missing.join(QStringLiteral(", ")));
}

QString FileRules::checkTypedValues(const QList<TypedValue>& values) {
    QHash<QString, LogbuchPtr> read;
    for (const TypedValue& v : values) {
        if (v.mayDrop) continue;
        if (!read.contains(v.logbook)) read.insert(v.logbook, Logbuch::readFile(v.logbook));
        const LogbuchPtr logbook = read.value(v.logbook);
        if (!logbook) continue;
        for (const FlightPtr& f : logbook->flights())
            if (f && f->id() == v.flightId && f->property(v.field).toString().trimmed() != v.value.trimmed())
                return QStringLiteral("the logbook %1 holds \"%2\" in the field %3 of the flight %4, where the pilot typed "
                                      "\"%5\"; leaving the logbook neither saved it nor asked about it")
                    .arg(v.logbook, f->property(v.field).toString(), v.field, v.flight, v.value);
    }
    return {};
}

QString FileRules::checkTypedValue(TypedValue& v, const QString& inFlight, const std::optional<QString>& inEditor,
                                   bool pilotAtEditor, bool& keep) {
    const auto same = [&v](const QString& value) { return value.trimmed() == v.value.trimmed(); };
    keep = true;
    if (same(inFlight) || (inEditor && same(*inEditor))) {
        // Still there: an answer since did not drop it after all.
        v.mayDrop = false;
        return {};
    }
    if (inEditor && pilotAtEditor) {
        v.value = *inEditor;
        v.mayDrop = false;
        return {};
    }
    keep = false;
    if (v.mayDrop) return {};
    return QStringLiteral("a value the pilot typed is lost: \"%1\" in the field %2 of the flight %3, which holds \"%4\"%5, "
                          "and no answer of his dropped it")
        .arg(v.value, v.field, v.flight, inFlight,
             inEditor ? QStringLiteral(" and the editor shows \"%1\"").arg(*inEditor)
                      : QStringLiteral(" (the editor shows another flight)"));
}

QString FileRules::checkLogbooks(const QSet<QString>& alsoAllowed, const Open& open) {
    const QHash<QString, Seen> now = logbooksNow();
    for (auto it = now.begin(); it != now.end(); ++it) {
        const bool written = logbooks_.value(it.key()) != it.value();
        const bool isOpen = !open.path.isEmpty() && QFileInfo(it.key()).absoluteFilePath().compare(
                                                         QFileInfo(open.path).absoluteFilePath(), Qt::CaseInsensitive) == 0;
        // Saved, the open logbook is held to its file whenever what the program holds changed.
        const bool savedAnew = isOpen && open.saved && open.tracks != lastSaved_;
        if (!written && !savedAnew) continue;
        if (isOpen && open.saved) lastSaved_ = open.tracks;
        // Each write is held to the rules once.
        logbooks_.insert(it.key(), it.value());
        if (it.value().size < 0) {
            if (deletedLogbooks_.contains(QFileInfo(it.key()).completeBaseName().toUpper())) {
                logbooks_.remove(it.key());
                continue;
            }
            return QStringLiteral("the logbook %1 is gone, and the pilot did not delete it").arg(it.key());
        }
        QSet<QString> typed, unhooked;
        typedNamesFor(it.key(), typed, unhooked);
        if (written)
            if (const QString broken = checkLogbook(it.key(), alsoAllowed, typed, unhooked, namedFiles_); !broken.isEmpty())
                return broken;
        if (isOpen)
            if (const QString broken = checkHolds(it.key(), open.tracks, unhooked, open.newFlightInHand); !broken.isEmpty())
                return broken + (written ? QString() : QStringLiteral(", and says all of it is saved"));
    }
    return {};
}

QString FileRules::checkWritten(const QSet<QString>& held, const QSet<QString>& inMemory, int placesNow,
                                const Open& open) {
    if (const QString broken = checkLogbooks(held + inMemory, open); !broken.isEmpty()) return broken;
    const QString placesPath = programFolder_ + QStringLiteral("DATA/Locations.XML");
    const QFileInfo places = info(placesPath);
    const Seen placesSeen{places.lastModified(), places.exists() ? places.size() : -1};
    if (placesSeen == places_) return {};
    if (!places.exists()) {
        places_ = placesSeen;
        return QStringLiteral("the place list %1 is gone").arg(placesPath);
    }
    if (const QString whole = wellFormed(placesPath); !whole.isEmpty())
        return QStringLiteral("the place list %1 %2").arg(placesPath, whole);
    const LocationListPtr list = readLocationListFile(placesPath);
    if (!list) return QStringLiteral("the place list %1 does not read back").arg(placesPath);
    if (placesNow < 0) return {};  // looked at again once the command is done
    places_ = placesSeen;
    const int before = placesInFile_;
    placesInFile_ = list->count();
    if (list->count() != before && list->count() != placesNow)
        return QStringLiteral("the place list %1 holds %2 places: neither the %3 it held before nor the %4 the program holds")
            .arg(placesPath)
            .arg(list->count())
            .arg(before)
            .arg(placesNow);
    return {};
}

QString FileRules::checkAfterEnd(int placesAtEnd, const Open& openAtEnd) {
    if (const QString lock = programFolder_ + QStringLiteral("DATA/") + QLatin1String(kDataFolderLockName);
        QFileInfo::exists(lock))
        return QStringLiteral("the lock file %1 stays after the end").arg(lock);
    // What the end wrote holds what the program held last.
    Open written = openAtEnd;
    written.saved = false;
    if (const QString broken = checkLogbooks({}, written); !broken.isEmpty()) return broken;
    // Every logbook once more with only what its files hold: nothing of the program's memory is left.
    for (auto it = logbooks_.begin(); it != logbooks_.end(); ++it)
        if (it.value().size >= 0) {
            QSet<QString> typed, unhooked;
            typedNamesFor(it.key(), typed, unhooked);
            if (const QString broken = checkLogbook(it.key(), {}, typed, unhooked, namedFiles_); !broken.isEmpty())
                return broken;
        }
    if (const QString broken = checkWritten({}, {}, placesAtEnd, {}); !broken.isEmpty()) return broken;
    return changedOutside();
}

QString FileRules::changedOutside() const {
    QHash<QString, QByteArray> now;
    for (const QString& folder : outside_) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            now.insert(path, f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                                        : QByteArray("?"));
        }
    }
    for (auto it = now.begin(); it != now.end(); ++it) {
        // What the pilot's own choices may write there: Qt's file dialog keeps its memory (the
        // last folders) in the user's settings, Qt's print dialog prints to a PDF file in the
        // home folder unless told otherwise, the GPX import writes its IGC file beside the GPX
        // file and keeps one there before as a backup.
        const bool pdfAtHome = it.key().endsWith(QLatin1String(".pdf")) &&
                               QFileInfo(it.key()).absolutePath() == QDir(QDir::homePath()).absolutePath();
        // The window manager of the pilot's desktop keeps its log (openbox) and its settings
        // (xfwm4) in the same home.
        const bool managers = it.key().contains(QLatin1String("/.cache/openbox/")) ||
                              it.key().contains(QLatin1String("/.config/xfce4/"));
        if (it.key().endsWith(QLatin1String("/.config/QtProject.conf")) || pdfAtHome || managers ||
            it.key().endsWith(QLatin1String(".GPX.IGC"), Qt::CaseInsensitive) ||
            it.key().endsWith(QLatin1String(".GPX.IBK"), Qt::CaseInsensitive))
            continue;
        const auto before = outsideStock_.constFind(it.key());
        const bool inChosenFolder = std::any_of(chosenFolders_.begin(), chosenFolders_.end(),
                                                [&](const QString& folder) { return it.key().startsWith(folder); });
        if (before == outsideStock_.constEnd() && (inChosenFolder || namedFiles_.contains(it.key()))) continue;
        if (before == outsideStock_.constEnd()) return QStringLiteral("a file outside the program's folder was made: ") + it.key();
        if (*before != it.value()) return QStringLiteral("a file outside the program's folder changed: ") + it.key();
    }
    for (auto it = outsideStock_.begin(); it != outsideStock_.end(); ++it)
        if (!now.contains(it.key())) return QStringLiteral("a file outside the program's folder went: ") + it.key();
    return {};
}

void FileRules::allowNewFile(const QString& path) { namedFiles_.insert(QFileInfo(path).absoluteFilePath()); }

void FileRules::allowTypedFileName(const QString& logbook, const QString& flightId, const QString& old,
                                   const QString& typed) {
    if (old.trimmed().compare(typed.trimmed(), Qt::CaseInsensitive) == 0) return;
    typedNames_ << TypedName{QFileInfo(logbook).absoluteFilePath(), flightId, old.trimmed().toUpper(), typed.trimmed().toUpper()};
}

void FileRules::typedNamesFor(const QString& path, QSet<QString>& typed, QSet<QString>& unhooked) const {
    if (typedNames_.isEmpty()) return;
    QSet<QString> ids;
    if (const LogbuchPtr logbook = Logbuch::readFile(path))
        for (const FlightPtr& f : logbook->flights())
            if (f) ids.insert(f->id());
    const QString key = QFileInfo(path).absoluteFilePath();
    for (const TypedName& t : typedNames_) {
        const bool flightThere = !t.flightId.isEmpty() && ids.contains(t.flightId);
        if (flightThere && !t.typed.isEmpty()) typed.insert(t.flightId + QLatin1Char('|') + t.typed);
        if ((flightThere || t.logbook == key) && !t.old.isEmpty()) unhooked.insert(t.old);
    }
}

void FileRules::allowLogbookGone(const QString& name) { deletedLogbooks_.insert(QFileInfo(name).completeBaseName().toUpper()); }

void FileRules::allowNewFilesUnder(const QString& folder) {
    const QString path = QDir(folder).absolutePath() + QLatin1Char('/');
    if (!chosenFolders_.contains(path)) chosenFolders_ << path;
}

}  // namespace vs::explore
