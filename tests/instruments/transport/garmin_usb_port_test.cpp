#include <gtest/gtest.h>

#include <QCoreApplication>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/transport/garmin_usb_port.h"

namespace vs {
namespace {

using kit::FakeGarminUsb;

QByteArray usbBytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}


// The log box's owner and driver: counts what the box hands on, leaves the queue alone.
struct Receiver : SerialMleOwner, PortEventReceiver {
    PortEventReceiver* currentReceiver() override { return this; }
    void repaintNow() override { ++messages; }
    bool receiveMode() const override { return true; }
    void readDataSet(quint16) override {}
    bool hasReadPacket() const override { return true; }
    void readPacket(SerialMle&) override { ++readPackets; }
    int messages = 0;
    int readPackets = 0;
};

struct UsbPort : ::testing::Test {
    FakeGarminUsb unit;
    Receiver receiver;
    SerialMle box{&receiver};
};

TEST_F(UsbPort, StartsTheSessionAndWritesFramesAsUsbPackets) {
    auto port = GarminUsbSerial::create(&box);
    EXPECT_EQ(box.device().get(), port.get());
    EXPECT_TRUE(port->sessionStarted());
    EXPECT_TRUE(port->open(QStringLiteral("USB"), nullptr, nullptr, std::nullopt, false));
    EXPECT_TRUE(port->errorDesc().isEmpty());
    EXPECT_EQ(port->packetSize(), 64u);
    EXPECT_EQ(port->portClassName(), QStringLiteral("GARMINUSBSERIAL"));

    const QByteArray request = usbBytes({16, 254, 0, 2, 16, 3});
    EXPECT_EQ(port->write(request, false, true), request.size());
    const QList<QByteArray> w = unit.writes();
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0], usbBytes({0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w[1], usbBytes({20, 0, 0, 0, 254, 0, 0, 0, 0, 0, 0, 0}));  // no zero-length packet
}

TEST_F(UsbPort, AZeroLengthPacketFollowsAWriteThatFillsItsLastPacket) {
    auto port = GarminUsbSerial::create(&box);
    for (int size : {52, 51}) {
        const int before = static_cast<int>(unit.writes().size());
        GarminPacket p;
        p.setData(35, QByteArray(size, 'x'));
        ASSERT_TRUE(port->writeGarminPacket(p));
        const QList<QByteArray> w = unit.writes().mid(before);
        EXPECT_EQ(w.first().size(), 12 + size);
        EXPECT_EQ(w.size(), size == 52 ? 2 : 1) << size;
        if (size == 52) {
            EXPECT_TRUE(w.last().isEmpty());
        }
    }
}

TEST_F(UsbPort, ASessionThatIsNeverAnsweredFailsAfterItsReads) {
    unit.answerSession = false;
    unit.setIdlePacket(FakeGarminUsb::protocol(0x7E, usbBytes({1, 2, 3, 4})));  // chatter, never 6
    auto port = GarminUsbSerial::create(&box);
    EXPECT_FALSE(port->sessionStarted());
    EXPECT_FALSE(port->open(QStringLiteral("USB"), nullptr, nullptr, std::nullopt, false));
    EXPECT_FALSE(port->errorDesc().isEmpty());
    EXPECT_FALSE(box.readingDevice);
}

TEST(UsbPortAlone, WithoutAUnitOpenFailsWithTheOpenError) {
    FakeGarminUsb unit;
    unit.present = false;
    auto port = GarminUsbSerial::create(nullptr);
    EXPECT_FALSE(port->open(QStringLiteral("USB"), nullptr, nullptr, std::nullopt, false));
    EXPECT_EQ(port->lastErrorCode(), -4);
    EXPECT_EQ(port->errorDesc(), port->lastError());
    EXPECT_EQ(port->packetSize(), 0u);
    EXPECT_FALSE(port->enableEvents(0));
    EXPECT_FALSE(garminUsbUnitPresent());
    unit.present = true;
    EXPECT_TRUE(garminUsbUnitPresent());
    port.reset();
    EXPECT_EQ(unit.devicesAlive(), 0);  // the probe's port gave the unit back
    EXPECT_EQ(unit.opens(), unit.closes() + 2);  // two opens failed
}

TEST(UsbPortAlone, TheLibusbDeviceFindsNoUnitOnThisMachine) {
    // No fake installed: libusb looks at the machine's bus (none on a build machine).
    auto port = GarminUsbSerial::create(nullptr);
    if (port->sessionStarted()) GTEST_SKIP() << "a Garmin unit is connected to this machine";
    EXPECT_FALSE(port->open(QStringLiteral("USB"), nullptr, nullptr, std::nullopt, false));
    EXPECT_NE(port->lastErrorCode(), 0);
    EXPECT_FALSE(port->lastError().isEmpty());
    EXPECT_FALSE(port->enableEvents(0));
}

TEST_F(UsbPort, TheWorkerQueuesInterruptAndBulkPackets) {
    auto port = GarminUsbSerial::create(&box);
    ASSERT_TRUE(port->enableEvents(0));
    EXPECT_FALSE(port->enableEvents(0));
    // 12 bytes in one piece, 70 in two, then three bulk packets after "data available".
    unit.interrupt(FakeGarminUsb::app(51, {}));
    ASSERT_TRUE(kit::waitUntil([&] { return box.packetsInQueue() == 1; }));
    unit.interrupt(FakeGarminUsb::app(52, QByteArray(58, 'a')));
    ASSERT_TRUE(kit::waitUntil([&] { return box.packetsInQueue() == 2; }));
    unit.announce({FakeGarminUsb::app(34, usbBytes({1})), FakeGarminUsb::app(34, usbBytes({2})),
                   FakeGarminUsb::app(12, usbBytes({6, 0}))});
    ASSERT_TRUE(kit::waitUntil([&] { return box.packetsInQueue() == 5; }));
    EXPECT_EQ(box.queueInfo(), QStringLiteral("5 51(64) 52(128) 34(13) 34(13) 12(14)"));
    EXPECT_EQ(receiver.readPackets, 5);
    const auto first = box.queueOut();
    EXPECT_EQ(first->packetType, 20);
    EXPECT_EQ(first->packetId, 51);
    EXPECT_TRUE(first->data.isEmpty());
    box.queueOut();
    EXPECT_EQ(box.queueOut()->data, usbBytes({1}));

    EXPECT_TRUE(port->disableEvents());
    EXPECT_FALSE(port->workerRunning());
    EXPECT_FALSE(port->eventsEnabled());
    EXPECT_TRUE(port->disableEvents());  // none running
    ASSERT_TRUE(port->enableEvents(0));
    EXPECT_EQ(box.packetsInQueue(), 0u);  // a new worker starts with an empty queue
}

TEST_F(UsbPort, AFailedReadEndsTheWorkerOnceAStopDoesNot) {
    auto port = GarminUsbSerial::create(&box);
    ASSERT_TRUE(port->enableEvents(0));
    port->disableEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.messages, 0);

