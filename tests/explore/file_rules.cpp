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
    QDirIterator it(programFolder_, {QStringLiteral("*.XML"), QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().compare(QLatin1String("Locations.XML"), Qt::CaseInsensitive) == 0) continue;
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

QString FileRules::checkLogbook(const QString& path, const QSet<QString>& alsoAllowed, const QSet<QString>& typed) {
    if (const QString whole = wellFormed(path); !whole.isEmpty())
        return QStringLiteral("the logbook file %1 %2").arg(path, whole);
    const LogbuchPtr logbook = Logbuch::readFile(path);
    if (!logbook) return QStringLiteral("the logbook file %1 does not read back").arg(path);
    QString folder = flightFileFolderOf(path);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QSet<QString> allowed = alsoAllowed + typed;
    QStringList ids;
    for (const FlightPtr& f : logbook->flights()) {
        if (!f) continue;
        for (const QString& file : {f->igc(), f->kml()}) {
            if (file.isEmpty() || bare(file) != file) continue;  // none, or an old absolute name
            allowed.insert(file.toUpper());
            if (!QFileInfo::exists(folder + file) && !typed.contains(file.toUpper()))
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
        return QStringLiteral("the flight folder %1 holds %2, a file of no flight of its logbook").arg(folder, file);
    }
    return {};
}

QString FileRules::checkWritten(const QSet<QString>& held, const QSet<QString>& inMemory, int placesNow) {
    const QHash<QString, Seen> now = logbooksNow();
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (logbooks_.value(it.key()) == it.value()) continue;
        // Each write is held to the rules once.
        logbooks_.insert(it.key(), it.value());
        const QString broken = checkLogbook(it.key(), held + inMemory, typedNames_);
        if (!broken.isEmpty()) return broken;
    }
    const QString placesPath = programFolder_ + QStringLiteral("DATA/Locations.XML");
    const QFileInfo places = info(placesPath);
    const Seen placesSeen{places.lastModified(), places.exists() ? places.size() : -1};
    if (placesSeen == places_ || !places.exists()) return {};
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

QString FileRules::checkAfterEnd(int placesAtEnd) {
    if (const QString lock = programFolder_ + QStringLiteral("DATA/") + QLatin1String(kDataFolderLockName);
        QFileInfo::exists(lock))
        return QStringLiteral("the lock file %1 stays after the end").arg(lock);
    logbooks_.clear();  // every logbook read once more: only what the files hold counts now
    if (const QString broken = checkWritten({}, {}, placesAtEnd); !broken.isEmpty()) return broken;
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
        if (it.key().endsWith(QLatin1String("/.config/QtProject.conf")) || pdfAtHome ||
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

void FileRules::allowTypedFileName(const QString& name) {
    if (!name.trimmed().isEmpty()) typedNames_.insert(name.trimmed().toUpper());
}

void FileRules::allowNewFilesUnder(const QString& folder) {
    const QString path = QDir(folder).absolutePath() + QLatin1Char('/');
    if (!chosenFolders_.contains(path)) chosenFolders_ << path;
}

}  // namespace vs::explore
