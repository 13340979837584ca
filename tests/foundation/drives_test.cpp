#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/drives.h"
#include "foundation/portable_copy.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "test_support.h"

namespace vs {
namespace {

// A machine in a folder: its mount table and the /sys records of its disks.
class FakeSystem {
public:
    FakeSystem() { setSystemRoot(dir_.path()); }
    ~FakeSystem() { setSystemRoot(QString()); }

    QString root() const { return QFileInfo(dir_.path()).canonicalFilePath(); }
    QString path(const QString& relative) const { return root() + relative; }

    void write(const QString& relative, const QByteArray& content) const {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void mkdir(const QString& relative) const { QDir().mkpath(path(relative)); }
    void link(const QString& relative, const QString& targetRelative) const {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_TRUE(QFile::link(path(targetRelative), path(relative)));
    }

    // A disk below a /sys device folder, with its first partition.
    void disk(const QString& folder, const QString& name, const QString& major, bool removable,
              const QByteArray& vendor = {}, const QByteArray& model = {}) const {
        const QString d = folder + QStringLiteral("/block/") + name;
        write(d + QStringLiteral("/removable"), removable ? "1\n" : "0\n");
        const QString part = name.startsWith(QLatin1String("mmc")) ? name + QStringLiteral("p1")
                                                                   : name + QStringLiteral("1");
        write(d + QLatin1Char('/') + part + QStringLiteral("/partition"), "1\n");
        if (!vendor.isEmpty()) write(d + QStringLiteral("/device/vendor"), vendor);
        if (!model.isEmpty()) write(d + QStringLiteral("/device/model"), model);
        link(QStringLiteral("/sys/block/") + name, d);
        link(QStringLiteral("/sys/dev/block/") + major, d + QLatin1Char('/') + part);
    }

private:
    QTemporaryDir dir_;
};

const char kUsb1[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
const char kUsb2[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";

// A desktop with a system disk, a USB stick, a second disk and a card reader mounted below
// /media and /mnt, a network share, a snap image, and a USB disk that is not mounted.
class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys.write(QStringLiteral("/proc/self/mountinfo"),
                  "20 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                  "21 20 0:5 / /proc rw,nosuid - proc proc rw\n"
                  "22 20 8:17 / /media/pilot/STICK rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
                  "23 20 8:33 / /media/pilot/My\\040Disk rw - ext4 /dev/sdc1 rw\n"
                  "24 20 179:1 / /mnt/card rw - vfat /dev/mmcblk0p1 rw\n"
                  "25 20 0:50 / /mnt/nas rw - cifs //srv/pub rw,vers=3.0\n"
                  "26 20 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                  "27 20 8:49 / /mnt/gone rw - ext4 /dev/sdd1 rw\n");
        for (const char* folder : {"/proc/self", "/media/pilot/STICK", "/media/pilot/My Disk",
                                   "/mnt/card", "/mnt/nas", "/snap/core/1"})
            sys.mkdir(QString::fromLatin1(folder));
        sys.disk(
            QStringLiteral("/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0"),
            QStringLiteral("sda"), QStringLiteral("8:2"), false);
        sys.write(QString::fromLatin1(kUsb1) + QStringLiteral("/idVendor"), "0781\n");
        sys.write(QString::fromLatin1(kUsb1) + QStringLiteral("/serial"), "4C530001\n");
        sys.disk(QString::fromLatin1(kUsb1) + QStringLiteral("/1-2:1.0/host6/target6:0:0/6:0:0:0"),
                 QStringLiteral("sdb"), QStringLiteral("8:17"), true, "SanDisk \n",
                 "Cruzer Blade    \n");
        sys.disk(
            QStringLiteral("/sys/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0"),
            QStringLiteral("sdc"), QStringLiteral("8:33"), false);
        sys.disk(QStringLiteral("/sys/devices/platform/mmc0/mmc0:0001"), QStringLiteral("mmcblk0"),
                 QStringLiteral("179:1"), true);
        sys.write(QString::fromLatin1(kUsb2) + QStringLiteral("/idVendor"), "058f\n");
        sys.disk(QString::fromLatin1(kUsb2) + QStringLiteral("/1-3:1.0/host7/target7:0:0/7:0:0:0"),
                 QStringLiteral("sde"), QStringLiteral("8:65"), true, "Generic\n", "Flash Disk\n");
    }

    FakeSystem sys;
};

TEST_F(DrivesTest, ListsMountedDrivesWithRemovableOnesInLowerCase) {
    const QList<LogicalDrive> drives = availableLogicalDrives(false);
    QStringList roots;
    QList<bool> lower;
    for (const LogicalDrive& d : drives) {
        roots << d.root.mid(sys.root().size());
        lower << d.lowerCase;
    }
    // No /proc, no snap image, no mount whose folder cannot be read.
    EXPECT_EQ(roots, (QStringList{"/", "/media/pilot/My Disk/", "/media/pilot/STICK/", "/mnt/card/",
                                  "/mnt/nas/"}));
    EXPECT_EQ(lower, (QList<bool>{false, true, true, true, false}));

    const QList<LogicalDrive> withRemote = availableLogicalDrives(true);
    ASSERT_EQ(withRemote.size(), 5);
    EXPECT_TRUE(withRemote[4].lowerCase);
    EXPECT_FALSE(withRemote[0].lowerCase);
}

TEST_F(DrivesTest, RemovableTestLooksAtTheDriveOfThePath) {
    const QString stick = sys.path(QStringLiteral("/media/pilot/STICK"));
    EXPECT_TRUE(isRemovableDrive(stick));
    EXPECT_TRUE(isRemovableDrive(stick + QLatin1Char('/')));
    EXPECT_TRUE(isRemovableDrive(stick + QStringLiteral("/folder/")));  // need not exist
    EXPECT_TRUE(isRemovableDrive(sys.path(QStringLiteral("/mnt/card/DCIM"))));
    EXPECT_FALSE(isRemovableDrive(sys.path(QStringLiteral("/home/pilot"))));  // system disk
    EXPECT_FALSE(isRemovableDrive(sys.path(QStringLiteral("/mnt/nas/x"))));
    EXPECT_FALSE(isRemovableDrive(QString()));
    // A path that no mount of the table holds.
    EXPECT_FALSE(isRemovableDrive(QStringLiteral("/definitely/elsewhere")));
}

TEST_F(DrivesTest, UsbIdsNameEveryUsbDiskMountedOrNot) {
    EXPECT_EQ(getUsbIds(), (QStringList{"USBSTOR/Ven_SanDisk&Prod_Cruzer_Blade/4C530001",
                                        "USBSTOR/Ven_Generic&Prod_Flash_Disk/1-3&0"}));
}

TEST_F(DrivesTest, SticksAreTheMountedUsbDisksWithTheirNames) {
    const QList<UsbInfo> sticks = getUsbDrives();
    // The card reader and the disk below /media are removable but no USB storage.
    ASSERT_EQ(sticks.size(), 1);
    const UsbInfo& s = sticks.first();
    EXPECT_EQ(s.drive, sys.path(QStringLiteral("/media/pilot/STICK/")));
    EXPECT_EQ(s.friendlyName, QStringLiteral("SanDisk Cruzer Blade"));
    EXPECT_EQ(s.parentId, QStringLiteral("sdb1"));
    EXPECT_EQ(s.shortUsbId, QStringLiteral("4C530001"));
    EXPECT_TRUE(s.validProgram.isEmpty());
    EXPECT_TRUE(s.validRunInfo.isEmpty());
}

TEST_F(DrivesTest, RecalcFindsTheProgramAndItsSettingsOnTheStick) {
    sys.write(QStringLiteral("/media/pilot/STICK/volatiscriptor/volatiscriptor"), "x");
    sys.write(QStringLiteral("/media/pilot/STICK/volatiscriptor/DATA/logbuch.cfg"), "x");
    UsbInfo s = getUsbDrives().value(0);
    EXPECT_EQ(s.validProgram, s.drive + QStringLiteral("volatiscriptor/volatiscriptor"));
    EXPECT_TRUE(s.validRunInfo.isEmpty());  // names tell case

    sys.write(QStringLiteral("/media/pilot/STICK/volatiscriptor/DATA/Logbuch.CFG"), "x");
    s.recalc();
    EXPECT_EQ(s.validRunInfo, s.drive + QStringLiteral("volatiscriptor/DATA/Logbuch.CFG"));
}

// Records what the choice dialog offered.
class DriveChoiceUi : public test::ScriptedUi {
public:
    QStringList offered;
    int preselected = -1;
    int chooseCalls = 0;
    QStringList foldersStarted;  // where each folder dialog started
    int choose(const QString& prompt, const QStringList& entries, int pre) override {
        ++chooseCalls;
        offered = entries;
        preselected = pre;
        return ScriptedUi::choose(prompt, entries, pre);
    }
    QString folderName(const QString& caption, const QString& folder) override {
        foldersStarted << folder;
        return ScriptedUi::folderName(caption, folder);
    }
};

TEST_F(DrivesTest, StickChoiceAsksEvenForOneStickUnlessToldNotTo) {
    DriveChoiceUi ui;
    ui.choices = {0, 1};
    EXPECT_FALSE(selectUsbStickId(true, false).has_value());  // cancelled
    EXPECT_EQ(ui.offered, QStringList{QStringLiteral("SanDisk Cruzer Blade (") +
                                      sys.path(QStringLiteral("/media/pilot/STICK/)"))});
    EXPECT_EQ(ui.preselected, 1);
    const auto chosen = selectUsbStickId(true, false);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->friendlyName, QStringLiteral("SanDisk Cruzer Blade"));

    const auto quietly = selectUsbStickId(false, false);
    ASSERT_TRUE(quietly.has_value());
    EXPECT_EQ(ui.chooseCalls, 2);
}

// The portable copy goes onto a plugged-in stick, or below a folder the pilot picks on any
// mounted volume; the folder dialog starts at the removable volumes.
TEST_F(DrivesTest, ThePortableCopyGoesOntoAStickOrAChosenFolder) {
    DriveChoiceUi ui;
    QTemporaryDir elsewhere;
    ui.choices = {1, 2, 2, 0};
    ui.fileNames = {elsewhere.path() + QStringLiteral("/volatiscriptor"), QString()};
    const auto stick = choosePortableCopyTarget();
    ASSERT_TRUE(stick.has_value());
    EXPECT_EQ(stick->friendlyName, QStringLiteral("SanDisk Cruzer Blade"));
    EXPECT_EQ(ui.offered, QStringList({QStringLiteral("SanDisk Cruzer Blade (") +
                                           sys.path(QStringLiteral("/media/pilot/STICK/)")),
                                       pdbTxt(95006)}));
    // A folder named like the copy's own folder is taken as the volume's.
    const auto folder = choosePortableCopyTarget();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->drive, elsewhere.path() + QLatin1Char('/'));
    EXPECT_EQ(ui.foldersStarted, QStringList{sys.path(QStringLiteral("/media/pilot"))});
    EXPECT_FALSE(choosePortableCopyTarget().has_value());  // folder dialog cancelled
    EXPECT_FALSE(choosePortableCopyTarget().has_value());  // list cancelled
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST(DrivesNoStick, WithoutAStickThePortableCopyOffersAFolder) {
    FakeSystem sys;
    sys.write(QStringLiteral("/proc/self/mountinfo"),
              "20 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n");
    test::ScriptedUi ui;
    QTemporaryDir volume;
    EXPECT_FALSE(choosePortableCopyTarget().has_value());  // No to the question
    ui.answers = {mb::kIdYes};
    ui.fileNames = {volume.path()};
    const auto chosen = choosePortableCopyTarget();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->drive, volume.path() + QLatin1Char('/'));
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].text, pdbTxt(95007));
}

