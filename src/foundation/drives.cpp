/*
 * Turns the kernel's mount table and the device folders of /sys into drives that are fixed,
 * removable or remote. Queries read the table anew through mountTable; from there driveMounts
 * filters the rows and mountOf picks the one that holds a path. driveTypeOf classifies a row,
 * following its device into /sys where names do not settle it, and the stick functions draw ids
 * and names from the same device folder. The shared state is gSystemRoot, which goes in front of
 * system paths and so must be set before a query.
 */
#include "foundation/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"

namespace vs {

namespace {

// Either exactly "/" or a clean path without a slash at its end; rooted and unrooted join and cut
// at the slash that begins the absolute path.
QString gSystemRoot = QStringLiteral("/");

QString withTrailingSlash(QString s) {
    if (!s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
    return s;
}

// An absolute path of the system as this process reaches it below the system root.
QString rooted(const QString& absolute) {
    if (gSystemRoot == QLatin1String("/")) return absolute;
    return gSystemRoot + absolute;
}

// The part of a path below the system root ("/sys/devices/..."), for tests on its text.
QString unrooted(const QString& path) {
    if (gSystemRoot == QLatin1String("/")) return path;
    // With the root "/tmp/fake", "/tmp/fake/sys/block" becomes "/sys/block". The slash in the test
    // keeps "/tmp/fake2/sys" from passing as a path below it.
    return path.startsWith(gSystemRoot + QLatin1Char('/')) ? path.mid(gSystemRoot.size()) : path;
}

// Short text files of /sys; their content trimmed.
QString readSmall(const QString& file) {
    QFile in(file);
    // A file that cannot be opened reads as empty text, just like an empty one.
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(in.read(4096)).trimmed();
}

// mountinfo writes blanks, tabs, newlines and backslashes in names as "\ooo".
QString unescapeMount(const QString& field) {
    const auto isOctal = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); };
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "\040" is octal for 32, a blank. A backslash without three octal digits after it is
        // copied as it stands.
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            out += QChar(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

MountEntry makeMountEntry(const QString& mountPoint, const QString& fsRoot, const QString& fsType,
                          const QString& source, const QString& device) {
    MountEntry e;
    e.mountPoint = withTrailingSlash(unescapeMount(mountPoint));
    // mountPoint keeps the system's own name for tests on its text, while root is the path to
    // open. The slash at the end lets a prefix test stop at whole folder names.
    e.root = withTrailingSlash(rooted(unescapeMount(mountPoint)));
    e.fsRoot = unescapeMount(fsRoot);
    e.fsType = fsType;
    e.source = unescapeMount(source);
    e.device = device;
    return e;
}

// "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": optional fields run
// up to the lone "-".
std::optional<MountEntry> parseMountInfoLine(const QString& line) {
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The search starts behind the six fixed fields. In the example "-" is f[7], so the type is
    // f[8], "ext3", and the source f[9], "/dev/root".
    const qsizetype dash = f.indexOf(QStringLiteral("-"), 6);
    if (f.size() < 6 || dash < 0 || dash + 2 >= f.size()) return std::nullopt;
    return makeMountEntry(f[4], f[3], f[dash + 1], f[dash + 2], f[2]);
}

// "/dev/sdb1 /media/x vfat rw 0 0", the older table without device numbers.
std::optional<MountEntry> parseMountsLine(const QString& line) {
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() < 3) return std::nullopt;
    // This table does not tell which folder is mounted, so "/" stands in. The empty device makes
    // blockDeviceOf go by the source's name.
    return makeMountEntry(f[1], QStringLiteral("/"), f[2], f[0], QString());
}

bool isNetworkFs(const QString& type) {
    static const QStringList kTypes{
        QStringLiteral("cifs"),  QStringLiteral("smb3"),       QStringLiteral("smbfs"),
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("ncpfs"), QStringLiteral("davfs"),      QStringLiteral("fuse.davfs"),
        QStringLiteral("afs"),   QStringLiteral("fuse.rclone")};
    return kTypes.contains(type);
}

// What /sys says about the block device of a mount.
struct BlockDevice {
    QString name;     // kernel name of the mounted device ("sdb1")
    QString diskDir;  // /sys folder of the whole disk
    bool removable = false;
    bool usb = false;
};

std::optional<BlockDevice> blockDeviceOfDir(const QString& deviceDir) {
    if (deviceDir.isEmpty() || !QFileInfo(deviceDir).isDir()) return std::nullopt;
    BlockDevice b;
    b.name = QFileInfo(deviceDir).fileName();
    // A partition's folder lies inside its disk's: ".../block/sdb/sdb1" gives the name "sdb1" and
    // the disk folder ".../block/sdb", where the removable flag is kept.
    b.diskDir = QFileInfo::exists(deviceDir + QStringLiteral("/partition"))
                    ? QFileInfo(deviceDir).absolutePath()
                    : deviceDir;
    b.removable = readSmall(b.diskDir + QStringLiteral("/removable")) == QLatin1String("1");
    // The bus shows only in the folder's path. unrooted keeps a system root that itself contains
    // "/usb" from turning every disk into a USB disk.
    b.usb = unrooted(b.diskDir).contains(QLatin1String("/usb"));
    return b;
}

// Looks the device up by its number first, then by the name of its /dev source when the number
// leads nowhere. The entries there are links; they must be resolved because blockDeviceOfDir reads
// the bus and the parent disk from the real path.
std::optional<BlockDevice> blockDeviceOf(const MountEntry& m) {
    QString dir;
    if (!m.device.isEmpty())
        dir = QFileInfo(rooted(QStringLiteral("/sys/dev/block/") + m.device)).canonicalFilePath();
    if (dir.isEmpty() && m.source.startsWith(QLatin1String("/dev/")))
        dir =
            QFileInfo(rooted(QStringLiteral("/sys/class/block/") + QFileInfo(m.source).fileName()))
                .canonicalFilePath();
    return blockDeviceOfDir(dir);
}

enum class DriveType { None, Fixed, Removable, Remote };

bool underMediaFolder(const QString& mountPoint) {
    return mountPoint.startsWith(QLatin1String("/media/")) ||
           mountPoint.startsWith(QLatin1String("/run/media/"));
}

DriveType driveTypeOf(const MountEntry& m) {
    // Comes first because a source such as "//server/share" does not begin with "/dev/" and would
    // be dropped as None by the next test.
    if (isNetworkFs(m.fsType)) return DriveType::Remote;
    // Snap packages are loop-mounted images, not drives.
    if (!m.source.startsWith(QLatin1String("/dev/")) || m.fsType == QLatin1String("squashfs"))
        return DriveType::None;
    if (underMediaFolder(m.mountPoint)) return DriveType::Removable;
    const std::optional<BlockDevice> b = blockDeviceOf(m);
    // USB hard disks often report 0 in their removable flag, so the bus counts as well. A /dev
    // source without a folder in /sys is taken as fixed.
    return b && (b->removable || b->usb) ? DriveType::Removable : DriveType::Fixed;
}

// The drives in root order, a later mount on the same point hiding an earlier one.
QList<MountEntry> driveMounts() {
    // The map gives both the sorting by root and the single entry per root. Rows arrive in mount
    // order, so a later one overwrites; one that is no drive, say a tmpfs laid over a stick's
    // folder, removes the stick it covers.
    QMap<QString, MountEntry> byRoot;
    for (const MountEntry& m : mountTable())
        if (driveTypeOf(m) != DriveType::None && QFileInfo(m.root).isDir())
            byRoot.insert(m.root, m);
        else
            byRoot.remove(m.root);
    return byRoot.values();
}

// The USB device folder above a disk's folder: the first one that names a vendor id.
QString usbDeviceDir(const QString& diskDir) {
    const QString sys = rooted(QStringLiteral("/sys"));
    // Climbs one folder at a time and stops at /sys itself, so a disk on another bus ends with an
    // empty result.
    for (QString dir = diskDir; dir.startsWith(sys) && dir.size() > sys.size();
         dir = QFileInfo(dir).absolutePath())
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor"))) return dir;
    return {};
}

QString idPart(const QString& text) {
    return text.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString usbIdOfDisk(const QString& diskDir) {
    const QString vendor = readSmall(diskDir + QStringLiteral("/device/vendor"));
    const QString model = readSmall(diskDir + QStringLiteral("/device/model"));
    const QString usbDir = usbDeviceDir(diskDir);
    QString serial = usbDir.isEmpty() ? QString() : readSmall(usbDir + QStringLiteral("/serial"));
    // Without a serial number, a device at port "1-2" gets "1-2&0", which changes with the port.
    // When no USB folder is found, the disk's kernel name is used, as in "sdb&0".
    if (serial.isEmpty())
        serial = (usbDir.isEmpty() ? QFileInfo(diskDir).fileName() : QFileInfo(usbDir).fileName()) +
                 QStringLiteral("&0");
    return QStringLiteral("USBSTOR/Ven_") + idPart(vendor) + QStringLiteral("&Prod_") +
           idPart(model) + QLatin1Char('/') + idPart(serial);
}

QString friendlyNameOfDisk(const QString& diskDir) {
    // simplified also removes the joining blank when a part is missing, so two unreadable files
    // give a truly empty name and the next source is tried.
    QString name = (readSmall(diskDir + QStringLiteral("/device/vendor")) + QLatin1Char(' ') +
                    readSmall(diskDir + QStringLiteral("/device/model")))
                       .simplified();
    if (name.isEmpty()) {
        const QString usbDir = usbDeviceDir(diskDir);
        if (!usbDir.isEmpty())
            name = (readSmall(usbDir + QStringLiteral("/manufacturer")) + QLatin1Char(' ') +
                    readSmall(usbDir + QStringLiteral("/product")))
                       .simplified();
    }
    return name.isEmpty() ? QFileInfo(diskDir).fileName() : name;
}

// The path as the mount roots are written: absolute, clean, symbolic links resolved where
// the path exists, ending in "/".
QString comparablePath(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath is empty for a path that does not exist, so such a path is only cleaned
    // and keeps its links.
    QString p = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return withTrailingSlash(p);
}

}  // namespace

QString systemRoot() {
    return withTrailingSlash(gSystemRoot);
}

void setSystemRoot(const QString& root) {
    if (root.isEmpty() || QDir::cleanPath(root) == QLatin1String("/")) {
        gSystemRoot = QStringLiteral("/");
        return;
    }
    // Links are resolved because unrooted, usbDeviceDir and mountOf compare this root with the
    // start of resolved paths; an unresolved root would not match them.
    const QString canonical = QFileInfo(root).canonicalFilePath();
    gSystemRoot = QDir::cleanPath(canonical.isEmpty() ? root : canonical);
}

QList<MountEntry> mountTable() {
    VS_SCOPE("MOUNTTABLE");
    QList<MountEntry> list;
    QFile info(rooted(QStringLiteral("/proc/self/mountinfo")));
    // Decides both which table is read and which parser fits it; /proc/mounts is opened only when
    // mountinfo cannot be.
    const bool detailed = info.open(QIODevice::ReadOnly);
    QFile plain(rooted(QStringLiteral("/proc/mounts")));
    QFile& table = detailed ? info : plain;
    if (!detailed && !plain.open(QIODevice::ReadOnly)) return list;
    const QStringList lines = QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const auto entry = detailed ? parseMountInfoLine(line) : parseMountsLine(line);
        if (entry) list << *entry;
    }
    return list;
}

std::optional<MountEntry> mountOf(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QString p = comparablePath(path);
    std::optional<MountEntry> best;
    // "/media/pilot/STICK/a.txt" lies below both "/" and "/media/pilot/STICK/"; the longer root
    // wins. With equal roots ">=" takes the later row, which is the mount on top.
    for (const MountEntry& m : mountTable())
        if (p.startsWith(m.root) && (!best || m.root.size() >= best->root.size())) best = m;
    return best;
}

QList<LogicalDrive> availableLogicalDrives(bool remoteLower) {
    VS_SCOPE("AVAILABLELOGICALDRIVES");
    QList<LogicalDrive> drives;
    for (const MountEntry& m : driveMounts()) {
        const DriveType type = driveTypeOf(m);
        drives << LogicalDrive{
            m.root, type == DriveType::Removable || (remoteLower && type == DriveType::Remote)};
    }
    return drives;
}

bool isRemovableDrive(const QString& path) {
    VS_SCOPE("ISREMOVABLEDRIVE");
    return protect(
        [&] {
            // The path itself need not exist, only the root of its drive. An empty path has no
            // mount and answers false.
            const std::optional<MountEntry> m = mountOf(path);
            return m && QFileInfo(m->root).isDir() && driveTypeOf(*m) == DriveType::Removable;
        },
        [](const Error&) { return false; });
}

bool runningFromRemovableDrive() {
    return isRemovableDrive(programFolder());
}

QStringList getUsbIds() {
    VS_SCOPE("GETUSBIDS");
    QStringList ids;
    const QDir block(rooted(QStringLiteral("/sys/block")));
    for (const QString& name :
         block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        // /sys/block holds links to whole disks, so the bus is visible only after resolving them.
        // A stick is listed once however many partitions it has, mounted or not.
        const QString dir = QFileInfo(block.filePath(name)).canonicalFilePath();
        if (!dir.isEmpty() && unrooted(dir).contains(QLatin1String("/usb")))
            ids << usbIdOfDisk(dir);
    }
    return ids;
}

// Starts from drive each time, so it can be repeated after files on the stick have changed. drive
// must end in "/", as the constants have no slash in front.
void UsbInfo::recalc() {
    validProgram = drive + QLatin1String(kStickProgram);
    if (!QFileInfo(validProgram).isFile()) validProgram.clear();
    validRunInfo = drive + QLatin1String(kStickRunInfo);
    if (!QFileInfo(validRunInfo).isFile()) validRunInfo.clear();
}

QList<UsbInfo> getUsbDrives() {
    VS_SCOPE("GETUSBDRIVES");
    QList<UsbInfo> sticks;
    // Works by volume: a stick with two mounted partitions gives two entries with the same
    // shortUsbId but different parentId.
    for (const MountEntry& m : driveMounts()) {
        if (driveTypeOf(m) != DriveType::Removable) continue;
        // A removable drive that is no USB storage device is no stick.
        const std::optional<BlockDevice> b = blockDeviceOf(m);
        if (!b || !b->usb) continue;
        UsbInfo info;
        info.drive = m.root;
        info.parentId = b->name;
        info.shortUsbId = usbIdOfDisk(b->diskDir).section(QLatin1Char('/'), -1);
        info.friendlyName = friendlyNameOfDisk(b->diskDir);
        info.recalc();
        sticks << info;
    }
    return sticks;
}

std::optional<UsbInfo> selectUsbStickId(bool ask, bool quiet) {
    VS_SCOPE("SELECTUSBSTICKID");
    const QList<UsbInfo> sticks = getUsbDrives();
    if (sticks.isEmpty()) {
        if (ask && !quiet) zulMessageBox(pdbTxt(14220), pdbTxt(13552));
        return std::nullopt;
    }
    // quiet silences only the box above; with several sticks, or with ask, the list still opens.
    if (sticks.size() == 1 && !ask) return sticks.first();
    QStringList entries;
    for (const UsbInfo& s : sticks)
        entries << s.friendlyName + QStringLiteral(" (") + s.drive + QLatin1Char(')');
    const int choice = ui().choose(pdbTxt(14223), entries, 1);
    VS_TRACE(choice);
    // Choices count from 1, so 2 means sticks.at(1); a number outside the list counts as no
    // choice.
    if (choice < 1 || choice > sticks.size()) return std::nullopt;
    return sticks.at(choice - 1);
}

}  // namespace vs
