#include "document/file_drop.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/file_kinds.h"
#include "foundation/strings.h"
#include "foundation/zip_archive.h"

namespace vs {

namespace {

// The extension as the drop compares it: after the last dot of the file name, upper case.
QString upperExtension(const QString& path) {
    return QFileInfo(path).suffix().toUpper();
}

// The head line of an object file is a JSON comment of at most this many characters.
constexpr qint64 kMaxHeadLine = 2048;
// The class line follows within these bytes of the head line's end.
constexpr qint64 kClassProbe = 400;

}  // namespace

QStringList dropList(const QStringList& paths, bool fromEvent) {
    QStringList list;
    bool extensionSet = false;
    QString extension;
    for (const QString& path : paths) {
        if (fromEvent && path == properNegative(path)) return {};
        const QString ext = upperExtension(path);
        if (!extensionSet || ext == extension) {
            extensionSet = true;
            extension = ext;
            list.append(path);
        }
    }
    return list;
}

QString listType(const QStringList& paths) {
    if (paths.isEmpty()) return {};
    return paths.first().right(4).toUpper();
}

ImportKind importKindOf(const QStringList& paths) {
    if (paths.isEmpty()) return ImportKind::None;
    const QString type = listType(paths);
    const bool one = paths.size() == 1;
    if (type == QLatin1String(".IGC")) return ImportKind::Igc;
    if (type == QLatin1String(".GPX")) return ImportKind::Gpx;
    if (type == QLatin1String(".FLG") && one) return ImportKind::Flg;
    if (type == QLatin1String(".TXT") && one)
        return isFlyChartFile(paths.first()) ? ImportKind::FlyChart : ImportKind::Places;
    if (type.startsWith(QLatin1Char('.')) && isImageFile(type)) return ImportKind::Images;
    if (one && QStringLiteral(".LOC;.KML;.KMZ;.WPT;.CUP;.TSK;.FAS")
                   .split(QLatin1Char(';'))
                   .contains(type))
        return ImportKind::Places;
    if (type == QLatin1String(".XML")) return ImportKind::XmlFile;
    if (type == QLatin1String(".CSV") && one) return ImportKind::RolX;
    return ImportKind::None;
}

bool holdsLogbook(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray head = f.readLine(kMaxHeadLine + 4);
    QByteArray probe;
    if (head.startsWith("<!--{")) {
        probe = f.read(kClassProbe);
    } else {
        probe = head.left(kClassProbe);
        if (probe.size() < kClassProbe) probe += f.read(kClassProbe - probe.size());
    }
    return probe.contains("CLASSNAME=\"LOGBUCH\"");
}

QString logbookInZip(const QString& archive) {
    const QTemporaryDir out;
    if (!out.isValid()) return {};
    for (const QString& name : getFilesInZip(archive)) {
        if (name.contains(QLatin1Char('/')) || !name.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive)) continue;
        const QString copy = out.filePath(name);
        if (unzipSingleFile(archive, copy) && holdsLogbook(copy)) return name;
    }
    return {};
}

}  // namespace vs
