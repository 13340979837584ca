/*
 * Works on folders named by path texts: tests, creates, lists, searches, moves and deletes them,
 * using POSIX calls where a link itself must be handled. Except for findFileIgnoringCase, the
 * public functions turn backslashes into slashes before touching the disk. The walks get their
 * entries from listFolder, choose files by Mask and build paths by plain appending, so a folder
 * handed to them ends in a slash or is empty. A Guard is built before anything is deleted or
 * moved, and rmDirDeep and moveDir pass theirs down the recursion. The state kept between calls is
 * the folder index behind findFileIgnoringCase.
 */
#include "foundation/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"

namespace vs {

namespace {

const QLatin1Char kSlash('/');

QString slashes(QString path) {
    path.replace(QLatin1Char('\\'), kSlash);
    return path;
}

// A folder prefix for building paths: "" stays "" (the current folder).
QString folderPrefix(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(kSlash)) return folder;
    return folder + kSlash;
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString errorText(int err) {
    return QString::fromStdString(std::system_category().message(err));
}

// A file-name mask with "*" and "?", case ignored. As on the system the masks come from,
// "*.*" matches every name and a trailing ".*" also matches a name without a dot.
class Mask {
  public:
    explicit Mask(const QString& mask)
        : all_(mask == QLatin1String("*.*") || mask == QLatin1String("*")) {
        if (all_) return;
        QString pattern;
        // Characters other than the two wildcards are escaped, so a dot in the mask stands for a
        // dot. "*.txt" becomes ".*\.txt", and as the pattern is anchored to the whole name,
        // "a.txt.bak" does not match.
        for (const QChar c : mask) {
            if (c == QLatin1Char('*'))
                pattern += QLatin1String(".*");
            else if (c == QLatin1Char('?'))
                pattern += QLatin1Char('.');
            else
                pattern += QRegularExpression::escape(QString(c));
        }
        re_ = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                 QRegularExpression::CaseInsensitiveOption |
                                     QRegularExpression::DotMatchesEverythingOption);
    }
    bool matches(const QString& name) const {
        if (all_) return true;
        if (re_.match(name).hasMatch()) return true;
        // "log.*" becomes "log\..*", which fails on "log" but matches "log." in this second try.
        // For the same reason "*." picks the names without a dot.
        return !name.contains(QLatin1Char('.')) && re_.match(name + QLatin1Char('.')).hasMatch();
    }

  private:
    bool all_;
    QRegularExpression re_;
};

// LinkedFolder is a link that leads to a folder: removeTree unlinks it, moveTree renames it like a
// file, and the searches pass it by.
enum class EntryKind { File, Folder, LinkedFolder };

struct FolderEntry {
    QString name;
    EntryKind kind;
    QFileInfo info;
};

// The folder's entries without hidden ones, in name order. Links to folders are told apart
// so that no walk descends into them; every other non-folder entry (dangling links too)
// counts as a file.
QList<FolderEntry> listFolder(const QString& folder) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // QDir::System brings in dangling links, sockets and the like. QDir::Hidden is left out, so a
    // tree holding a dot file looks empty here while rmdir still fails on it.
    const QFileInfoList infos = dir.entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QList<FolderEntry> entries;
    entries.reserve(infos.size());
    for (const QFileInfo& info : infos) {
        EntryKind kind = EntryKind::File;
        // isDir() follows links, so the link test is needed to tell the two folder kinds apart. A
        // dangling link answers false and stays a File.
        if (info.isDir())
            kind = info.isSymbolicLink() ? EntryKind::LinkedFolder : EntryKind::Folder;
        entries.append({info.fileName(), kind, info});
    }
    return entries;
}

