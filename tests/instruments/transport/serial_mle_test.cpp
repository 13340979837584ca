// The log box: notifications to the driver, the packet queue, the ports list.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "instrument_kit.h"
#include "instruments/transport/port_list.h"
#include "instruments/transport/serial_mle.h"
#include "test_support.h"

namespace vs {
namespace {

class Driver : public PortEventReceiver, public SerialMleOwner {
public:
    bool receiveMode() const override { return on; }
    void readDataSet(quint16 code) override {
        codes.append(code);
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        if (again-- > 0) mle->commNotify(1);  // a read inside the driver brought more
        --depth;
    }
    bool hasReadPacket() const override { return packets; }
    void readPacket(SerialMle& control) override {
        while (auto p = control.queueOut()) taken.append(*p);
    }
    PortEventReceiver* currentReceiver() override { return present ? this : nullptr; }
    bool on = true, packets = true, present = true;
    int again = 0, depth = 0, maxDepth = 0;
    SerialMle* mle = nullptr;
    QList<quint16> codes;
    QList<UsbPacket> taken;
};

struct LogBox : ::testing::Test {
    Driver driver;
    SerialMle mle{&driver};
    void SetUp() override { driver.mle = &mle; }
};

TEST_F(LogBox, NotificationsReachTheDriverOnlyInReceiveMode) {
    mle.dispatch(68, 128, 0);
    EXPECT_EQ(driver.codes, (QList<quint16>{128}));
    driver.on = false;
    mle.commNotify(1);
    EXPECT_EQ(driver.codes.size(), 1);
}

TEST_F(LogBox, ANotificationDuringTheDriversWorkIsHandedOnAfterwards) {
    driver.again = 2;
    mle.commNotify(1);
    EXPECT_EQ(driver.codes.size(), 3);
    EXPECT_EQ(driver.maxDepth, 1);
}

TEST_F(LogBox, WithoutADriverTheErrorBoxShows) {
    test::ScriptedUi ui;
    driver.present = false;
    mle.commNotify(1);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(driver.codes.isEmpty());
}

TEST_F(LogBox, PacketsComeOutInOrderAndNoneIsDropped) {
    driver.packets = false;  // they stay queued
    EXPECT_EQ(mle.queueInfo(), "0");
    EXPECT_FALSE(mle.queueOut());
    QByteArray a(40, '\0'), b(16, '\0');
    mle.queueIn(a, 51);
    mle.queueIn(b, 12);
    EXPECT_EQ(mle.queueInfo(), "2 51(40) 12(16)");
    mle.clearQueue();
    for (int i = 0; i < 70000; ++i) mle.queueIn(QByteArray(1, char(i & 0x7F)), 1);
    EXPECT_EQ(mle.packetsInQueue(), 70000u);
    driver.packets = true;
    mle.dispatch(2025, 1, 1);
    ASSERT_EQ(driver.taken.size(), 70000);
    EXPECT_EQ(driver.taken[65535].packetType, 65535 & 0x7F);
    EXPECT_EQ(mle.packetsInQueue(), 0u);
}

TEST(UsbPacket, FieldsAreBoundsChecked) {
    const auto raw = [](std::initializer_list<int> bytes) {
        QByteArray b;
        for (int v : bytes) b.append(char(v));
        return b;
    };
    // 12 bytes whose size field says 20: no data.
    auto p = UsbPacket::fromRaw(raw({20, 0, 0, 0, 35, 1, 0, 0, 20, 0, 0, 0}));
    EXPECT_EQ(p.packetType, 20);
    EXPECT_EQ(p.packetId, 35);  // the low byte only
    EXPECT_TRUE(p.data.isEmpty());
    p = UsbPacket::fromRaw(raw({20, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 'c', 'd'}));
    EXPECT_EQ(p.data, "ab");
    p = UsbPacket::fromRaw(raw({7}));
    EXPECT_EQ(p.packetType, 7);
    EXPECT_EQ(p.packetId, 0);
    EXPECT_EQ(UsbPacket::fromRaw(raw({20, 0, 0, 0, 6})).asString(), "Packet Type 20 / Packet ID 6 = '...'");
}

TEST(PortList, TokensFromTheKernelDrivers) {
    QTemporaryDir sys;
    const auto tty = [&](const QString& name, const QString& driver) {
        QDir(sys.path()).mkpath(name + "/device");
        if (!driver.isEmpty()) {
            QDir(sys.path()).mkpath("drivers/" + driver);
            QFile::link(sys.path() + "/drivers/" + driver, sys.path() + "/" + name + "/device/driver");
        }
    };
    tty("ttyUSB0", "pl2303");
    tty("ttyUSB1", "ftdi_sio");
    tty("ttyACM3", "cdc_acm");
    tty("ttyS0", "serial8250");
    tty("ttyS1", "");  // no hardware behind it
    QDir(sys.path()).mkpath("rfcomm0");
    tty("tty5", "");
    SystemSerialPortProvider provider(sys.path(), "/dev", false);
    QStringList seen;
    for (const SerialPortEntry& e : provider.ports()) seen << e.portName + "=" + e.token;
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"/dev/rfcomm0=BTHMODEM0", "/dev/ttyACM3=USBSER3", "/dev/ttyS0=SERIAL0",
                                 "/dev/ttyUSB0=PROLIFICSERIAL0", "/dev/ttyUSB1=VCP1 FTDI"}));
    EXPECT_EQ(deviceToken("cp210x", "ttyUSB4"), "SILABSER4");
    EXPECT_EQ(trailingPortNumber("/dev/ttyUSB10"), 10);
}

}  // namespace
}  // namespace vs
