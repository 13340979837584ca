#include "foundation/single_instance.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

#include "foundation/trace.h"

namespace vs {

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : fileName_(dataFolder + QLatin1String(kDataFolderLockName)), lock_(fileName_) {
    // The lock lasts the whole run: it never goes stale by its age, only when the process
    // that holds it is gone.
    lock_.setStaleLockTime(0);
}

bool DataFolderLock::tryLock() {
    if (lock_.tryLock(0)) return true;
    VS_TRACE(QStringLiteral("data folder held by process"), holderPid(), holderHost());
    // A lock file nobody can read (cut short by a crash, or damaged) names no holder that
    // could still run; one just made by a copy starting at this moment is left alone.
    if (holderPid() == 0 && lock_.error() == QLockFile::LockFailedError) {
        const QFileInfo file(fileName_);
        if (file.exists() && file.lastModified().secsTo(QDateTime::currentDateTime()) > 5)
            return takeOver();
    }
    return false;
}

qint64 DataFolderLock::holderPid() const {
    qint64 pid = 0;
    QString host;
    QString application;
    return lock_.getLockInfo(&pid, &host, &application) ? pid : 0;
}

QString DataFolderLock::holderHost() const {
    qint64 pid = 0;
    QString host;
    QString application;
    return lock_.getLockInfo(&pid, &host, &application) ? host : QString();
}

bool DataFolderLock::heldElsewhere() const {
    const QString host = holderHost();
    return !host.isEmpty() && host != QSysInfo::machineHostName();
}

bool DataFolderLock::takeOver() {
    if (!lock_.removeStaleLockFile()) return false;
    return lock_.tryLock(0);
}

}  // namespace vs