bool isLink(const QString& path) {
    // lstat looks at the link instead of its target. A path that cannot be read counts as no link.
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Mount points as the kernel lists them; the fields escape blanks and the like as "\ooo".
QStringList mountRoots() {
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly)) return {};
    QStringList roots;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The mount point is the second field; the empty piece after the last line break has one
        // field and is skipped here.
        if (fields.size() < 2) continue;
        const QByteArray& raw = fields[1];
        QByteArray point;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QByteArray digits = raw.mid(i + 1, 3);
            // "/mnt/my\040disk" gives the digits "040", octal for 32, a blank, hence "/mnt/my
            // disk". Skipping three more characters together with the loop's own step passes the
            // whole escape.
            const bool octal = raw[i] == '\\' && digits.size() == 3 &&
                               std::all_of(digits.begin(), digits.end(),
                                           [](char c) { return c >= '0' && c <= '7'; });
            if (octal) {
                point += static_cast<char>(digits.toInt(nullptr, 8));
                i += 3;
            } else {
                point += raw[i];
            }
        }
        roots.append(QDir::cleanPath(QFile::decodeName(point)));
    }
    return roots;
}

// The folders that must never be emptied: read once per operation.
class Guard {
  public:
    Guard() : mounts_(mountRoots()) {
        const QString home = QDir::cleanPath(QDir::homePath());
        homes_ << home;
        // When the home folder is reached through a link, both spellings are kept, so that either
        // one is recognised in refuses().
        const QString canonical = QFileInfo(home).canonicalFilePath();
        if (!canonical.isEmpty() && canonical != home) homes_ << canonical;
    }

    // Enough for folders met inside a tree whose top has passed refuses(): a folder above home is
    // turned down there, so the walk does not come upon the home folder.
    bool isMountRoot(const QString& path) const {
        const QString clean = QDir::cleanPath(path);
        if (mounts_.contains(clean)) return true;
        const QString canonical = QFileInfo(clean).canonicalFilePath();
        return !canonical.isEmpty() && mounts_.contains(canonical);
    }

    // Relative paths, "/", the home folder and those above it, and mount roots; checked as
    // written and with links resolved.
    bool refuses(const QString& path) const {
        // An empty path is relative too, which makes fEraseAll refuse a mask given without a
        // folder.
        if (!QDir::isAbsolutePath(path)) return true;
        QStringList forms{QDir::cleanPath(path)};
        const QString canonical = QFileInfo(forms.first()).canonicalFilePath();
        if (!canonical.isEmpty()) forms << canonical;
        // The slash added before comparing keeps to whole folder names: with the home
        // "/home/user", "/home" is refused but "/home/us" is not.
        for (const QString& form : forms) {
            if (form == QLatin1String("/") || mounts_.contains(form)) return true;
            for (const QString& home : homes_)
                if (home == form || home.startsWith(form + kSlash)) return true;
        }
        return false;
    }

  private:
    QStringList mounts_;
    QStringList homes_;
};

// Takes "C:", "C:\" and "C:/", but not "C:\x". rmDirDeep asks this before its test for relative
// paths, which would catch these texts too but show message 30002 instead of 30001.
bool isWindowsDriveRoot(const QString& path) {
    if (path.size() < 2 || path.size() > 3 || path[1] != QLatin1Char(':')) return false;
    return path.size() == 2 || path[2] == QLatin1Char('\\') || path[2] == kSlash;
}

// Deletes the files (not folders) of the folder that match the mask.
bool eraseFiles(const QString& folder, const QString& nameMask, int& count) {
    const Mask mask(nameMask);
    for (const FolderEntry& e : listFolder(folder)) {
        if (e.kind != EntryKind::File || !mask.matches(e.name)) continue;
        // Counted before the attempt and whatever unlink answers. If three files match and one
        // cannot be deleted, count grows by 3 and the fresh listing below makes the result true.
        ++count;
        // unlink removes a link itself, never what it points to
        ::unlink(encoded(folder + e.name).constData());
    }
    for (const FolderEntry& e : listFolder(folder))
        if (e.kind == EntryKind::File && mask.matches(e.name)) return true;
    return false;
}

