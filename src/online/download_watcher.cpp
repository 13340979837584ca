#include "online/download_watcher.h"

#include <QFile>

#include "foundation/call_stack.h"
#include "foundation/system_info.h"
#include "foundation/trace.h"

namespace vs {

QString DownloadWatcher::asString() const {
    return QStringLiteral("DownloadWatcher");
}

bool isDownloadedFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.startsWith(QLatin1Char('.'));
}

void removeTakenDownload(const QString& path) {
    if (!QFile::remove(path)) VS_TRACE(QStringLiteral("download not removed"), path);
}

bool isDownloadedPlaceFile(const QString& name, const QString& kind) {
    const QString ending = name.section(QLatin1Char('.'), -1).toUpper();
    return name.contains(QLatin1Char('.')) &&
           (ending == QLatin1String("CUP") || ending == QLatin1String("WPT")) &&
           (kind == QLatin1String("+") || kind == QLatin1String("?")) && isDownloadedFileName(name);
}

DownloadWatcher* startDownloadWatch(QObject* owner) {
    VS_SCOPE("STARTDOWNLOADWATCH");
    auto* watcher = new DownloadWatcher(owner);
    watcher->setDir(getDownloadDirectory());
    return watcher;
}

}  // namespace vs
