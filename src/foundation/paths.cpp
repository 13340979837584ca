/*
 * Locates the folders the program reads and writes, and splits and compares path names. The data
 * folders are built on installBase, which starts from programFolder, so a folder set with
 * setProgramFolder moves them too as long as it is writable. Folder values end in "/", which lets
 * callers append a name directly. The splitting functions work on text alone, while sameFolder and
 * the temporary-file functions ask the file system.
 */
#include "foundation/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace vs {

namespace {
// Empty means no override; programFolder then works the folder out again on each call.
QString gProgramFolder;

QString withSlash(QString s) {
    if (!s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
    return s;
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

qsizetype lastSeparator(const QString& s) {
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (isSeparator(s[i])) return i;
    return -1;
}

// "D:" at the start of a path without separators: a Windows drive.
bool hasDrivePrefix(const QString& s) {
    return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].isLetter();
}
}  // namespace

QString programFolder() {
    if (!gProgramFolder.isEmpty()) return gProgramFolder;
    // applicationDirPath needs an application object, so before one exists the current folder
    // stands in.
    if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void setProgramFolder(const QString& folder) {
    // Empty is kept out of withSlash, which would turn it into "/" and so into an override.
    gProgramFolder = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(folder));
}

QString installBase() {
    const QString program = programFolder();
    const QFileInfo info(program);
    if (info.isDir() && info.isWritable()) return program;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return withSlash(appData.isEmpty() ? QDir::homePath() + QStringLiteral("/.volatiscriptor")
                                       : appData);
}

QString dataDir() { return installBase() + QStringLiteral("DATA/"); }

QString standardDataDir() { return installBase() + QStringLiteral("DATA_VSR/"); }

QString tempDirectory() {
    // Private to this run and created exclusively, so no other user can plant or read the
    // files that callers put here under names derived from ours.
    static std::unique_ptr<QTemporaryDir> dir;
    // Created on first use. After a failure the next call tries again, and meanwhile the shared
    // temporary folder is answered. The static owner removes the private folder with its contents
    // when it is destroyed at exit.
    if (!dir || !dir->isValid())
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/volatiscriptor-XXXXXX"));
    return dir->isValid() ? withSlash(dir->path()) : withSlash(QDir::tempPath());
}

QString tempFileName() {
    static unsigned counter = 0;
    const QString folder = tempDirectory();
    // The counter is cut to 16 bits, so this many attempts try every possible name once before
    // giving up with an empty path.
    for (int attempt = 0; attempt < 65536; ++attempt) {
        const QString path = folder + QStringLiteral("KK") +
                             QString::number(++counter & 0xFFFF, 16).toUpper() +
                             QStringLiteral(".TMP");
        QFile f(path);
        // NewOnly fails on an existing file, so opening both tests the name and claims it.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
    }
    return {};
}

bool sameFolder(const QString& a, const QString& b) {
    // The canonical path of something that does not exist is empty; without the emptiness test two
    // missing paths would count as the same folder.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString checkPath(const QString& path) {
    QString p = path.trimmed();
    if (p.isEmpty() || !isSeparator(p.back())) p += QLatin1Char('/');
    return p;
}

// "D:/a/b.txt" gives "b.txt" as the file-name part, else "D:/a", or "D:/a/" with keepSeparator.
// Without a separator the drive is split off: "D:b.txt" gives "b.txt" or "D:".
QString stripDir(const QString& path, bool fileNamePart, bool keepSeparator) {
    QString p = path;
    p.remove(QLatin1Char('"'));
    const qsizetype sep = lastSeparator(p);
    if (fileNamePart) {
        if (sep >= 0) return p.mid(sep + 1);
        return hasDrivePrefix(p) ? p.mid(2) : p;
    }
    if (sep >= 0) return p.left(keepSeparator ? sep + 1 : sep);
    return hasDrivePrefix(p) ? p.left(2) : QString();
}

QString ohneExt(const QString& name) {
    // A dot in a folder name ("/home/john.doe/") is no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // With neither dot nor separator both positions are -1 and the name stays whole. Only the last
    // extension goes: "a.tar.gz" gives "a.tar".
    return dot > lastSeparator(name) ? name.left(dot) : name;
}

namespace {
bool endsWithEnding(const QString& name, const QString& ending) {
    const QString dotted = QLatin1Char('.') + ending;
    // The ending of the file-name part, not a whole name such as ".xml".
    return name.endsWith(dotted, Qt::CaseInsensitive) && name.size() - dotted.size() > lastSeparator(name) + 1;
}
}  // namespace

QString withEnding(const QString& typed, const QString& ending) {
    return endsWithEnding(typed, ending) ? typed : typed + QLatin1Char('.') + ending;
}

QString withoutEnding(const QString& typed, const QString& ending) {
    return endsWithEnding(typed, ending) ? typed.left(typed.size() - ending.size() - 1) : typed;
}

}  // namespace vs