// Works from the bottom up, since rmdir takes nothing but an empty folder: subfolders first, then
// files, then the folder itself. The path must come without a trailing slash, because lstat and
// unlink would otherwise look through a link to its target.
void removeTree(const QString& path, const Guard& guard) {
    VS_SCOPE("RMDIRDEEP");
    // A link to a folder passes this test and is dealt with next; a missing path or a plain file
    // ends the call without a message.
    if (!QFileInfo(path).isDir()) return;
    if (isLink(path)) {
        if (::unlink(encoded(path).constData()) != 0)
            zulErrorBox(pdbTxt2(30000, path, errorText(errno)), QString());
        return;
    }
    // A file system mounted inside the tree is not ours to empty.
    if (guard.isMountRoot(path)) {
        // The mounted folder stays, so rmdir then fails for the folders above it as well, and each
        // of them shows its own error box.
        zulErrorBox(pdbTxt(30001) + QStringLiteral("\r\n") + path, QString());
        return;
    }
    const QString folder = path + kSlash;
    // Linked folders must go through removeTree as well, because eraseFiles skips them and they
    // would keep the folder from being removed.
    for (const FolderEntry& e : listFolder(folder))
        if (e.kind != EntryKind::File) removeTree(folder + e.name, guard);
    // The count is not used here. A file that could not be deleted shows itself by the failing
    // rmdir below.
    int count = 0;
    eraseFiles(folder, QStringLiteral("*.*"), count);
    if (::rmdir(encoded(path).constData()) != 0)
        zulErrorBox(pdbTxt2(30000, path, errorText(errno)), QString());
}

// rename that never replaces an existing target.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = encoded(from);
    const QByteArray t = encoded(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the flag or the call is not supported. Another error, such as
    // EEXIST for a name already taken, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse by itself.
    struct stat st;
    // lstat also finds a dangling link under the target name, which stat would report as missing.
    if (::lstat(t.constData(), &st) == 0) return false;
    return ::rename(f.constData(), t.constData()) == 0;
}

void moveTree(const QString& source, const QString& target, const Guard& guard) {
    mkDirDeep(target);
    const QList<FolderEntry> entries = listFolder(source);
    // A folder that is a mount root is left in the source with its whole content.
    for (const FolderEntry& e : entries)
        if (e.kind == EntryKind::Folder && !guard.isMountRoot(source + e.name))
            moveTree(source + e.name + kSlash, target + e.name + kSlash, guard);
    // Linked folders are renamed along with the files, which moves the link itself. The result is
    // ignored: an entry that cannot be moved stays in the source and the loop goes on.
    for (const FolderEntry& e : entries)
        if (e.kind != EntryKind::Folder) renameNoReplace(source + e.name, target + e.name);
}

int collectFiles(const QString& folder, const QString& nameMask, QStringList& list,
                 QSet<QString>& seen) {
    const QList<FolderEntry> entries = listFolder(folder);
    const Mask mask(nameMask);
    QList<FolderEntry> candidates;
    QSet<QString> names;
    for (const FolderEntry& e : entries) {
        // Folders whose own name matches the mask keep their place among the files; the others are
        // added behind them by the next loop, and names prevents a second visit. With "a*", a
        // folder "a1", a file "a2" and a folder "b" are handled in that order.
        if (e.kind == EntryKind::LinkedFolder || !mask.matches(e.name)) continue;
        candidates.append(e);
        names.insert(e.name);
    }
    for (const FolderEntry& e : entries)
        if (e.kind == EntryKind::Folder && !names.contains(e.name)) candidates.append(e);
    int count = 0;
    for (const FolderEntry& c : candidates) {
        if (c.kind == EntryKind::Folder) {
            count += collectFiles(folder + c.name + kSlash, nameMask, list, seen);
            continue;
        }
        const QString path = folder + c.name;
        if (!seen.contains(path)) {
            seen.insert(path);
            list.append(path);
        }
        // Files already in the list count too: with three matches of which one was listed before,
        // two paths are appended and 3 is returned.
        ++count;
    }
    return count;
}

}  // namespace

bool isDir(const QString& path) {
    VS_SCOPE("ISDIR");
    // slashes() would turn "\" into "/", which is a folder, so it must be sorted out beforehand.
    if (path.isEmpty() || path == QLatin1String("\\")) return false;
    return protect(
        [&] { return QFileInfo(slashes(path)).isDir(); },
        [&](const Error&) {
            VS_TRACE(path + QStringLiteral(" kann nicht auf Verzeichnisattribute geprüft wertden"));
            return false;
        });
}

