#include "document/reorganise.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/error.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/logbuch.h"
#include "document/logbook_files.h"

namespace vs {

namespace {

// The regular files at the top of the data folder whose extension is one of these (any
// letter case), in name order; links are not followed.
QFileInfoList topFiles(const QStringList& extensions) {
    QFileInfoList found;
    const QFileInfoList all =
        QDir(dataDir()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& f : all)
        if (extensions.contains(f.suffix(), Qt::CaseInsensitive)) found.append(f);
    return found;
}

// The files clearLogs keeps: this run's error file and the newest log.
QStringList keptLogs(const QFileInfoList& logs) {
    QStringList kept;
    const QString own = errorReportPath();
    if (!own.isEmpty()) kept.append(QFileInfo(own).absoluteFilePath());
    QFileInfo newest;
    for (const QFileInfo& f : logs)
        if (f.suffix().compare(QLatin1String("log"), Qt::CaseInsensitive) == 0 &&
            (!newest.exists() || f.lastModified() > newest.lastModified()))
            newest = f;
    if (newest.exists()) kept.append(newest.absoluteFilePath());
    return kept;
}

// TRUE when the file's head shows a stored logbook (or an object whose class the head does
// not reach). Everything else (an array file such as the terrain site list, an object of
// another class such as a place list, or no stored object at all such as the print file
// "out.xml") belongs to the program or the pilot and is left alone; only a file that may
// be a logbook is read, and set aside when that fails.
bool mayBeLogbook(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(4096);
    const qsizetype array = head.indexOf("<SERIALIZEDARRAY");
    const qsizetype object = head.indexOf("<SERIALIZEDOBJECT");
    if (object < 0 || (array >= 0 && array < object)) return false;
    static const QByteArray kClass = "<OBJECT CLASSNAME=\"";
    const qsizetype at = head.indexOf(kClass, object);
    if (at < 0) return true;
    const qsizetype start = at + kClass.size();
    const qsizetype end = head.indexOf('"', start);
    if (end < 0) return true;
    return head.mid(start, end - start).toUpper() == "LOGBUCH";
}

// What a run did, told to the pilot at its end.
struct ReorganiseReport {
    QStringList logbooks;
    QStringList setAside;
    QStringList leftAlone;
    QStringList moved;
    QStringList keptInPlace;
    QStringList deleted;
    QStringList failed;

    QString text() const {
        constexpr qsizetype kNamesShown = 12;
        QString t = pdbTxt(98783);
        const auto part = [&t](const QString& heading, const QStringList& names) {
            if (names.isEmpty()) return;
            t += QStringLiteral("\n\n") + heading;
            for (qsizetype i = 0; i < names.size() && i < kNamesShown; ++i) t += QStringLiteral("\n  ") + names[i];
            if (names.size() > kNamesShown)
                t += QStringLiteral("\n  ") + pdbTxt1(98791, QString::number(names.size() - kNamesShown));
        };
        const auto count = [](const QStringList& names) { return QString::number(names.size()); };
        const QString backup = QDir::toNativeSeparators(programFolder() + QStringLiteral("ExtFileBackup"));
        part(pdbTxt1(98784, count(logbooks)), logbooks);
        part(pdbTxt1(98785, count(setAside)), setAside);
        part(pdbTxt1(98786, count(leftAlone)), leftAlone);
        part(pdbTxt2(98787, backup, count(moved)), moved);
        part(pdbTxt2(98788, backup, count(keptInPlace)), keptInPlace);
        part(pdbTxt1(98789, count(deleted)), deleted);
        part(pdbTxt1(98790, count(failed)), failed);
        return t;
    }
};

}  // namespace

int reorganizeExtFiles() {
    VS_SCOPE("SDILOGBUCH:REORGANIZEEXTFILES");
    if (!zulJaNeinBox(pdbTxt(12055), pdbTxt(98006))) return -1;
    const QString data = dataDir();
    const QFileInfoList books = topFiles({QStringLiteral("xml")});
    ReorganiseReport report;
    if (books.isEmpty()) {
        zulMessageBox(report.text(), pdbTxt(98006));
        return 0;
    }
    ProgressSpec spec;
    spec.lines = {pdbTxt(12056)};
    spec.steps = books.size() + 4;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    int done = 0;
    for (const QFileInfo& f : books) {
        const QString name = f.fileName();
        progress->update(name);
        if (name.contains(QLatin1String("_error_")) || name.toUpper() == QLatin1String("LOCATIONS.XML"))
            continue;
        if (!mayBeLogbook(data + name)) {
            report.leftAlone.append(name);
            continue;
        }
        LogbuchPtr book;
        try {
            book = Logbuch::readFile(data + name);
        } catch (...) {
            book = nullptr;
        }
        if (!book) {
            // Later runs skip it.
            const QString aside = QStringLiteral("_error_") + name;
            if (QFile::rename(data + name, data + aside)) report.setAside.append(name + QStringLiteral(" -> ") + aside);
            else report.failed.append(name);
            continue;
        }
        book->setActualPath(data + name);
        book->updateExtFiles(data, nullptr);
        report.logbooks.append(name);
        ++done;
    }
    const QString backup = programFolder() + QStringLiteral("ExtFileBackup");
    QDir().mkpath(backup);
    progress->update(pdbTxt(12057));
    for (const QFileInfo& f : topFiles({QStringLiteral("igc")})) {
        const QString target = backup + QLatin1Char('/') + f.fileName();
        // A copy kept earlier under that name stays; this one then waits for the next run.
        if (QFileInfo::exists(target)) report.keptInPlace.append(f.fileName());
        else if (QFile::rename(f.absoluteFilePath(), target)) report.moved.append(f.fileName());
        else report.failed.append(f.fileName());
    }
    for (const char* kind : {"KML", "IBK", "KBK"}) {
        progress->update(pdbTxt(12058) + QLatin1String(kind));
        for (const QFileInfo& f : topFiles({QLatin1String(kind)})) {
            if (QFile::remove(f.absoluteFilePath())) report.deleted.append(f.fileName());
            else report.failed.append(f.fileName());
        }
    }
    progress->end();
    zulMessageBox(report.text(), pdbTxt(98006));
    return done;
}

int countOldLogs() {
    const int errors = static_cast<int>(topFiles({QStringLiteral("err")}).size());
    const int logs = static_cast<int>(topFiles({QStringLiteral("log")}).size());
    return qMax(0, errors - 1) + qMax(0, logs - 1);
}

int clearLogs(bool clearDebugView) {
    VS_SCOPE("SDILOGBUCH:CLEARLOGS");
    const int count = countOldLogs();
    if (clearDebugView) VS_TRACE(QStringLiteral("toolUSB DBGVIEWCLEAR"));
    if (count <= 0) return 0;
    if (!zulJaNeinBox(pdbTxt(12143) + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")?"),
                      pdbTxt(98006)))
        return 0;
    const QFileInfoList files = topFiles({QStringLiteral("err"), QStringLiteral("log")});
    const QStringList kept = keptLogs(files);
    int deleted = 0;
    for (const QFileInfo& f : files)
        if (!kept.contains(f.absoluteFilePath()) && QFile::remove(f.absoluteFilePath())) ++deleted;
    return deleted;
}

void removeOrphanedIgcs() {
    VS_SCOPE("SDILOGBUCH:REMOVEORPHANDEDIGCS");
    if (!checkActualLogbuch()) return;
    if (const LogbuchPtr logbook = mainLogbuch()) logbook->removeOrphanedIgcs();
    clearLogs(false);
}

}  // namespace vs