    ASSERT_TRUE(port->enableEvents(0));
    unit.unplug();
    ASSERT_TRUE(kit::waitUntil([&] { return !port->eventsEnabled(); }));
    EXPECT_EQ(receiver.messages, 1);
    EXPECT_FALSE(port->workerRunning());
    // A write to a unit that is gone reports that nothing went out, in the pilot's language.
    const TextTable saved = currentTexts();
    const QString savedLanguage = currentLanguage();
    ASSERT_TRUE(loadLanguage(QStringLiteral("FRA")));
    EXPECT_EQ(port->write(usbBytes({16, 254, 0, 2, 16, 3})), 0);
    setCurrentTexts(saved, savedLanguage);
    EXPECT_EQ(port->errorDesc(), QStringLiteral("Le transfert avec l'appareil Garmin en USB a échoué (Input/Output Error)."));
    port->disableEvents();
}

TEST_F(UsbPort, WriteFlushesTheQueueAndStartsTheWorker) {
    auto port = GarminUsbSerial::create(&box);
    box.queueIn(FakeGarminUsb::app(35, usbBytes({1})), 35);
    EXPECT_EQ(port->write(QByteArray()), 0);
    EXPECT_EQ(receiver.readPackets, 1);  // flushed
    EXPECT_TRUE(port->workerRunning());
    EXPECT_FALSE(port->closePort());
    EXPECT_FALSE(port->workerRunning());
    EXPECT_FALSE(port->isOpen());
}

TEST_F(UsbPort, APortDroppedWithItsWorkerRunningStopsIt) {
    auto port = GarminUsbSerial::create(&box);
    ASSERT_TRUE(port->enableEvents(0));
    unit.announce({FakeGarminUsb::app(34, usbBytes({1}))});
    box.setDevice(nullptr);
    port->destroy();
    port->destroy();  // nothing left to release
    port.reset();
    EXPECT_EQ(unit.devicesAlive(), 0);
    QCoreApplication::processEvents();  // packets the worker had posted find no port
    EXPECT_EQ(unit.opens(), unit.closes());
}

TEST_F(UsbPort, ANewPortOnTheBoxClosesTheOldOne) {
    auto first = GarminUsbSerial::create(&box);
    ASSERT_TRUE(first->enableEvents(0));
    auto second = GarminUsbSerial::create(&box);
    EXPECT_FALSE(first->workerRunning());
    EXPECT_EQ(box.device().get(), second.get());
}

}  // namespace
}  // namespace vs
