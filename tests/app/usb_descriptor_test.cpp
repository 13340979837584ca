/*
 * Tests the detection of USB sticks against an imitation of the Linux system files. FakeSticks
 * writes a mount table and the matching /sys folders and links into a temporary folder and makes
 * it the system root, so getUsbDescriptors reads that tree instead of the real machine. The first
 * case follows two sticks from the mount table to their ids and installed files. The second fills
 * descriptors by hand to check the serial number rule and the text form.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/usb_descriptor.h"

namespace vs {
namespace {

// A machine in a folder with two USB sticks mounted below /media: one reports a serial
// number, the other does not.
class FakeSticks {
public:
    FakeSticks() {
        setSystemRoot(dir_.path());
        // The third column is the device number that ties a mount to its link below
        // /sys/dev/block: 8:17 leads to sdb1. The root disk 8:2 gets no such link and must not
        // appear among the sticks.
        write("/proc/self/mountinfo",
              "20 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
              "22 20 8:17 / /media/pilot/STICK rw - vfat /dev/sdb1 rw\n"
              "23 20 8:33 / /media/pilot/CHEAP rw - vfat /dev/sdc1 rw\n");
        QDir().mkpath(path("/media/pilot/STICK"));
        QDir().mkpath(path("/media/pilot/CHEAP"));
        const QString usb1 = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
        write(usb1 + "/idVendor", "0781\n");
        // Only the first stick gets a serial file; its absence for the second is what leads to a
        // made-up number there.
        write(usb1 + "/serial", "4C530001\n");
        disk(usb1 + "/1-2:1.0/host6/target6:0:0/6:0:0:0", "sdb", "8:17", "SanDisk", "Cruzer Blade");
        const QString usb2 = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";
        write(usb2 + "/idVendor", "058f\n");
        disk(usb2 + "/1-3:1.0/host7/target7:0:0/7:0:0:0", "sdc", "8:33", "Generic", "Flash Disk");
    }
    // This runs before dir_ is deleted, so the system root stops pointing to the folder while it
    // still exists.
    ~FakeSticks() { setSystemRoot(QString()); }

    // Links in the path of the temporary folder are resolved, so that expected paths can be
    // compared as plain text.
    QString root() const { return QFileInfo(dir_.path()).canonicalFilePath(); }
    QString path(const QString& relative) const { return root() + relative; }
    // Missing parent folders are created first. A failed ASSERT leaves only this helper, not the
    // test.
    void write(const QString& relative, const QByteArray& content) const {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private:
    // Despite its name, major takes the full device number of the partition, such as 8:17, which
    // becomes a link name below.
    void disk(const QString& folder, const QString& name, const QString& major,
              const QByteArray& vendor, const QByteArray& model) const {
        const QString d = folder + "/block/" + name;
        write(d + "/removable", "1\n");
        write(d + "/" + name + "1/partition", "1\n");
        write(d + "/device/vendor", vendor);
        write(d + "/device/model", model);
        QDir().mkpath(path("/sys/block"));
        QDir().mkpath(path("/sys/dev/block"));
        // QFile::link takes the target first. The link in /sys/block leads to the whole disk, the
        // one in /sys/dev/block to its partition, one folder deeper.
        ASSERT_TRUE(QFile::link(path(d), path("/sys/block/" + name)));
        ASSERT_TRUE(QFile::link(path(d + "/" + name + "1"), path("/sys/dev/block/" + major)));
    }

    QTemporaryDir dir_;
};

TEST(UsbDescriptorTest, SticksWithTheirIdsAndAPortableInstallation) {
    FakeSticks sys;
    sys.write("/media/pilot/STICK/volatiscriptor/volatiscriptor", "program");
    sys.write("/media/pilot/STICK/volatiscriptor/DATA/Logbuch.CFG", "settings");
    // This stick gets the program but no settings file, so hasProgram and hasRunInfo must differ
    // for it.
    sys.write("/media/pilot/CHEAP/volatiscriptor/volatiscriptor", "program");

    const QList<UsbDescriptor> sticks = getUsbDescriptors();
    ASSERT_EQ(sticks.size(), 2);
    // CHEAP is mounted second but sorts before STICK, so it comes first here.
    const UsbDescriptor& cheap = sticks[0];  // in the order of the mount roots
    const UsbDescriptor& good = sticks[1];
    EXPECT_EQ(good.drive, sys.path("/media/pilot/STICK/"));
    EXPECT_TRUE(good.isAvailable);
    // The blank in the model name becomes an underscore, and the line end of the serial file is
    // cut off.
    EXPECT_EQ(good.usbId, "USBSTOR/Ven_SanDisk&Prod_Cruzer_Blade/4C530001");
    EXPECT_EQ(good.shortUsbIdMapped, "4C530001");
    EXPECT_EQ(good.shortName, "SanDisk Cruzer Blade (/dev/sdb1)");
    EXPECT_TRUE(good.hasSerialNo());
    EXPECT_TRUE(good.hasProgram());
    EXPECT_TRUE(good.hasRunInfo());
    EXPECT_EQ(good.validRunInfo, good.drive + "volatiscriptor/DATA/Logbuch.CFG");

    // Without a serial file the last part is made from the port folder 1-3 and "&0".
    EXPECT_EQ(cheap.usbId, "USBSTOR/Ven_Generic&Prod_Flash_Disk/1-3&0");
    EXPECT_FALSE(cheap.hasSerialNo());  // a number the system made up
    EXPECT_TRUE(cheap.hasProgram());
    EXPECT_FALSE(cheap.hasRunInfo());

    // Recalc after the files were removed empties both again.
    UsbDescriptor again = good;
    QFile::remove(sys.path("/media/pilot/STICK/volatiscriptor/volatiscriptor"));
    QFile::remove(sys.path("/media/pilot/STICK/volatiscriptor/DATA/Logbuch.CFG"));
    // The drive stored in the copy is enough to look for the files again.
    again.recalc();
    EXPECT_FALSE(again.hasProgram());
    EXPECT_FALSE(again.hasRunInfo());
}

TEST(UsbDescriptorTest, SerialNumberTestAndTextForm) {
    // Only the part behind the last separator counts, with either slash. An ampersand there, as in
    // 7&2A1B&0, marks a made-up number; those in the middle part do no harm.
    EXPECT_FALSE(isUsbIdUnique("USBSTOR\\Disk&Ven_X&Prod_Y\\7&2A1B&0"));
    EXPECT_TRUE(isUsbIdUnique("USBSTOR\\Disk&Ven_X&Prod_Y\\4C530001"));
    EXPECT_TRUE(isUsbIdUnique("USBSTOR/Ven_X&Prod_Y/4C530001"));
    UsbDescriptor none;
    EXPECT_FALSE(none.hasSerialNo());  // no id at all

    UsbDescriptor d;
    d.drive = "/media/pilot/STICK/";
    d.friendlyName = "SanDisk Cruzer Blade";
    d.parentId = "sdb1";
    d.shortUsbId = "4C530001";
    d.shortUsbIdMapped = "4C530001";
    d.usbId = "USBSTOR/Ven_SanDisk&Prod_Cruzer_Blade/4C530001";
    d.shortName = "SanDisk Cruzer Blade (/dev/sdb1)";
    // Labels are padded to 23 characters, and lines are joined with CR LF, with none after the
    // last.
    EXPECT_EQ(d.asString(),
              "Drive                  :/media/pilot/STICK/\r\n"
              "Fully qualified        :yes\r\n"
              "FriendlyName           :SanDisk Cruzer Blade\r\n"
              "Parent-ID to DOSDEVICE :sdb1\r\n"
              "USBID (short)          :4C530001\r\n"
              "USBID (short,mapped)   :4C530001\r\n"
              "USBID (full)           :USBSTOR/Ven_SanDisk&Prod_Cruzer_Blade/4C530001\r\n"
              "Shortname              :SanDisk Cruzer Blade (/dev/sdb1)");
    // The answer is worked out from usbId at each call, so changing that one field turns yes into
    // NO.
    d.usbId = "USBSTOR/Ven_X&Prod_Y/1-3&0";
    EXPECT_TRUE(d.asString().contains("\r\nFully qualified        :NO\r\n"));
}

}  // namespace
}  // namespace vs
