#pragma once
// Drives and USB sticks. A drive is a mounted volume, named by its mount root in place of
// a drive letter ("/media/pilot/STICK/"). Removable means a removable or USB block device,
// or a volume mounted below /media or /run/media. What the system knows is read from
// /proc/self/mountinfo and /sys below a settable system root, so that tests can point the
// functions at a fake tree. User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vs {

// The folder below which "proc/" and "sys/" are read; "/" unless a test sets another.
QString systemRoot();
void setSystemRoot(const QString& root);  // empty restores "/"

// One mounted file system.
struct MountEntry {
    QString mountPoint;  // as the system names it, ending in "/"
    QString root;        // where this process reaches it: system root + mount point, with "/"
    QString fsRoot;      // the folder of the file system that is mounted there ("/" = all)
    QString fsType;      // "ext4", "vfat", "cifs", "nfs4", ...
    QString source;      // "/dev/sdb1", "//server/share", "server:/export"
    QString device;      // "major:minor"
};

// The mounted file systems, in mount order.
QList<MountEntry> mountTable();
// The mount that holds the path (the longest mount root it lies below); nothing when none.
std::optional<MountEntry> mountOf(const QString& path);

struct LogicalDrive {
    QString root;            // mount root, ending in "/"
    bool lowerCase = false;  // removable (or, when asked for, a network drive)
};

// The drives whose root answers as a folder, in alphabetical order of their roots, each
// once. Removable drives are marked lower case; network drives too with remoteLower.
QList<LogicalDrive> availableLogicalDrives(bool remoteLower);

// TRUE when the drive that holds the path exists and is removable.
bool isRemovableDrive(const QString& path);
// TRUE when the program's own folder lies on a removable drive.
bool runningFromRemovableDrive();

// The ids of the USB storage devices the system lists as present, in the form
// "USBSTOR/Ven_<vendor>&Prod_<model>/<serial>"; a device without a serial number of its
// own gets its USB port name + "&0" in place of one.
QStringList getUsbIds();

// The program's folder on a stick, and the program file and settings file below it.
inline constexpr char kStickFolder[] = "volatiscriptor/";
inline constexpr char kStickProgram[] = "volatiscriptor/volatiscriptor";
inline constexpr char kStickRunInfo[] = "volatiscriptor/DATA/Logbuch.CFG";

// One plugged-in USB stick.
struct UsbInfo {
    QString drive;         // mount root, ending in "/"
    QString parentId;      // the kernel name of the mounted block device ("sdb1")
    QString shortUsbId;    // the last part of the device's id (getUsbIds)
    QString friendlyName;  // vendor and model, as shown to the user
    QString validProgram;  // drive + kStickProgram when that file exists, else empty
    QString validRunInfo;  // drive + kStickRunInfo when that file exists, else empty

    // Recomputes validProgram and validRunInfo from drive.
    void recalc();
};

// The mounted volumes of USB storage devices, in the order of availableLogicalDrives.
QList<UsbInfo> getUsbDrives();

// Lets the user choose one stick: nothing when there is none (with ask and not quiet an
// information box says so) or the user cancels. One stick and ask FALSE: that stick.
std::optional<UsbInfo> selectUsbStickId(bool ask, bool quiet);

}  // namespace vs
