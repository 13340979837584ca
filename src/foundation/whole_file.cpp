#include "foundation/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/codec.h"
#include "foundation/paths.h"

namespace vs {

bool string2File(const QByteArray& bytes, const QString& file, const QString& backupExt) {
    if (bytes.isEmpty()) return false;
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) return false;

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    // The backup is a copy, made only once the new content is safely written, so that a
    // failure at any step leaves the old file where it was.
    if (!backupExt.isEmpty() && info.exists()) {
        const QString backup = ohneExt(file) + QLatin1Char('.') + backupExt;
        const QString pending = backup + QStringLiteral(".new");
        QFile::remove(pending);
        if (!QFile::copy(file, pending)) {
            out.cancelWriting();
            return false;
        }
        QFile::remove(backup);
        QFile::rename(pending, backup);
    }
    return out.commit();
}

bool string2File(const QString& text, const QString& file, const QString& backupExt) {
    return string2File(toWin1252(text), file, backupExt);
}

QByteArray file2String(const QString& file) {
    QFile in(file);
    if (!in.exists() || !in.open(QIODevice::ReadOnly)) return {};
    const qint64 size = in.size();
    QByteArray bytes = in.readAll();
    if (bytes.size() < size) return {};
    return bytes;
}

QString file2Text(const QString& file) { return fromWin1252(file2String(file)); }

}  // namespace vs
