#pragma once
// Finds the file-based instruments reachable now: every drive that qualifies is offered to
// every member class of FILEBASED_FAMILY, and each class that recognises its folder tree
// there gives one ready driver (port "FILE", root set). Nothing is kept between scans.
//
// A drive qualifies when it is removable (a USB stick, a card, an instrument that shows up
// as a drive), or when its root is one of the folders listed in the setting
// ADDITIONALDRIVESTOTEST (folders separated by ";"). A listed folder need not be a drive:
// a phone's or a synchronised program folder is scanned like a drive root.
//
// The drives come from the installed DriveProvider: the mounted volumes by default, a
// list of temporary folders in tests.
//
// User-interface thread only.

#include <QList>
#include <QString>

#include "foundation/drives.h"
#include "instruments/drivers/instrument_list.h"
#include "instruments/filebased/filebased_family.h"

namespace vs {

class DriveProvider {
public:
    virtual ~DriveProvider();
    // The drives whose root answers as a folder; lowerCase marks a removable one.
    virtual QList<LogicalDrive> drives() = 0;
};
DriveProvider& driveProvider();
void setDriveProvider(DriveProvider* provider);  // not owned; nullptr restores the mounted volumes

// The roots to scan, in order of their paths: every removable drive and every existing
// folder of the setting, each once, ending in "/".
QStringList qualifyingDriveRoots();

// COLLECTVARIOFILESYSTEMS: one driver per instrument found, in root order and, on one
// root, in the order of the class names; only the given class when one is named.
QList<FilebasedFamilyPtr> collectVarioFileSystems(const QString& classSymbol = QString());
// GETROOTOFCLASS: the root of the first instrument of the class found; empty when none.
QString getRootOfClass(const QString& classSymbol);

// SPECIALTARGETS: one scan, as the place list's save command offers its targets.
class SpecialTargets {
public:
    SpecialTargets() { refresh(); }
    QString asString() const { return QStringLiteral("SPECIALTARGETS"); }
    void refresh();
    // The root of the first driver of that class; empty when none.
    QString getRoot(const QString& classSymbol) const;
    const QList<FilebasedFamilyPtr>& varios() const { return aVarios_; }
    const QList<FilebasedFamilyPtr>& setVarios(const QList<FilebasedFamilyPtr>& varios) { return aVarios_ = varios; }

private:
    QList<FilebasedFamilyPtr> aVarios_;
};

// What the instrument list asks of this subsystem: the instruments on the drives and the
// GPSDump program.
class FileBasedListHooks : public InstrumentListHooks {
public:
    QList<VarioPtr> collectVarioFileSystems() override;
    QString gpsDumpExe() override;
};

}  // namespace vs
