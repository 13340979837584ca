#include "instruments/filebased/card_paths.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/paths.h"

namespace vs {

namespace {

// The entry of the folder named like name: the exact spelling when it exists, else the
// first one (in name order) equal without regard to case; empty when there is none.
QString entryLike(const QString& folder, const QString& name) {
    if (QFileInfo::exists(folder + name)) return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return {};
}

QStringList componentsOf(const QString& relative) {
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The path and whether every component was found.
std::pair<QString, bool> resolve(const QString& base, const QString& relative) {
    QString path = checkPath(base);
    bool found = true;
    const QStringList parts = componentsOf(relative);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString name = found ? entryLike(path, parts[i]) : QString();
        if (name.isEmpty()) {
            found = false;
            name = parts[i];
        }
        path += name;
        if (i + 1 < parts.size()) path += QLatin1Char('/');
    }
    if (!parts.isEmpty() && (relative.endsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('\\'))))
        path += QLatin1Char('/');
    return {path, found};
}

}  // namespace

QString cardPath(const QString& base, const QString& relative) { return resolve(base, relative).first; }

bool cardDirExists(const QString& base, const QString& relative) {
    const auto [path, found] = resolve(base, relative);
    return found && QFileInfo(path).isDir();
}

bool cardFileExists(const QString& base, const QString& relative) {
    const auto [path, found] = resolve(base, relative);
    return found && QFileInfo(path).isFile();
}

QStringList cardFiles(const QString& folder, const QString& mask) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return {};
    dir.setNameFilters({mask});
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        files << checkPath(folder) + name;
    return files;
}

QString fileNameComponent(const QString& name) {
    static const QString reserved = QStringLiteral("<>:\"|?*/\\");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c)) ? QLatin1Char('_') : c;
    qsizetype from = 0;
    qsizetype to = out.size();
    const auto trimmable = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (from < to && trimmable(out.at(from))) ++from;
    while (to > from && trimmable(out.at(to - 1))) --to;
    return out.mid(from, to - from);
}

}  // namespace vs
