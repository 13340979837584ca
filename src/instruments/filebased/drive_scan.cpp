#include "instruments/filebased/drive_scan.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/core_settings.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/filebased/gpsdump_driver.h"

namespace vs {

DriveProvider::~DriveProvider() = default;

namespace {

class MountedVolumes : public DriveProvider {
public:
    QList<LogicalDrive> drives() override { return availableLogicalDrives(false); }
};

DriveProvider* installedProvider = nullptr;

const QString kFamily = QStringLiteral("FILEBASED_FAMILY");

}  // namespace

DriveProvider& driveProvider() {
    static MountedVolumes volumes;
    return installedProvider ? *installedProvider : volumes;
}

void setDriveProvider(DriveProvider* provider) { installedProvider = provider; }

QStringList qualifyingDriveRoots() {
    QStringList roots;
    const auto add = [&](const QString& root) {
        const QString r = checkPath(root);
        if (!roots.contains(r)) roots << r;
    };
    for (const LogicalDrive& d : driveProvider().drives())
        if (d.lowerCase) add(d.root);
    for (const QString& folder : coreSettings().additionalDrivesToTest.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString f = folder.trimmed();
        // Only whole paths name a folder: drive letters of an older setting ("DE") or a
        // relative name would depend on the program's current folder.
        if (!f.isEmpty() && QDir::isAbsolutePath(f) && QFileInfo(f).isDir()) add(f);
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

QList<FilebasedFamilyPtr> collectVarioFileSystems(const QString& classSymbol) {
    VS_SCOPE("COLLECTVARIOFILESYSTEMS");
    const DriverRegistry& registry = DriverRegistry::instance();
    QStringList classes;
    for (const QString& cls : registry.classNames())
        if (cls != kFamily && registry.derivesFrom(cls, kFamily) && (classSymbol.isEmpty() || cls == classSymbol))
            classes << cls;
    QList<FilebasedFamilyPtr> found;
    for (const QString& root : qualifyingDriveRoots()) {
        for (const QString& cls : classes) {
            const auto driver = std::dynamic_pointer_cast<FilebasedFamily>(registry.create(cls));
            if (!driver) continue;
            driver->setPort(QStringLiteral("FILE"));
            const QString instrumentRoot = driver->getRoot(root);
            if (instrumentRoot.isEmpty()) continue;
            driver->setRoot(instrumentRoot);
            found << driver;
        }
    }
    VS_TRACE(procNameInfo(1, 5));
    for (const FilebasedFamilyPtr& d : found)
        VS_TRACE(d->className() + QLatin1Char('-') + d->modelCaption() + QStringLiteral(": ") + d->root());
    return found;
}

QString getRootOfClass(const QString& classSymbol) {
    const QList<FilebasedFamilyPtr> found = collectVarioFileSystems(classSymbol);
    return found.isEmpty() ? QString() : found.first()->root();
}

void SpecialTargets::refresh() { aVarios_ = collectVarioFileSystems(); }

QString SpecialTargets::getRoot(const QString& classSymbol) const {
    for (const FilebasedFamilyPtr& d : aVarios_)
        if (d->className() == classSymbol) return d->root();
    return {};
}

QList<VarioPtr> FileBasedListHooks::collectVarioFileSystems() {
    QList<VarioPtr> drivers;
    for (const FilebasedFamilyPtr& d : vs::collectVarioFileSystems()) drivers << d;
    return drivers;
}

QString FileBasedListHooks::gpsDumpExe() { return getGpsDumpExe(); }

}  // namespace vs