bool mkDirDeep(const QString& folder) {
    VS_SCOPE("MKDIRDEEP");
    QString path = slashes(folder);
    // The loop below builds its levels from "/", so a relative path needs the current folder in
    // front.
    if (!QDir::isAbsolutePath(path)) path = folderPrefix(QDir::currentPath()) + path;
    bool ok = true;
    QString level = QStringLiteral("/");
    for (const QString& part : path.split(kSlash, Qt::SkipEmptyParts)) {
        level += part;
        // The second isDir() accepts a level that someone else created between the first test and
        // mkdir.
        if (!QFileInfo(level).isDir() && !QDir().mkdir(level) && !QFileInfo(level).isDir())
            ok = false;
        level += kSlash;
    }
    return ok;
}

QStringList getDirs(const QString& folder) {
    QStringList names;
    for (const FolderEntry& e : listFolder(folderPrefix(slashes(folder))))
        if (e.kind != EntryKind::File) names.append(e.name);
    return names;
}

// Builds a new Guard per call, so the answer follows the mount table as it stands now.
bool isProtectedFolder(const QString& folder) {
    return Guard().refuses(slashes(folder));
}

void rmDirDeep(const QString& folder) {
    VS_SCOPE("RMDIRDEEP");
    const QString crlf = QStringLiteral("\r\n");
    if (folder.isEmpty() || folder == QLatin1String("\\")) {
        zulErrorBox(pdbTxt(30002) + crlf + folder, QString());
        return;
    }
    if (isWindowsDriveRoot(folder)) {
        zulErrorBox(pdbTxt(30001) + crlf + folder, QString());
        return;
    }
    const QString path = slashes(folder);
    // refuses() would turn down a relative path as well; asking here first gives it message 30002
    // instead of 30001.
    if (!QDir::isAbsolutePath(path)) {
        zulErrorBox(pdbTxt(30002) + crlf + folder, QString());
        return;
    }
    const Guard guard;
    if (guard.refuses(path)) {
        zulErrorBox(pdbTxt(30001) + crlf + folder, QString());
        return;
    }
    // cleanPath drops a trailing slash, as removeTree requires. If the folder given is itself a
    // link, the link goes and its target stays.
    removeTree(QDir::cleanPath(path), guard);
}

void moveDir(const QString& source, const QString& target) {
    VS_SCOPE("MOVEDIR");
    const QString from = slashes(source);
    const QString to = slashes(target);
    const Guard guard;
    // The source alone needs the guard, since the target just receives entries. Unlike rmDirDeep,
    // a refusal leaves a trace and shows no error box.
    if (guard.refuses(from) || !QDir::isAbsolutePath(to)) {
        VS_TRACE(QStringLiteral("MOVEDIR refused: ") + source + QStringLiteral(" -> ") + target);
        return;
    }
    // Cleaning first and adding the slash afterwards leaves exactly one at the end: "/a/b//"
    // becomes "/a/b/".
    moveTree(folderPrefix(QDir::cleanPath(from)), folderPrefix(QDir::cleanPath(to)), guard);
}

bool fEraseAll(const QString& mask, int& count) {
    VS_SCOPE("FERASEALL");
    const QString path = slashes(mask);
    const qsizetype sep = path.lastIndexOf(kSlash);
    const QString folder = path.left(sep + 1);
    const QString nameMask = path.mid(sep + 1);
    if (Guard().refuses(folder)) {
        VS_TRACE(QStringLiteral("FERASEALL refused: ") + mask);
        // Nothing is deleted and count stays as it was, but the result keeps its meaning: TRUE
        // while matching files exist.
        const Mask m(nameMask);
        for (const FolderEntry& e : listFolder(folder))
            if (e.kind == EntryKind::File && m.matches(e.name)) return true;
        return false;
    }
    return eraseFiles(folder, nameMask, count);
}