TEST(DrivesNoStick, EmptyMachineHasNoIdsNoSticksAndSaysSo) {
    FakeSystem sys;
    sys.write(QStringLiteral("/proc/self/mountinfo"),
              "20 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n");
    test::ScriptedUi ui;
    EXPECT_TRUE(getUsbIds().isEmpty());
    EXPECT_TRUE(getUsbDrives().isEmpty());
    EXPECT_FALSE(selectUsbStickId(true, true).has_value());
    EXPECT_TRUE(ui.boxes.isEmpty());  // quiet
    EXPECT_FALSE(selectUsbStickId(true, false).has_value());
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST(DrivesNoStick, OlderMountTableWithoutDeviceNumbers) {
    FakeSystem sys;
    sys.write(
        QStringLiteral("/proc/mounts"),
        "/dev/sda2 / ext4 rw 0 0\n/dev/sdb1 /media/p/CARD vfat rw 0 0\nproc /proc proc rw 0 0\n");
    sys.mkdir(QStringLiteral("/media/p/CARD"));
    const QList<MountEntry> table = mountTable();
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[1].mountPoint, QStringLiteral("/media/p/CARD/"));
    EXPECT_EQ(table[1].source, QStringLiteral("/dev/sdb1"));
    const QList<LogicalDrive> drives = availableLogicalDrives(false);
    ASSERT_EQ(drives.size(), 2);
    EXPECT_TRUE(drives[1].lowerCase);  // below /media
}

}  // namespace
}  // namespace vs
