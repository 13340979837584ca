/*
 * Splits a path into drive, folder, name and extension and joins the parts again as plain text, so
 * the folder part has to end in "/" before a name follows it. The setters turn "\" into "/" where
 * a folder or full path comes in and keep up that ending. The folder-changing methods work on the
 * process-wide current folder: one changes it, the next reads it back into the parts. The
 * universal name is built in a second object from the mount table entry, and this object stays as
 * it was.
 */
#include "foundation/file_spec.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "foundation/call_stack.h"
#include "foundation/drives.h"
#include "foundation/paths.h"

namespace vs {

namespace {

QString forwardSlashes(QString text) {
    return text.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// "D:" at the start of a path from a Windows file.
bool hasWindowsDrivePrefix(const QString& s) {
    // Only an ASCII letter counts as a drive, so a Linux name such as "1:" or "ä:" stays part of
    // the folder.
    return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].isLetter() && s[0].unicode() < 128;
}

bool isUncFs(const QString& type) {
    return type == QLatin1String("cifs") || type == QLatin1String("smb3") ||
           type == QLatin1String("smbfs") || type == QLatin1String("nfs") ||
           type == QLatin1String("nfs4");
}

// "//server/share" of a network mount's source: "//server/share" (SMB) or
// "server:/export" (NFS).
QString uncOfSource(const QString& source) {
    // "nas:/export/igc" has its colon at 3 and becomes "//nas/export/igc"; "//srv/music/" only
    // loses its last "/". A source with no host before a colon gives an empty text, which getUnc()
    // takes as no universal name.
    QString s = forwardSlashes(source);
    if (!s.startsWith(QLatin1String("//"))) {
        const qsizetype colon = s.indexOf(QLatin1Char(':'));
        if (colon <= 0) return {};
        QString share = s.mid(colon + 1);
        while (share.startsWith(QLatin1Char('/'))) share.remove(0, 1);
        s = QStringLiteral("//") + s.left(colon) + QLatin1Char('/') + share;
    }
    while (s.endsWith(QLatin1Char('/')) && s.size() > 2) s.chop(1);
    return s;
}

}  // namespace

FileSpec::~FileSpec() = default;

// "D:\data\log.tar.gz" gives "D:", "/data/", "log.tar" and ".gz". Without any slash lastIndexOf()
// is -1, so the folder becomes empty and the whole rest is the name.
void FileSpec::setFullPath(const QString& fullPath) {
    QString p = forwardSlashes(fullPath);
    drive_.clear();
    if (hasWindowsDrivePrefix(p)) {
        drive_ = p.left(2);
        p = p.mid(2);
    }
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    path_ = p.left(slash + 1);
    const QString name = p.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden file's name, not an extension.
    fileName_ = dot > 0 ? name.left(dot) : name;
    extension_ = dot > 0 ? name.mid(dot) : QString();
}

// May add several levels at once: "\a\b\" added to "/data/" gives "/data/a/b/". A text of slashes
// alone changes nothing, and on an empty path the result is relative.
void FileSpec::appendToPath(const QString& folder) {
    QString level = forwardSlashes(folder);
    while (level.startsWith(QLatin1Char('/'))) level.remove(0, 1);
    while (level.endsWith(QLatin1Char('/'))) level.chop(1);
    if (level.isEmpty()) return;
    if (!path_.isEmpty() && !path_.endsWith(QLatin1Char('/'))) path_ += QLatin1Char('/');
    path_ += level + QLatin1Char('/');
}

// Leaves the drive alone and doesn't look for one in the text: "D:/x" given here becomes part of
// the folder.
QString FileSpec::setFolder(const QString& folder) {
    path_ = forwardSlashes(folder);
    if (!path_.isEmpty() && !path_.endsWith(QLatin1Char('/'))) path_ += QLatin1Char('/');
    return path_;
}

QString FileSpec::startFolder() const {
    QString p = path_;
    // "/data/" becomes "/data", but the root "/" has to stay, since an empty text would no longer
    // name it.
    if (p.size() > 1) p.chop(1);
    return drive_ + p;
}

void FileSpec::setErrorCode(int code, const QString& description) {
    // Success doesn't clear an earlier error, so errorInfo() alone can't tell whether the last
    // call worked.
    if (code == 0) return;
    Error e(description);
    e.set(QStringLiteral("OSCODE"), code);
    errorInfo_ = e;
}

int FileSpec::dirChange() {
    VS_SCOPE("DIRCHANGE");
    // Makes a relative target count from the program's folder, not from whatever folder was
    // current. When the change below then fails, the process stays there.
    QDir::setCurrent(programFolder());
    // The name and extension are part of the target, so they must be empty or belong to the
    // folder's own name.
    const QString target = fullPath();
    int code = kPathNotFound;
    if (!target.isEmpty()) code = ::chdir(QFile::encodeName(target).constData()) == 0 ? 0 : errno;
    setErrorCode(code, QStringLiteral("Cannot change to the folder \"%1\"").arg(target));
    return code;
}

QString FileSpec::setCurDrivePath() {
    drive_.clear();
    path_ = QDir::currentPath();
    if (!path_.endsWith(QLatin1Char('/'))) path_ += QLatin1Char('/');
    return drivePath();
}

QString FileSpec::setChangedDrivePath() {
    // The result isn't tested: after a failure the folder that is current then is taken, and only
    // errorInfo() tells of it.
    dirChange();
    return setCurDrivePath();
}

// Unlike setFullPath(), the last level counts as a folder: "D:\data\log" gives "D:" and
// "/data/log/". Name and extension stay as they were, and with change TRUE they take part in the
// target of dirChange().
void FileSpec::setPath(const QString& folderPath, bool change) {
    QString p = folderPath.trimmed();
    if (FileSpec(p).fullPath().isEmpty()) p.clear();
    p = forwardSlashes(p);
    drive_ = hasWindowsDrivePrefix(p) ? p.left(2) : QString();
    setFolder(p.mid(drive_.size()));
    if (change) setChangedDrivePath();
}

FileSpec FileSpec::getUnc(bool) const {
    VS_SCOPE("GETUNC");
    // The server's own folder behind a share is not known here, so a share is never
    // resolved further.
    FileSpec unc;
    // Start from the unchanged path, drive included, so each case that finds no share below still
    // answers the file's own path.
    unc.setFolder(drivePath());
    if (drive_.isEmpty() && !path_.isEmpty()) {
        if (const std::optional<MountEntry> m = mountOf(path_); m && isUncFs(m->fsType)) {
            const QString base = uncOfSource(m->source);
            const QFileInfo info(path_);
            QString here =
                info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
            if (!here.endsWith(QLatin1Char('/'))) here += QLatin1Char('/');
            // Resolving links can lead out of the mount; the path then no longer starts with its
            // root and stays local. With the root "/mnt/m/" and the source "//srv/music",
            // "/mnt/m/a/" becomes "//srv/music/a/".
            if (!base.isEmpty() && here.startsWith(m->root)) {
                unc.setFolder(base);
                unc.appendToPath(here.mid(m->root.size()));
            }
        }
    }
    unc.setFileName(fileNameExt());
    return unc;
}

PathSpec::PathSpec(const QString& folderPath, bool change) {
    original = folderPath;
    setPath(folderPath, change);
}

}  // namespace vs