QString findFile(const QString& path) {
    VS_SCOPE("FINDFILE");
    VS_TRACE(path);
    if (path.isEmpty()) return {};
    const QString p = slashes(path);
    // A direct hit returns the caller's own spelling, backslashes included; hits further down come
    // with slashes.
    if (QFileInfo::exists(p)) return path;
    const QString name = stripDir(p, true);
    const QString folder = stripDir(p, false, true);
    QList<FolderEntry> subfolders;
    for (const FolderEntry& e : listFolder(folder))
        if (e.kind == EntryKind::Folder) subfolders.append(e);
    // Installations of the program sit in folders named like it: look there first.
    const auto key = [](const FolderEntry& e) {
        // The leading digit decides first: "1Logbuch2" sorts before "2Archiv". The order applies
        // among the subfolders of one level.
        const bool ours = e.name.contains(QLatin1String("logbuch"), Qt::CaseInsensitive);
        return (ours ? QStringLiteral("1") : QStringLiteral("2")) + e.name;
    };
    std::stable_sort(subfolders.begin(), subfolders.end(),
                     [&](const FolderEntry& a, const FolderEntry& b) {
                         return QString::compare(key(a), key(b), Qt::CaseInsensitive) < 0;
                     });
    // A subfolder is searched to its full depth before the next one, so a deep hit in an earlier
    // folder wins over a shallow hit in a later one.
    for (const FolderEntry& e : subfolders) {
        const QString found = findFile(folder + e.name + kSlash + name);
        if (!found.isEmpty()) return found;
    }
    return {};
}

QVariantList dirRecursive(const QString& folderAndMask) {
    const QString p = slashes(folderAndMask);
    const QString folder = stripDir(p, false, true);
    const QString nameMask = stripDir(p, true);
    const QList<FolderEntry> entries = listFolder(folder);
    QVariantList result;
    // With subfolders a and b and files x and y, the rows come as b's, a's, y, x; read from the
    // end, the files come first and in name order.
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        if (entries[i].kind == EntryKind::Folder)
            result += dirRecursive(folder + entries[i].name + kSlash + nameMask);
    const Mask mask(nameMask);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const FolderEntry& e = entries[i];
        if (e.kind != EntryKind::File || !mask.matches(e.name)) continue;
        const QDateTime modified = e.info.lastModified();
        // The outer QVariant keeps the four values together as one row; appending the bare list
        // would add them to the result one by one.
        result.append(QVariant(QVariantList{folder + e.name, e.info.size(), modified.date(),
                                            modified.time().toString(QStringLiteral("HH:mm:ss"))}));
    }
    return result;
}

int findAllFiles(const QString& folderAndMask, QStringList& list) {
    const QString p = slashes(folderAndMask);
    // Paths are compared as text, so the same file listed under another spelling is appended
    // again.
    QSet<QString> seen(list.cbegin(), list.cend());
    return collectFiles(stripDir(p, false, true), stripDir(p, true), list, seen);
}

namespace {

// The names of a folder by their lower-case form, read again whenever the folder changed
// since: an import looks up every file in the flight-file folder, which holds hundreds.
struct FolderIndex {
    // Kept as the caller wrote it; another spelling of the same folder causes a new reading.
    QString folder;
    QDateTime modified;
    // Names that differ only in case share one key, and the entry inserted last replaces the
    // earlier one.
    QHash<QString, QString> names;
};

FolderIndex& folderIndex() {
    // Holds a single folder, so lookups that alternate between two folders read the listing anew
    // each time.
    static FolderIndex index;
    return index;
}

}  // namespace

QString findFileIgnoringCase(const QString& folder, const QString& name) {
    if (name.isEmpty()) return {};
    if (QFileInfo(folder + name).isFile()) return folder + name;
    FolderIndex& index = folderIndex();
    // Taken before the listing is read: a change during the reading then leaves an older time in
    // the index, and the next lookup reads again.
    const QDateTime modified = QFileInfo(folder).lastModified();
    // A missing folder has no valid time, so its listing is not reused.
    if (index.folder != folder || index.modified != modified || !modified.isValid()) {
        index.folder = folder;
        index.modified = modified;
        index.names.clear();
        for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
            index.names.insert(entry.toLower(), entry);
    }
    const QString found = index.names.value(name.toLower());
    // The index may still name a file that has gone in the meantime, hence the fresh look at the
    // disk before its path is returned.
    return found.isEmpty() || !QFileInfo(folder + found).isFile() ? QString() : folder + found;
}

}  // namespace vs
